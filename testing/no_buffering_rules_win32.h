// Holds the uncached reader's ReadFile calls to the documented rules of FILE_FLAG_NO_BUFFERING
// while the object lives: a read whose file offset, byte count or buffer address is not a whole
// number of sectors fails with ERROR_INVALID_PARAMETER, as Windows refuses it. Wine lets such
// reads through; real Windows with its sectors of 512 or 4096 bytes does not.
#pragma once

#include <cstddef>

namespace zrecfix::testing {

class NoBufferingRules {
 public:
  explicit NoBufferingRules(std::size_t sector);
  ~NoBufferingRules();
  NoBufferingRules(const NoBufferingRules&) = delete;
  NoBufferingRules& operator=(const NoBufferingRules&) = delete;

  // The reads refused so far.
  int refused() const;
};

}  // namespace zrecfix::testing
