#include <gtest/gtest.h>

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

TEST(ProcessDataFileProgress, NoObserverIsFine) {
  TempFolder folder;
  const std::string path = FileOfRecords(folder, 100);
  platform::FileSystem& file_system = platform::NativeFileSystem();
  EXPECT_EQ(ProcessDataFile(file_system, path, false, nullptr), 15);
}

}  // namespace
}  // namespace zrecfix
