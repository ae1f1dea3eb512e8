// A real folder under the system's temporary folder, removed with everything in it at the end of
// the test, and the file helpers the tests use in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zrecfix::testing {

using Bytes = std::vector<std::uint8_t>;

// The UTF-8 form of `path`, as the program's own code takes paths.
std::string Utf8(const std::filesystem::path& path);

// The path of UTF-8 `text`.
std::filesystem::path PathOf(const std::string& text);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The folder's path with a trailing separator, in UTF-8.
  std::string FolderPath() const;

  // The UTF-8 path of entry `name` (UTF-8) in the folder.
  std::string PathTo(const std::string& name) const;

  // Writes `bytes` as entry `name`, replacing what was there; returns its UTF-8 path.
  std::string Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

// The whole content of the file at UTF-8 `path`; empty when it cannot be read.
Bytes ReadAll(const std::string& path);

// Writes `bytes` to the file at UTF-8 `path`, replacing what was there.
void WriteAll(const std::string& path, const Bytes& bytes);

}  // namespace zrecfix::testing
