#include "testing/faulty_file_system.h"

#include <algorithm>

#include "core/record.h"

namespace zrecfix::testing {
namespace {

class FaultyFile final : public platform::File {
 public:
  FaultyFile(std::unique_ptr<platform::File> real, const Faults& faults, CallCounts& calls)
      : real_(std::move(real)), faults_(faults), calls_(calls) {}
  ~FaultyFile() override { Close(); }

  bool Size(std::uint64_t& size) override {
    if (faults_.fail_size) return false;
    return real_->Size(size);
  }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    ++calls_.reads;
    std::size_t allowed = count;
    bool fail = false;
    if (std::optional<std::size_t> cut = CutInside(faults_.fail_read_at_record, offset, count, 0)) {
      allowed = *cut;
      fail = true;
    }
    if (std::optional<std::size_t> cut = CutInside(faults_.short_read_at_record, offset, count, 5)) {
      allowed = std::min(allowed, *cut);
    }
    bool read = real_->ReadAt(offset, buffer, allowed, done);
    return read && !fail;
  }

  bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
               std::size_t& done) override {
    int number = ++calls_.writes;
    if (faults_.fail_write_number == number) {
      done = 0;
      return false;
    }
    if (faults_.short_write_number == number) return real_->WriteAt(offset, data, count / 2, done);
    return real_->WriteAt(offset, data, count, done);
  }

  bool Flush() override {
    ++calls_.flushes;
    if (faults_.fail_flush) return false;
    return real_->Flush();
  }

  bool Close() override {
    if (closed_) return true;
    closed_ = true;
    ++calls_.closes;
    return real_->Close();
  }

 private:
  // Where a read of [offset, offset + count) is cut when `record` is the faulty one: `extra`
  // bytes into that record; nothing when the read does not reach it.
  static std::optional<std::size_t> CutInside(std::optional<std::uint64_t> record,
                                              std::uint64_t offset, std::size_t count,
                                              std::size_t extra) {
    if (!record) return std::nullopt;
    std::uint64_t start = *record * kRecordSize;
    if (offset + count <= start || offset >= start + kRecordSize) return std::nullopt;
    std::uint64_t cut = start + extra;
    return cut <= offset ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(cut - offset, count));
  }

  std::unique_ptr<platform::File> real_;
  const Faults& faults_;
  CallCounts& calls_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<platform::File> FaultyFileSystem::OpenFile(const std::string& path,
                                                           platform::FileAccess access) {
  ++calls_.opens;
  std::unique_ptr<platform::File> real = platform::NativeFileSystem().OpenFile(path, access);
  if (!real) return nullptr;
  return std::make_unique<FaultyFile>(std::move(real), faults_, calls_);
}

std::unique_ptr<platform::FolderListing> FaultyFileSystem::ListFolder(const std::string& folder,
                                                                      const std::string& pattern) {
  return platform::NativeFileSystem().ListFolder(folder, pattern);
}

bool FaultyFileSystem::IsFolder(const std::string& path) {
  return platform::NativeFileSystem().IsFolder(path);
}

}  // namespace zrecfix::testing
