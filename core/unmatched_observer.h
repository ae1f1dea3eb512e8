// Who the file pass tells of the records that the record rule leaves alone, for a caller that says
// more of a file than its result (the terminal's -v). The pass finds them while it classifies each
// block, so telling costs no second read; without an observer it looks for none.
#pragma once

#include <cstdint>

#include "core/record.h"

namespace zrecfix {

// Called on the thread that runs the pass; the pass knows nothing of what is made of it.
class UnmatchedObserver {
 public:
  virtual ~UnmatchedObserver() = default;

  // The pass over a file of `file_bytes` bytes (taken once, after the open) begins. Not called
  // when the open or the size fails.
  virtual void PassBegins(std::uint64_t file_bytes) = 0;

  // Record `number` (from 0) is unmatched; `record` holds its 16 bytes as read, `expected` its
  // expected check byte (ClassifyRecord). Told once per record, in file order, for the records
  // classified before the pass ended.
  virtual void Unmatched(std::uint64_t number, const DataRecord& record, std::uint8_t expected) = 0;
};

}  // namespace zrecfix
