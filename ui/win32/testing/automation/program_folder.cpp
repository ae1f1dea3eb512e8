/*
 * Lays out on disk what a test runs: the constructor copies the executable into a fresh folder,
 * and the other methods put the console program or Data beside it.
 */
#include "ui/win32/testing/automation/program_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace zrecfix::automation {

// temp_ is declared before folder_, so it is ready when folder_ is built from its path.
ProgramFolder::ProgramFolder(const std::string& folder_name)
    : folder_(temp_.path() / testing::PathOf(folder_name)) {
  const char* original = std::getenv("ZRECFIX_PROGRAM");
  if (original == nullptr) throw std::runtime_error("ZRECFIX_PROGRAM names no program");
  std::filesystem::create_directories(folder_);
  program_ = folder_ / "zrecfix.exe";
  std::filesystem::copy_file(testing::PathOf(original), program_);
}

std::filesystem::path ProgramFolder::CopyConsoleProgram() const {
  const std::filesystem::path console = folder_ / "zrecfixc.exe";
  std::filesystem::copy_file(
      testing::PathOf(std::getenv("ZRECFIX_PROGRAM")).parent_path() / "zrecfixc.exe", console);
  return console;
}

// A folder that already exists is no error, so WriteDataFile can call this for every file.
void ProgramFolder::MakeDataFolder() const { std::filesystem::create_directories(data()); }

std::string ProgramFolder::WriteDataFile(const std::string& name,
                                         const testing::Bytes& bytes) const {
  MakeDataFolder();
  const std::string path = testing::Utf8(data() / testing::PathOf(name));
  testing::WriteAll(path, bytes);
  return path;
}

// Call it before anything creates the Data folder, since both take the same path.
void ProgramFolder::MakeFileNamedData() const {
  testing::WriteAll(testing::Utf8(data()), testing::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f'});
}

}  // namespace zrecfix::automation
