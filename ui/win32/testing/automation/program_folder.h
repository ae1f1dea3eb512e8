// A real folder that holds a copy of the program under test and, as a test wishes, a Data folder
// of real files beside it.
#pragma once

#include <filesystem>
#include <string>

#include "testing/temp_folder.h"

namespace zrecfix::automation {

class ProgramFolder {
 public:
  // Copies the program named by ZRECFIX_PROGRAM into a folder named `folder_name` (UTF-8) inside
  // a new temporary folder.
  explicit ProgramFolder(const std::string& folder_name = "app");

  const std::filesystem::path& program() const { return program_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path data() const { return folder_ / "Data"; }

  // Copies the console program that lies beside ZRECFIX_PROGRAM into the folder too; returns
  // its path there.
  std::filesystem::path CopyConsoleProgram() const;

  // Creates the Data folder, if it is not there yet.
  void MakeDataFolder() const;

  // Writes `bytes` as Data\`name` (creating the Data folder); returns its UTF-8 path.
  std::string WriteDataFile(const std::string& name, const testing::Bytes& bytes) const;

  // Puts a plain file named Data where the folder would be.
  void MakeFileNamedData() const;

 private:
  testing::TempFolder temp_;
  std::filesystem::path folder_;
  std::filesystem::path program_;
};

}  // namespace zrecfix::automation
