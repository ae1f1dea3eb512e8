/*
 * Does the timed and untimed file work that passes are measured against, mostly through the
 * platform layer. MeasureFloor ties the parts together: it prepares a copy, has RewriteAndFlush
 * time the writing and flushing, then times UncachedRead. Steps report failure through Check,
 * which throws; PlainRead returns 0 instead.
 */
#include "bench/bench_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "bench/bench_data.h"
#include "bench/timing.h"
#include "platform/platform.h"

namespace zrecfix::bench {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("benchmark step failed: ") + what);
}

std::uint64_t PlainRead(const std::string& path, std::size_t block_bytes) {
  auto file = platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadOnly);
  std::vector<std::uint8_t> buffer(block_bytes);
  std::uint64_t total = 0;
  // The starting 1 only lets the loop begin; ReadAt replaces it before it could be added. A read
  // of 0 bytes marks the end, so an empty file also returns 0.
  for (std::size_t done = 1; done > 0; total += done) {
    if (!file || !file->ReadAt(total, buffer.data(), buffer.size(), done)) return 0;
  }
  return total;
}

void RewriteAndFlush(const std::string& path, std::size_t block_bytes, double& write_s,
                     double& flush_s) {
  auto file = platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadWrite);
  std::vector<std::uint8_t> buffer(block_bytes);
  write_s = SecondsOf([&] {
    // The offset moves by the whole buffer, not by done, so this relies on ReadAt filling the
    // buffer until the file's end. The time covers these reads as well as the writes.
    for (std::uint64_t offset = 0;; offset += buffer.size()) {
      std::size_t done = 0;
      Check(file && file->ReadAt(offset, buffer.data(), buffer.size(), done), "read for rewrite");
      if (done == 0) break;
      Check(file->WriteAt(offset, buffer.data(), done, done), "rewrite");
    }
  });
  flush_s = SecondsOf([&] { Check(file->Flush(), "flush"); });
}

FloorParts MeasureFloor(const std::filesystem::path& master, const std::filesystem::path& copy,
                        std::uint64_t bytes) {
  // The copy is synced before the timing so that the flush pays only for the rewrite, and cached
  // so that the rewrite's reads don't wait for the device.
  CopyToDisk(master, copy);
  ReadIntoCache(copy);
  FloorParts parts;
  RewriteAndFlush(copy.string(), kReferenceBlockBytes, parts.write_s, parts.flush_s);
  parts.reread_s = SecondsOf(
      [&] { Check(UncachedRead(copy.string(), kPassBlockBytes) == bytes, "uncached re-read"); });
  return parts;
}

std::uint64_t UncachedRead(const std::string& path, std::size_t block_bytes) {
  auto reader = platform::NativeFileSystem().OpenUncachedReader(path);
  Check(reader != nullptr, "open of the uncached reader");
  const std::size_t alignment = reader->Alignment();
  // Offsets grow in steps of block_bytes, so a multiple of the alignment keeps each offset
  // aligned, as well as the size.
  Check(block_bytes % alignment == 0, "uncached read size");
  auto* buffer =
      static_cast<std::uint8_t*>(::operator new[](block_bytes, std::align_val_t(alignment)));
  std::uint64_t total = 0;
  bool read = true;
  // A short read ends the loop: 2.5 MiB in 1 MiB blocks takes three reads. A file of exactly 2 MiB
  // also takes three, the last one returning 0 bytes.
  for (std::size_t done = block_bytes; read && done == block_bytes; total += done) {
    read = reader->ReadAt(total, buffer, block_bytes, done);
  }
  ::operator delete[](buffer, std::align_val_t(alignment));
  // Checked only after the buffer is freed, as the throw would otherwise skip the delete.
  Check(read, "uncached read");
  return total;
}

void EvictFromCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0, "open for eviction");
  // Only clean pages can be dropped: the sync first makes every page clean.
  const bool evicted = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  Check(evicted, "eviction from the page cache");
}

}  // namespace zrecfix::bench
