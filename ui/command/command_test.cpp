#include "ui/command/command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

const char kSep = platform::PathSeparator();
const std::string kEll(kEllipsis);

std::vector<std::string> ReportOf(const TempFolder& beside, bool check_only) {
  MemoryReportLines lines;
  lines.Append("left from an earlier command");
  RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, check_only);
  return lines.lines();
}

TEST(RunCommand, WithoutADataFolderSaysSo) {
  TempFolder beside;
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{std::string(kNoDataFolder)});
  beside.Write("Data", MakeFile({Kind::Damaged}));  // a file is no folder
  EXPECT_EQ(ReportOf(beside, false), std::vector<std::string>{std::string(kNoDataFolder)});
  EXPECT_EQ(ReadAll(beside.PathTo("Data")), MakeFile({Kind::Damaged}));
}

TEST(RunCommand, AnEmptyDataFolderHasNoDataFiles) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  for (bool check_only : {true, false}) {
    EXPECT_EQ(ReportOf(beside, check_only), std::vector<std::string>{std::string(kNoDataFiles)});
  }
}

TEST(RunCommand, ChecksThenCorrectsTheDataFolder) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  const std::vector<Kind> kinds = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged};
  const std::string name = "00001-010120-120000.zrec";
  const std::string file = beside.PathTo("Data") + kSep + name;
  testing::WriteAll(file, MakeFile(kinds));

  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{name + kEll + " 2 ошибки"});
  EXPECT_EQ(ReadAll(file), MakeFile(kinds));
  EXPECT_EQ(ReportOf(beside, false), std::vector<std::string>{name + kEll + " 2 ошибки"});
  EXPECT_EQ(ReadAll(file), RepairedFile(kinds));
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{name + kEll + "ok"});
}

TEST(RunCommand, TellsWhetherTheFolderWasThereAndWhatItHeld) {
  TempFolder beside;
  MemoryReportLines lines;
  CommandOutcome missing =
      RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, true);
  EXPECT_FALSE(missing.data_folder);
  EXPECT_FALSE(missing.scan.found);
  std::filesystem::create_directory(beside.path() / "Data");
  testing::WriteAll(beside.PathTo("Data") + kSep + "00001-010120-120000.zrec",
                    MakeFile({Kind::Damaged}));
  CommandOutcome found = RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, true);
  EXPECT_TRUE(found.data_folder);
  EXPECT_TRUE(found.scan.found);
  EXPECT_EQ(found.scan.files.damaged, 1);
}

TEST(RunCommand, FindsADataFolderCreatedAfterAnEarlierCommand) {
  TempFolder beside;
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{std::string(kNoDataFolder)});
  std::filesystem::create_directory(beside.path() / "Data");
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{std::string(kNoDataFiles)});
}

TEST(RunCommand, TakesTheDataFolderInAnotherLetterCase) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "data");
  testing::WriteAll(beside.PathTo("data") + kSep + "00001-010120-120000.zrec",
                    MakeFile({Kind::Good}));
  EXPECT_EQ(ReportOf(beside, true),
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + "ok"});
}

// Lines in memory whose user has asked for a stop before the command began.
class StoppedLines final : public ReportLines {
 public:
  void Clear() override { lines.Clear(); }
  void Append(const std::string& line) override { lines.Append(line); }
  std::size_t Count() override { return lines.Count(); }
  std::string Line(std::size_t index) override { return lines.Line(index); }
  void Replace(std::size_t index, const std::string& line) override { lines.Replace(index, line); }
  bool StopWanted() override { return true; }
  MemoryReportLines lines;
};

TEST(RunCommand, StoppedBeforeItsFirstFileClaimsNoneIsThere) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  beside.Write("Data/00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  StoppedLines lines;
  const CommandOutcome outcome =
      RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, false);
  EXPECT_EQ(lines.lines.lines(), std::vector<std::string>{});
  EXPECT_TRUE(outcome.scan.stopped);
  EXPECT_EQ(ReadAll(beside.PathTo("Data/00001-010120-120000.zrec")), MakeFile({Kind::Damaged}));
}

TEST(DataFolderPath, IsTheDataFolderBesideTheExecutable) {
  TempFolder beside;
  EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), beside.FolderPath()),
            beside.FolderPath() + "Data" + kSep);
  // An executable in a root folder: the root's Data folder.
  EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), std::string(1, kSep)),
            std::string(1, kSep) + "Data" + kSep);
}

}  // namespace
}  // namespace zrecfix
