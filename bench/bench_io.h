// File work for the benchmark that the figures compare the pass with: a plain read, the rewrite
// that is the floor under a correct pass, and taking a file out of the page cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/data_file.h"
#include "core/record.h"

namespace zrecfix::bench {

// The pass's block in bytes.
inline constexpr std::size_t kPassBlockBytes = kPassBlockRecords * kRecordSize;

// The plain reads and rewrites the passes are compared with take 64 KiB at a time, as they did
// when the pass's block was 64 KiB too, so that the figures stay comparable across versions.
inline constexpr std::size_t kReferenceBlockBytes = 64 * 1024;

// Reads the whole file at `path` through the platform layer in reads of `block_bytes`; returns
// the number of bytes read, 0 on a failure.
std::uint64_t PlainRead(const std::string& path, std::size_t block_bytes);

// The floor under any correct pass of a file where every page holds a repair: reads and
// rewrites the whole file in writes of `block_bytes`, then flushes it; the two timed apart.
// Throws on a failure.
void RewriteAndFlush(const std::string& path, std::size_t block_bytes, double& write_s,
                     double& flush_s);

// The floor under a correct pass that repairs every page of the file at `master`, taken on a
// fresh, cached copy at `copy` of `bytes` bytes: the copy rewritten whole in reference writes and
// flushed (RewriteAndFlush), then read back uncached in the pass's blocks, as a correct pass
// reads its repairs back. Throws on a failure.
struct FloorParts {
  double write_s = 0, flush_s = 0, reread_s = 0;
};
FloorParts MeasureFloor(const std::filesystem::path& master, const std::filesystem::path& copy,
                        std::uint64_t bytes);

// Reads the whole file at `path` back from the device through the platform's uncached reader,
// in aligned reads of `block_bytes` (a multiple of its alignment), as a correct pass reads its
// repairs back; returns the number of bytes read. Throws on a failure.
std::uint64_t UncachedRead(const std::string& path, std::size_t block_bytes);

// Pushes the file to the disk and drops its pages from the page cache, so that the next read
// comes from the device. Needs no special rights. Throws on a failure.
void EvictFromCache(const std::string& path);

// Throws a failure of the benchmark step `what` unless `ok`.
void Check(bool ok, const char* what);

}  // namespace zrecfix::bench
