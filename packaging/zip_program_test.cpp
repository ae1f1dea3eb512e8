// The program as the ZIP unpacks it, started where it lies: it finds the Data folder beside it,
// reports, repairs and closes with exit code 0, with nothing beside it but its guide.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/report_texts.h"
#include "testing/records.h"
#include "ui/terminal/win32/testing/console_child.h"
#include "ui/win32/testing/automation/driven_program.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

// Takes a Data folder beside the unpacked programs from absent to damaged to repaired, once
// through the window and once through the console, comparing reports and file bytes on the way.
// The environment variable ZRECFIX_PROGRAM says where the window program lies. Both tests create
// and remove the same folder and insist that it is absent at the start, so they must not overlap,
// and a folder left by an interrupted run stops the next.
TEST(UnpackedProgram, ChecksAndRepairsTheDataFolderBesideIt) {
  const char* unpacked = std::getenv("ZRECFIX_PROGRAM");
  ASSERT_NE(unpacked, nullptr);
  const std::filesystem::path program = testing::PathOf(unpacked);
  const std::filesystem::path data = program.parent_path() / "Data";
  // The first report depends on this, and it means the removal at the end deletes only what the
  // test made.
  ASSERT_FALSE(std::filesystem::exists(data));

  DrivenProgram driven(program);
  driven.Click(driven.check_button());
  EXPECT_EQ(driven.ReportLines(), std::vector<std::string>{std::string(kNoDataFolder)});

  const std::string name = "00001-010124-120000.zrec";
  const std::vector<Kind> kinds = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged};
  // Made while the program is running, so the next click has to look for the folder anew.
  std::filesystem::create_directory(data);
  const std::string path = testing::Utf8(data / name);
  testing::WriteAll(path, testing::MakeFile(kinds));
  // Two of the four records are damaged; the unmatched one is not counted.
  const std::string counted = name + std::string(kEllipsis) + OutcomeText(2);

  driven.Click(driven.check_button());
  EXPECT_EQ(driven.ReportLines(), std::vector<std::string>{counted});
  EXPECT_EQ(testing::ReadAll(path), testing::MakeFile(kinds));

  driven.Click(driven.correct_button());
  // Correcting reports the number it repaired, the same as the check found.
  EXPECT_EQ(driven.ReportLines(), std::vector<std::string>{counted});
  EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));

  // The unmatched record is still in the file, yet the outcome is the one for no errors.
  driven.Click(driven.check_button());
  EXPECT_EQ(driven.ReportLines(),
            std::vector<std::string>{name + std::string(kEllipsis) + std::string(kOutcomeOk)});

  // The program has to be gone before its folder is removed.
  driven.RequestClose();
  EXPECT_EQ(driven.WaitForExit(), 0u);
  std::filesystem::remove_all(data);
}

TEST(UnpackedProgram, TheConsoleProgramBesideItChecksAndRepairsTheSameDataFolder) {
  const char* unpacked = std::getenv("ZRECFIX_PROGRAM");
  ASSERT_NE(unpacked, nullptr);
  const std::filesystem::path console = testing::PathOf(unpacked).parent_path() / "zrecfixc.exe";
  const std::filesystem::path data = console.parent_path() / "Data";
  ASSERT_FALSE(std::filesystem::exists(data));

  EXPECT_EQ(RunRedirected(console, {"--check"}).out, std::string(kNoDataFolder) + "\r\n");
  const std::string name = "00001-010124-120000.zrec";
  const std::vector<Kind> kinds = {Kind::Damaged, Kind::Good, Kind::Damaged, Kind::Damaged};
  std::filesystem::create_directory(data);
  const std::string path = testing::Utf8(data / name);
  testing::WriteAll(path, testing::MakeFile(kinds));
  const ConsoleRun correct = RunRedirected(console, {"--correct"});
  // Status 1 says that damage was found, even though all three records were repaired; the check
  // afterwards returns 0.
  EXPECT_EQ(correct.status, 1u);
  EXPECT_EQ(correct.out, name + std::string(kEllipsis) + OutcomeText(3) + "\r\n");
  EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));
  EXPECT_EQ(RunRedirected(console, {"--check"}).status, 0u);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace zrecfix::automation
