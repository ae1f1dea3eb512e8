// File work for the benchmark that the figures compare the pass with: a plain read, the rewrite
// that is the floor under a correct pass, and taking a file out of the page cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrecfix::bench {

// Reads the whole file at `path` through the platform layer in reads of `block_bytes`; returns
// the number of bytes read, 0 on a failure.
std::uint64_t PlainRead(const std::string& path, std::size_t block_bytes);

// The floor under any correct pass of a file where every page holds a repair: reads and
// rewrites the whole file in writes of `block_bytes`, then flushes it; the two timed apart.
// Throws on a failure.
void RewriteAndFlush(const std::string& path, std::size_t block_bytes, double& write_s,
                     double& flush_s);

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
