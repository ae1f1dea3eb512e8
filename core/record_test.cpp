/*
 * Pins down ClassifyRecord with worked payloads, a sweep of check bytes and random records.
 * RecordOf joins a 15-byte payload to a check byte, so a test can hold one fixed while varying the
 * other. The random test also recomputes the expected and variant bytes directly with Crc8, so its
 * answers don't come from ClassifyRecord alone.
 */
#include "core/record.h"

#include <gtest/gtest.h>

#include <random>

#include "core/crc8.h"

namespace zrecfix {
namespace {

DataRecord RecordOf(std::array<std::uint8_t, 15> payload, std::uint8_t check) {
  DataRecord record{};
  std::copy(payload.begin(), payload.end(), record.bytes.begin());
  record.bytes[kCheckByteIndex] = check;
  return record;
}

std::array<std::uint8_t, 15> Zeros() { return {}; }
std::array<std::uint8_t, 15> ZerosWithByte(std::size_t index, std::uint8_t value) {
  auto payload = Zeros();
  payload[index] = value;
  return payload;
}

struct WorkedValue {
  const char* name;
  std::array<std::uint8_t, 15> payload;
  std::uint8_t expected;
  std::uint8_t damaged;  // expected AND variant
};

// The damaged column is the expected one AND 0x3B: 0x55 gives 0x11, 0xB0 gives 0x30, 0x88 gives
// 0x08. The first four rows differ just in the loose bits of byte 13 and so share their results;
// in the last, 0x0B loses nothing.
const WorkedValue kWorkedValues[] = {
    {"fifteen zeros", Zeros(), 0x55, 0x11},
    {"byte 13 is 01", ZerosWithByte(13, 0x01), 0x55, 0x11},
    {"byte 13 is 02", ZerosWithByte(13, 0x02), 0x55, 0x11},
    {"byte 13 is 03", ZerosWithByte(13, 0x03), 0x55, 0x11},
    {"counting bytes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0xB0, 0x30},
    {"fifteen FF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                    0xFF, 0xFF}, 0x88, 0x08},
    {"byte 14 is 01", ZerosWithByte(14, 0x01), 0x0B, 0x0B},
};

TEST(ClassifyRecord, WorkedValues) {
  for (const WorkedValue& value : kWorkedValues) {
    SCOPED_TRACE(value.name);
    RecordClass good = ClassifyRecord(RecordOf(value.payload, value.expected));
    EXPECT_EQ(good.verdict, RecordVerdict::Good);
    EXPECT_EQ(good.expected, value.expected);

    RecordClass damaged = ClassifyRecord(RecordOf(value.payload, value.damaged));
    EXPECT_EQ(damaged.expected, value.expected);
    // Where expected AND variant is expected itself, the Good test wins and nothing is damaged.
    EXPECT_EQ(damaged.verdict,
              value.damaged == value.expected ? RecordVerdict::Good : RecordVerdict::Damaged);
  }
}

TEST(ClassifyRecord, OtherCheckBytesAreUnmatched) {
  // For zeros, 0x55 is good and 0x11 damaged. 0x54 is one bit away from good, and 0x91 is the
  // variant byte itself (0x55 XOR 0xC4): only its AND with the expected byte counts as damage.
  for (std::uint8_t check : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x54}, std::uint8_t{0x91}}) {
    EXPECT_EQ(ClassifyRecord(RecordOf(Zeros(), check)).verdict, RecordVerdict::Unmatched)
        << int{check};
  }
}

// The expected byte 0x0B has none of the bits in 0xC4, so its masked form is itself and the Good
// test takes it.
TEST(ClassifyRecord, APayloadWithoutDamagedFormIsNeverDamaged) {
  for (int check = 0; check < 256; ++check) {
    RecordVerdict verdict =
        ClassifyRecord(RecordOf(ZerosWithByte(14, 0x01), static_cast<std::uint8_t>(check))).verdict;
    EXPECT_EQ(verdict, check == 0x0B ? RecordVerdict::Good : RecordVerdict::Unmatched) << check;
  }
}

TEST(ClassifyRecord, LeavesTheRecordAlone) {
  // A damaged record with one loose bit clear would show either change: a repaired check byte or
  // loose bits set in place.
  DataRecord record = RecordOf(ZerosWithByte(13, 0x01), 0x11);
  DataRecord before = record;
  ClassifyRecord(record);
  EXPECT_EQ(record.bytes, before.bytes);
}

TEST(ClassifyRecord, PropertiesHoldOverRandomPayloads) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::array<std::uint8_t, 15> payload;
    for (auto& byte : payload) byte = static_cast<std::uint8_t>(random());
    const std::uint8_t check = static_cast<std::uint8_t>(random());
    const RecordClass found = ClassifyRecord(RecordOf(payload, check));

    // The loose bits of byte 13 change neither the expected byte nor the verdict.
    for (std::uint8_t loose = 0; loose < 4; ++loose) {
      auto variant = payload;
      // Clears both loose bits before putting in each of the four patterns, so the payload's own
      // pattern is among them.
      variant[13] = static_cast<std::uint8_t>((variant[13] & ~kLooseBits) | loose);
      RecordClass again = ClassifyRecord(RecordOf(variant, check));
      ASSERT_EQ(again.verdict, found.verdict);
      ASSERT_EQ(again.expected, found.expected);
    }

    // Expected XOR variant is always 0xC4, so a damaged byte is the expected one AND 0x3B.
    auto work = payload;
    // Both loose bits set gives the expected byte; clearing bit 0 afterwards gives the variant.
    // The CRC is linear, so their XOR depends on that one bit and not on the payload.
    work[13] |= 0x03;
    const std::uint8_t expected = Crc8(work.data(), 15);
    work[13] &= 0xFE;
    const std::uint8_t variant = Crc8(work.data(), 15);
    ASSERT_EQ(expected ^ variant, 0xC4);
    ASSERT_EQ(found.expected, expected);

    // The repaired form of a damaged record is good, with the same expected byte.
    RecordClass damaged = ClassifyRecord(RecordOf(payload, expected & 0x3B));
    if (damaged.verdict == RecordVerdict::Damaged) {
      RecordClass repaired = ClassifyRecord(RecordOf(payload, damaged.expected));
      ASSERT_EQ(repaired.verdict, RecordVerdict::Good);
      ASSERT_EQ(repaired.expected, expected);
    } else {
      // Reached when the masked byte equals the expected one and the verdict was Good, which
      // requires bits 7, 6 and 2 all clear.
      ASSERT_EQ(expected & 0xC4, 0);  // only payloads without a damaged form
    }
  }
}

}  // namespace
}  // namespace zrecfix
