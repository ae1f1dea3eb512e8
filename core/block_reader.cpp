// The hand-over between the caller and the reader thread, step by step:
// 1. The thread reads block 0 into buffer 0, then block 1 into buffer 1, each read ending with
//    `read_` raised under the lock; the caller's Next() waits for `read_` to pass the block it
//    wants and takes that block's buffer.
// 2. The caller's next Next() raises `returned_` under the lock: the buffer of the block it held
//    is the thread's again, which may now read block b + 2 into it while the caller works on
//    block b + 1. So the thread is at most one block ahead, and two buffers are all there is.
// 3. After a block that is not whole, the thread waits until that block is handed back too: the
//    caller reads it again in its own way, and the file sees those reads before the next block's.
// 4. The destructor sets `stop_`; the thread ends after the read it is in, if any, and is joined.
// The file is called by one thread at a time: by the thread between steps 1 and 3, by the caller
// only for a block that is not whole, while the thread waits.
#include "core/block_reader.h"

#include <algorithm>

#include "core/record.h"

namespace zrecfix {

BlockReader::BlockReader(platform::File& file, std::uint64_t records, std::size_t block_records,
                         bool ahead)
    : file_(file),
      records_(records),
      block_records_(block_records),
      blocks_(block_records == 0 ? 0 : (records + block_records - 1) / block_records) {
  const std::size_t bytes = std::min<std::uint64_t>(block_records_, records_) * kRecordSize;
  buffers_[0].resize(bytes);
  if (ahead && blocks_ > 1) {
    buffers_[1].resize(bytes);
    thread_ = std::thread([this] { ReadAhead(); });
  }
}

BlockReader::~BlockReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::size_t BlockReader::CountOf(std::uint64_t block) const {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(block_records_, records_ - block * block_records_));
}

bool BlockReader::ReadInto(std::uint64_t block, std::uint8_t* buffer) {
  const std::size_t bytes = CountOf(block) * kRecordSize;
  std::size_t done = 0;
  return file_.ReadAt(block * block_records_ * kRecordSize, buffer, bytes, done) && done == bytes;
}

void BlockReader::ReadAhead() {
  for (std::uint64_t block = 0; block < blocks_; ++block) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] {
        const bool buffer_free = block < returned_ + 2;
        const bool after_whole = block == 0 || whole_[(block - 1) % 2] || returned_ >= block;
        return stop_ || (buffer_free && after_whole);
      });
      if (stop_) return;
    }
    const bool whole = ReadInto(block, buffers_[block % 2].data());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      whole_[block % 2] = whole;
      read_ = block + 1;
    }
    changed_.notify_all();
  }
}

ReadBlock BlockReader::Next() {
  const std::uint64_t block = taken_++;
  ReadBlock next{block * block_records_, CountOf(block), nullptr, false};
  if (!thread_.joinable()) {
    next.data = buffers_[0].data();
    next.whole = ReadInto(block, next.data);
    return next;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_ = block;
    changed_.notify_all();
    changed_.wait(lock, [&] { return read_ > block; });
    next.whole = whole_[block % 2];
  }
  next.data = buffers_[block % 2].data();
  return next;
}

}  // namespace zrecfix
