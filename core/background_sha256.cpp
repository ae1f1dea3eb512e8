/*
 * Cuts the message into full buffers that one helper thread hashes in order, while the caller
 * fills the other buffer. A message of 2.5 MiB makes two hand-overs, and Finish hashes the last
 * half MiB on the calling thread. busy_, guarded by mutex_, decides which thread may use sha_ and
 * the handed buffer.
 */
#include "core/background_sha256.h"

#include <algorithm>

namespace zrecfix {

BackgroundSha256::~BackgroundSha256() {
  if (!helper_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    stop_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

void BackgroundSha256::Update(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    std::vector<std::uint8_t>& buffer = buffers_[filling_];
    if (buffer.capacity() == 0) buffer.reserve(kBufferBytes);
    const std::size_t take = std::min(count, kBufferBytes - buffer.size());
    buffer.insert(buffer.end(), data, data + take);
    data += take;
    count -= take;
    if (buffer.size() == kBufferBytes) HandOver();
  }
}

void BackgroundSha256::HandOver() {
  if (!helper_.joinable()) helper_ = std::thread([this] { Hash(); });
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    busy_ = true;
    handed_ = filling_;
  }
  changed_.notify_all();
  filling_ = 1 - filling_;
  // The helper has finished with this one: it hashed it before it took the other.
  buffers_[filling_].clear();
}

void BackgroundSha256::Hash() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (!busy_) return;
    const std::vector<std::uint8_t>& buffer = buffers_[handed_];
    lock.unlock();
    // Hashed without the lock so the caller can keep filling; busy_ stays true meanwhile, which
    // holds HandOver back from clearing this buffer.
    sha_.Update(buffer.data(), buffer.size());
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

Sha256Digest BackgroundSha256::Finish() {
  if (helper_.joinable()) {
    std::unique_lock lock(mutex_);
    // With busy_ false the helper leaves sha_ alone, so the rest, possibly empty, can be added
    // here.
    changed_.wait(lock, [this] { return !busy_; });
  }
  const std::vector<std::uint8_t>& rest = buffers_[filling_];
  sha_.Update(rest.data(), rest.size());
  return sha_.Finish();
}

}  // namespace zrecfix
