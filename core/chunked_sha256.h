// The SHA-256 of each 1 MiB piece of a long message, taken on helper threads, so the caller goes
// on while they are computed: one thread's SHA-256 is slower than a device's reads and writes,
// and the read-back's digests would otherwise cost more than its reads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/sha256.h"

namespace zrecfix {

// Two messages are equal when their lists of piece digests are. Bytes are copied into one of a
// few buffers of kChunkBytes; a full one is hashed by a helper while the next fills. The helpers
// are started only once a buffer is full, so a message shorter than a piece costs no thread.
// Memory: the buffers, whatever the message's length (all of them touched when they are made, so
// the memory does not depend on how the helpers keep up), and 32 bytes per piece. Not to be
// shared between threads.
class ChunkedSha256 {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

  ChunkedSha256() = default;
  ~ChunkedSha256();
  ChunkedSha256(const ChunkedSha256&) = delete;
  ChunkedSha256& operator=(const ChunkedSha256&) = delete;

  // Adds `count` bytes at `data` to the message; `data` may be reused as soon as this returns.
  void Update(const std::uint8_t* data, std::size_t count);

  // The digest of each piece of the message in order, the last one shorter unless the message's
  // length is a whole number of pieces; none for an empty message. The object is spent
  // afterwards: its helpers are gone and its buffers given back.
  std::vector<Sha256Digest> Finish();

 private:
  enum class State { Free, Filling, Queued, Hashing };
  struct Buffer {
    std::vector<std::uint8_t> bytes;  // kChunkBytes, touched when made
    std::size_t size = 0;             // of them filled
    State state = State::Free;
    std::size_t piece = 0;
  };

  void HandOver();  // the filling buffer to the helpers, and a free one to fill
  void Help();      // a helper's loop
  void Stop();

  std::vector<Buffer> buffers_;
  std::size_t filling_ = 0;
  std::vector<Sha256Digest> digests_;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
};

}  // namespace zrecfix
