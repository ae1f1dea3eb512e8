/*
 * Puts a layer over the native file system that fails, shortens or drops chosen calls.
 * FaultyFileSystem opens the real file, reader or listing and wraps it in an object that refers
 * back to it, so it must outlive what it hands out. Wrapped calls that can be failed by number
 * first go through NextCallFails, which logs them; then the other faults are looked at, and what
 * is left goes to the real object. The log is shared by all files and folders of one file system,
 * so call numbers run across them.
 */
#include "testing/faulty_file_system.h"

#include <algorithm>

#include "core/record.h"

namespace zrecfix::testing {
namespace {

// Where a read of [offset, offset + count) is cut when `record` is the faulty one: `extra` bytes
// into that record; nothing when the read does not reach it.
std::optional<std::size_t> CutInside(std::optional<std::uint64_t> record, std::uint64_t offset,
                                     std::size_t count, std::size_t extra) {
  if (!record) return std::nullopt;
  std::uint64_t start = *record * kRecordSize;
  // Both ranges are half-open: a read that ends exactly where the record starts does not touch it.
  if (offset + count <= start || offset >= start + kRecordSize) return std::nullopt;
  std::uint64_t cut = start + extra;
  // With 16-byte records, record 2 starts at 32. For `extra` 5 the cut is at 37, so a read of 64
  // bytes from 16 keeps 21, and one from 40 keeps 0. A read of 18 bytes from 16 ends before the
  // cut and keeps all 18.
  return cut <= offset ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(cut - offset, count));
}

class FaultyFile final : public platform::File {
 public:
  FaultyFile(std::unique_ptr<platform::File> real, std::string path, FaultyFileSystem& owner)
      : real_(std::move(real)), path_(std::move(path)), owner_(owner) {}
  ~FaultyFile() override { Close(); }

  bool Size(std::uint64_t& size) override {
    if (owner_.NextCallFails(Call::Size, path_) || owner_.faults().fail_size) return false;
    const bool known = real_->Size(size);
    // Runs after the real size is taken but before the caller gets it, so a hook that changes the
    // file leaves the caller with an outdated size. sized_ limits this to once per open file.
    if (owner_.faults().after_size && !sized_) owner_.faults().after_size(path_);
    sized_ = true;
    return known;
  }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    if (owner_.NextCallFails(Call::Read, path_, count)) {
      done = 0;
      return false;
    }
    const Faults& faults = owner_.faults();
    if (faults.before_read) faults.before_read(path_);
    // The two record faults may meet in one read: the smaller allowance wins, but only the failing
    // one turns the result to false. A short read keeps the real call's result and shows only in
    // `done`.
    std::size_t allowed = count;
    bool fail = false;
    if (auto cut = CutInside(faults.fail_read_at_record, offset, count, 0)) {
      allowed = *cut;
      fail = true;
    }
    if (auto cut = CutInside(faults.short_read_at_record, offset, count, 5)) {
      allowed = std::min(allowed, *cut);
    }
    bool read = real_->ReadAt(offset, buffer, allowed, done);
    return read && !fail;
  }

  bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
               std::size_t& done) override {
    const bool fails = owner_.NextCallFails(Call::Write, path_, count);
    // Counted after NextCallFails has logged this write, so the first write is number 1. Writes
    // that fail or are dropped take a number too.
    const int number = owner_.CountOf(Call::Write);
    const Faults& faults = owner_.faults();
    if (fails || faults.fail_write_number == number) {
      done = 0;
      return false;
    }
    if (faults.before_write) faults.before_write(path_);
    // Of writes 1, 2, 3 and 4, keep_every_other_write lets 1 and 3 through.
    if (faults.drop_writes || (faults.keep_every_other_write && number % 2 == 0)) {
      done = count;  // acknowledged, never kept
      return true;
    }
    const bool written = faults.short_write_number == number
                             ? real_->WriteAt(offset, data, count / 2, done)
                             : real_->WriteAt(offset, data, count, done);
    // A first write that failed or was dropped has returned above, and later writes have higher
    // numbers, so then no bit is flipped. The flip uses real_ directly and so adds nothing to the
    // log: a byte 0x41 becomes 0x40.
    if (faults.flip_after_first_write && owner_.CountOf(Call::Write) == 1) {
      std::uint8_t byte = 0;
      std::size_t moved = 0;
      real_->ReadAt(*faults.flip_after_first_write, &byte, 1, moved);
      byte ^= 1;
      real_->WriteAt(*faults.flip_after_first_write, &byte, 1, moved);
    }
    return written;
  }

  // A hint that cannot fail and changes no result: passed on, neither logged nor failed.
  void StartWriteBack(std::uint64_t offset, std::size_t count) override {
    real_->StartWriteBack(offset, count);
  }

  bool Flush() override {
    if (owner_.NextCallFails(Call::Flush, path_) || owner_.faults().fail_flush) return false;
    return real_->Flush();
  }

  // Asks nothing of the device: not failed by number, and logged for the tests that look for it.
  bool Identify(platform::FileIdentity& identity) override { return real_->Identify(identity); }

  // The fault can only turn a yes into a no; a real file that says no keeps its answer.
  bool ReadBackReachesDevice() override {
    return !owner_.faults().cache_in_front && real_->ReadBackReachesDevice();
  }

  void ForgetCached() override {
    // There is no result to fail, so the call goes through even when its number is the failing
    // one; it still takes a place in the log.
    owner_.NextCallFails(Call::ForgetCached, path_);
    real_->ForgetCached();
  }

  bool Close() override {
    if (closed_) return true;
    // Set before the real close, so the destructor does not close or log a second time after an
    // explicit Close, even a failed one.
    closed_ = true;
    bool fails = owner_.NextCallFails(Call::Close, path_);
    bool closed = real_->Close();  // the handle goes either way, as a failed close leaves it
    return closed && !fails;
  }

 private:
  std::unique_ptr<platform::File> real_;
  std::string path_;
  FaultyFileSystem& owner_;
  bool closed_ = false;
  bool sized_ = false;
};

// Logs its reads as ReadBack, so they do not shift the numbers of ordinary reads. The record
// faults are not applied here; a read-back fails only by its call number or in the real reader.
class FaultyReader final : public platform::UncachedReader {
 public:
  FaultyReader(std::unique_ptr<platform::UncachedReader> real, std::string path,
               FaultyFileSystem& owner)
      : real_(std::move(real)), path_(std::move(path)), owner_(owner) {}

  std::size_t Alignment() const override { return real_->Alignment(); }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    if (owner_.NextCallFails(Call::ReadBack, path_, count)) {
      done = 0;
      return false;
    }
    return real_->ReadAt(offset, buffer, count, done);
  }

  bool Identify(platform::FileIdentity& identity) override { return real_->Identify(identity); }

 private:
  std::unique_ptr<platform::UncachedReader> real_;
  std::string path_;
  FaultyFileSystem& owner_;
};

class FaultyListing final : public platform::FolderListing {
 public:
  FaultyListing(std::unique_ptr<platform::FolderListing> real, std::string folder,
                FaultyFileSystem& owner)
      : real_(std::move(real)), folder_(std::move(folder)), owner_(owner) {}

  platform::ListStep Next(std::string& name) override {
    if (owner_.NextCallFails(Call::ListStep, folder_)) return platform::ListStep::Failed;
    const std::optional<int> failing = owner_.faults().fail_list_step_number;
    // The step just logged is included in the count, which runs over all listings of this file
    // system. With 3 set, steps 1 and 2 pass and the third and later ones fail.
    if (failing && owner_.CountOf(Call::ListStep) >= *failing) return platform::ListStep::Failed;
    return real_->Next(name);
  }

 private:
  std::unique_ptr<platform::FolderListing> real_;
  std::string folder_;
  FaultyFileSystem& owner_;
};

}  // namespace

const char* NameOf(Call call) {
  switch (call) {
    case Call::Open:
      return "open";
    case Call::Size:
      return "size";
    case Call::Read:
      return "read";
    case Call::Write:
      return "write";
    case Call::Flush:
      return "flush";
    case Call::Close:
      return "close";
    case Call::ReadBackOpen:
      return "read-back open";
    case Call::ReadBack:
      return "read-back";
    case Call::ForgetCached:
      return "forget cached";
    case Call::ListStart:
      return "listing start";
    case Call::ListStep:
      return "listing step";
  }
  return "?";
}

bool FaultyFileSystem::NextCallFails(Call call, const std::string& path, std::size_t bytes) {
  // The number this call is about to get: with two calls logged it is 3, so fail_call_number 3
  // fails it, and fail_later_calls also fails 4 and up. The entry is added either way, which keeps
  // the numbering whole.
  const int number = static_cast<int>(log_.size()) + 1;
  bool fails = faults_.fail_call_number &&
               (number == *faults_.fail_call_number ||
                (faults_.fail_later_calls && number > *faults_.fail_call_number));
  log_.push_back({call, path, bytes, fails});
  return fails;
}

int FaultyFileSystem::CountOf(Call call) const {
  int count = 0;
  for (const LoggedCall& logged : log_) count += logged.call == call ? 1 : 0;
  return count;
}

CallCounts FaultyFileSystem::calls() const {
  return {CountOf(Call::Open), CountOf(Call::Read), CountOf(Call::Write), CountOf(Call::Flush),
          CountOf(Call::Close)};
}

std::unique_ptr<platform::File> FaultyFileSystem::OpenFile(const std::string& path,
                                                           platform::FileAccess access) {
  if (NextCallFails(Call::Open, path)) return nullptr;
  // Runs before the native open, so that open meets whatever the hook did to the file. An open
  // that the native system refuses stays in the log as not failed, since that mark is for injected
  // failures.
  if (faults_.before_open) faults_.before_open(path);
  std::unique_ptr<platform::File> real = platform::NativeFileSystem().OpenFile(path, access);
  if (!real) return nullptr;
  return std::make_unique<FaultyFile>(std::move(real), path, *this);
}

std::unique_ptr<platform::UncachedReader> FaultyFileSystem::OpenUncachedReader(
    const std::string& path) {
  if (NextCallFails(Call::ReadBackOpen, path)) return nullptr;
  std::unique_ptr<platform::UncachedReader> real = platform::NativeFileSystem().OpenUncachedReader(
      faults_.read_back_path ? faults_.read_back_path(path) : path);
  if (!real) return nullptr;
  // Keeps the path that was asked for, so the log names the original file even when read_back_path
  // led to another one.
  return std::make_unique<FaultyReader>(std::move(real), path, *this);
}

platform::ListingStart FaultyFileSystem::ListFolder(const std::string& folder,
                                                    const std::string& pattern) {
  if (NextCallFails(Call::ListStart, folder)) return {};
  platform::ListingStart real = platform::NativeFileSystem().ListFolder(folder, pattern);
  // Without a listing there is nothing to wrap, and the native answer goes back unchanged.
  if (!real.listing) return real;
  return {real.start, std::make_unique<FaultyListing>(std::move(real.listing), folder, *this)};
}

bool FaultyFileSystem::IsFolder(const std::string& path) {
  // Not logged, so asking this does not move the number at which a later call fails.
  return platform::NativeFileSystem().IsFolder(path);
}

}  // namespace zrecfix::testing
