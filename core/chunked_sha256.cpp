/*
 * Cuts a byte stream into pieces and hashes the full ones in parallel, keeping the digests in
 * message order. The caller takes a buffer from Free through Filling to Queued; a helper takes it
 * through Hashing back to Free. Once helpers run, states and digests change under the mutex, while
 * a buffer's bytes are filled or hashed outside it by the one thread its state assigns. Finish()
 * joins the helpers before hashing the short last piece itself.
 */
#include "core/chunked_sha256.h"

#include <algorithm>

namespace zrecfix {
namespace {

// Up to four helpers, leaving the caller a core of its own; one where there is only one core.
std::size_t HelperCount() {
  // The count may be 0 when it is unknown, which gives one helper; 3 cores give two, 8 give four.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
}

Sha256Digest DigestOf(const std::uint8_t* bytes, std::size_t count) {
  Sha256 sha;
  sha.Update(bytes, count);
  return sha.Finish();
}

}  // namespace

ChunkedSha256::~ChunkedSha256() { Stop(); }

void ChunkedSha256::Update(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    if (buffers_.empty()) {
      buffers_.resize(1);
      buffers_[0].bytes.resize(kChunkBytes);
      buffers_[0].state = State::Filling;
    }
    Buffer& buffer = buffers_[filling_];
    const std::size_t take = std::min(count, kChunkBytes - buffer.size);
    std::copy(data, data + take, buffer.bytes.begin() + static_cast<std::ptrdiff_t>(buffer.size));
    buffer.size += take;
    data += take;
    count -= take;
    if (buffer.size == kChunkBytes) HandOver();
  }
}

void ChunkedSha256::HandOver() {
  if (helpers_.empty()) {
    const std::size_t count = HelperCount();
    // One buffer for each helper to hash and one to fill meanwhile.
    std::lock_guard lock(mutex_);
    // The last resize while helpers can run: Help() keeps a pointer into this vector while it
    // hashes unlocked.
    buffers_.resize(count + 1);
    for (Buffer& buffer : buffers_) buffer.bytes.resize(kChunkBytes);
    for (std::size_t i = 0; i < count; ++i) helpers_.emplace_back([this] { Help(); });
  }
  std::unique_lock lock(mutex_);
  Buffer& full = buffers_[filling_];
  full.state = State::Queued;
  // The slot is reserved in message order here, so helpers may finish in any order.
  full.piece = digests_.size();
  digests_.emplace_back();
  changed_.notify_all();
  // With every buffer queued or being hashed, the caller sleeps here until one is freed, which
  // bounds the memory.
  for (;;) {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      if (buffers_[i].state != State::Free) continue;
      filling_ = i;
      buffers_[i].state = State::Filling;
      buffers_[i].size = 0;
      return;
    }
    changed_.wait(lock);
  }
}

void ChunkedSha256::Help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Buffer* queued = nullptr;
    for (Buffer& buffer : buffers_) {
      if (buffer.state == State::Queued) {
        queued = &buffer;
        break;
      }
    }
    if (!queued) {
      if (stop_) return;
      changed_.wait(lock);
      continue;
    }
    queued->state = State::Hashing;
    lock.unlock();
    const Sha256Digest digest = DigestOf(queued->bytes.data(), queued->size);
    lock.lock();
    digests_[queued->piece] = digest;
    queued->state = State::Free;
    changed_.notify_all();
  }
}

void ChunkedSha256::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;  // the helpers hash what is queued first
  }
  changed_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

std::vector<Sha256Digest> ChunkedSha256::Finish() {
  Stop();
  // After exactly two full pieces the filling buffer has size 0, so no digest of an empty piece is
  // added.
  if (!buffers_.empty() && buffers_[filling_].size > 0) {
    digests_.push_back(DigestOf(buffers_[filling_].bytes.data(), buffers_[filling_].size));
  }
  buffers_.clear();
  buffers_.shrink_to_fit();
  return std::move(digests_);
}

}  // namespace zrecfix
