// A file system over the real one that fails the calls a test names, in the way a failing
// device or a file changed by someone else would, and counts the calls that reach it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace zrecfix::testing {

struct Faults {
  // A read that touches this record fails after bringing the bytes before it.
  std::optional<std::uint64_t> fail_read_at_record;
  // A read that touches this record stops 5 bytes into it, as at the end of a truncated file.
  std::optional<std::uint64_t> short_read_at_record;
  // The n-th write (from 1) fails without writing.
  std::optional<int> fail_write_number;
  // The n-th write (from 1) writes only half its bytes.
  std::optional<int> short_write_number;
  bool fail_size = false;
  bool fail_flush = false;
};

struct CallCounts {
  int opens = 0;
  int reads = 0;
  int writes = 0;
  int flushes = 0;
  int closes = 0;
};

class FaultyFileSystem final : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(Faults faults) : faults_(faults) {}

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::FileAccess access) override;
  std::unique_ptr<platform::FolderListing> ListFolder(const std::string& folder,
                                                      const std::string& pattern) override;
  bool IsFolder(const std::string& path) override;

  const CallCounts& calls() const { return calls_; }

 private:
  Faults faults_;
  CallCounts calls_;
};

}  // namespace zrecfix::testing
