// The record rule for bulk work. The CRC is linear (initial value 0, no final XOR), so the
// expected check byte of a record is the XOR of one independent table lookup per payload byte,
// and the variant check byte differs from it by a constant. ClassifyRecord stays the reference;
// the tests hold this form equal to it.
#pragma once

#include <array>
#include <cstdint>

#include "core/crc8.h"
#include "core/record.h"

namespace zrecfix {

using PositionTables = std::array<std::array<std::uint8_t, 256>, kPayloadSize>;

// Entry [p][b]: the CRC of a payload that is zero but for byte p, which is b; with the loose
// bits of byte 13 taken as set.
constexpr PositionTables BuildPositionTables() {
  PositionTables tables{};
  for (std::size_t position = 0; position < kPayloadSize; ++position) {
    for (unsigned b = 0; b < 256; ++b) {
      unsigned byte = position == kLooseByteIndex ? (b | kLooseBits) : b;
      std::uint8_t crc = Crc8Table[byte];
      for (std::size_t after = position + 1; after < kPayloadSize; ++after) crc = Crc8Table[crc];
      tables[position][b] = crc;
    }
  }
  return tables;
}

inline constexpr PositionTables kPositionTables = BuildPositionTables();

// Expected XOR variant: the CRC of a payload that is zero but for the variant's cleared bit.
// The zero bytes before byte 13 leave the CRC at 0.
constexpr std::uint8_t VariantDifference() {
  std::uint8_t crc = Crc8Table[kVariantClearedBit];
  for (std::size_t after = kLooseByteIndex + 1; after < kPayloadSize; ++after) crc = Crc8Table[crc];
  return crc;
}
inline constexpr std::uint8_t kVariantDifference = VariantDifference();
static_assert(kVariantDifference == 0xC4);

// The damaged form of an expected check byte: expected AND variant.
inline constexpr std::uint8_t kDamagedMask = static_cast<std::uint8_t>(~kVariantDifference);

// The expected check byte of the 16-byte record at `record`.
inline std::uint8_t ExpectedCheckByte(const std::uint8_t* record) {
  std::uint8_t crc = 0;
  for (std::size_t p = 0; p < kPayloadSize; ++p) crc ^= kPositionTables[p][record[p]];
  return crc;
}

// Whether a check byte `stored` is the damaged form of `expected`. Computed with no branch, so a
// mix of verdicts costs bulk work nothing in mispredictions.
inline bool IsDamagedForm(std::uint8_t stored, std::uint8_t expected) {
  return static_cast<bool>(static_cast<unsigned>(stored == (expected & kDamagedMask)) &
                           static_cast<unsigned>(stored != expected));
}

// The verdict for a record whose check byte is `stored` and whose expected one is `expected`.
inline RecordVerdict VerdictFor(std::uint8_t stored, std::uint8_t expected) {
  if (stored == expected) return RecordVerdict::Good;
  if (IsDamagedForm(stored, expected)) return RecordVerdict::Damaged;
  return RecordVerdict::Unmatched;
}

}  // namespace zrecfix
