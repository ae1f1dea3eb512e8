/*
 * Holds the table lookup and verdict helpers equal to ClassifyRecord. Each record, random or from
 * the corner set, passes through one helper that compares the expected byte first and then the
 * verdict derived from it.
 */
#include "core/record_rule_tables.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/records.h"

namespace zrecfix {
namespace {

void ExpectSameAsReference(const DataRecord& record) {
  const RecordClass reference = ClassifyRecord(record);
  const std::uint8_t expected = ExpectedCheckByte(record.bytes.data());
  ASSERT_EQ(expected, reference.expected);
  ASSERT_EQ(VerdictFor(record.bytes[kCheckByteIndex], expected), reference.verdict);
}

TEST(RecordRuleTables, AgreeWithTheReferenceOverRandomRecords) {
  std::mt19937 random(99);
  for (int round = 0; round < 200000; ++round) {
    DataRecord record;
    for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
    ExpectSameAsReference(record);
    // Half the time, a check byte of the forms that matter.
    const std::uint8_t expected = ClassifyRecord(record).expected;
    // Odd rounds store the expected byte; even rounds store its masked form, which is Good rather
    // than Damaged when the mask clears nothing.
    record.bytes[kCheckByteIndex] = (round & 1) ? expected : (expected & kDamagedMask);
    ExpectSameAsReference(record);
  }
}

TEST(RecordRuleTables, AgreeWithTheReferenceForEveryValueAtEveryPosition) {
  for (const DataRecord& record : testing::CornerRecords()) ExpectSameAsReference(record);
}

}  // namespace
}  // namespace zrecfix
