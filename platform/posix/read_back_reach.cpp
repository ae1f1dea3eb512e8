#include "platform/posix/read_back_reach.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <fstream>
#include <string>
#include <string_view>

#ifdef __linux__
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace zrecfix::platform::posix {
namespace {

// The next blank-separated field of `line` from `at` on, moving `at` past it.
std::string_view NextField(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t start = at;
  while (at < line.size() && line[at] != ' ') ++at;
  return line.substr(start, at - start);
}

#ifdef __linux__
// Whether the mount table names the file system of device `device` as fuseblk. Plain FUSE file
// systems (not block ones) take no device's cache in between, and many keep no page cache of
// their own either (direct_io): for them the reader's O_DIRECT is the way through.
bool OnFuseBlock(dev_t device) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  while (std::getline(table, line)) {
    if (MountTypeOf(line, major(device), minor(device)) == "fuseblk") return true;
  }
  return false;
}

// Whether the file's first extent says its data is kept inline, in the metadata.
bool DataInline(int fd) {
  // Room for the map and one extent after it.
  alignas(fiemap) unsigned char room[sizeof(fiemap) + sizeof(fiemap_extent)]{};
  auto* map = reinterpret_cast<fiemap*>(room);
  map->fm_start = 0;
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_extent_count = 1;
  if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) return false;
  return map->fm_mapped_extents > 0 &&
         (map->fm_extents[0].fe_flags & FIEMAP_EXTENT_DATA_INLINE) != 0;
}
#endif

}  // namespace

std::string_view MountTypeOf(std::string_view line, unsigned major, unsigned minor) {
  std::size_t at = 0;
  NextField(line, at);  // mount id
  NextField(line, at);  // parent id
  if (NextField(line, at) != std::to_string(major) + ":" + std::to_string(minor)) return {};
  // The optional fields end with a lone "-"; the type comes after it.
  for (std::string_view field = NextField(line, at); !field.empty(); field = NextField(line, at)) {
    if (field == "-") return NextField(line, at);
  }
  return {};
}

bool ReadBackReachesDevice(int fd) {
#ifdef __linux__
  struct stat info;
  struct statfs file_system;
  if (::fstat(fd, &info) != 0) return true;
  if (::fstatfs(fd, &file_system) == 0 && file_system.f_type == kFuseMagic &&
      OnFuseBlock(info.st_dev)) {
    return false;
  }
  return !DataInline(fd);
#else
  static_cast<void>(fd);
  return true;
#endif
}

}  // namespace zrecfix::platform::posix
