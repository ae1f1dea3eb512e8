// SHA-256 (FIPS 180-4), for the read-back of a correct pass: what it wrote is kept as a digest
// instead of a copy, so that the pass's memory does not grow with what it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zrecfix {

using Sha256Digest = std::array<std::uint8_t, 32>;

// A running SHA-256 over bytes handed to it in any number of pieces. Uses the processor's SHA
// instructions where it has them; the result is the same either way.
class Sha256 {
 public:
  Sha256();

  // Adds `count` bytes at `data` to the message.
  void Update(const std::uint8_t* data, std::size_t count);

  // The digest of everything added so far. The object is spent afterwards.
  Sha256Digest Finish();

  // Compresses `blocks` 64-byte blocks into `state`, in the portable way and, where the
  // processor has them, with its SHA instructions (null where it has not). The tests hold each
  // to the same published values, through the constructor that takes one.
  using Compress = void (*)(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
  static Compress PortableCompress();
  static Compress InstructionCompress();
  explicit Sha256(Compress compress);

 private:
  std::uint32_t state_[8];
  std::uint8_t pending_[64];
  std::size_t pending_bytes_ = 0;
  std::uint64_t total_bytes_ = 0;
  Compress compress_;
};

namespace detail {
extern const std::uint32_t kSha256RoundConstants[64];
// Null where the processor has no SHA instructions or the build is not for x86.
Sha256::Compress Sha256InstructionCompress();
}  // namespace detail

}  // namespace zrecfix
