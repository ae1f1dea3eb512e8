#include "testing/records.h"

#include <algorithm>
#include <array>

#include "core/crc8.h"
#include "core/record.h"

namespace zrecfix::testing {
namespace {

// A record's bytes with its check byte still to be set. Kept off the heap: the tests build files
// of millions of records, and under the sanitizers each allocation costs.
struct Payload {
  std::array<std::uint8_t, kRecordSize> bytes;
  std::uint8_t expected;
  std::uint8_t variant;
};

Payload MakePayload(std::uint32_t seed, bool needs_damage_form) {
  Payload payload{{}, 0, 0};
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (std::uint32_t tweak = 0;; ++tweak) {
    for (std::size_t i = 0; i < kPayloadSize; ++i) {
      state = state * 1103515245u + 12345u;
      payload.bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    std::array<std::uint8_t, kPayloadSize> work;
    std::copy(payload.bytes.begin(), payload.bytes.begin() + kPayloadSize, work.begin());
    work[kLooseByteIndex] |= kLooseBits;
    payload.expected = Crc8(work.data(), kPayloadSize);
    work[kLooseByteIndex] &= static_cast<std::uint8_t>(~kVariantClearedBit);
    payload.variant = Crc8(work.data(), kPayloadSize);
    // One payload in eight has no damaged form (expected AND variant is expected itself).
    if (!needs_damage_form || (payload.expected & payload.variant) != payload.expected) break;
  }
  return payload;
}

// The record of `kind` from `seed`, as laid or, when `repaired`, as a correct pass leaves it:
// damaged ones then carry their expected check byte.
Payload Record(Kind kind, std::uint32_t seed, bool repaired) {
  Payload payload = MakePayload(seed, kind == Kind::Damaged);
  std::uint8_t check = payload.expected;
  if (kind == Kind::Damaged && !repaired) check = payload.expected & payload.variant;
  if (kind == Kind::Unmatched) {
    // Neither the expected byte nor the damaged form of it.
    check = static_cast<std::uint8_t>(payload.expected ^ 0x01);
    if (check == (payload.expected & payload.variant)) check ^= 0x02;
  }
  payload.bytes[kCheckByteIndex] = check;
  return payload;
}

Bytes FileOf(const std::vector<Kind>& kinds, bool repaired) {
  Bytes file(kinds.size() * kRecordSize);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Payload record = Record(kinds[i], static_cast<std::uint32_t>(i), repaired);
    std::copy(record.bytes.begin(), record.bytes.end(),
              file.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize));
  }
  return file;
}

}  // namespace

Bytes MakeRecord(Kind kind, std::uint32_t seed) {
  const Payload record = Record(kind, seed, false);
  return Bytes(record.bytes.begin(), record.bytes.end());
}

Bytes RepairedRecord(Kind kind, std::uint32_t seed) {
  const Payload record = Record(kind, seed, true);
  return Bytes(record.bytes.begin(), record.bytes.end());
}

Bytes MakeFile(const std::vector<Kind>& kinds) { return FileOf(kinds, false); }

Bytes RepairedFile(const std::vector<Kind>& kinds) { return FileOf(kinds, true); }

std::vector<DataRecord> CornerRecords() {
  std::vector<DataRecord> records;
  for (std::size_t position = 0; position < kRecordSize; ++position) {
    for (unsigned value = 0; value < 256; ++value) {
      for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        DataRecord record;
        record.bytes.fill(fill);
        record.bytes[position] = static_cast<std::uint8_t>(value);
        records.push_back(record);
      }
    }
  }
  return records;
}

}  // namespace zrecfix::testing
