// SHA-256 of a long message on a second thread, so the caller goes on while it is computed: the
// read-back's digest costs about as much as its reads, and would otherwise double its time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/sha256.h"

namespace zrecfix {

// Gives what Sha256 gives for the same bytes. Bytes are copied into one of two buffers of
// kBufferBytes; a full one is hashed on a helper thread while the other fills. The helper is
// started only once a buffer is full, so a short message costs no thread. Not to be shared
// between threads.
class BackgroundSha256 {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

  BackgroundSha256() = default;
  ~BackgroundSha256();
  BackgroundSha256(const BackgroundSha256&) = delete;
  BackgroundSha256& operator=(const BackgroundSha256&) = delete;

  // Adds `count` bytes at `data` to the message; `data` may be reused as soon as this returns.
  void Update(const std::uint8_t* data, std::size_t count);

  // The digest of everything added. The object is spent afterwards.
  Sha256Digest Finish();

 private:
  void HandOver();  // the filling buffer to the helper, once it has hashed the one before
  void Hash();      // the helper's loop

  Sha256 sha_;  // touched by the helper only while it runs, else by the caller
  std::vector<std::uint8_t> buffers_[2];
  int filling_ = 0;
  std::thread helper_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int handed_ = 0;  // the buffer the helper hashes while busy_
  bool busy_ = false, stop_ = false;
};

}  // namespace zrecfix
