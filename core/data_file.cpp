#include "core/data_file.h"

#include <algorithm>
#include <vector>

#include "core/record.h"
#include "core/record_rule_tables.h"

namespace zrecfix {
namespace {

// Records are read a block at a time: one system call per 16-byte record would make a large file
// take minutes instead of a moment. The buffer does not grow with the file.
constexpr std::size_t kBlockRecords = 4096;
constexpr std::size_t kBlockBytes = kBlockRecords * kRecordSize;

class FilePass {
 public:
  FilePass(platform::File& file, bool check_only)
      : file_(file), check_only_(check_only), buffer_(kBlockBytes) {}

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
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t* bytes = data + i * kRecordSize;
      const std::uint8_t expected = ExpectedCheckByte(bytes);
      if (VerdictFor(bytes[kCheckByteIndex], expected) != RecordVerdict::Damaged) continue;
      ++damaged_;
      if (check_only_) continue;
      bytes[kCheckByteIndex] = expected;
      wrote_ = true;
      std::size_t done = 0;
      if (!file_.WriteAt((first + i) * kRecordSize, bytes, kRecordSize, done) ||
          done != kRecordSize) {
        return ErrWrite;
      }
    }
    return 0;
  }

  platform::File& file_;
  const bool check_only_;
  std::vector<std::uint8_t> buffer_;
  FileResult damaged_ = 0;
  bool wrote_ = false;
};

}  // namespace

FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only) {
  auto access = check_only ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, access);
  if (!file) return ErrNoAccess;
  FileResult result = FilePass(*file, check_only).Run();
  file->Close();  // after a successful flush nothing of the repairs depends on the close
  return result;
}

FileResult ProcessDataFile(const std::string& path, bool check_only) {
  return ProcessDataFile(platform::NativeFileSystem(), path, check_only);
}

}  // namespace zrecfix
