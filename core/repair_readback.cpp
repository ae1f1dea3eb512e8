#include "core/repair_readback.h"

#include <algorithm>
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

void RepairReadback::Note(std::uint64_t first, std::uint64_t count) {
  const std::uint64_t from = first * kRecordSize / kPageBytes;
  const std::uint64_t to = ((first + count) * kRecordSize - 1) / kPageBytes + 1;
  if (pages_.size() < (to + 63) / 64) pages_.resize((to + 63) / 64);
  for (std::uint64_t page = from; page < to; ++page)
    pages_[page / 64] |= std::uint64_t{1} << (page % 64);
  if (pending_from_ == pending_to_) pending_from_ = from;
  pending_from_ = std::min(pending_from_, from);
  pending_to_ = std::max(pending_to_, to);
}

void RepairReadback::Settle(std::uint64_t first, const std::uint8_t* records, std::size_t count) {
  const std::uint64_t start = first * kRecordSize, end = (first + count) * kRecordSize;
  // Neighbouring written pages go into the digest in one piece, [run_from, run_to); none yet
  // while the two are equal.
  std::uint64_t run_from = 0, run_to = 0;
  const auto take_run = [&] {
    if (run_from == run_to) return;
    if (!written_) {
      key_ = PolyvalHash::RandomKey();
      written_.emplace(key_);
    }
    written_->Update(records + (run_from - start), static_cast<std::size_t>(run_to - run_from));
    noted_records_ += (run_to - run_from) / kRecordSize;
    taken_to_ = run_to;
  };
  for (std::uint64_t page = pending_from_; page < pending_to_; ++page) {
    if (!Written(page)) continue;
    const std::uint64_t from = std::max(page * kPageBytes, start);
    const std::uint64_t to = std::min((page + 1) * kPageBytes, end);
    if (from >= to) continue;
    if (from != run_to) {  // a gap before this page: the run so far goes in, a new one starts
      take_run();
      run_from = from;
    }
    run_to = to;
  }
  take_run();
  pending_from_ = pending_to_ = 0;
}

bool RepairReadback::Verify(platform::UncachedReader& reader,
                            const std::function<void(std::uint64_t)>& read_back) {
  if (noted_records_ == 0) return true;
  const Polyval128 written = written_->Finish();
  const std::uint64_t alignment = reader.Alignment();
  // At most the pass's own block at a time, so the read-back holds no more than the pass does.
  const std::size_t piece =
      static_cast<std::size_t>(RoundUp(kPassBlockRecords * kRecordSize, alignment));
  AlignedBuffer buffer(piece, static_cast<std::size_t>(alignment));
  PolyvalHash read(key_);
  std::uint64_t read_back_records = 0;
  const std::uint64_t pages = pages_.size() * 64;
  for (std::uint64_t page = 0; page < pages;) {
    if (!Written(page)) {
      ++page;
      continue;
    }
    // A run of written pages: [start, end) of the file, read in aligned pieces.
    std::uint64_t last = page;
    while (last + 1 < pages && Written(last + 1)) ++last;
    const std::uint64_t start = page * kPageBytes;
    const std::uint64_t end = std::min((last + 1) * kPageBytes, taken_to_);
    page = last + 1;
    for (std::uint64_t at = RoundDown(start, alignment); at < end; at += piece) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(piece, RoundUp(end, alignment) - at));
      std::size_t done = 0;
      // The run's bytes in this piece; the piece's other bytes were not written.
      const std::uint64_t from = std::max(start, at), to = std::min(end, at + want);
      if (!reader.ReadAt(at, buffer.data(), want, done) || done < to - at) return false;
      read.Update(buffer.data() + (from - at), static_cast<std::size_t>(to - from));
      read_back_records += (to - from) / kRecordSize;
      read_back(read_back_records);
    }
  }
  return read.Finish() == written;
}

}  // namespace zrecfix
