// The turns of a check, step by step (the caller's thread takes the even blocks, the helper the
// odd ones):
// 1. The side whose block is `turn_` reads it into its own buffer and, if the read is whole,
//    raises `turn_`, so the other side may read the next block while this one classifies its
//    own. Each block is classified by the core that read it: handed to another core right after
//    the read, records cost about twice as much to classify, which ate all the overlap.
// 2. The helper raises `ready_` past its block once it is read and classified; the caller waits
//    for that in Next(). While it waits it reads its own next block as soon as the turn comes,
//    and classifies it in the Next() that returns it, so the file is never idle for long.
// 3. In Next() the caller raises `returned_`, handing back the block it held: the helper may read
//    into its buffer again. After a block that is not whole nobody raised `turn_`; the caller,
//    having read that block in its own way, raises it then.
// 4. The destructor sets `stop_`; the helper ends after the turn it is in, if any, and is joined.
// A side that waits spins for a moment before it sleeps: a turn takes about a tenth of a
// millisecond for a cached file, less than waking a sleeping thread costs on some systems.
#include "core/block_reader.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/block_classifier.h"
#include "core/record.h"

namespace zrecfix {
namespace {

constexpr std::chrono::microseconds kSpinBeforeSleep{250};

}  // namespace

BlockReader::BlockReader(platform::File& file, std::uint64_t records, std::size_t block_records,
                         bool classify_ahead, bool find_unmatched)
    : file_(file),
      records_(records),
      block_records_(block_records),
      blocks_(block_records == 0 ? 0 : (records + block_records - 1) / block_records) {
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(block_records_, records_));
  own_.buffer.resize(count * kRecordSize);
  if (classify_ahead && blocks_ > 1) {
    for (Side* side : {&own_, &helper_}) {
      side->buffer.resize(count * kRecordSize);
      side->expected.resize(count);
      side->damaged.resize(DamagedWords(count));
      if (find_unmatched) {
        side->unmatched.resize(DamagedWords(count));
        // Room for every record of a block, so the helper's thread never allocates: a failure
        // there would have nobody to go to.
        side->found_unmatched.reserve(count);
      }
    }
    // Set before the thread starts, so the thread finds the object whole: it never looks at
    // `helper_thread_`, which this thread is still assigning while the helper runs.
    takes_turns_ = true;
    try {
      helper_thread_ = std::thread([this] { HelperTurns(); });
    } catch (const std::system_error&) {
      // No thread to be had: the blocks are read in Next() and classified by the caller.
      takes_turns_ = false;
    }
  }
}

BlockReader::~BlockReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (helper_thread_.joinable()) helper_thread_.join();
}

std::size_t BlockReader::CountOf(std::uint64_t block) const {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(block_records_, records_ - block * block_records_));
}

template <typename Ready>
void BlockReader::WaitUntil(Ready ready) {
  const auto sleep_from = std::chrono::steady_clock::now() + kSpinBeforeSleep;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > sleep_from) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, ready);
      return;
    }
    std::this_thread::yield();
  }
}

void BlockReader::Publish(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    counter = value;
  }
  changed_.notify_all();
}

void BlockReader::ReadTurn(std::uint64_t block, Side& side) {
  side.block = ReadBlock{};
  side.block.first = block * block_records_;
  side.block.count = CountOf(block);
  side.block.data = side.buffer.data();
  const std::size_t bytes = side.block.count * kRecordSize;
  std::size_t done = 0;
  side.block.whole =
      file_.ReadAt(side.block.first * kRecordSize, side.block.data, bytes, done) && done == bytes;
  if (side.block.whole && takes_turns_) Publish(turn_, block + 1);
}

void BlockReader::Classify(Side& side) {
  if (!side.block.whole) return;
  std::uint64_t* unmatched = side.unmatched.empty() ? nullptr : side.unmatched.data();
  side.block.found = ClassifyBlock(side.block.data, side.block.count, side.expected.data(),
                                   side.damaged.data(), unmatched);
  side.block.classified = true;
  if (!unmatched) return;
  side.found_unmatched.clear();
  ForEachMarked(unmatched, side.block.count, [&side](std::size_t i) {
    FoundUnmatched found;
    found.number = side.block.first + i;
    std::copy_n(side.block.data + i * kRecordSize, kRecordSize, found.record.bytes.begin());
    found.expected = side.expected[i];
    side.found_unmatched.push_back(found);
  });
  side.block.unmatched = &side.found_unmatched;
}

void BlockReader::HelperTurns() {
  for (std::uint64_t block = 1; block < blocks_; block += 2) {
    WaitUntil([&] { return stop_ || (turn_ == block && returned_ + 1 >= block); });
    if (stop_) return;
    ReadTurn(block, helper_);
    Classify(helper_);
    Publish(ready_, block + 1);
  }
}

ReadBlock BlockReader::Next() {
  const std::uint64_t block = taken_++;
  if (!takes_turns_) {
    ReadTurn(block, own_);
    return own_.block;
  }
  Publish(returned_, block);
  if (!last_whole_) Publish(turn_, block);
  ReadBlock next;
  if (block % 2 == 0) {
    if (!own_holds_next_) {
      WaitUntil([&] { return turn_ == block; });
      ReadTurn(block, own_);
    }
    own_holds_next_ = false;
    Classify(own_);
    next = own_.block;
  } else {
    if (block + 1 < blocks_) {
      // The helper raises the turn past its block only when its read was whole.
      WaitUntil([&] { return turn_ > block || ready_ > block; });
      if (turn_ == block + 1) {
        ReadTurn(block + 1, own_);
        own_holds_next_ = true;
      }
    }
    WaitUntil([&] { return ready_ > block; });
    next = helper_.block;
  }
  last_whole_ = next.whole;
  return next;
}

}  // namespace zrecfix
