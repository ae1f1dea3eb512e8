#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/direct_read_seam.h"
#include "platform/posix/read_back_reach.h"
#include "platform/wildcard.h"

namespace zrecfix::platform {

PreadCall direct_pread = &::pread;

namespace {

// Reads up to `count` bytes at `offset` of `fd`; `done` counts what came, fewer only at the end
// of the file. False, with errno kept, when a read failed.
bool ReadFdAt(int fd, std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // end of file
    done += static_cast<std::size_t>(got);
  }
  return true;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool IdentifyFd(int fd, FileIdentity& identity) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }

  bool Size(std::uint64_t& size) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
  }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    return ReadFdAt(fd_, offset, buffer, count, done);
  }

  bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
               std::size_t& done) override {
    done = 0;
    while (done < count) {
      ssize_t put = ::pwrite(fd_, data + done, count - done, static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  void StartWriteBack(std::uint64_t offset, std::size_t count) override {
#ifdef SYNC_FILE_RANGE_WRITE
    // Linux only; starts the write-back of the range without waiting for it. Its failures
    // are met again, and reported, by the fsync of Flush().
    ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(count),
                      SYNC_FILE_RANGE_WRITE);
#else
    static_cast<void>(offset);
    static_cast<void>(count);
#endif
  }

  bool Flush() override { return ::fsync(fd_) == 0; }

  bool Identify(FileIdentity& identity) override { return IdentifyFd(fd_, identity); }

  // Offset and length 0 mean the whole file. Drops only clean pages, which after a successful
  // fsync all of them are; after a failed one the pages the device refused may stay, and there
  // is nothing better to be had.
  void ForgetCached() override { ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED); }

  bool ReadBackReachesDevice() override { return posix::ReadBackReachesDevice(fd_); }

  bool Close() override {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;  // no retry on EINTR: on Linux the descriptor is gone either way
  }

 private:
  int fd_;
};

// Offsets, sizes and buffer addresses of direct reads are multiples of the device's logical
// block, and 4096 is a multiple of every block size in use; what statx tells (Linux 6.1 on) is
// taken where it asks for more.
constexpr std::size_t kSafeDirectAlignment = 4096;

// The alignment O_DIRECT reads of `fd` need, or 0 when the file cannot be read past the cache.
// Some files take the O_DIRECT open and then serve the reads from the page cache all the same:
// ext4 with data=journal, inline-data and encrypted files among them. statx says so by leaving
// the direct-I/O alignment out or zero; then, and wherever the system cannot tell at all (an
// older kernel, a file system that does not answer), the pages are dropped and read instead.
std::size_t DirectAlignment(int fd) {
#ifdef STATX_DIOALIGN
  struct statx info;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0 ||
      (info.stx_mask & STATX_DIOALIGN) == 0 || info.stx_dio_mem_align == 0 ||
      info.stx_dio_offset_align == 0) {
    return 0;
  }
  return std::max<std::size_t>(
      {kSafeDirectAlignment, info.stx_dio_mem_align, info.stx_dio_offset_align});
#else
  static_cast<void>(fd);
  return 0;
#endif
}

// O_NOFOLLOW and the regular-file test as in OpenFile: the bytes read back are the entry's own.
int OpenForReadBack(const std::string& path, int extra_flags) {
  int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | extra_flags);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads on an O_DIRECT descriptor keep the device's rules: every offset, count and buffer address
// a multiple of `alignment`. A read that comes back short of a whole multiple has met the end of
// the file; the rest is never asked for, as that would be a read at an unaligned offset, which
// some file systems refuse with EINVAL and others answer with 0.
bool ReadDirectAt(int fd, std::size_t alignment, std::uint64_t offset, std::uint8_t* buffer,
                  std::size_t count, std::size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t got = direct_pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    done += static_cast<std::size_t>(got);
    if (got == 0 || static_cast<std::size_t>(got) % alignment != 0) break;
  }
  return true;
}

// O_DIRECT reads come from the device, past the page cache. Where that cannot be had (the file
// system refuses O_DIRECT with EINVAL, at the open or at the first read, as FUSE ones for exFAT or
// NTFS do; or statx says the file cannot be read past the cache, see DirectAlignment), the file's
// pages are dropped from the cache instead (they are clean after the flush, so the hint drops
// them) and read normally, which makes the system fetch them from the device again.
class PosixUncachedReader final : public UncachedReader {
 public:
  explicit PosixUncachedReader(std::string path) : path_(std::move(path)) {}
  ~PosixUncachedReader() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Open() {
    fd_ = OpenForReadBack(path_, O_DIRECT);
    if (fd_ >= 0) {
      if (!IdentifyFd(fd_, identity_)) return false;
      const std::size_t alignment = DirectAlignment(fd_);
      if (alignment != 0) {
        alignment_ = alignment;
        return true;
      }
      ::close(fd_);
      fd_ = -1;
      return OpenCached();
    }
    if (errno != EINVAL || !OpenCached()) return false;
    return IdentifyFd(fd_, identity_);
  }

  std::size_t Alignment() const override { return alignment_; }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    if (!direct_) return ReadFdAt(fd_, offset, buffer, count, done);
    if (ReadDirectAt(fd_, alignment_, offset, buffer, count, done)) return true;
    if (errno != EINVAL) return false;
    // The file system takes O_DIRECT at the open but not at the read: the same range again,
    // cached, after the pages are dropped.
    ::close(fd_);
    fd_ = -1;
    return OpenCached() && ReadFdAt(fd_, offset, buffer, count, done);
  }

  // The file of the first open; every later one reaches the same file or fails (OpenCached).
  bool Identify(FileIdentity& identity) override {
    identity = identity_;
    return fd_ >= 0;
  }

 private:
  // A fall-back opens the path again, and the path may lead to another file by now (one renamed
  // over it): a descriptor that does not reach the file of the first open is refused, so the
  // caller's identity test, made on the first, holds for every byte read.
  bool OpenCached() {
    direct_ = false;
    fd_ = OpenForReadBack(path_, 0);
    if (fd_ < 0) return false;
    FileIdentity reopened;
    if (identity_ != FileIdentity{} && (!IdentifyFd(fd_, reopened) || reopened != identity_)) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    // The whole file: its length is all that is known here, and pages of it that were not
    // written are clean too.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    return true;
  }

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;  // of the first open; none (all zero) before it
  bool direct_ = true;
  std::size_t alignment_ = kSafeDirectAlignment;
};

class SortedListing final : public FolderListing {
 public:
  SortedListing(std::vector<std::string> names, bool failed_midway)
      : names_(std::move(names)), failed_midway_(failed_midway) {}

  ListStep Next(std::string& name) override {
    if (next_ == names_.size()) return failed_midway_ ? ListStep::Failed : ListStep::End;
    name = names_[next_++];
    return ListStep::Entry;
  }

 private:
  std::vector<std::string> names_;
  std::size_t next_ = 0;
  bool failed_midway_;
};

// Others may read but not write while the file is open: every opener that takes flock() locks
// (another copy of this program among them) is refused a clashing one, so two repairs, or a check
// and a repair, never work on one file at once. Writers that take no lock are not stopped: POSIX
// has no share modes, and mandatory locks are gone from Linux.
bool LockAgainstWriters(int fd, FileAccess access) {
  int operation = (access == FileAccess::ReadWrite ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    // A file system without flock support is no clash with another opener.
    return errno != EWOULDBLOCK;
  }
  return true;
}

// Opens `path` with `flags` only when the entry there is a regular file, never a link, and
// returns the descriptor or -1. Linux: the entry is first taken with O_PATH, which opens
// nothing for reading or writing (no device's open routine runs, a FIFO does not count an
// opener), its type is tested on that descriptor, and the file is then opened through it
// (/proc/self/fd), so the entry tested is the one opened. Where /proc is not mounted, or on
// other systems, the entry is tested with fstatat (not following a link) and opened by path;
// a descriptor that reaches another file than the one tested is refused. The caller still tests
// the type of what it opened.
int OpenRegularEntry(const std::string& path, int flags) {
  struct stat tested;
#ifdef O_PATH
  const int entry = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (entry < 0) return -1;
  if (::fstat(entry, &tested) != 0 || !S_ISREG(tested.st_mode)) {
    ::close(entry);
    return -1;
  }
  int fd = ::open(("/proc/self/fd/" + std::to_string(entry)).c_str(), flags);
  const bool no_proc = fd < 0 && errno == ENOENT;
  ::close(entry);
  if (!no_proc) return fd;
#else
  if (::fstatat(AT_FDCWD, path.c_str(), &tested, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(tested.st_mode)) {
    return -1;
  }
#endif
  int fd_by_path = ::open(path.c_str(), flags | O_NOFOLLOW);
  FileIdentity opened;
  if (fd_by_path >= 0 && (!IdentifyFd(fd_by_path, opened) || opened != IdentityOf(tested))) {
    ::close(fd_by_path);
    return -1;
  }
  return fd_by_path;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const std::string& path, FileAccess access) override {
    // A FIFO, a device or a socket named like a data file is refused before anything opens it
    // for reading or writing (OpenRegularEntry). O_NONBLOCK all the same: an entry replaced by a
    // FIFO after that test must not hang the open; the regular-file test after the open refuses
    // it. O_NOFOLLOW: a data file is the folder's entry itself; a link there could lead a repair
    // to any file of the user's, so it is refused in both modes and what it points to is never
    // opened. Links in the folders above the entry are still followed.
    int flags =
        (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = OpenRegularEntry(path, flags);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<PosixFile>(fd);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (!LockAgainstWriters(fd, access)) return nullptr;
    return file;
  }

  std::unique_ptr<UncachedReader> OpenUncachedReader(const std::string& path) override {
    auto reader = std::make_unique<PosixUncachedReader>(path);
    if (!reader->Open()) return nullptr;
    return reader;
  }

  // readdir filters nothing, so an empty match is an empty listing here, never NoMatch.
  ListingStart ListFolder(const std::string& folder, const std::string& pattern) override {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> names;
    bool failed = false;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        failed = errno != 0;
        break;
      }
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (MatchesWildcard(name, pattern)) names.emplace_back(name);
    }
    ::closedir(dir);
    // By byte value, so the report reads the same on every run and on every file system.
    std::sort(names.begin(), names.end());
    return {ListStart::Started, std::make_unique<SortedListing>(std::move(names), failed)};
  }

  bool IsFolder(const std::string& path) override {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  // Never destroyed: Qt ends the program with exit() when its display goes away, while the worker
  // may still be in a pass that uses it.
  static PosixFileSystem* const file_system = new PosixFileSystem;
  return *file_system;
}

char PathSeparator() { return '/'; }

std::string ExecutableFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      std::size_t slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string LongPathForm(const std::string& path) { return path; }

}  // namespace zrecfix::platform
