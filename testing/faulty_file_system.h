// A file system over the real one that fails the calls a test names, in the way a failing
// device or a file changed by someone else would, and keeps a log of the calls that reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zrecfix::testing {

enum class Call {
  Open,
  Size,
  Read,
  Write,
  Flush,
  Close,
  ReadBackOpen,
  ReadBack,
  ForgetCached,
  ListStart,
  ListStep
};

const char* NameOf(Call call);

struct Faults {
  // A read that touches this record fails after bringing the bytes before it.
  std::optional<std::uint64_t> fail_read_at_record;
  // A read that touches this record stops 5 bytes into it, as at the end of a truncated file.
  std::optional<std::uint64_t> short_read_at_record;
  // The n-th write (from 1) fails without writing.
  std::optional<int> fail_write_number;
  // The n-th write (from 1) writes only half its bytes.
  std::optional<int> short_write_number;
  // A worn device that acknowledges every write and flush and keeps nothing of them, or (with
  // `keep_every_other_write`) keeps the first write, the third and so on of the file system.
  bool drop_writes = false;
  bool keep_every_other_write = false;
  // A cache in front of the device that no read-back passes (as on a fuseblk stick): every open
  // file says so (File::ReadBackReachesDevice).
  bool cache_in_front = false;
  // A listing that fails from its n-th step (from 1) on, as when the device drops out.
  std::optional<int> fail_list_step_number;
  bool fail_size = false;
  bool fail_flush = false;
  // The n-th call of any kind (from 1) fails, and with `fail_later_calls` every call after it.
  std::optional<int> fail_call_number;
  bool fail_later_calls = false;
  // Someone else at work on a file: run with its path just before it is opened, right after an
  // open file's size has been taken for the first time, and just before each write reaches it.
  std::function<void(const std::string&)> before_open;
  std::function<void(const std::string&)> after_size;
  std::function<void(const std::string&)> before_write;
  // A slow device: run with the file's path before each read reaches it.
  std::function<void(const std::string&)> before_read;
  // A bit the device loses once the first write is done: the lowest bit of this byte of the file
  // is flipped then, through the pass's own handle (no other opener may write while it holds the
  // file on Windows).
  std::optional<std::uint64_t> flip_after_first_write;
  // Unless empty: run with the file's path when the read-back opens it, and the read-back opens
  // the file whose path it returns instead, as when the entry was replaced since the pass opened
  // it.
  std::function<std::string(const std::string&)> read_back_path;
};

struct CallCounts {
  int opens = 0;
  int reads = 0;
  int writes = 0;
  int flushes = 0;
  int closes = 0;
};

struct LoggedCall {
  Call call;
  std::string path;   // the file or folder the call is about
  std::size_t bytes;  // asked for, for reads and writes
  bool failed;        // failed by injection
};

class FaultyFileSystem final : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(Faults faults) : faults_(faults) {}

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::FileAccess access) override;
  std::unique_ptr<platform::UncachedReader> OpenUncachedReader(const std::string& path) override;
  platform::ListingStart ListFolder(const std::string& folder, const std::string& pattern) override;
  bool IsFolder(const std::string& path) override;

  // How many calls of each kind reached this file system, from the log.
  CallCounts calls() const;
  const std::vector<LoggedCall>& log() const { return log_; }

  // Logs a call and says whether it is to fail by its number. For the file and listing wrappers.
  bool NextCallFails(Call call, const std::string& path, std::size_t bytes = 0);

  // The number (from 1) of the calls of `call`'s kind logged so far.
  int CountOf(Call call) const;

  const Faults& faults() const { return faults_; }

 private:
  Faults faults_;
  std::vector<LoggedCall> log_;
};

}  // namespace zrecfix::testing
