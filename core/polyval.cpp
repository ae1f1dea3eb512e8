/*
 * Hashes a message into a running field element, sixteen bytes at a time. The constructor expands
 * the key into its powers and fixes one absorb function; the portable and instruction ways share a
 * signature, so Update and Finish work alike with either. Update absorbs whole blocks and holds
 * back a tail of up to fifteen bytes, which Finish pads before it absorbs the length block, so
 * Finish comes once, after the last Update.
 */
#include "core/polyval.h"

#include <algorithm>
#include <random>

namespace zrecfix {
namespace {

// x^127 + x^126 + x^121 + 1: what x^128 leaves modulo the field's polynomial.
constexpr std::uint64_t kReductionHigh = 0xc200000000000000ULL;
// x^127 + x^126 + x^125 + x^120: x^-1 in the field, added when halving an odd element.
constexpr std::uint64_t kInverseXHigh = 0xe100000000000000ULL;

FieldElement TimesX(FieldElement v) {
  const bool carry = (v.hi >> 63) != 0;
  v.hi = (v.hi << 1) | (v.lo >> 63);
  v.lo <<= 1;
  if (carry) {
    v.hi ^= kReductionHigh;
    v.lo ^= 1;
  }
  return v;
}

// Undoes TimesX. For the element 1 the shift leaves zero and the odd bit brings in kInverseXHigh;
// TimesX of that gives 1 again.
FieldElement DividedByX(FieldElement v) {
  const bool odd = (v.lo & 1) != 0;
  v.lo = (v.lo >> 1) | (v.hi << 63);
  v.hi >>= 1;
  if (odd) v.hi ^= kInverseXHigh;
  return v;
}

// a * b modulo the field's polynomial, one bit of a at a time.
FieldElement Multiply(FieldElement a, FieldElement b) {
  FieldElement product;
  // Horner's scheme from the highest bit down: the product is multiplied by x before b is added,
  // so the b added for bit k is multiplied by x exactly k more times.
  for (int bit = 127; bit >= 0; --bit) {
    product = TimesX(product);
    const std::uint64_t word = bit >= 64 ? a.hi : a.lo;
    if ((word >> (bit % 64)) & 1u) {
      product.lo ^= b.lo;
      product.hi ^= b.hi;
    }
  }
  return product;
}

void AbsorbPortably(const PolyvalHash::Key& key, FieldElement& state, const std::uint8_t* data,
                    std::size_t blocks) {
  for (; blocks > 0; --blocks, data += PolyvalHash::kBlockBytes) {
    const FieldElement block = PolyvalHash::Element(data);
    state.lo ^= block.lo;
    state.hi ^= block.hi;
    state = PolyvalHash::Dot(state, key.powers[0]);
  }
}

PolyvalHash::Key KeyOf(const Polyval128& bytes) {
  PolyvalHash::Key key;
  key.powers[0] = PolyvalHash::Element(bytes.data());
  // Each power carries the x^-128 of Dot, so a group of blocks can be multiplied by descending
  // powers and reduced once, with the same result as block by block.
  for (int i = 1; i < PolyvalHash::kPowers; ++i)
    key.powers[i] = PolyvalHash::Dot(key.powers[i - 1], key.powers[0]);
  return key;
}

}  // namespace

FieldElement PolyvalHash::Dot(FieldElement a, FieldElement b) {
  FieldElement product = Multiply(a, b);
  for (int i = 0; i < 128; ++i) product = DividedByX(product);
  return product;
}

FieldElement PolyvalHash::Element(const std::uint8_t bytes[16]) {
  FieldElement element;
  // Byte 7 goes in first and ends highest, so the result does not depend on the machine's byte
  // order.
  for (int i = 7; i >= 0; --i) {
    element.lo = (element.lo << 8) | bytes[i];
    element.hi = (element.hi << 8) | bytes[8 + i];
  }
  return element;
}

Polyval128 PolyvalHash::Bytes(FieldElement element) {
  Polyval128 bytes;
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[i] = static_cast<std::uint8_t>(element.lo >> (8 * i));
    bytes[8 + i] = static_cast<std::uint8_t>(element.hi >> (8 * i));
  }
  return bytes;
}

Polyval128 PolyvalHash::RandomKey() {
  std::random_device source;
  Polyval128 key{};
  // The key starts as zeros, so the loop draws at least once.
  while (std::all_of(key.begin(), key.end(), [](std::uint8_t byte) { return byte == 0; })) {
    for (std::size_t i = 0; i < key.size(); i += 4) {
      const std::uint32_t word = source();
      for (std::size_t j = 0; j < 4; ++j) key[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
  }
  return key;
}

PolyvalHash::Absorb PolyvalHash::PortableAbsorb() { return AbsorbPortably; }
PolyvalHash::Absorb PolyvalHash::InstructionAbsorb() {
  if (const Absorb widest = detail::PolyvalWidestInstructionAbsorb()) return widest;
  if (const Absorb wide = detail::PolyvalWideInstructionAbsorb()) return wide;
  return detail::PolyvalInstructionAbsorb();
}

PolyvalHash::PolyvalHash(const Polyval128& key)
    : PolyvalHash(key, InstructionAbsorb() ? InstructionAbsorb() : PortableAbsorb()) {}

PolyvalHash::PolyvalHash(const Polyval128& key, Absorb absorb)
    : key_(KeyOf(key)), absorb_(absorb) {}

void PolyvalHash::Update(const std::uint8_t* data, std::size_t count) {
  total_bytes_ += count;
  if (pending_bytes_ > 0) {
    const std::size_t take = std::min(count, kBlockBytes - pending_bytes_);
    std::copy(data, data + take, pending_ + pending_bytes_);
    pending_bytes_ += take;
    data += take;
    count -= take;
    // The data ran out before the block was full. With 10 bytes pending, 3 more stop here at 13,
    // while 20 more fill the block with 6 and leave 14 pending.
    if (pending_bytes_ < kBlockBytes) return;
    absorb_(key_, state_, pending_, 1);
    pending_bytes_ = 0;
  }
  const std::size_t blocks = count / kBlockBytes;
  if (blocks > 0) absorb_(key_, state_, data, blocks);
  data += blocks * kBlockBytes;
  count -= blocks * kBlockBytes;
  std::copy(data, data + count, pending_);
  pending_bytes_ = count;
}

Polyval128 PolyvalHash::Finish() {
  if (pending_bytes_ > 0) {
    std::fill(pending_ + pending_bytes_, pending_ + kBlockBytes, std::uint8_t{0});
    absorb_(key_, state_, pending_, 1);
    pending_bytes_ = 0;
  }
  // No additional data (its length, the first half, is zero), then the message's length in bits.
  FieldElement lengths;
  // Counts message bytes without the padding, so a message and the same one with zeros filling its
  // last block get different length blocks.
  lengths.hi = total_bytes_ * 8;
  const Polyval128 block = Bytes(lengths);
  absorb_(key_, state_, block.data(), 1);
  return Bytes(state_);
}

}  // namespace zrecfix
