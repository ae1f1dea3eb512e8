// The demo Data folder: what both commands make of it, and that it never touches what is there.
#include "ui/qt/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testing/temp_folder.h"
#include "ui/command/command.h"

namespace zrecfix::qt {
namespace {

// Runs the real command on the native file system, with `beside` as the folder that holds Data.
// Sorting keeps the comparison independent of the order in which the files are reported.
std::vector<std::string> SortedReport(const std::string& beside, bool check_only) {
  MemoryReportLines lines;
  RunCommand(platform::NativeFileSystem(), beside, lines, check_only);
  std::vector<std::string> sorted = lines.lines();
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// The order of the three runs matters: the check must leave the damage for the correcting run to
// report in the same words, and only the last check sees the files mended. Unmatched records are
// not counted: the second file holds 3 damaged and 2 unmatched, and its line says 3.
TEST(DemoData, ShowsEveryKindOfLineAndIsMendedByOneCorrect) {
  testing::TempFolder beside;
  ASSERT_TRUE(LayDemoData(beside.PathTo("Data")));
  const std::vector<std::string> found = {
      "00001-150324-093000.zrec…ok",
      "00002-150324-101500.zrec… 3 ошибки",
      "00003-160324-120000.zrec… 1 ошибка",
      "00004-170324-081500.ZREC… 5 ошибок",
  };
  EXPECT_EQ(SortedReport(beside.FolderPath(), true), found);
  EXPECT_EQ(SortedReport(beside.FolderPath(), false), found);
  EXPECT_EQ(
      SortedReport(beside.FolderPath(), true),
      (std::vector<std::string>{"00001-150324-093000.zrec…ok", "00002-150324-101500.zrec…ok",
                                "00003-160324-120000.zrec…ok", "00004-170324-081500.ZREC…ok"}));
}

// Covers a plain file at the path, then an empty folder, which is refused just the same.
TEST(DemoData, LeavesAnythingAlreadyThereAlone) {
  testing::TempFolder beside;
  const testing::Bytes mine = {1, 2, 3};
  beside.Write("Data", mine);
  EXPECT_FALSE(LayDemoData(beside.PathTo("Data")));
  EXPECT_EQ(testing::ReadAll(beside.PathTo("Data")), mine);

  std::filesystem::create_directory(beside.path() / "Other");
  EXPECT_FALSE(LayDemoData(beside.PathTo("Other")));
  EXPECT_TRUE(std::filesystem::is_empty(beside.path() / "Other"));
}

}  // namespace
}  // namespace zrecfix::qt
