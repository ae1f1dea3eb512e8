// POLYVAL (the universal hash of AES-GCM-SIV, RFC 8452) under a random key, for the read-back of
// a correct pass: what it wrote is kept as a 128-bit keyed digest instead of a copy, several
// times faster than a cryptographic hash, so the pass's memory does not grow with what it writes
// and its processor time barely does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zrecfix {

using Polyval128 = std::array<std::uint8_t, 16>;

// An element of POLYVAL's field: bit k of the 128 (lo: bits 0-63, hi: 64-127) is the coefficient
// of x^k, as the 16 bytes of a block read little-endian.
struct FieldElement {
  std::uint64_t lo = 0, hi = 0;
  bool operator==(const FieldElement&) const = default;
};

// A running POLYVAL over bytes handed to it in any number of pieces, the last block padded with
// zeros and followed by a block of the message's length in bits (the layout AES-GCM-SIV gives a
// message without additional data). Two different messages give the same result for at most
// (blocks + 1) keys of 2^128: with a key drawn at random and kept from what is hashed, a
// mismatch passes with probability below 2^-90 for any message up to a TiB. Uses the
// processor's carry-less multiplication where it has it; the result is the same either way.
class PolyvalHash {
 public:
  static constexpr std::size_t kBlockBytes = 16;
  static constexpr int kPowers = 32;  // blocks folded per reduction on the fastest path

  // The key and its first powers in POLYVAL's product: powers[i] = H multiplied in i + 1 times.
  struct Key {
    FieldElement powers[kPowers];
  };
  // Folds `blocks` 16-byte blocks into `state` (state = dot(state + block, H) for each), in the
  // portable way and, where the processor has it, with its carry-less multiplication on the
  // widest registers it offers (null where it has none). The tests hold each to the same
  // published values.
  using Absorb = void (*)(const Key& key, FieldElement& state, const std::uint8_t* data,
                          std::size_t blocks);
  static Absorb PortableAbsorb();
  static Absorb InstructionAbsorb();

  // A 16-byte key drawn from the system's random source, never all zero.
  static Polyval128 RandomKey();
  // POLYVAL's product dot(a, b) = a * b * x^-128, in the portable way.
  static FieldElement Dot(FieldElement a, FieldElement b);
  static FieldElement Element(const std::uint8_t bytes[16]);
  static Polyval128 Bytes(FieldElement element);

  explicit PolyvalHash(const Polyval128& key);
  PolyvalHash(const Polyval128& key, Absorb absorb);

  // Adds `count` bytes at `data` to the message.
  void Update(const std::uint8_t* data, std::size_t count);

  // The hash of everything added so far. The object is spent afterwards.
  Polyval128 Finish();

 private:
  Key key_;
  Absorb absorb_;
  FieldElement state_;
  std::uint8_t pending_[kBlockBytes];
  std::size_t pending_bytes_ = 0;
  std::uint64_t total_bytes_ = 0;
};

namespace detail {
// Null where the processor has no carry-less multiplication or the build is not for x86.
PolyvalHash::Absorb PolyvalInstructionAbsorb();
// The same on 256-bit registers; null where the processor has no VPCLMULQDQ with AVX2.
PolyvalHash::Absorb PolyvalWideInstructionAbsorb();
// The same on 512-bit registers; null where the processor has no VPCLMULQDQ with AVX-512F.
PolyvalHash::Absorb PolyvalWidestInstructionAbsorb();
}  // namespace detail

}  // namespace zrecfix
