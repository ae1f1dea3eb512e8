/*
 * Counts damaged records with two threads that share a pair of buffers. Both walk the blocks in
 * the same order and pick the buffer by the block's parity, so the semaphores alone keep them off
 * the same buffer.
 */
#include "bench/overlapped_check.h"

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

#include "core/block_classifier.h"
#include "core/record.h"
#include "platform/platform.h"

namespace zrecfix::bench {

// Two buffers change hands through semaphores: the reader fills one while the classifier
// works on the other.
std::int64_t OverlappedCheck(const std::string& path) {
  constexpr std::size_t kBlockRecords = 4096, kBlockBytes = kBlockRecords * kRecordSize;
  std::unique_ptr<platform::File> file =
      platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadOnly);
  std::uint64_t size = 0;
  if (!file || !file->Size(size)) return -1;
  const std::uint64_t records = size / kRecordSize;
  // Rounds up: 10,000 records make 3 blocks, the last of 1,808. Bytes after the last whole record
  // are left out.
  const std::uint64_t blocks = (records + kBlockRecords - 1) / kBlockRecords;
  auto count_of = [&](std::uint64_t block) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kBlockRecords, records - block * kBlockRecords));
  };
  std::vector<std::uint8_t> buffers[2] = {std::vector<std::uint8_t>(kBlockBytes), std::vector<std::uint8_t>(kBlockBytes)};
  // Both buffers start empty, so the reader gets at most two blocks ahead.
  std::counting_semaphore<2> empty(2), full(0);
  std::atomic<bool> failed = false;
  std::thread reader([&] {
    for (std::uint64_t block = 0; block < blocks; ++block) {
      empty.acquire();
      const std::size_t want = count_of(block) * kRecordSize;
      std::size_t done = 0;
      // A failed read still goes on to release `full`; otherwise the classifying loop would wait
      // forever. The count is then dropped for -1.
      if (!file->ReadAt(block * kBlockBytes, buffers[block % 2].data(), want, done) || done != want) failed = true;
      full.release();
    }
  });
  std::vector<std::uint8_t> expected(kBlockRecords);
  std::vector<std::uint64_t> damaged(DamagedWords(kBlockRecords));
  std::int64_t found = 0;
  for (std::uint64_t block = 0; block < blocks; ++block) {
    full.acquire();
    found += static_cast<std::int64_t>(
        ClassifyBlock(buffers[block % 2].data(), count_of(block), expected.data(), damaged.data()));
    empty.release();
  }
  reader.join();
  return failed ? -1 : found;
}

}  // namespace zrecfix::bench
