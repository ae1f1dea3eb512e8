// An experiment, not part of the program: a check pass whose next block is read by a second
// thread while this one classifies the current block, to learn whether overlapping pays.
#pragma once

#include <cstdint>
#include <string>

namespace zrecfix::bench {

// The number of damaged records of the file at `path`, read in 64 KiB blocks; -1 on an error.
std::int64_t OverlappedCheck(const std::string& path);

}  // namespace zrecfix::bench
