#include "core/data_file.h"

#include <algorithm>
#include <vector>

#include "core/block_classifier.h"
#include "core/record.h"

namespace zrecfix {
namespace {

// Records are read a block at a time: one system call per 16-byte record would make a large file
// take minutes instead of a moment. The buffer does not grow with the file.
constexpr std::size_t kBlockRecords = 4096;
constexpr std::size_t kBlockBytes = kBlockRecords * kRecordSize;
// The unit in which the page cache and the devices under it take writes.
constexpr std::uint64_t kWritePageBytes = 4096;

class FilePass {
 public:
  FilePass(platform::File& file, bool check_only, FileProgress* progress)
      : file_(file), check_only_(check_only), progress_(progress), buffer_(kBlockBytes) {}

  FileResult Run() {
    FileResult result = ReadAndRepair();
    // A repair the device has not confirmed is no repair: the report must not say it is one.
    if (wrote_ && !file_.Flush() && result >= 0) result = ErrWrite;
    return result;
  }

 private:
  FileResult ReadAndRepair() {
    std::uint64_t size = 0;
    if (!file_.Size(size)) return ErrRead;
    const std::uint64_t records = size / kRecordSize;
    for (std::uint64_t first = 0; first < records; first += kBlockRecords) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockRecords, records - first));
      std::size_t done = 0;
      bool read = file_.ReadAt(first * kRecordSize, buffer_.data(), count * kRecordSize, done);
      FileResult error = (read && done == count * kRecordSize)
                             ? HandleRecords(first, buffer_.data(), count)
                             : ReadOneByOne(first, count);
      if (error < 0) return error;
      if (progress_) progress_->RecordsDone(first + count, records);
    }
    return damaged_;
  }

  // After a failed or short block read, the records of that block are taken one read each, so
  // those before the failing one are still checked and repaired, as if no block had been read.
  FileResult ReadOneByOne(std::uint64_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t done = 0;
      std::uint8_t* record = buffer_.data();
      if (!file_.ReadAt((first + i) * kRecordSize, record, kRecordSize, done) ||
          done != kRecordSize) {
        return ErrRead;
      }
      if (FileResult error = HandleRecords(first + i, record, 1); error < 0) return error;
    }
    return 0;
  }

  // Classifies `count` records held at `data`, the first of which is record `first` of the file,
  // and writes back the repaired ones. Returns 0 or ErrWrite.
  FileResult HandleRecords(std::uint64_t first, std::uint8_t* data, std::size_t count) {
    const std::size_t found = ClassifyBlock(data, count, expected_.data(), damaged_bits_.data());
    damaged_ += static_cast<FileResult>(found);
    if (check_only_ || found == 0) return 0;
    RepairInBuffer(data, count);
    return WriteRepairs(first, data, count);
  }

  bool IsDamaged(std::size_t i) const { return (damaged_bits_[i / 64] >> (i % 64)) & 1u; }

  void RepairInBuffer(std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (IsDamaged(i)) data[i * kRecordSize + kCheckByteIndex] = expected_[i];
    }
  }

  // The repairs that fall in one page of the file go out in one write, from the first damaged
  // record of the page to the last, records between them included as they were read: the device
  // is handed the same pages as with one write per record, and a file with many repairs takes
  // far fewer calls. Returns 0 or ErrWrite.
  FileResult WriteRepairs(std::uint64_t first, const std::uint8_t* data, std::size_t count) {
    std::size_t span_first = 0;
    bool open = false;
    std::size_t span_last = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!IsDamaged(i)) continue;
      if (open && PageOf(first + i) == PageOf(first + span_first)) {
        span_last = i;
        continue;
      }
      if (open) {
        if (FileResult error = WriteSpan(first, data, span_first, span_last); error < 0) return error;
      }
      open = true;
      span_first = span_last = i;
    }
    return open ? WriteSpan(first, data, span_first, span_last) : 0;
  }

  static std::uint64_t PageOf(std::uint64_t record) { return record * kRecordSize / kWritePageBytes; }

  // Writes records [span_first, span_last] of the block, which begin and end with a damaged one.
  // When the write stops early, the damaged records wholly written are repaired, as one write per
  // record would have left them. If it stopped inside a damaged record, that record's write is the
  // one that failed: the pass ends there. If it stopped inside a record that is written only
  // because it lies between repairs, a pass of one write per record would not have met that
  // failure, so the rest of the span goes out one record per write.
  FileResult WriteSpan(std::uint64_t first, const std::uint8_t* data, std::size_t span_first,
                       std::size_t span_last) {
    wrote_ = true;
    const std::size_t bytes = (span_last - span_first + 1) * kRecordSize;
    std::size_t done = 0;
    const bool written = file_.WriteAt((first + span_first) * kRecordSize,
                                       data + span_first * kRecordSize, bytes, done);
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

  platform::File& file_;
  const bool check_only_;
  FileProgress* const progress_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> expected_ = std::vector<std::uint8_t>(kBlockRecords);
  std::vector<std::uint64_t> damaged_bits_ = std::vector<std::uint64_t>(DamagedWords(kBlockRecords));
  FileResult damaged_ = 0;
  bool wrote_ = false;
};

}  // namespace

FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only) {
  return ProcessDataFile(file_system, path, check_only, nullptr);
}

FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only, FileProgress* progress) {
  auto access = check_only ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, access);
  if (!file) return ErrNoAccess;
  FileResult result = FilePass(*file, check_only, progress).Run();
  file->Close();  // after a successful flush nothing of the repairs depends on the close
  return result;
}

FileResult ProcessDataFile(const std::string& path, bool check_only) {
  return ProcessDataFile(platform::NativeFileSystem(), path, check_only);
}

}  // namespace zrecfix
