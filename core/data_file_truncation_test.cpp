// Another program may cut or grow a data file while a repair pass holds it: on POSIX the pass's
// lock is advisory, and on any system a change between the block read and the writes is possible
// where the share mode allows it. Any change of the size ends the pass with ErrWrite, and a
// repair must never make the file longer (a write past the new end would grow it again, with a
// hole): nothing goes past the new end, and the repairs written before the change stay. The file
// is changed for real, on real files, just before one of the pass's writes reaches it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_file.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Call;
using testing::Kind;

// Damaged records 0, 600 and 1100, in pages 0, 2 and 4 of one block: three writes.
std::vector<Kind> ThreeWrites() {
  std::vector<Kind> kinds(1300, Kind::Good);
  for (std::size_t i : {0u, 600u, 1100u}) kinds[i] = Kind::Damaged;
  return kinds;
}

// Faults that cut the file to `cut_to` bytes just before the pass's third write, counting its
// writes in `writes`; `cut_failed` tells that the system refused the cut.
testing::Faults CutBeforeThirdWrite(std::uint64_t cut_to, int& writes, bool& cut_failed) {
  testing::Faults changes;
  changes.before_write = [cut_to, &writes, &cut_failed](const std::string& written) {
    if (++writes != 3) return;
    std::error_code error;  // Windows refuses to cut a file it holds open; that is fine too
    std::filesystem::resize_file(testing::PathOf(written), cut_to, error);
    cut_failed = static_cast<bool>(error);
  };
  return changes;
}

// The file as the pass must leave it: `cut_to` bytes (zeros past the records when grown),
// records below `repaired_below` repaired.
Bytes Expected(const std::vector<Kind>& kinds, std::uint64_t cut_to, std::size_t repaired_below) {
  Bytes expected = testing::MakeFile(kinds);
  const Bytes repaired = testing::RepairedFile(kinds);
  std::copy(repaired.begin(), repaired.begin() + static_cast<std::ptrdiff_t>(repaired_below * 16),
            expected.begin());
  expected.resize(static_cast<std::size_t>(cut_to));
  return expected;
}

TEST(ProcessDataFileTruncation, AFileCutDuringARepairIsNeverGrownAgain) {
  const std::vector<Kind> kinds = ThreeWrites();
  const struct {
    const char* name;
    std::uint64_t cut_to;
    FileResult result;
    std::size_t repaired_below;
  } cases[] = {
      // The first write lands in what is left; the size after it shows the change.
      {"inside the second repair", 600 * 16 + 8, ErrWrite, 1},
      {"right before the second repair", 600 * 16, ErrWrite, 1},
      {"right after the first repair", 16, ErrWrite, 1},
      {"right after the second repair", 601 * 16, ErrWrite, 1},
      {"inside the last, good record", 1299 * 16 + 3, ErrWrite, 1},
      {"grown by 100 bytes", 1300 * 16 + 100, ErrWrite, 1},
  };
  for (const auto& cut : cases) {
    SCOPED_TRACE(cut.name);
    testing::TempFolder folder;
    const std::string path = folder.Write("t.zrec", testing::MakeFile(kinds));
    bool cut_done = false, cut_failed = false;
    testing::Faults changes;
    changes.before_write = [&](const std::string& written) {
      if (cut_done) return;
      cut_done = true;
      std::error_code error;  // Windows refuses to cut a file it holds open; that is fine too
      std::filesystem::resize_file(testing::PathOf(written), cut.cut_to, error);
      cut_failed = static_cast<bool>(error);
    };
    testing::FaultyFileSystem file_system(changes);
    const FileResult result = ProcessDataFile(file_system, path, false);
    ASSERT_TRUE(cut_done);
    if (cut_failed) {
      EXPECT_EQ(result, 3);
      EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));
      continue;
    }
    EXPECT_EQ(result, cut.result);
    EXPECT_EQ(testing::ReadAll(path), Expected(kinds, cut.cut_to, cut.repaired_below));
    EXPECT_EQ(std::filesystem::file_size(testing::PathOf(path)), cut.cut_to);
  }
}

// The size is asked once for the record count, before and after each write, and once after the
// read-back: with dense repairs that is twice per block, never once per record; a check asks it
// once.
TEST(ProcessDataFileTruncation, TheSizeIsAskedAroundEachWriteAndNeverPerRecord) {
  constexpr std::size_t B = kPassBlockRecords;
  std::vector<Kind> dense(B + 100, Kind::Good);
  for (std::size_t i = 0; i < dense.size(); i += 2) dense[i] = Kind::Damaged;
  const struct {
    const char* name;
    std::vector<Kind> kinds;
    int writes;
  } cases[] = {
      {"three writes in one block", ThreeWrites(), 3},
      {"every other record damaged, two blocks", dense, 2},
  };
  for (const auto& file : cases) {
    SCOPED_TRACE(file.name);
    testing::TempFolder folder;
    const std::string path = folder.Write("t.zrec", testing::MakeFile(file.kinds));
    testing::FaultyFileSystem check({});
    EXPECT_GE(ProcessDataFile(check, path, true), 1);
    EXPECT_EQ(check.CountOf(Call::Size), 1);
    testing::FaultyFileSystem correct({});
    EXPECT_GE(ProcessDataFile(correct, path, false), 1);
    EXPECT_EQ(correct.CountOf(Call::Write), file.writes);
    EXPECT_EQ(correct.CountOf(Call::Size), 2 + 2 * file.writes);
    EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(file.kinds));
  }
}

// Without the file's size before a write, the pass cannot tell that the write stays inside the
// file, nor after it that the write did not grow it: it writes nothing more and ends with
// ErrWrite; the repairs before stay.
TEST(ProcessDataFileTruncation, ASizeQueryThatFailsAroundAWriteEndsThePass) {
  const std::vector<Kind> kinds = ThreeWrites();
  // Calls: open, size, read, size, write (record 0), size after it, size before the next write.
  for (int failing : {6, 7}) {
    SCOPED_TRACE(failing);
    testing::TempFolder folder;
    const std::string path = folder.Write("t.zrec", testing::MakeFile(kinds));
    testing::Faults faults;
    faults.fail_call_number = failing;
    testing::FaultyFileSystem file_system(faults);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), ErrWrite);
    ASSERT_GE(file_system.log().size(), static_cast<std::size_t>(failing));
    EXPECT_EQ(file_system.log()[static_cast<std::size_t>(failing - 1)].call, Call::Size);
    EXPECT_EQ(file_system.CountOf(Call::Write), 1);
    EXPECT_EQ(testing::ReadAll(path), Expected(kinds, 1300 * 16, 1));
  }
}

// A cut in the moment between the size query and the last write: the write grows the file back
// to its own end, with a hole from the cut to the write, which no advisory lock prevents. The
// pass sees it at once and says so with ErrWrite instead of counting the file repaired; the file
// keeps what the write made of it (cutting it again could not restore what the cut left).
TEST(ProcessDataFileTruncation, ACutJustBeforeAWriteThatGrowsTheFileIsAWriteError) {
  const std::vector<Kind> kinds = ThreeWrites();
  testing::TempFolder folder;
  const std::string path = folder.Write("t.zrec", testing::MakeFile(kinds));
  constexpr std::uint64_t kCutTo = 1138;
  int writes = 0;
  bool cut_failed = false;
  testing::FaultyFileSystem file_system(CutBeforeThirdWrite(kCutTo, writes, cut_failed));
  const FileResult result = ProcessDataFile(file_system, path, false);
  ASSERT_EQ(writes, 3);
  if (cut_failed) {
    EXPECT_EQ(result, 3);
    EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));
    return;
  }
  EXPECT_EQ(result, ErrWrite);
  const Bytes repaired = testing::RepairedFile(kinds);
  Bytes expected(1101 * 16, 0);
  std::copy(repaired.begin(), repaired.begin() + kCutTo, expected.begin());
  std::copy(repaired.begin() + 1100 * 16, repaired.begin() + 1101 * 16,
            expected.begin() + 1100 * 16);
  EXPECT_EQ(testing::ReadAll(path), expected);
}

// A cut in the moment between the size query and a write that ends at the file's old end: the
// write grows the file back to exactly its old size, so no size shows it; the hole before the
// write does. A cut that takes only what the write puts back leaves the file as it should be.
TEST(ProcessDataFileTruncation, ACutBeforeTheWriteAtTheFilesEndIsSeenThoughTheSizeIsBack) {
  const struct {
    const char* name;
    std::size_t records;  // the last one damaged: the third write ends where the file does
    std::uint64_t cut_to;
    FileResult result;
  } cases[] = {
      {"20,800 bytes to 9,700", 1300, 9700, ErrWrite},
      // The write begins a page of its own, so nothing of the hole lies in a page it wrote.
      {"20,496 bytes to 9,700", 1281, 9700, ErrWrite},
      {"20,496 bytes to the page before the write", 1281, 1280 * 16 - 4096, ErrWrite},
      {"into the record before the write", 1300, 1298 * 16 + 9, ErrWrite},
      {"to the write's own start", 1300, 1299 * 16, 3},
      {"into the written record", 1300, 1299 * 16 + 4, 3},
  };
  for (const auto& cut : cases) {
    SCOPED_TRACE(cut.name);
    std::vector<Kind> kinds = ThreeWrites();
    kinds[1100] = Kind::Good;
    kinds.resize(cut.records, Kind::Good);
    kinds.back() = Kind::Damaged;
    const std::uint64_t last = (cut.records - 1) * 16;
    testing::TempFolder folder;
    const std::string path = folder.Write("t.zrec", testing::MakeFile(kinds));
    int writes = 0;
    bool cut_failed = false;
    testing::FaultyFileSystem file_system(CutBeforeThirdWrite(cut.cut_to, writes, cut_failed));
    const FileResult result = ProcessDataFile(file_system, path, false);
    ASSERT_EQ(writes, 3);
    const Bytes repaired = testing::RepairedFile(kinds);
    EXPECT_EQ(std::filesystem::file_size(testing::PathOf(path)), repaired.size());
    if (cut_failed) {
      EXPECT_EQ(result, 3);
      continue;
    }
    EXPECT_EQ(result, cut.result);
    Bytes expected(repaired.size(), 0);
    const auto kept = static_cast<std::ptrdiff_t>(std::min(cut.cut_to, last));
    std::copy(repaired.begin(), repaired.begin() + kept, expected.begin());
    std::copy(repaired.begin() + static_cast<std::ptrdiff_t>(last), repaired.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(last));
    EXPECT_EQ(testing::ReadAll(path), expected);
  }
}

}  // namespace
}  // namespace zrecfix
