/*
 * Sorts a record by comparing its stored check byte with CRCs of a working copy of the payload.
 */
#include "core/record.h"

#include <algorithm>

#include "core/crc8.h"

namespace zrecfix {

RecordClass ClassifyRecord(const DataRecord& record) {
  std::array<std::uint8_t, kPayloadSize> work;
  std::copy_n(record.bytes.begin(), kPayloadSize, work.begin());
  work[kLooseByteIndex] |= kLooseBits;
  const std::uint8_t expected = Crc8(work.data(), kPayloadSize);
  const std::uint8_t stored = record.bytes[kCheckByteIndex];
  if (stored == expected) return {RecordVerdict::Good, expected};

  work[kLooseByteIndex] &= static_cast<std::uint8_t>(~kVariantClearedBit);
  const std::uint8_t variant = Crc8(work.data(), kPayloadSize);
  // Where expected AND variant equals expected, the test above has already returned Good, so
  // Damaged always means a wrong check byte.
  if (stored == (expected & variant)) return {RecordVerdict::Damaged, expected};
  return {RecordVerdict::Unmatched, expected};
}

}  // namespace zrecfix
