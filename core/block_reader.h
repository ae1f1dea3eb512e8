// The reads of the file pass: a file's records a block at a time, in file order, the next block
// read on a thread of its own while the caller works on the one it holds.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace zrecfix {

// One block as the caller gets it. `data` holds `count` records from record `first` on when
// `whole`; otherwise the block's read failed or came short, and `data` is a buffer of the block's
// size that the caller may fill by reads of its own.
struct ReadBlock {
  std::uint64_t first = 0;
  std::size_t count = 0;
  std::uint8_t* data = nullptr;
  bool whole = false;
};

class BlockReader {
 public:
  // Reads the first `records` records of `file` in blocks of `block_records` (the last one
  // shorter). With `ahead` and more than one block, the reads run on a thread of this reader, at
  // most one block ahead of the caller; otherwise each read runs in Next(). Either way the reads
  // reach `file` one at a time and in file order, and after a block that is not whole none is
  // read until the caller asks for the next one, so the caller's own reads of that block come
  // before the next block's read, as with no reader between.
  BlockReader(platform::File& file, std::uint64_t records, std::size_t block_records, bool ahead);

  // Waits for a read in flight to end; reads nothing more.
  ~BlockReader();

  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Whether a block is left for Next().
  bool More() const { return taken_ < blocks_; }

  // The next block, waiting for its read. Hands the block before back to the reader: its data
  // and the file are the caller's only until this call. Call only while More().
  ReadBlock Next();

 private:
  std::size_t CountOf(std::uint64_t block) const;
  bool ReadInto(std::uint64_t block, std::uint8_t* buffer);
  void ReadAhead();

  platform::File& file_;
  const std::uint64_t records_;
  const std::size_t block_records_;
  const std::uint64_t blocks_;
  // Buffer b % 2 holds block b. The reader thread owns it from the moment the caller hands back
  // block b - 2 (`returned_` passes b - 1) until it has read block b (`read_` passes b); then the
  // caller owns it until it hands block b back by asking for block b + 1. Each step is one change
  // of a counter under `mutex_`.
  std::vector<std::uint8_t> buffers_[2];
  bool whole_[2] = {false, false};  // with its buffer: whether that block's read was whole
  std::uint64_t taken_ = 0;         // blocks the caller has had; only the caller's thread uses it
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t read_ = 0;      // under mutex_: blocks whose read has ended
  std::uint64_t returned_ = 0;  // under mutex_: blocks the caller has handed back
  bool stop_ = false;           // under mutex_: the reader thread is to read nothing more
  std::thread thread_;          // not started when the reads run in Next()
};

}  // namespace zrecfix
