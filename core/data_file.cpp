#include "core/data_file.h"

#include <algorithm>
#include <bit>
#include <optional>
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
           bool check_only, FileProgress* progress, UnmatchedObserver* unmatched, bool* unconfirmed)
      : file_system_(file_system),
        path_(path),
        file_(file),
        check_only_(check_only),
        progress_(progress),
        unmatched_(unmatched),
        unconfirmed_(unconfirmed) {}

  // The one road by which a pass that wrote ends, after its last block, after a stop, or after an
  // error: its repairs are flushed and read back. A repair the device has not confirmed, or does
  // not give back (worn flash can acknowledge every write and flush and keep nothing), is no
  // repair, and a stop must not hide that: either ends the pass with ErrWrite; a read error keeps
  // its own code. Then the system is told to forget what it caches of the whole file, so that
  // the next command reads what the device holds, not what the cache remembers of the writes.
  // The flush and the read-back come once per file, however many repairs it took. A size other
  // than the one the pass began with, after them, is a write error too (SizeUnchanged).
  FileResult Run() {
    const FileResult result = ReadAndRepair();
    if (!wrote_) return result;
    const bool flushed = file_.Flush();
    if (flushed && result != ErrWrite && ReadBack() && SizeUnchanged()) {
      // The read-back passed, but where a cache stays in its way it proves nothing: the repairs
      // are written and flushed, and only the caller can say that they are not known to be kept.
      if (unconfirmed_) *unconfirmed_ = !file_.ReadBackReachesDevice();
      return result;
    }
    file_.ForgetCached();
    return result == ErrRead ? ErrRead : ErrWrite;
  }

 private:
  FileResult ReadAndRepair() {
    if (!file_.Size(size_)) return ErrRead;
    if (unmatched_) unmatched_->PassBegins(size_);
    const std::uint64_t records = size_ / kRecordSize;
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
      if (!check_only_) readback_.Settle(next.first, next.data, next.count);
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
      // Each record in its own place in the buffer, so the written pages' bytes are there for
      // the read-back's digest (Settle) as after a whole block.
      std::uint8_t* record = buffer + i * kRecordSize;
      if (!file_.ReadAt((first + i) * kRecordSize, record, kRecordSize, done) ||
          done != kRecordSize) {
        if (!check_only_) readback_.Settle(first, buffer, i);
        return ErrRead;
      }
      if (FileResult error = HandleRecords(first + i, record, 1); error < 0) return error;
    }
    return 0;
  }

  // Classifies `count` records held at `data`, the first of which is record `first` of the file,
  // and writes back the repaired ones. Returns 0, ErrWrite or ErrStopped.
  FileResult HandleRecords(std::uint64_t first, std::uint8_t* data, std::size_t count) {
    const std::size_t found = ClassifyBlock(data, count, expected_.data(), damaged_bits_.data(),
                                            unmatched_ ? unmatched_bits_.data() : nullptr);
    if (unmatched_) TellUnmatched(first, data, count, expected_.data(), unmatched_bits_.data());
    damaged_ += static_cast<FileResult>(found);
    if (check_only_) return 0;
    const FileResult error = found == 0 ? 0 : WriteRepairs(first, data, count);
    NoteLastNonzeroByte(first, data, count);
    return error;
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
  // a repair is never rewritten. The stretches are found a page at a time, not a record at a
  // time, and every check byte is set before the first write: a record that a failed write
  // leaves unwritten is not noted for the read-back, so its byte in the buffer goes nowhere.
  // Returns 0, ErrWrite or ErrStopped.
  FileResult WriteRepairs(std::uint64_t first, std::uint8_t* data, std::size_t count) {
    SetExpectedCheckBytes(data, count);
    const std::uint64_t* bits = damaged_bits_.data();
    // Called only for a block with a repair, so there is a first one.
    std::size_t next = NextMarked(bits, 0, count);
    while (next < count) {
      const std::size_t span_first = next;
      std::size_t span_last = next;
      do {
        // The page of `next` ends before record `page_end` of the file.
        const std::uint64_t page_end = (PageOf(first + next) + 1) * kWritePageBytes / kRecordSize;
        const auto in_block =
            static_cast<std::size_t>(std::min<std::uint64_t>(page_end - first, count));
        span_last = LastMarkedBefore(bits, in_block);
        next = NextMarked(bits, in_block, count);
      } while (next < count && PageOf(first + next) == PageOf(first + span_last) + 1);
      if (FileResult error = WriteSpan(first, data, span_first, span_last); error < 0) {
        return error;
      }
    }
    // Lets the device start on this block while the next is read, so the flush has less left.
    file_.StartWriteBack(first * kRecordSize, count * kRecordSize);
    return 0;
  }

  // Gives each damaged record of the block at `data` its expected check byte.
  void SetExpectedCheckBytes(std::uint8_t* data, std::size_t count) {
    ForEachMarked(damaged_bits_.data(), count, [&](std::size_t i) {
      data[i * kRecordSize + kCheckByteIndex] = expected_[i];
    });
  }

  // Writes the span (WriteRecords) and notes its pages for the read-back.
  FileResult WriteSpan(std::uint64_t first, const std::uint8_t* data, std::size_t span_first,
                       std::size_t span_last) {
    // The spans before are whole, and are read back as at any stop (Run).
    if (progress_ && progress_->UrgentStopWanted()) return ErrStopped;
    const FileResult error = WriteRecords(first, data, span_first, span_last);
    if (error < 0) return error;
    readback_.Note(first + span_first, span_last - span_first + 1);
    return 0;
  }

  // Reads the written pages back from the device (after the flush), through a second handle that
  // must reach the very file this pass wrote: a path can lead elsewhere by now. True when they
  // read back as written; true at once when none was noted.
  bool ReadBack() {
    if (readback_.noted_records() == 0) return true;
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
    // The lock on POSIX is advisory: another program may have cut or grown the file since the
    // block was read, and a write past a new end would grow it again, with a hole. A query
    // before each write and one after it (with dense repairs two per block) keep that cheap.
    if (!SizeUnchanged()) return ErrWrite;
    wrote_ = true;
    std::size_t done = 0;
    const bool written = file_.WriteAt(offset, data + span_first * kRecordSize, bytes, done);
    if (!SizeUnchanged() || !NoHoleBefore(first, data, span_first, offset + bytes)) {
      return ErrWrite;
    }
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

  // Whether the file still has the size the pass began with; false too when the size cannot be
  // had. Any other size, shorter or longer, means someone else changed the file during the pass,
  // and ends it with ErrWrite; the pass cuts nothing itself: no query tells where the other
  // program cut, and a cut back would take records the other program kept. What the queries
  // see: a size other than the first at each query, before and after each write and after the
  // read-back. What they cannot see: a file cut and grown back to its old size by others between
  // two queries (the read-back then still compares every page the pass wrote), and a cut in the
  // moment between the query and a write that ends at the file's old end, which the write grows
  // back to that size (NoHoleBefore looks for that one).
  bool SizeUnchanged() {
    std::uint64_t size = 0;
    return file_.Size(size) && size == size_;
  }

  // A cut that lands between the size query and a write that ends at the file's old end cannot
  // be prevented where the lock is advisory, and leaves the size as it was: the write grows the
  // file back, the stretch between the cut and the write's start a hole that reads as zeros.
  // It shows in the last byte before the write's start that should not be zero (in the block's
  // records before the span, `data`, else in the records handled before them): it reads as zero
  // now. A cut that removed only bytes that were zero anyway leaves the file as it should be and
  // cannot be told from none. True when the write did not end at the old end, or nothing is
  // missing before it; false when that byte is gone or cannot be read.
  bool NoHoleBefore(std::uint64_t first, const std::uint8_t* data, std::size_t span_first,
                    std::uint64_t write_end) {
    if (write_end != size_) return true;
    std::optional<std::uint64_t> nonzero = LastNonzeroByte(first, data, span_first);
    if (!nonzero) nonzero = last_nonzero_;
    if (!nonzero) return true;
    std::uint8_t byte = 0;
    std::size_t done = 0;
    return file_.ReadAt(*nonzero, &byte, 1, done) && done == 1 && byte != 0;
  }

  // Where the last byte of records [first, first + count) at `data` that is not zero lies in the
  // file; none when all are zero.
  static std::optional<std::uint64_t> LastNonzeroByte(std::uint64_t first, const std::uint8_t* data,
                                                      std::size_t count) {
    for (std::size_t at = count * kRecordSize; at > 0; --at) {
      if (data[at - 1] != 0) return first * kRecordSize + at - 1;
    }
    return std::nullopt;
  }

  // Keeps the last byte of the records just handled (repairs written) that is not zero, for
  // NoHoleBefore.
  void NoteLastNonzeroByte(std::uint64_t first, const std::uint8_t* data, std::size_t count) {
    if (auto nonzero = LastNonzeroByte(first, data, count)) last_nonzero_ = nonzero;
  }

  platform::FileSystem& file_system_;
  const std::string& path_;
  platform::File& file_;
  const bool check_only_;
  FileProgress* const progress_;
  UnmatchedObserver* const unmatched_;
  bool* const unconfirmed_;
  std::vector<std::uint8_t> expected_;
  std::vector<std::uint64_t> damaged_bits_;
  std::vector<std::uint64_t> unmatched_bits_;  // only with an observer
  FileResult damaged_ = 0;
  std::uint64_t size_ = 0;  // taken once, at the start of the pass
  bool wrote_ = false;
  // The last byte of the records handled so far that is not zero, in the file as it should be.
  std::optional<std::uint64_t> last_nonzero_;
  RepairReadback readback_;
  std::uint64_t read_back_ = 0;     // records of the noted pages read back so far
  std::uint64_t records_read_ = 0;  // for the progress told during a read-back
  std::uint64_t records_ = 0;
};

}  // namespace

FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only, FileProgress* progress, UnmatchedObserver* unmatched,
                           bool* unconfirmed) {
  if (unconfirmed) *unconfirmed = false;
  auto access = check_only ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, access);
  if (!file) return ErrNoAccess;
  FileResult result =
      FilePass(file_system, path, *file, check_only, progress, unmatched, unconfirmed).Run();
  file->Close();  // after a successful flush nothing of the repairs depends on the close
  return result;
}

FileResult ProcessDataFile(const std::string& path, bool check_only) {
  return ProcessDataFile(platform::NativeFileSystem(), path, check_only);
}

}  // namespace zrecfix
