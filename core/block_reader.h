// The reads of the file pass: a file's records a block at a time, in file order. For a check, two
// threads take turns: while one classifies the block it has just read, the other reads the next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/record.h"
#include "platform/platform.h"

namespace zrecfix {

// An unmatched record of a block, copied out by the thread that classified the block, so that
// the caller takes a few records in a row instead of reaching into another core's cache for each.
struct FoundUnmatched {
  std::uint64_t number = 0;  // in the file, from 0
  DataRecord record{};
  std::uint8_t expected = 0;  // its expected check byte
};

// One block as the caller gets it. `data` holds `count` records from record `first` on when
// `whole`; otherwise the block's read failed or came short, and `data` is a buffer of the block's
// size that the caller may fill by reads of its own. When `classified`, the block is whole and
// `found` of its records are damaged, and where the reader was asked to find unmatched records,
// `unmatched` holds them in file order; they are the caller's as long as `data` is.
struct ReadBlock {
  std::uint64_t first = 0;
  std::size_t count = 0;
  std::uint8_t* data = nullptr;
  bool whole = false;
  bool classified = false;
  std::size_t found = 0;
  const std::vector<FoundUnmatched>* unmatched = nullptr;
};

class BlockReader {
 public:
  // Reads the first `records` records of `file` in blocks of `block_records` (the last one
  // shorter). With `classify_ahead` and more than one block, the caller's thread and one of this
  // reader's take turns at the blocks, each classifying a block right after its own read of it,
  // where the read left the records in the processor's cache; the reads pass from one to the other
  // like a token. Otherwise each block is read in Next() and left to the caller to classify.
  // Either way the reads reach `file` one at a time and in file order, and after a block that is
  // not whole none is read until the caller asks for the next one, so the caller's own reads of
  // that block come before the next block's, as with no reader between. With `find_unmatched`,
  // each block classified ahead has its unmatched records found and copied out too, by the same
  // thread, while the records are still in its cache.
  BlockReader(platform::File& file, std::uint64_t records, std::size_t block_records,
              bool classify_ahead, bool find_unmatched = false);

  // Waits for the reader's thread to finish the block it is at; reads nothing more.
  ~BlockReader();

  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Whether a block is left for Next().
  bool More() const { return taken_ < blocks_; }

  // The next block, waiting for its read. Hands the block before back to the reader: its data
  // and the file are the caller's only until this call. Call only while More().
  ReadBlock Next();

 private:
  // What one side of the turns holds: a buffer, the classifier's output, and its last block.
  struct Side {
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> expected;
    std::vector<std::uint64_t> damaged;
    std::vector<std::uint64_t> unmatched;  // empty unless unmatched records are found
    std::vector<FoundUnmatched> found_unmatched;
    ReadBlock block;
  };

  std::size_t CountOf(std::uint64_t block) const;
  // Reads `block` into `side`; if whole, and the sides take turns, passes the turn on.
  void ReadTurn(std::uint64_t block, Side& side);
  // Classifies the block `side` holds, if whole.
  void Classify(Side& side);
  void HelperTurns();
  template <typename Ready>
  void WaitUntil(Ready ready);
  void Publish(std::atomic<std::uint64_t>& counter, std::uint64_t value);

  platform::File& file_;
  const std::uint64_t records_;
  const std::size_t block_records_;
  const std::uint64_t blocks_;
  // The caller's thread takes the even blocks, the helper thread the odd ones; each side's
  // buffer holds its own blocks. The file belongs to the side whose block is `turn_`, from the
  // moment `turn_` reaches that block until its read ends and it raises `turn_` (or, after a block
  // that is not whole, until the caller raises it in its next Next()). `own_` is the caller's
  // alone. `helper_` is the helper thread's from the moment the caller hands back the helper's
  // block before (`returned_` passes it) until it has read and classified its next one (`ready_`
  // passes that); then the caller's until it hands that block back. Each step is one store to a
  // counter, made under `mutex_` so that a side waiting on `changed_` cannot miss it.
  Side own_, helper_;
  std::uint64_t taken_ = 0;      // blocks the caller has had; the caller's alone
  bool own_holds_next_ = false;  // `own_` already holds block `taken_`; the caller's alone
  bool last_whole_ = true;       // whether the caller's last block was whole; the caller's alone
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<std::uint64_t> turn_{0};   // the block whose read may start
  std::atomic<std::uint64_t> ready_{0};  // the helper's blocks below this are read (and classified)
  std::atomic<std::uint64_t> returned_{0};  // the blocks below this are handed back
  std::atomic<bool> stop_{false};           // the helper is to take no more turns
  // Whether the two sides take turns: set once, before the helper thread starts, and only read
  // after, by both threads.
  bool takes_turns_ = false;
  std::thread helper_thread_;  // not started when each read runs in Next(); the caller's alone
};

}  // namespace zrecfix
