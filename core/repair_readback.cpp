#include "core/repair_readback.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/data_file.h"
#include "core/record.h"

namespace zrecfix {
namespace {

// Memory aligned as the reader asks; unaligned buffers are refused by reads past the cache.
class AlignedBuffer {
 public:
  AlignedBuffer(std::size_t bytes, std::size_t alignment)
      : alignment_(alignment),
        data_(static_cast<std::uint8_t*>(::operator new[](bytes, std::align_val_t(alignment)))) {}
  ~AlignedBuffer() { ::operator delete[](data_, std::align_val_t(alignment_)); }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  std::size_t alignment_;
  std::uint8_t* data_;
};

std::uint64_t RoundDown(std::uint64_t value, std::uint64_t unit) { return value / unit * unit; }
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t unit) {
  return RoundDown(value + unit - 1, unit);
}

}  // namespace

bool RepairReadback::Full(std::uint64_t records) const {
  return spans_.size() >= kReadBackSpans ||
         (!kept_.empty() && kept_.size() + records * kRecordSize > kReadBackBytes);
}

void RepairReadback::Note(std::uint64_t first, std::uint64_t count, const std::uint8_t* bytes) {
  // One buffer for the whole pass, so the memory it holds does not wander with the repairs.
  if (kept_.capacity() == 0) kept_.reserve(kReadBackBytes);
  noted_records_ += count;
  const std::size_t kept_at = kept_.size();
  kept_.insert(kept_.end(), bytes, bytes + count * kRecordSize);
  if (!spans_.empty() && spans_.back().first + spans_.back().count == first) {
    spans_.back().count += count;
    return;
  }
  spans_.push_back({first, count, kept_at});
}

bool RepairReadback::Verify(platform::UncachedReader& reader,
                            const std::function<void(std::uint64_t)>& read_back) {
  if (spans_.empty()) return true;
  const std::uint64_t alignment = reader.Alignment();
  std::uint64_t largest = 0;
  for (const Span& span : spans_) {
    const std::uint64_t start = span.first * kRecordSize;
    const std::uint64_t end = start + span.count * kRecordSize;
    largest = std::max(largest, RoundUp(end, alignment) - RoundDown(start, alignment));
  }
  // At most the pass's own block at a time, so the read-back holds no more than the pass does.
  const std::size_t piece = static_cast<std::size_t>(
      std::min<std::uint64_t>(largest, RoundUp(kPassBlockRecords * kRecordSize, alignment)));
  AlignedBuffer buffer(piece, static_cast<std::size_t>(alignment));

  bool sound = true;
  for (const Span& span : spans_) {
    const std::uint64_t start = span.first * kRecordSize;
    const std::uint64_t end = start + span.count * kRecordSize;
    for (std::uint64_t at = RoundDown(start, alignment); at < end && sound; at += piece) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(piece, RoundUp(end, alignment) - at));
      std::size_t done = 0;
      // The span's bytes in this piece; the piece's other bytes were not written.
      const std::uint64_t from = std::max(start, at), to = std::min(end, at + want);
      if (!reader.ReadAt(at, buffer.data(), want, done) || done < to - at ||
          std::memcmp(buffer.data() + (from - at), kept_.data() + span.kept_at + (from - start),
                      static_cast<std::size_t>(to - from)) != 0) {
        sound = false;
        break;
      }
      read_back_records_ += (to - from) / kRecordSize;
      read_back(read_back_records_);
    }
    if (!sound) break;
  }
  spans_.clear();
  kept_.clear();
  return sound;
}

}  // namespace zrecfix
