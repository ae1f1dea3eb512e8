#include "testing/records.h"

#include "core/crc8.h"
#include "core/record.h"

namespace zrecfix::testing {
namespace {

struct Payload {
  Bytes bytes;
  std::uint8_t expected;
  std::uint8_t variant;
};

Payload MakePayload(std::uint32_t seed, bool needs_damage_form) {
  Payload payload{Bytes(kRecordSize), 0, 0};
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (std::uint32_t tweak = 0;; ++tweak) {
    for (std::size_t i = 0; i < kPayloadSize; ++i) {
      state = state * 1103515245u + 12345u;
      payload.bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    Bytes work(payload.bytes.begin(), payload.bytes.begin() + kPayloadSize);
    work[kLooseByteIndex] |= kLooseBits;
    payload.expected = Crc8(work.data(), kPayloadSize);
    work[kLooseByteIndex] &= static_cast<std::uint8_t>(~kVariantClearedBit);
    payload.variant = Crc8(work.data(), kPayloadSize);
    // One payload in eight has no damaged form (expected AND variant is expected itself).
    if (!needs_damage_form || (payload.expected & payload.variant) != payload.expected) break;
  }
  return payload;
}

}  // namespace

Bytes MakeRecord(Kind kind, std::uint32_t seed) {
  Payload payload = MakePayload(seed, kind == Kind::Damaged);
  std::uint8_t check = payload.expected;
  if (kind == Kind::Damaged) check = payload.expected & payload.variant;
  if (kind == Kind::Unmatched) {
    // Neither the expected byte nor the damaged form of it.
    check = static_cast<std::uint8_t>(payload.expected ^ 0x01);
    if (check == (payload.expected & payload.variant)) check ^= 0x02;
  }
  payload.bytes[kCheckByteIndex] = check;
  return payload.bytes;
}

Bytes RepairedRecord(Kind kind, std::uint32_t seed) {
  Bytes record = MakeRecord(kind, seed);
  if (kind == Kind::Damaged) record[kCheckByteIndex] = MakePayload(seed, true).expected;
  return record;
}

Bytes MakeFile(const std::vector<Kind>& kinds) {
  Bytes file;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Bytes record = MakeRecord(kinds[i], static_cast<std::uint32_t>(i));
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

Bytes RepairedFile(const std::vector<Kind>& kinds) {
  Bytes file;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Bytes record = RepairedRecord(kinds[i], static_cast<std::uint32_t>(i));
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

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
