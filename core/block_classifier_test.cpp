#include "core/block_classifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "core/record.h"
#include "core/record_rule_tables.h"
#include "testing/records.h"

namespace zrecfix {
namespace {

using Records = std::vector<std::uint8_t>;

void Append(Records& records, const DataRecord& record) {
  records.insert(records.end(), record.bytes.begin(), record.bytes.end());
}

// Random payloads, each with a check byte of one of the forms that matter (expected, damaged,
// anything), so every lane of a shuffle group sees every verdict; then the records that sit at
// the rule's corners: a single non-zero byte at each position over a zero or 0xFF fill, every
// value of byte 13 with each check-byte form, and payloads whose damaged form equals the expected.
Records MixedRecords() {
  Records records;
  std::mt19937 random(20240611);
  for (int round = 0; round < 60000; ++round) {
    DataRecord record;
    for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>(random());
    const std::uint8_t expected = ClassifyRecord(record).expected;
    switch (random() % 3) {
      case 0: record.bytes[kCheckByteIndex] = expected; break;
      case 1: record.bytes[kCheckByteIndex] = expected & kDamagedMask; break;
      default: break;
    }
    Append(records, record);
  }
  for (const DataRecord& record : testing::CornerRecords()) Append(records, record);
  for (unsigned value = 0; value < 256; ++value) {
    DataRecord record{};
    record.bytes[kLooseByteIndex] = static_cast<std::uint8_t>(value);
    const std::uint8_t expected = ClassifyRecord(record).expected;
    for (std::uint8_t stored : {expected, static_cast<std::uint8_t>(expected & kDamagedMask),
                                static_cast<std::uint8_t>(~expected)}) {
      record.bytes[kCheckByteIndex] = stored;
      Append(records, record);
    }
  }
  return records;
}

// Classifies `count` records taken from `source`, placed `shift` bytes past an aligned start, with
// the outputs also shifted, and compares every record with the reference.
void ExpectSameAsReference(ClassifierPath path, const Records& source, std::size_t count,
                           std::size_t shift) {
  SCOPED_TRACE(::testing::Message() << ClassifierPathName(path) << ", " << count << " records, shifted by " << shift);
  std::vector<std::uint8_t> input(count * kRecordSize + shift + 64);
  std::memcpy(input.data() + shift, source.data(), count * kRecordSize);
  std::vector<std::uint8_t> expected(count + shift, 0xA5);
  std::vector<std::uint64_t> damaged(DamagedWords(count) + 1, ~std::uint64_t{0});

  const std::size_t found =
      ClassifyBlockOn(path, input.data() + shift, count, expected.data() + shift, damaged.data());

  std::size_t reference_damaged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    DataRecord record;
    std::memcpy(record.bytes.data(), source.data() + i * kRecordSize, kRecordSize);
    const RecordClass reference = ClassifyRecord(record);
    const bool flagged = (damaged[i / 64] >> (i % 64)) & 1u;
    const std::uint8_t stored = record.bytes[kCheckByteIndex];
    const std::uint8_t e = expected[shift + i];
    const RecordVerdict verdict =
        flagged ? RecordVerdict::Damaged : (stored == e ? RecordVerdict::Good : RecordVerdict::Unmatched);
    ASSERT_EQ(e, reference.expected) << "record " << i;
    ASSERT_EQ(verdict, reference.verdict) << "record " << i;
    if (reference.verdict == RecordVerdict::Damaged) ++reference_damaged;
  }
  EXPECT_EQ(found, reference_damaged);

  // Asked for the unmatched records too, the path marks them and stores the same otherwise.
  std::vector<std::uint8_t> expected_again(count + shift, 0xA5);
  std::vector<std::uint64_t> damaged_again(DamagedWords(count) + 1, ~std::uint64_t{0});
  std::vector<std::uint64_t> unmatched(DamagedWords(count) + 1, ~std::uint64_t{0});
  EXPECT_EQ(ClassifyBlockOn(path, input.data() + shift, count, expected_again.data() + shift,
                            damaged_again.data(), unmatched.data()),
            found);
  EXPECT_TRUE(expected_again == expected);
  EXPECT_TRUE(damaged_again == damaged);
  for (std::size_t i = 0; i < count; ++i) {
    DataRecord record;
    std::memcpy(record.bytes.data(), source.data() + i * kRecordSize, kRecordSize);
    const bool is_unmatched = ClassifyRecord(record).verdict == RecordVerdict::Unmatched;
    ASSERT_EQ(((unmatched[i / 64] >> (i % 64)) & 1u) != 0, is_unmatched) << "record " << i;
  }
  if (count % 64 != 0) {
    EXPECT_EQ(unmatched[count / 64] >> (count % 64), 0u);
  }
  EXPECT_EQ(unmatched[DamagedWords(count)], ~std::uint64_t{0});
  if (count % 64 != 0) {
    EXPECT_EQ(damaged[count / 64] >> (count % 64), 0u) << "flags past the end";
  }
  EXPECT_EQ(damaged[DamagedWords(count)], ~std::uint64_t{0}) << "a word past the end was written";
  for (std::size_t i = 0; i < shift; ++i) EXPECT_EQ(expected[i], 0xA5) << "written before the start";
  EXPECT_EQ(std::memcmp(input.data() + shift, source.data(), count * kRecordSize), 0) << "input changed";
}

TEST(ClassifyBlock, EveryPathAgreesWithTheReferenceOverManyRecords) {
  const Records records = MixedRecords();
  for (ClassifierPath path : AvailableClassifierPaths()) {
    ExpectSameAsReference(path, records, records.size() / kRecordSize, 0);
  }
}

TEST(ClassifyBlock, EveryPathAgreesForOddLengthsAndUnalignedBuffers) {
  const Records records = MixedRecords();
  const std::size_t lengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 127, 129, 4095, 4096, 4097};
  const std::size_t shifts[] = {0, 1, 7, 15, 31};
  for (ClassifierPath path : AvailableClassifierPaths()) {
    for (std::size_t length : lengths) {
      for (std::size_t shift : shifts) {
        // Start at different records too, so each lane of a group meets other verdicts.
        for (std::size_t start : {std::size_t{0}, std::size_t{5}, std::size_t{60001}}) {
          Records part(records.begin() + static_cast<std::ptrdiff_t>(start * kRecordSize), records.end());
          ExpectSameAsReference(path, part, length, shift);
        }
      }
    }
  }
}

TEST(ClassifyBlock, ThePortablePathIsAlwaysThereAndComesFirst) {
  const std::vector<ClassifierPath> paths = AvailableClassifierPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), ClassifierPath::Portable);
  std::printf("classifier paths on this processor:");
  for (ClassifierPath path : paths) std::printf(" %s", ClassifierPathName(path));
  std::printf("\n");
}

}  // namespace
}  // namespace zrecfix
