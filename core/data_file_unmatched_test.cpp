// The pass tells its observer of every unmatched record, once, in file order, from the reads it
// makes anyway, and stops telling where the pass stops.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/data_file.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Faults;
using testing::FaultyFileSystem;
using testing::Kind;
using testing::TempFolder;

// One call to the observer, kept for comparison after the pass. The record is held by value
// because the observer is handed only a reference.
struct Told {
  std::uint64_t number;
  DataRecord record;
  std::uint8_t expected;
};

// Stores what the pass reports in the order it arrives, without sorting or dropping repeats, so a
// record told twice or out of order shows up in ExpectTold.
class CollectedUnmatched final : public UnmatchedObserver {
 public:
  void PassBegins(std::uint64_t file_bytes) override {
    ++passes;
    size = file_bytes;
  }
  void Unmatched(std::uint64_t number, const DataRecord& record, std::uint8_t expected) override {
    told.push_back({number, record, expected});
  }
  // A count rather than a flag, so a pass that began twice would show as 2.
  int passes = 0;
  std::uint64_t size = 0;
  std::vector<Told> told;
};

// Unmatched records here and there, damaged and good ones between them.
std::vector<Kind> Mixed(std::size_t records) {
  std::vector<Kind> kinds(records, Kind::Good);
  for (std::size_t i = 0; i < records; i += 7) kinds[i] = Kind::Damaged;
  // Runs after the damaged loop and overrides it where both hit: record 14 is a multiple of 7 and
  // also 3 + 11, so it ends up unmatched.
  for (std::size_t i = 3; i < records; i += 11) kinds[i] = Kind::Unmatched;
  // The last record is unmatched whatever the loops chose, so a pass that loses the end of a file
  // is noticed. A one-record file therefore has nothing damaged. The guard is needed because
  // back() on an empty vector is undefined.
  if (records > 0) kinds.back() = Kind::Unmatched;
  return kinds;
}

// The records of `bytes` before record `end` that the record rule gives `verdict`.
std::vector<std::uint64_t> RecordsIn(const testing::Bytes& bytes, std::uint64_t end,
                                     RecordVerdict verdict = RecordVerdict::Unmatched) {
  // Judges the bytes themselves with ClassifyRecord instead of relying on the Kind list they were
  // made from. `bytes` must hold at least `end` whole records, since the copy is not
  // bounds-checked.
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t i = 0; i < end; ++i) {
    DataRecord record;
    std::memcpy(record.bytes.data(), bytes.data() + i * kRecordSize, kRecordSize);
    if (ClassifyRecord(record).verdict == verdict) numbers.push_back(i);
  }
  return numbers;
}

// `end` is exclusive: records from `end` on must not have been told. `bytes` is the content before
// the pass, so it serves after a repair too.
void ExpectTold(const CollectedUnmatched& observer, const testing::Bytes& bytes,
                std::uint64_t end) {
  const std::vector<std::uint64_t> expected = RecordsIn(bytes, end);
  // Equal counts are required before the loop indexes `told`. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(observer.told.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(observer.told[k].number, expected[k]);
    EXPECT_EQ(std::memcmp(observer.told[k].record.bytes.data(),
                          bytes.data() + expected[k] * kRecordSize, kRecordSize),
              0);
    EXPECT_EQ(observer.told[k].expected, ClassifyRecord(observer.told[k].record).expected);
  }
}

TEST(ProcessDataFileUnmatched, TellsEachUnmatchedRecordOnceInEitherMode) {
  constexpr std::size_t B = kPassBlockRecords;
  // No record, a single one, part of a block, one either side of a full block, and three blocks
  // with five records over.
  for (std::size_t records :
       {std::size_t{0}, std::size_t{1}, std::size_t{64}, B - 1, B + 1, 3 * B + 5}) {
    for (bool check_only : {true, false}) {
      SCOPED_TRACE(::testing::Message() << records << (check_only ? " check" : " correct"));
      TempFolder folder;
      testing::Bytes bytes = testing::MakeFile(Mixed(records));
      // Three bytes are too few for a record: they must be neither told nor counted, yet the size
      // given to PassBegins includes them. With 0 records the file is just these bytes, and the
      // pass still begins.
      bytes.resize(bytes.size() + 3, 0x77);
      const std::string path = folder.Write("u.zrec", bytes);
      CollectedUnmatched observer;
      const FileResult result =
          ProcessDataFile(platform::NativeFileSystem(), path, check_only, nullptr, &observer);
      // Unmatched records don't enter the result; in both modes it is the number of damaged ones.
      EXPECT_EQ(result,
                static_cast<FileResult>(RecordsIn(bytes, records, RecordVerdict::Damaged).size()));
      EXPECT_EQ(observer.passes, 1);
      EXPECT_EQ(observer.size, bytes.size());
      ExpectTold(observer, bytes, records);
    }
  }
}

// One read per block with the observer as without it: nothing is read twice.
TEST(ProcessDataFileUnmatched, ReadsNothingMore) {
  constexpr std::size_t B = kPassBlockRecords;
  TempFolder folder;
  const std::string path = folder.Write("u.zrec", testing::MakeFile(Mixed(3 * B + 5)));
  for (bool check_only : {true, false}) {
    // Each pass gets its own file system so that the read counts stay apart.
    FaultyFileSystem without(Faults{}), with(Faults{});
    CollectedUnmatched observer;
    ProcessDataFile(without, path, check_only);
    ProcessDataFile(with, path, check_only, nullptr, &observer);
    EXPECT_EQ(with.calls().reads, without.calls().reads);
    // Three full blocks and a last one of 5 records make 4 reads.
    EXPECT_EQ(with.calls().reads, 4);
    EXPECT_FALSE(observer.told.empty());
  }
}

// A failed read ends the telling at the record before it: the block it fell in is taken one
// record at a time up to there.
TEST(ProcessDataFileUnmatched, StopsAtAFailedRead) {
  constexpr std::size_t B = kPassBlockRecords;
  TempFolder folder;
  const testing::Bytes bytes = testing::MakeFile(Mixed(3 * B));
  const std::string path = folder.Write("u.zrec", bytes);
  for (bool check_only : {true, false}) {
    Faults faults;
    // Lies 100 records into the third block, so two blocks are told whole and then records 2 * B
    // to 2 * B + 99.
    faults.fail_read_at_record = 2 * B + 100;
    FaultyFileSystem file_system(faults);
    CollectedUnmatched observer;
    EXPECT_EQ(ProcessDataFile(file_system, path, check_only, nullptr, &observer), ErrRead);
    ExpectTold(observer, bytes, 2 * B + 100);
  }
}

// Wants a stop from the first time it is asked.
class StopAfterFirstBlock final : public FileProgress {
 public:
  void RecordsDone(std::uint64_t, std::uint64_t) override {}
  bool StopWanted() override { return true; }
};

TEST(ProcessDataFileUnmatched, StopsWithAStop) {
  constexpr std::size_t B = kPassBlockRecords;
  TempFolder folder;
  const testing::Bytes bytes = testing::MakeFile(Mixed(3 * B));
  for (bool check_only : {true, false}) {
    const std::string path = folder.Write("u.zrec", bytes);
    StopAfterFirstBlock stop;
    CollectedUnmatched observer;
    EXPECT_EQ(ProcessDataFile(platform::NativeFileSystem(), path, check_only, &stop, &observer),
              ErrStopped);
    // The block finished before the stop is told in full, and nothing from the two after it.
    ExpectTold(observer, bytes, B);
  }
}

TEST(ProcessDataFileUnmatched, AFileThatDoesNotOpenBeginsNoPass) {
  TempFolder folder;
  CollectedUnmatched observer;
  EXPECT_EQ(ProcessDataFile(platform::NativeFileSystem(), folder.PathTo("gone.zrec"), true, nullptr,
                            &observer),
            ErrNoAccess);
  // Zero begun passes sets a file that can't be opened apart from one without records, where
  // PassBegins is still called once.
  EXPECT_EQ(observer.passes, 0);
  EXPECT_TRUE(observer.told.empty());
}

}  // namespace
}  // namespace zrecfix
