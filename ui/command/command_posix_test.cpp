// Where names tell letter cases apart, which entry is the Data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "scan/report_texts.h"
#include "testing/temp_folder.h"
#include "ui/command/command.h"

namespace zrecfix {
namespace {

using testing::TempFolder;

struct CaseOfData {
  const char* name;
  std::vector<std::string> folders, files;
  const char* taken;  // the entry the path leads to
};

TEST(DataFolderPathPosix, ChoosesAmongLetterCases) {
  const CaseOfData cases[] = {
      {"exact name", {"Data", "data"}, {}, "Data"},
      {"one other case", {"DATA"}, {}, "DATA"},
      {"two other cases: neither", {"data", "DATA"}, {}, "Data"},
      {"a file named exactly Data wins", {"data"}, {"Data"}, "Data"},
      {"nothing", {}, {"readme"}, "Data"},
  };
  for (const CaseOfData& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder beside;
    for (const std::string& f : c.folders) std::filesystem::create_directory(beside.path() / f);
    for (const std::string& f : c.files) beside.Write(f, {});
    EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), beside.FolderPath()),
              beside.FolderPath() + c.taken + "/");
  }
}

TEST(RunCommandPosix, TwoOtherCasesAndNoExactOneIsNoDataFolder) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "data");
  std::filesystem::create_directory(beside.path() / "DATA");
  MemoryReportLines lines;
  RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, true);
  EXPECT_EQ(lines.lines(), std::vector<std::string>{std::string(kNoDataFolder)});
}

}  // namespace
}  // namespace zrecfix
