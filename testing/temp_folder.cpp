/*
 * Gives a test a real folder of its own and moves whole files in and out of it as bytes. The
 * constructor picks an unused name and creates the folder, the member functions build UTF-8 paths
 * inside it, and the destructor removes it. Paths travel as UTF-8 strings and turn into
 * std::filesystem paths only through PathOf, so names outside ASCII keep their meaning.
 */
#include "testing/temp_folder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

namespace zrecfix::testing {

std::string Utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  // A std::u8string does not convert to std::string, so its code units are copied one by one.
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathOf(const std::string& text) {
  // A path built from plain char would be read in the system's narrow encoding, which on Windows
  // need not be UTF-8.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

TempFolder::TempFolder() {
  static std::atomic<unsigned> made{0};
  std::random_device seed;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    // The counter is shared by all TempFolder objects of the process and atomic, so two threads do
    // not draw the same number.
    std::string name = "zrecfix-test-" + std::to_string(seed()) + "-" + std::to_string(stamp) + "-" +
                       std::to_string(made++);
    path_ = std::filesystem::temp_directory_path() / name;
    // False means that the folder already exists, perhaps another process's; the loop then tries a
    // new name rather than share it.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempFolder::~TempFolder() {
  // The error_code overloads are used because an exception leaving a destructor would end the test
  // program.
  std::error_code ignored;
  // Entries a test left without rights must not keep the folder behind.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Without nofollow the change would reach through a symbolic link to a target outside this
    // folder.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::FolderPath() const {
  return Utf8(path_) + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string TempFolder::PathTo(const std::string& name) const { return Utf8(path_ / PathOf(name)); }

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
  std::string path = PathTo(name);
  WriteAll(path, bytes);
  return path;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  // The stream is flushed and closed on return, so a test can read the file straight afterwards.
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zrecfix::testing
