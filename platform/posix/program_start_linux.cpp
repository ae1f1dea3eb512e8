#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "platform/program_start.h"

namespace zrecfix::platform {
namespace {

// Whether `path` leads to the file the running process was started from; a link to it does.
bool IsRunningExecutable(const std::string& path) {
  struct stat self, other;
  return ::stat("/proc/self/exe", &self) == 0 && ::stat(path.c_str(), &other) == 0 &&
         self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

// `folder` (ending with a slash, or empty for the working folder itself) as a full path; empty
// when the working folder cannot be had.
std::string FromWorkingFolder(const std::string& folder) {
  if (!folder.empty() && folder.front() == '/') return folder;
  const std::string working = WorkingFolder();
  return working.empty() ? std::string() : working + folder;
}

// The folder from which a search of PATH, as the shell makes it, took `name`; empty when none.
std::string PathEntryOf(const std::string& name) {
  const char* search = std::getenv("PATH");
  if (search == nullptr) return {};
  const std::string entries = search;
  for (std::size_t start = 0; start <= entries.size();) {
    std::size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string folder = entries.substr(start, end - start);
    if (!folder.empty() && folder.back() != '/') folder += '/';  // an empty entry: the working one
    if (IsRunningExecutable((folder.empty() ? "./" : folder) + name)) {
      return FromWorkingFolder(folder);
    }
    start = end + 1;
  }
  return {};
}

int OctalDigit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// A field of mountinfo with its escapes "\ooo" turned back into the bytes they stand for.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && OctalDigit(field[i + 1]) >= 0 &&
        OctalDigit(field[i + 2]) >= 0 && OctalDigit(field[i + 3]) >= 0) {
      const int value =
          OctalDigit(field[i + 1]) * 64 + OctalDigit(field[i + 2]) * 8 + OctalDigit(field[i + 3]);
      if (value <= 0xFF) {
        text += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

// The fields of one mountinfo line, as separated by single blanks, still escaped.
std::vector<std::string_view> FieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
  }
  return fields;
}

}  // namespace

std::string StartedFolder(const char* argv0) {
  const std::string name = argv0 != nullptr ? argv0 : "";
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    if (IsRunningExecutable(name)) {
      if (std::string folder = FromWorkingFolder(name.substr(0, slash + 1)); !folder.empty()) {
        return folder;
      }
    }
  } else if (!name.empty()) {
    if (std::string folder = PathEntryOf(name); !folder.empty()) return folder;
  }
  return ExecutableFolder();
}

std::string WorkingFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) break;
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  if (buffer.empty() || buffer.front() != '/') return {};  // "(unreachable)" and the like
  if (buffer.back() != '/') buffer += '/';
  return buffer;
}

std::string UserName() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024, '\0');
  for (;;) {
    struct passwd entry;
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_name == nullptr) return {};
    return found->pw_name;
  }
}

std::vector<std::string> MountPointsIn(std::string_view mountinfo) {
  // Each line: mount ID, parent ID, major:minor, root, mount point, options, ...; fields are
  // separated by single blanks, and blanks inside a field are escaped.
  constexpr int kMountPointField = 4;
  std::vector<std::string> mount_points;
  while (!mountinfo.empty()) {
    std::size_t end = mountinfo.find('\n');
    std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(end == std::string_view::npos ? mountinfo.size() : end + 1);
    for (int field = 0; field < kMountPointField; ++field) {
      const std::size_t blank = line.find(' ');
      line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
    }
    const std::string_view mount_point = line.substr(0, line.find(' '));
    if (!mount_point.empty()) mount_points.push_back(Unescaped(mount_point));
  }
  return mount_points;
}

std::vector<std::string> DeviceMountPointsIn(std::string_view mountinfo,
                                             const BlockDeviceTest& is_block_device) {
  // After the mount point and its options come optional fields, ended by a lone "-"; then the
  // file system type and the mount source.
  constexpr std::size_t kMountPointField = 4, kFirstOptionalField = 6;
  std::vector<std::string> mount_points;
  while (!mountinfo.empty()) {
    const std::size_t end = mountinfo.find('\n');
    const std::vector<std::string_view> fields = FieldsOf(mountinfo.substr(0, end));
    mountinfo.remove_prefix(end == std::string_view::npos ? mountinfo.size() : end + 1);
    std::size_t dash = kFirstOptionalField;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 2 >= fields.size() || fields[kMountPointField].empty()) continue;
    const std::string_view type = fields[dash + 1];
    if (type == "fuseblk" || is_block_device(Unescaped(fields[dash + 2]))) {
      mount_points.push_back(Unescaped(fields[kMountPointField]));
    }
  }
  return mount_points;
}

bool IsBlockDevice(const std::string& source) {
  if (source.rfind("/dev/", 0) != 0) return false;
  struct stat info;
  return ::stat(source.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

std::vector<std::string> MountPoints() {
  std::ifstream file("/proc/self/mountinfo", std::ios::binary);
  if (!file) return {};
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return DeviceMountPointsIn(text, IsBlockDevice);
}

}  // namespace zrecfix::platform
