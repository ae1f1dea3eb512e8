// A stand-in USB stick for the tests: a FUSE file system over a backing folder that behaves as a
// worn or pulled stick does. Run in the foreground until unmounted or sent SIGTERM:
//   zrecfix-fuse-stick [--drop-writes] [--no-direct] [--eio-after=N] [--list-fail-from=K]
//                      [--bad-spot=PATH:N] BACKING MOUNTPOINT
// --drop-writes     acknowledges every write and flush and keeps nothing
// --no-direct       refuses O_DIRECT opens with EINVAL, as some FUSE file systems do
// --eio-after=N     once a read would take the bytes read past N, fails it and every call after
//                   it with EIO, as a stick pulled out does
// --list-fail-from=K  hands a folder's listing out one entry per part ("." and ".." first, then
//                   the names in byte order) and fails the K-th part (from 1) and every one after
//                   with EIO, so the failure lands between entries
// --bad-spot=PATH:N  fails with EIO every read of the file PATH (from the mount's root, "/Data/x")
//                   that would take bytes past N, and nothing else, as a stick with one worn
//                   area does
// Single-threaded. A file's pages stay in the kernel's cache across opens, and writes land in
// them, as a block device's do: they are kept at each open (keep_cache) and not dropped when the
// file's times change (no automatic invalidation), so a stick that drops writes still shows
// them to every cached reader, in any process, until the cache lets them go. A reader that wants
// the stick's own bytes must ask past the cache, or have the pages dropped first.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Stick {
  std::string backing;
  bool drop_writes = false;
  bool no_direct = false;
  long long eio_after = -1;  // -1: never
  long list_fail_from = 0;   // 0: never; one entry per part only when set
  long long bytes_read = 0;
  bool pulled = false;
  std::string bad_spot_path;  // empty: none
  long long bad_spot_from = 0;
};

Stick stick;

std::string Backing(const char* path) { return stick.backing + path; }

int Errno() { return -errno; }

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
  if (stick.pulled) return -EIO;
  return ::lstat(Backing(path).c_str(), info) == 0 ? 0 : Errno();
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
            fuse_readdir_flags) {
  if (stick.pulled) return -EIO;
  DIR* dir = ::opendir(Backing(path).c_str());
  if (dir == nullptr) return Errno();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), {".", ".."});
  // Each entry's offset is the one after it, so the kernel asks again from there.
  const auto first = static_cast<std::size_t>(offset);
  if (stick.list_fail_from == 0) {
    for (std::size_t i = first; i < names.size(); ++i) {
      if (fill(buffer, names[i].c_str(), nullptr, static_cast<off_t>(i + 1),
               static_cast<fuse_fill_dir_flags>(0)) != 0) {
        break;
      }
    }
    return 0;
  }
  if (static_cast<long>(first) + 1 >= stick.list_fail_from) return -EIO;
  if (first < names.size()) {
    fill(buffer, names[first].c_str(), nullptr, static_cast<off_t>(first + 1),
         static_cast<fuse_fill_dir_flags>(0));
  }
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  if (stick.pulled) return -EIO;
  if (stick.no_direct && (file->flags & O_DIRECT) != 0) return -EINVAL;
  const int fd = ::open(Backing(path).c_str(), file->flags & O_ACCMODE);
  if (fd < 0) return Errno();
  file->fh = static_cast<std::uint64_t>(fd);
  file->keep_cache = 1;
  return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  if (stick.pulled) return -EIO;
  if (!stick.bad_spot_path.empty() && stick.bad_spot_path == path &&
      offset + static_cast<long long>(size) > stick.bad_spot_from) {
    return -EIO;
  }
  if (stick.eio_after >= 0 && stick.bytes_read + static_cast<long long>(size) > stick.eio_after) {
    stick.pulled = true;
    return -EIO;
  }
  const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
  if (got < 0) return Errno();
  stick.bytes_read += got;
  return static_cast<int>(got);
}

int Write(const char*, const char* data, size_t size, off_t offset, fuse_file_info* file) {
  if (stick.pulled) return -EIO;
  if (stick.drop_writes) return static_cast<int>(size);
  const ssize_t put = ::pwrite(static_cast<int>(file->fh), data, size, offset);
  return put < 0 ? Errno() : static_cast<int>(put);
}

int Flush(const char*, fuse_file_info*) { return stick.pulled ? -EIO : 0; }

int Fsync(const char*, int, fuse_file_info* file) {
  if (stick.pulled) return -EIO;
  if (stick.drop_writes) return 0;
  return ::fsync(static_cast<int>(file->fh)) == 0 ? 0 : Errno();
}

int Release(const char*, fuse_file_info* file) {
  ::close(static_cast<int>(file->fh));
  return 0;
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
  connection->want &= ~static_cast<unsigned>(FUSE_CAP_AUTO_INVAL_DATA);
  // Inode numbers and attributes as the backing folder has them; nothing kept longer than a
  // moment, so a pulled stick is met at once.
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

bool Option(const char* argument, const char* name, long long& value) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0) return false;
  value = std::atoll(argument + length);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> rest;
  long long value = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--drop-writes") == 0) {
      stick.drop_writes = true;
    } else if (std::strcmp(argv[i], "--no-direct") == 0) {
      stick.no_direct = true;
    } else if (Option(argv[i], "--eio-after=", value)) {
      stick.eio_after = value;
    } else if (Option(argv[i], "--list-fail-from=", value)) {
      stick.list_fail_from = static_cast<long>(value);
    } else if (std::strncmp(argv[i], "--bad-spot=", 11) == 0) {
      const std::string spot = argv[i] + 11;
      const std::size_t colon = spot.rfind(':');
      if (colon == std::string::npos) {
        std::fprintf(stderr, "%s: --bad-spot=PATH:N\n", argv[0]);
        return 2;
      }
      stick.bad_spot_path = spot.substr(0, colon);
      stick.bad_spot_from = std::atoll(spot.c_str() + colon + 1);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (rest.size() != 2) {
    std::fprintf(stderr, "usage: %s [options] BACKING MOUNTPOINT\n", argv[0]);
    return 2;
  }
  stick.backing = rest[0];
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.read = Read;
  operations.write = Write;
  operations.flush = Flush;
  operations.fsync = Fsync;
  operations.release = Release;
  // In the foreground, single-threaded; unmounted by fusermount3 when this process ends in any
  // way, so no test leaves a mount behind.
  std::vector<char*> fuse_argv = {argv[0],
                                  const_cast<char*>("-f"),
                                  const_cast<char*>("-s"),
                                  const_cast<char*>("-o"),
                                  const_cast<char*>("auto_unmount,fsname=zrecfix-stick"),
                                  const_cast<char*>(rest[1])};
  return fuse_main(static_cast<int>(fuse_argv.size()), fuse_argv.data(), &operations, nullptr);
}
