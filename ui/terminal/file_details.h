// What -v says of a data file beyond its line: what the record rule leaves alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zrecfix {

// The first this many record numbers of other damage are named.
inline constexpr std::size_t kNamedOtherDamage = 5;

struct FileDetails {
  std::uint64_t other_damage = 0;          // unmatched records: wrong check byte, not the rule's
  std::vector<std::uint64_t> first_other;  // their numbers from 0, at most kNamedOtherDamage
  std::uint64_t tail_bytes = 0;            // bytes after the last whole record
  bool too_short = false;                  // not empty, but shorter than one record
};

// Reads the file at `path` once more, for reading only, and finds its details. False when it
// cannot be opened or read to its end.
bool ReadFileDetails(platform::FileSystem& file_system, const std::string& path,
                     FileDetails& details);

// The indented lines that tell `details`, none when there is nothing to tell.
std::vector<std::string> FileDetailLines(const FileDetails& details);

}  // namespace zrecfix
