#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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

class CollectedProgress final : public FileProgress {
 public:
  void RecordsDone(std::uint64_t done, std::uint64_t total) override {
    calls.emplace_back(done, total);
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
};

std::string FileOfRecords(TempFolder& folder, std::size_t records) {
  std::vector<Kind> kinds(records, Kind::Good);
  for (std::size_t i = 0; i < records; i += 7) kinds[i] = Kind::Damaged;
  return folder.Write("progress.zrec", testing::MakeFile(kinds));
}

TEST(ProcessDataFileProgress, GrowsToTheRecordCountInEitherMode) {
  // One record, a few, and sizes around the pass's block, up to several blocks' worth.
  constexpr std::size_t B = kPassBlockRecords;
  for (std::size_t records : {std::size_t{1}, std::size_t{64}, B - 1, B, B + 1, 3 * B + 5}) {
    for (bool check_only : {true, false}) {
      TempFolder folder;
      const std::string path = FileOfRecords(folder, records);
      CollectedProgress progress;
      platform::FileSystem& file_system = platform::NativeFileSystem();
      EXPECT_EQ(ProcessDataFile(file_system, path, check_only, &progress),
                static_cast<FileResult>((records + 6) / 7));
      ASSERT_FALSE(progress.calls.empty()) << records;
      std::uint64_t before = 0, total_before = 0;
      for (const auto& [done, total] : progress.calls) {
        EXPECT_GT(done, before) << records;
        EXPECT_GE(total, total_before) << records;
        before = done;
        total_before = total;
      }
      const auto [last_done, last_total] = progress.calls.back();
      EXPECT_EQ(last_done, last_total) << records;
      if (check_only) {
        EXPECT_EQ(last_total, records);
        continue;
      }
      // The repairs are read back after the last block: that takes the rest of the way, never
      // more than the file once again.
      EXPECT_GT(last_total, records);
      EXPECT_LE(last_total, 2 * records);
      bool reads_done = false;
      for (const auto& [done, total] : progress.calls) {
        reads_done |= done == records && total == last_total;
      }
      EXPECT_TRUE(reads_done) << records;
    }
  }
}

TEST(ProcessDataFileProgress, AFileWithoutAWholeRecordTellsNothing) {
  TempFolder folder;
  const std::string path = folder.Write("short.zrec", testing::Bytes(15, 0x11));
  CollectedProgress progress;
  platform::FileSystem& file_system = platform::NativeFileSystem();
  EXPECT_EQ(ProcessDataFile(file_system, path, true, &progress), 0);
  EXPECT_TRUE(progress.calls.empty());
}

TEST(ProcessDataFileProgress, StopsShortOfTheTotalWhenAReadFails) {
  TempFolder folder;
  // The read fails in the third block: the two blocks before it are told, nothing after.
  constexpr std::size_t B = kPassBlockRecords;
  const std::string path = FileOfRecords(folder, 3 * B);
  Faults faults;
  faults.fail_read_at_record = 2 * B + 100;
  FaultyFileSystem file_system(faults);
  CollectedProgress progress;
  EXPECT_EQ(ProcessDataFile(file_system, path, true, &progress), ErrRead);
  ASSERT_FALSE(progress.calls.empty());
  for (const auto& [done, total] : progress.calls) EXPECT_LE(done, 2 * B);
  EXPECT_EQ(progress.calls.back().first, 2 * B);
}

// Asks for a stop once `after` blocks are done.
class StoppingProgress final : public FileProgress {
 public:
  explicit StoppingProgress(int after) : after_(after) {}
  void RecordsDone(std::uint64_t, std::uint64_t) override { ++blocks; }
  bool StopWanted() override {
    ++asked;
    return blocks >= after_;
  }
  int blocks = 0, asked = 0;

 private:
  const int after_;
};

TEST(ProcessDataFileProgress, AStopEndsThePassAfterTheBlockInHand) {
  constexpr std::size_t B = kPassBlockRecords;
  std::vector<Kind> kinds(3 * B + 5, Kind::Good);
  for (std::size_t i = 3; i < kinds.size(); i += B / 4) kinds[i] = Kind::Damaged;
  const testing::Bytes original = testing::MakeFile(kinds);
  const testing::Bytes repaired = testing::RepairedFile(kinds);
  const std::size_t block_bytes = B * 16;
  for (bool check_only : {true, false}) {
    SCOPED_TRACE(check_only ? "check" : "correct");
    TempFolder folder;
    const std::string path = folder.Write("stop.zrec", original);
    StoppingProgress progress(1);
    EXPECT_EQ(ProcessDataFile(platform::NativeFileSystem(), path, check_only, &progress),
              ErrStopped);
    // Asked once, after the first block; a correct pass then reads back the block's four
    // repairs, one piece each, and tells each.
    EXPECT_EQ(progress.asked, 1);
    EXPECT_EQ(progress.blocks, check_only ? 1 : 1 + 4);
    const testing::Bytes now = testing::ReadAll(path);
    ASSERT_EQ(now.size(), original.size());
    // The first block as the mode leaves it, the rest as it was.
    const testing::Bytes& first = check_only ? original : repaired;
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + block_bytes, first.begin()));
    EXPECT_TRUE(std::equal(now.begin() + block_bytes, now.end(), original.begin() + block_bytes));
  }
}

TEST(ProcessDataFileProgress, AStopAskedAtTheLastBlockIsNoStop) {
  for (std::size_t records : {std::size_t{1}, kPassBlockRecords, 2 * kPassBlockRecords + 1}) {
    TempFolder folder;
    const std::string path = FileOfRecords(folder, records);
    StoppingProgress progress(0);
    EXPECT_EQ(
        ProcessDataFile(platform::NativeFileSystem(), path, false, &progress),
        records > kPassBlockRecords ? ErrStopped : static_cast<FileResult>((records + 6) / 7));
    // Never asked after the last block: a pass that is done is done.
    EXPECT_EQ(progress.asked, records > kPassBlockRecords ? 1 : 0) << records;
  }
}

// Asks for an urgent stop once `writes` writes have reached the file, and never for the other.
class UrgentStop final : public FileProgress {
 public:
  UrgentStop(const int& writes, int after) : writes_(writes), after_(after) {}
  void RecordsDone(std::uint64_t, std::uint64_t) override {}
  bool UrgentStopWanted() override {
    ++asked;
    return writes_ >= after_;
  }
  int asked = 0;

 private:
  const int& writes_;
  const int after_;
};

TEST(ProcessDataFileProgress, AnUrgentStopEndsTheRepairBeforeItsNextWrite) {
  // A damaged record at the start of every third page: each is a write of its own, 86 in the
  // first block, as on a stick where a block's writes take seconds.
  constexpr std::size_t kPageRecords = 4096 / 16;
  std::vector<Kind> kinds(2 * kPassBlockRecords, Kind::Good);
  std::vector<std::size_t> damaged;
  for (std::size_t i = 0; i < kinds.size(); i += 3 * kPageRecords) {
    kinds[i] = Kind::Damaged;
    damaged.push_back(i);
  }
  const testing::Bytes original = testing::MakeFile(kinds);
  const testing::Bytes repaired = testing::RepairedFile(kinds);
  for (int after : {0, 3}) {
    SCOPED_TRACE(after);
    TempFolder folder;
    const std::string path = folder.Write("urgent.zrec", original);
    int writes = 0;
    Faults faults;
    faults.before_write = [&](const std::string&) { ++writes; };
    FaultyFileSystem file_system(faults);
    UrgentStop progress(writes, after);
    EXPECT_EQ(ProcessDataFile(file_system, path, false, &progress), ErrStopped);
    EXPECT_EQ(writes, after);
    EXPECT_EQ(progress.asked, after + 1);
    // What was written is read back, as at a stop between blocks; nothing else changed.
    EXPECT_EQ(file_system.CountOf(testing::Call::ReadBackOpen), after > 0 ? 1 : 0);
    testing::Bytes expected = original;
    for (int i = 0; i < after; ++i) {
      const std::size_t at = damaged[static_cast<std::size_t>(i)] * 16 + 15;
      expected[at] = repaired[at];
    }
    EXPECT_TRUE(testing::ReadAll(path) == expected);
  }
  // A check writes nothing, so it is never asked.
  TempFolder folder;
  int writes = 0;
  UrgentStop progress(writes, 0);
  EXPECT_EQ(ProcessDataFile(platform::NativeFileSystem(), folder.Write("check.zrec", original),
                            true, &progress),
            static_cast<FileResult>(damaged.size()));
  EXPECT_EQ(progress.asked, 0);
}

TEST(ProcessDataFileProgress, NoObserverIsFine) {
  TempFolder folder;
  const std::string path = FileOfRecords(folder, 100);
  platform::FileSystem& file_system = platform::NativeFileSystem();
  EXPECT_EQ(ProcessDataFile(file_system, path, false, nullptr), 15);
}

}  // namespace
}  // namespace zrecfix
