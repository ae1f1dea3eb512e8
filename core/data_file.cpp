#include "core/data_file.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/block_classifier.h"
#include "core/block_reader.h"
#include "core/record.h"
#include "core/repair_readback.h"

namespace zrecfix {
namespace {

// The unit in which the page cache and the devices under it take writes.
constexpr std::uint64_t kWritePageBytes = 4096;

class FilePass {
 public:
  FilePass(platform::FileSystem& file_system, const std::string& path, platform::File& file,
           bool check_only, FileProgress* progress, UnmatchedObserver* unmatched)
      : file_system_(file_system),
        path_(path),
        file_(file),
        check_only_(check_only),
        progress_(progress),
        unmatched_(unmatched) {}

  // The one road by which a pass that wrote ends, after its last block, after a stop, or after an
  // error: its repairs are flushed and read back. A repair the device has not confirmed, or does
  // not give back (worn flash can acknowledge every write and flush and keep nothing), is no
  // repair, and a stop must not hide that: either ends the pass with ErrWrite; a read error keeps
  // its own code. Then the system is told to forget what it caches of the written range, so that
  // the next command reads what the device holds, not what the cache remembers of the writes.
  FileResult Run() {
    const FileResult result = ReadAndRepair();
    if (!wrote_) return result;
    const bool flushed = file_.Flush();
    if (flushed && result != ErrWrite && ReadBack()) return result;
    file_.ForgetCached(written_from_, written_to_ - written_from_);
    return result == ErrRead ? ErrRead : ErrWrite;
  }

 private:
  FileResult ReadAndRepair() {
    std::uint64_t size = 0;
    if (!file_.Size(size)) return ErrRead;
    if (unmatched_) unmatched_->PassBegins(size);
    const std::uint64_t records = size / kRecordSize;
    // Records are read a block at a time: one system call per 16-byte record would make a large
    // file take minutes instead of a moment, and large reads cost fewer calls than small ones.
    // A small file gets buffers of its own size, so a folder of them costs no more than before.
    const std::size_t block =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPassBlockRecords, records));
    expected_.resize(block);
    damaged_bits_.resize(DamagedWords(block));
    if (unmatched_) unmatched_bits_.resize(DamagedWords(block));
    // A check reads the next block while this one is classified, so it costs little more than
    // the read. A correct pass reads on demand: each block's writes come before the next block's
    // read, so a failing call meets the pass where it always did; its time is the writes'.
    BlockReader reader(file_, records, block, check_only_, unmatched_ != nullptr);
    while (reader.More()) {
      const ReadBlock next = reader.Next();
      FileResult error = 0;
      if (next.classified) {
        damaged_ += static_cast<FileResult>(next.found);
        if (unmatched_) {
          for (const FoundUnmatched& found : *next.unmatched) {
            unmatched_->Unmatched(found.number, found.record, found.expected);
          }
        }
      } else {
        error = next.whole ? HandleRecords(next.first, next.data, next.count)
                           : ReadOneByOne(next.first, next.count, next.data);
      }
      if (error < 0) return error;
      Tell(next.first + next.count, records);
      // A stop leaves the file as a kill between two blocks would, which the pass allows for;
      // what it wrote so far is read back as at the end (Run).
      if (progress_ && next.first + next.count < records && progress_->StopWanted()) {
        return ErrStopped;
      }
    }
    return damaged_;
  }

  // After a failed or short block read, the records of that block are taken one read each into
  // `buffer`, so those before the failing one are still checked and repaired, as if no block had
  // been read.
  FileResult ReadOneByOne(std::uint64_t first, std::size_t count, std::uint8_t* buffer) {
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t done = 0;
      if (!file_.ReadAt((first + i) * kRecordSize, buffer, kRecordSize, done) ||
          done != kRecordSize) {
        return ErrRead;
      }
      if (FileResult error = HandleRecords(first + i, buffer, 1); error < 0) return error;
    }
    return 0;
  }

  // Classifies `count` records held at `data`, the first of which is record `first` of the file,
  // and writes back the repaired ones. Returns 0 or ErrWrite.
  FileResult HandleRecords(std::uint64_t first, std::uint8_t* data, std::size_t count) {
    const std::size_t found = ClassifyBlock(data, count, expected_.data(), damaged_bits_.data(),
                                            unmatched_ ? unmatched_bits_.data() : nullptr);
    if (unmatched_) TellUnmatched(first, data, count, expected_.data(), unmatched_bits_.data());
    damaged_ += static_cast<FileResult>(found);
    if (check_only_ || found == 0) return 0;
    return WriteRepairs(first, data, count);
  }

  // Tells the observer of the records of the block at `data` (the first of them record `first`,
  // their expected check bytes at `expected`) that `bits` marks unmatched, before any repair of
  // the block is written.
  void TellUnmatched(std::uint64_t first, const std::uint8_t* data, std::size_t count,
                     const std::uint8_t* expected, const std::uint64_t* bits) {
    ForEachMarked(bits, count, [&](std::size_t i) {
      DataRecord record;
      std::copy_n(data + i * kRecordSize, kRecordSize, record.bytes.begin());
      unmatched_->Unmatched(first + i, record, expected[i]);
    });
  }

  bool IsDamaged(std::size_t i) const { return (damaged_bits_[i / 64] >> (i % 64)) & 1u; }

  static std::uint64_t PageOf(std::uint64_t record) {
    return record * kRecordSize / kWritePageBytes;
  }

  // Repairs the damaged records in the buffer and writes them back in as few writes as hand the
  // device the same pages as one write per record would: a write runs from a damaged record to
  // the last one of a stretch of neighbouring pages that each hold a repair, the records between
  // them carried back as they were read. Dense repairs take one write per block; a page without
  // a repair is never rewritten. Returns 0 or ErrWrite.
  FileResult WriteRepairs(std::uint64_t first, std::uint8_t* data, std::size_t count) {
    std::size_t span_first = 0, span_last = 0;
    bool open = false;
    for (std::size_t word = 0; word < DamagedWords(count); ++word) {
      for (std::uint64_t bits = damaged_bits_[word]; bits != 0; bits &= bits - 1) {
        const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        data[i * kRecordSize + kCheckByteIndex] = expected_[i];
        if (open && PageOf(first + i) <= PageOf(first + span_last) + 1) {
          span_last = i;
          continue;
        }
        if (open) {
          const FileResult error = WriteSpan(first, data, span_first, span_last);
          if (error < 0) return error;
        }
        open = true;
        span_first = span_last = i;
      }
    }
    // Called only for a block with a repair, so a span is open here.
    if (FileResult error = WriteSpan(first, data, span_first, span_last); error < 0) return error;
    // Lets the device start on this block while the next is read, so the flush has less left.
    file_.StartWriteBack(first * kRecordSize, count * kRecordSize);
    return 0;
  }

  // Writes the span (WriteRecords) and notes it for the read-back. Before a span beyond what the
  // read-back keeps, the spans so far are flushed and read back, so its memory stays small.
  FileResult WriteSpan(std::uint64_t first, const std::uint8_t* data, std::size_t span_first,
                       std::size_t span_last) {
    if (readback_.Full(span_last - span_first + 1) && (!file_.Flush() || !ReadBack())) {
      return ErrWrite;
    }
    const FileResult error = WriteRecords(first, data, span_first, span_last);
    if (error < 0) return error;
    readback_.Note(first + span_first, span_last - span_first + 1, data + span_first * kRecordSize);
    return 0;
  }

  // Reads the spans noted since the last read-back from the device (after a flush), through a
  // second handle that must reach the very file this pass wrote: a path can lead elsewhere by
  // now. True when each read back as written; true at once when none was noted.
  bool ReadBack() {
    if (readback_.noted_records() == read_back_) return true;
    std::unique_ptr<platform::UncachedReader> reader = file_system_.OpenUncachedReader(path_);
    if (!reader) return false;
    platform::FileIdentity written, read;
    if (!file_.Identify(written) || !reader->Identify(read) || written != read) return false;
    return readback_.Verify(*reader, [this](std::uint64_t read_back) {
      read_back_ = read_back;
      Tell(records_read_, records_);
    });
  }

  // Tells the progress observer the records read of `records`, and the read-back, which counts
  // as much again as the records it reads back.
  void Tell(std::uint64_t read, std::uint64_t records) {
    records_read_ = read;
    records_ = records;
    if (progress_) progress_->RecordsDone(read + read_back_, records + readback_.noted_records());
  }

  // Writes records [span_first, span_last] of the block, which begin and end with a damaged one,
  // unless the file now ends before the last of them. When the write stops early, the
  // damaged records wholly written are repaired, as one write per record would have left them.
  // If it stopped inside a damaged record, that record's write is the one that failed: the pass
  // ends there. If it stopped inside a record that is written only because it lies between
  // repairs, a pass of one write per record would not have met that failure, so the rest of the
  // span goes out one record per write.
  FileResult WriteRecords(std::uint64_t first, const std::uint8_t* data, std::size_t span_first,
                          std::size_t span_last) {
    const std::uint64_t offset = (first + span_first) * kRecordSize;
    const std::size_t bytes = (span_last - span_first + 1) * kRecordSize;
    // The lock on POSIX is advisory: another program may have cut the file since the block was
    // read, and a write past its new end would grow it again, with a hole. A query before each
    // write and one after it (with dense repairs two per block) keep that cheap.
    std::uint64_t size = 0;
    if (!file_.Size(size) || size < offset + bytes) return ErrWrite;
    Wrote(offset, bytes);
    std::size_t done = 0;
    const bool written = file_.WriteAt(offset, data + span_first * kRecordSize, bytes, done);
    if (!LeftNoLonger(size, offset, bytes)) return ErrWrite;
    if (written && done == bytes) return 0;
    const std::size_t stopped_in = span_first + std::min(done, bytes - 1) / kRecordSize;
    if (IsDamaged(stopped_in)) return ErrWrite;
    for (std::size_t i = stopped_in + 1; i <= span_last; ++i) {
      if (!IsDamaged(i)) continue;
      if (!file_.WriteAt((first + i) * kRecordSize, data + i * kRecordSize, kRecordSize, done) ||
          done != kRecordSize) {
        return ErrWrite;
      }
    }
    return 0;
  }

  // A cut that lands between the size query and the write cannot be prevented where the lock is
  // advisory: the write then grows the file again up to its own end, the stretch between the cut
  // and the write's start a hole that reads as zeros. It shows right after the write: the file is
  // shorter than before it and ends exactly where the write ended. The pass then ends with
  // ErrWrite and cuts nothing itself: no query tells where the other program cut, and a cut back
  // to the write's start would still leave the hole, or take records the other program kept.
  // True when the write cannot have grown the file; false too when the size cannot be had.
  bool LeftNoLonger(std::uint64_t size_before, std::uint64_t offset, std::size_t bytes) {
    std::uint64_t size = 0;
    return file_.Size(size) && (size >= size_before || size != offset + bytes);
  }

  // Notes [offset, offset + bytes) as written, for the cache to forget if the pass fails.
  void Wrote(std::uint64_t offset, std::size_t bytes) {
    written_from_ = wrote_ ? std::min(written_from_, offset) : offset;
    written_to_ = std::max(written_to_, offset + bytes);
    wrote_ = true;
  }

  platform::FileSystem& file_system_;
  const std::string& path_;
  platform::File& file_;
  const bool check_only_;
  FileProgress* const progress_;
  UnmatchedObserver* const unmatched_;
  std::vector<std::uint8_t> expected_;
  std::vector<std::uint64_t> damaged_bits_;
  std::vector<std::uint64_t> unmatched_bits_;  // only with an observer
  FileResult damaged_ = 0;
  bool wrote_ = false;
  std::uint64_t written_from_ = 0, written_to_ = 0;  // the file's range the pass has written
  RepairReadback readback_;
  std::uint64_t read_back_ = 0;     // records of the noted spans read back so far
  std::uint64_t records_read_ = 0;  // for the progress told during a read-back
  std::uint64_t records_ = 0;
};

}  // namespace

FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only, FileProgress* progress, UnmatchedObserver* unmatched) {
  auto access = check_only ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, access);
  if (!file) return ErrNoAccess;
  FileResult result = FilePass(file_system, path, *file, check_only, progress, unmatched).Run();
  file->Close();  // after a successful flush nothing of the repairs depends on the close
  return result;
}

FileResult ProcessDataFile(const std::string& path, bool check_only) {
  return ProcessDataFile(platform::NativeFileSystem(), path, check_only);
}

}  // namespace zrecfix
