// The file pass against what only POSIX systems offer: FIFOs, sparse files, advisory locks and
// users without rights.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_file.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_posix.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

TEST(ProcessDataFilePosix, AFifoIsNoAccessAndDoesNotHang) {
  TempFolder folder;
  std::string path = folder.PathTo("00001-010120-120000.zrec");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_EQ(ProcessDataFile(path, true), ErrNoAccess);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);
}

TEST(ProcessDataFilePosix, AFileLockedByAnotherOpenerIsNoAccess) {
  TempFolder folder;
  const Bytes content = MakeFile({Kind::Damaged});
  std::string path = folder.Write("locked.zrec", content);
  int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);

  ASSERT_EQ(::flock(other, LOCK_SH), 0);  // a reader: checks go on, repairs wait
  EXPECT_EQ(ProcessDataFile(path, true), 1);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);

  ASSERT_EQ(::flock(other, LOCK_EX), 0);  // a writer: nothing goes on
  EXPECT_EQ(ProcessDataFile(path, true), ErrNoAccess);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);
  ::close(other);
  EXPECT_EQ(ReadAll(path), content);
  EXPECT_EQ(ProcessDataFile(path, false), 1);
}

TEST(ProcessDataFilePosix, ReadOnlyFileForAUserWithoutWriteRight) {
  TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  const Bytes content = MakeFile({Kind::Good, Kind::Damaged});
  std::string path = folder.Write("ro.zrec", content);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  testing::ChildOutcome outcome = testing::RunWithoutRootRights([&] {
    return ProcessDataFile(path, true) == 1 && ProcessDataFile(path, false) == ErrNoAccess;
  });
  if (outcome == testing::ChildOutcome::Skipped) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(outcome, testing::ChildOutcome::Passed);
  EXPECT_EQ(ReadAll(path), content);
}

TEST(ProcessDataFilePosix, ASparseFileOverFourGibibytesIsCheckedAndRepairedWhole) {
  TempFolder folder;
  std::string path = folder.Write("huge.zrec", {});
  // Zero records are unmatched (their expected byte is 0x55), so only the planted ones count.
  const std::uint64_t size = (4ull << 30) + 16 * 3;
  const std::uint64_t planted[] = {(2ull << 30) - 16, 2ull << 30, 4ull << 30, size - 16};
  std::error_code error;
  std::filesystem::resize_file(testing::PathOf(path), size, error);
  if (error) GTEST_SKIP() << "this file system cannot hold a file over 4 GiB: " << error.message();
  const Bytes damaged = MakeFile({Kind::Damaged}), repaired = RepairedFile({Kind::Damaged});
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  for (std::uint64_t offset : planted) {
    ASSERT_EQ(::pwrite(fd, damaged.data(), 16, static_cast<off_t>(offset)), 16);
  }

  EXPECT_EQ(ProcessDataFile(path, true), 4);
  EXPECT_EQ(ProcessDataFile(path, false), 4);
  for (std::uint64_t offset : planted) {
    Bytes record(16);
    ASSERT_EQ(::pread(fd, record.data(), 16, static_cast<off_t>(offset)), 16);
    EXPECT_EQ(record, repaired) << "at " << offset;
  }
  ::close(fd);
}

}  // namespace
}  // namespace zrecfix
