// What -v finds in real files, as the pass tells it: each kind of other damage, a tail, a file
// too short for one record; and the lines that say so.
#include "ui/terminal/file_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_file.h"
#include "testing/damage_records.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;

// A record's number is its place in the file, so the order of the calls sets the numbers the tests
// expect.
void Add(Bytes& file, const Bytes& record) {
  file.insert(file.end(), record.begin(), record.end());
}

// Lists only the named records, so past kNamedOtherDamage it is shorter than `count`.
std::vector<std::uint64_t> Numbers(const DamageOfAKind& kind) {
  std::vector<std::uint64_t> numbers;
  for (const NamedRecord& named : kind.first) numbers.push_back(named.number);
  return numbers;
}

// Writes the file anew on each call, so a pass that corrects it leaves nothing behind for the next
// call. The details are returned by value because `collector`, which holds them, ends with the
// function.
FileDetails Collect(testing::TempFolder& folder, const Bytes& bytes, bool check_only = true) {
  const std::string path = folder.Write("f.zrec", bytes);
  FileDetailsCollector collector;
  EXPECT_GE(ProcessDataFile(platform::NativeFileSystem(), path, check_only, nullptr, &collector),
            0);
  return collector.details();
}

// The reference points into `details`, which must outlive it; the callers here keep theirs in a
// local.
const DamageOfAKind& Of(const FileDetails& details, DamageKind kind) {
  return details.other_damage[static_cast<std::size_t>(kind)];
}

// Twelve records, of which 0 is good and 4 is the rule's own, leave ten unmatched: eight with a
// flipped bit (1, 5 and 6 to 11), one near miss (2) and one other (3). Checking and correcting
// must tell the same.
TEST(FileDetails, SortsWhatTheRuleLeavesAloneAsThePassTellsIt) {
  Bytes file;
  Add(file, testing::MakeRecord(Kind::Good, 0));     // 0
  Add(file, testing::FlippedBitRecord(1, 4, 7));     // 1
  Add(file, testing::ClearedBitsRecord(2, 0xC0));    // 2
  Add(file, testing::OtherDamageRecord(3));          // 3
  Add(file, testing::MakeRecord(Kind::Damaged, 4));  // 4
  Add(file, testing::FlippedBitRecord(5, 15, 3));    // 5
  // Six more of one kind take its count to 8, past the five that are named, so 9, 10 and 11 are
  // counted but not listed.
  for (std::uint32_t i = 6; i < 12; ++i) Add(file, testing::FlippedBitRecord(i, 13, 2));
  // Nine bytes cannot make a 16-byte record: the file has 12 * 16 + 9 = 201 bytes, and the 9 are
  // told as its tail.
  file.resize(file.size() + 9, 0x5A);
  testing::TempFolder folder;
  for (bool check_only : {true, false}) {
    const FileDetails details = Collect(folder, file, check_only);
    EXPECT_EQ(details.OtherDamage(), 10u);
    const DamageOfAKind& flipped = Of(details, DamageKind::FlippedBit);
    EXPECT_EQ(flipped.count, 8u);
    EXPECT_EQ(Numbers(flipped), (std::vector<std::uint64_t>{1, 5, 6, 7, 8}));
    // Stops the test here if the list is short, as the lines below index into it.
    ASSERT_EQ(flipped.first.size(), kNamedOtherDamage);
    EXPECT_EQ(flipped.first[0].diagnosis.bit_count, 1u);
    EXPECT_EQ(flipped.first[0].diagnosis.bits[0], (RecordBit{4, 7}));
    EXPECT_EQ(flipped.first[1].diagnosis.bits[0], (RecordBit{15, 3}));
    EXPECT_EQ(flipped.first[2].diagnosis.bits[0], (RecordBit{13, 2}));
    EXPECT_EQ(Of(details, DamageKind::NearMiss).count, 1u);
    EXPECT_EQ(Numbers(Of(details, DamageKind::NearMiss)), std::vector<std::uint64_t>{2});
    EXPECT_EQ(Numbers(Of(details, DamageKind::Other)), std::vector<std::uint64_t>{3});
    EXPECT_EQ(details.tail_bytes, 9u);
    EXPECT_FALSE(details.too_short);
  }
}

TEST(FileDetails, TellsTailsAndShortFilesAndBeginsAfreshEachPass) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    std::size_t tail;
    std::uint64_t other, tail_bytes;
    bool too_short;
  };
  // The order matters, since one collector serves all the cases: "empty" would show the two
  // unmatched records of the case before it, and "a tail" the `too_short` of its own, if a pass
  // did not clear them.
  const std::vector<Case> cases = {
      {"good and damaged only", {Kind::Good, Kind::Damaged}, 0, 0, 0, false},
      {"unmatched", {Kind::Unmatched, Kind::Good, Kind::Unmatched}, 0, 2, 0, false},
      {"empty", {}, 0, 0, 0, false},
      {"too short", {}, 7, 0, 0, true},
      {"a tail", {Kind::Good}, 5, 0, 5, false},
  };
  testing::TempFolder folder;
  FileDetailsCollector collector;  // one for all, as the terminal keeps it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = testing::MakeFile(c.kinds);
    // With no records, 7 bytes are a file too short and not a tail, so `tail_bytes` stays 0; after
    // one whole record, 5 bytes are a tail.
    bytes.resize(bytes.size() + c.tail, 0x5A);
    const std::string path = folder.Write("f.zrec", bytes);
    ProcessDataFile(platform::NativeFileSystem(), path, true, nullptr, &collector);
    EXPECT_EQ(collector.details().OtherDamage(), c.other);
    EXPECT_EQ(collector.details().tail_bytes, c.tail_bytes);
    EXPECT_EQ(collector.details().too_short, c.too_short);
  }
}

// The first line's number is the sum over the kinds, 7 + 1 + 2 = 10, and a record's byte is its
// number times 16, so record 5 begins at byte 80.
TEST(FileDetails, TellsThemOnIndentedLines) {
  EXPECT_TRUE(FileDetailLines({}).empty());
  FileDetails details;
  DamageOfAKind& flipped = details.other_damage[0];
  // Seven counted but five named: the difference is what brings the "…" line.
  flipped.count = 7;
  for (std::uint64_t n : {0, 2, 4, 5, 6})
    flipped.first.push_back({n, {DamageKind::FlippedBit, 1, {{{3, 0}}}}});
  // Two bits are alternatives, either of which would explain the record, so the line joins them
  // with "или".
  flipped.first[1].diagnosis = {DamageKind::FlippedBit, 2, {{{0, 0}, {15, 7}}}};
  details.other_damage[1] = {1, {{9, {DamageKind::NearMiss, 0, {}}}}};
  // As many named as counted, so no "…" follows; the large number checks that the byte offset is
  // written out in full.
  details.other_damage[2] = {2, {{10, {}}, {1000000, {}}}};
  details.tail_bytes = 15;
  EXPECT_EQ(FileDetailLines(details),
            (std::vector<std::string>{
                "    записей с другим повреждением контрольного байта (не исправляются): 10",
                "      записей, которые объяснил бы один неверный бит: 7",
                "        запись 0 (байт 0): байт 3, бит 0",
                "        запись 2 (байт 32): байт 0, бит 0 или байт 15, бит 7",
                "        запись 4 (байт 64): байт 3, бит 0",
                "        запись 5 (байт 80): байт 3, бит 0",
                "        запись 6 (байт 96): байт 3, бит 0",
                "        …",
                "      записей с неполным известным повреждением: 1",
                "        запись 9 (байт 144)",
                "      записей с иным повреждением: 2",
                "        запись 10 (байт 160)",
                "        запись 1000000 (байт 16000000)",
                "    байт после последней целой записи: 15",
            }));
  FileDetails too_short;
  too_short.too_short = true;
  EXPECT_EQ(FileDetailLines(too_short),
            std::vector<std::string>{"    файл короче одной записи (16 байт)"});
}

TEST(FileDetails, TotalsSayEachKind) {
  // The braces zero the counts, which AddDamage only adds to.
  DamageTotals totals{};
  EXPECT_EQ(DamageTotalsText(totals), ": записей с другим повреждением 0");
  FileDetails details;
  details.other_damage[0].count = 3;
  details.other_damage[2].count = 1;
  AddDamage(totals, details);
  // Added twice to show that counts pile up: 3 + 3 = 6 and 1 + 1 = 2, 8 in all. A kind with none
  // is still listed once the total is not zero.
  AddDamage(totals, details);
  EXPECT_EQ(DamageTotalsText(totals),
            ": записей с другим повреждением 8 (один неверный бит 6, неполное известное "
            "повреждение 0, иное повреждение 2)");
}

}  // namespace
}  // namespace zrecfix
