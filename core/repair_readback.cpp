#include "core/repair_readback.h"

#include <algorithm>
#include <new>

#include "core/block_classifier.h"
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

void RepairReadback::Note(std::uint64_t first, std::uint64_t count, std::uint64_t good) {
  good_ += good;
  noted_records_ += count;
  if (!spans_.empty() && spans_.back().first + spans_.back().count == first) {
    spans_.back().count += count;
    return;
  }
  spans_.push_back({first, count});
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
  const std::size_t piece_records = piece / kRecordSize;
  std::vector<std::uint8_t> expected(piece_records);
  std::vector<std::uint64_t> damaged(DamagedWords(piece_records));

  std::uint64_t good = 0;
  bool sound = true;
  for (const Span& span : spans_) {
    const std::uint64_t start = span.first * kRecordSize;
    const std::uint64_t end = start + span.count * kRecordSize;
    for (std::uint64_t at = RoundDown(start, alignment); at < end && sound; at += piece) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(piece, RoundUp(end, alignment) - at));
      std::size_t done = 0;
      // The span's records in this piece; the piece's other records were not written.
      const std::uint64_t from = std::max(start, at), to = std::min(end, at + want);
      if (!reader.ReadAt(at, buffer.data(), want, done) || done < to - at) {
        sound = false;
        break;
      }
      const std::uint8_t* records = buffer.data() + (from - at);
      const auto count = static_cast<std::size_t>((to - from) / kRecordSize);
      if (ClassifyBlock(records, count, expected.data(), damaged.data()) != 0) sound = false;
      for (std::size_t i = 0; i < count; ++i) {
        good += records[i * kRecordSize + kCheckByteIndex] == expected[i] ? 1 : 0;
      }
      read_back_records_ += count;
      read_back(read_back_records_);
    }
    if (!sound) break;
  }
  sound = sound && good == good_;
  spans_.clear();
  good_ = 0;
  return sound;
}

}  // namespace zrecfix
