// The file pass against what only POSIX systems offer: FIFOs, symbolic links, sparse files,
// advisory locks and users without rights.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/data_file.h"
#include "platform/posix/direct_read_seam.h"
#include "testing/faulty_file_system.h"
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

// The kernel's own record of every open of `path`, from the watch's start on.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_MODIFY)) {}
  ~OpenWatch() { ::close(fd_); }
  bool Ready() const { return fd_ >= 0 && watch_ >= 0; }

  // Whether an open or a change of the file was seen since the last call.
  bool Seen() {
    alignas(inotify_event) char events[4096];
    bool seen = false;
    while (::read(fd_, events, sizeof events) > 0) seen = true;
    return seen;
  }

 private:
  int fd_;
  int watch_;
};

// An entry that is no regular file is refused before anything opens it for reading or writing:
// the kernel sees no open of a FIFO or of a device node (made where the test may make one).
TEST(ProcessDataFilePosix, AnEntryThatIsNoRegularFileIsNeverOpened) {
  TempFolder folder;
  const std::string fifo = folder.PathTo("00001-010120-120000.zrec");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::vector<std::string> entries = {fifo};
  const std::string device = folder.PathTo("00002-010120-120000.zrec");
  if (::mknod(device.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0) entries.push_back(device);
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    OpenWatch watch(entry);
    ASSERT_TRUE(watch.Ready());
    for (bool check_only : {false, true}) {
      EXPECT_EQ(ProcessDataFile(entry, check_only), ErrNoAccess);
      EXPECT_FALSE(watch.Seen()) << (check_only ? "check" : "correct");
    }
  }
}

TEST(ProcessDataFilePosix, ASymbolicLinkIsNoAccessAndWhatItPointsToIsNeverOpened) {
  TempFolder folder;
  const Bytes content = MakeFile({Kind::Damaged, Kind::Good});
  std::string target = folder.Write("document.txt", content);
  std::string link = folder.PathTo("00001-010120-120000.zrec");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  OpenWatch watch(target);
  ASSERT_TRUE(watch.Ready());

  EXPECT_EQ(ProcessDataFile(link, true), ErrNoAccess);
  EXPECT_EQ(ProcessDataFile(link, false), ErrNoAccess);
  EXPECT_FALSE(watch.Seen());
  EXPECT_EQ(ReadAll(target), content);

  EXPECT_EQ(ProcessDataFile(target, true), 1);  // the watch does see an open
  EXPECT_TRUE(watch.Seen());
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

// The pass's lock keeps out only openers that take one: another process's plain truncate(2)
// goes through while the pass holds the file, and the repair after it must not grow the file
// back (which would leave a hole where the cut-off records were).
TEST(ProcessDataFilePosix, ATruncateByAnotherProcessDuringARepairIsNotUndone) {
  TempFolder folder;
  std::vector<Kind> kinds(1300, Kind::Good);
  kinds[0] = kinds[600] = Kind::Damaged;  // two writes, pages apart
  const std::string path = folder.Write("cut.zrec", MakeFile(kinds));
  constexpr off_t kCut = 300 * 16;
  bool cut = false;
  testing::Faults changes;
  changes.before_write = [&](const std::string& written) {
    if (cut) return;
    cut = true;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(::truncate(written.c_str(), kCut) == 0 ? 0 : 1);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  testing::FaultyFileSystem file_system(changes);
  EXPECT_EQ(ProcessDataFile(file_system, path, false), ErrWrite);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, kCut);
  Bytes expected = RepairedFile({Kind::Damaged});
  const Bytes rest = MakeFile(kinds);
  expected.insert(expected.end(), rest.begin() + 16, rest.begin() + kCut);
  EXPECT_EQ(ReadAll(path), expected);
}

// How many pages of `path` the kernel's cache holds now (mincore over a mapping of the file).
std::size_t CachedPages(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size == 0) return 0;
  const auto bytes = static_cast<std::size_t>(info.st_size);
  void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return 0;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  std::size_t cached = 0;
  if (::mincore(map, bytes, resident.data()) == 0) {
    for (unsigned char in : resident) cached += in & 1;
  }
  ::munmap(map, bytes);
  return cached;
}

// A device that acknowledges every write and keeps nothing, with pages far larger than the
// repairs: after the write error nothing of the file may stay in the cache, or the next check
// reads the repairs the cache remembers (a drop of the written bytes' range alone drops no page
// it does not cover whole).
TEST(ProcessDataFilePosix, AfterAWriteErrorTheCacheHoldsNothingOfTheFile) {
  constexpr std::size_t kRecords = 64 * 1024 / 16;
  std::vector<Kind> every(kRecords, Kind::Damaged), first(kRecords, Kind::Good);
  first[0] = Kind::Damaged;
  std::vector<Kind> middle = first, last(kRecords, Kind::Good);
  middle[0] = Kind::Good;
  middle[300] = Kind::Damaged;
  last.back() = Kind::Damaged;
  TempFolder folder;
  {
    const std::string probe = folder.Write("probe", MakeFile(first));
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (CachedPages(probe) != 0) GTEST_SKIP() << "this file system keeps its pages in memory";
  }
  testing::Faults dropping;
  dropping.drop_writes = true;
  for (const auto* kinds : {&first, &middle, &every, &last}) {
    const std::string path = folder.Write("f.zrec", MakeFile(*kinds));
    testing::FaultyFileSystem file_system(dropping);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), ErrWrite);
    EXPECT_EQ(CachedPages(path), 0u) << "damage at "
                                     << (kinds == &first    ? "record 0"
                                         : kinds == &middle ? "record 300"
                                         : kinds == &every  ? "every record"
                                                            : "the last record");
  }
}

// The read-back falls back from a direct read the file system refuses (EINVAL) to a cached one,
// and opens the path again for it: when another file has been renamed over the path in that
// moment, holding the very bytes the pass wrote, the device's failure must still show.
std::string renamed_from, renamed_to;
bool refused = false;
ssize_t RefuseOnceAfterARename(int fd, void* buffer, std::size_t count, off_t offset) {
  if (refused) return ::pread(fd, buffer, count, offset);
  refused = true;
  if (::rename(renamed_from.c_str(), renamed_to.c_str()) != 0) return -1;
  errno = EINVAL;
  return -1;
}

TEST(ProcessDataFilePosix, TheReadBacksFallBackReachesTheFileThePassWroteOrFails) {
  TempFolder folder;
  const std::vector<Kind> kinds = {Kind::Damaged, Kind::Good, Kind::Damaged};
  renamed_to = folder.Write("f.zrec", MakeFile(kinds));
  renamed_from = folder.Write("other", RepairedFile(kinds));
  refused = false;
  testing::Faults dropping;
  dropping.drop_writes = true;
  testing::FaultyFileSystem file_system(dropping);
  platform::direct_pread = &RefuseOnceAfterARename;
  const FileResult result = ProcessDataFile(file_system, renamed_to, false);
  platform::direct_pread = &::pread;
  if (!refused) GTEST_SKIP() << "this file system is not read past its cache";
  EXPECT_EQ(result, ErrWrite);
}

}  // namespace
}  // namespace zrecfix
