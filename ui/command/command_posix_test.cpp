// Where names tell letter cases apart, which entry is the Data folder: folders only count.
#include <gtest/gtest.h>

#include <filesystem>

#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_posix.h"
#include "ui/command/command.h"
#include "ui/command/windows_data_folder_rules.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::TempFolder;

// The entries beside the executable and the entry the path must name. Where no folder qualifies,
// `taken` is "Data", because DataFolderPath then still gives that name.
struct CaseOfData {
  const char* name;
  std::vector<std::string> folders, files;
  std::vector<std::string> links_to_folders;  // symbolic links to a folder elsewhere
  const char* taken;                          // the entry the path leads to
};

// Two rows traced through DataFolderName: with the folder "DATA" alone, one other-case folder is
// counted and taken; with "data" and "DATA" the count is 2, so neither is taken and the path falls
// back to "Data". Files are passed over before the count, so the row with three files still counts
// one folder, "data".
const CaseOfData kCases[] = {
    {"exact name", {"Data", "data"}, {}, {}, "Data"},
    {"one other case", {"DATA"}, {}, {}, "DATA"},
    {"two other cases: neither", {"data", "DATA"}, {}, {}, "Data"},
    {"a file named Data is no folder", {"data"}, {"Data"}, {}, "data"},
    {"a file named DATA is no folder", {"data"}, {"DATA"}, {}, "data"},
    {"files in two other cases", {"data"}, {"DATA", "dAtA", "Data"}, {}, "data"},
    {"a file Data beside two folders: neither", {"data", "DATA"}, {"Data"}, {}, "Data"},
    {"files only", {}, {"Data", "DATA"}, {}, "Data"},
    {"a link to a folder counts as one", {}, {"Data"}, {"DATA"}, "DATA"},
    {"nothing", {}, {"readme"}, {}, "Data"},
};

TEST(DataFolderPathPosix, ChoosesAmongLetterCases) {
  for (const CaseOfData& c : kCases) {
    SCOPED_TRACE(c.name);
    // The target of the links lives in a second folder, so that the listing of `beside` shows the
    // link and not its target as well.
    TempFolder beside, elsewhere;
    for (const std::string& f : c.folders) std::filesystem::create_directory(beside.path() / f);
    for (const std::string& f : c.files) beside.Write(f, {});
    for (const std::string& f : c.links_to_folders) {
      std::filesystem::create_directory_symlink(elsewhere.path(), beside.path() / f);
    }
    EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), beside.FolderPath()),
              beside.FolderPath() + c.taken + "/");
  }
}

// The whole command over the same folders, with one data file in every folder: it reports the
// folder's file, or that there is no Data folder.
TEST(RunCommandPosix, ReportsTheFolderAmongLetterCases) {
  // The same file name is used in every folder, so the report line does not depend on which folder
  // was taken, only on whether one was.
  const std::string name = "00001-010120-120000.zrec";
  for (const CaseOfData& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder beside, elsewhere;
    for (const std::string& f : c.folders) {
      std::filesystem::create_directory(beside.path() / f);
      beside.Write(f + "/" + name, testing::MakeFile({Kind::Damaged}));
    }
    // These files hold a damaged record too: content like a data file's must not make a file named
    // "Data" pass for the folder.
    for (const std::string& f : c.files) beside.Write(f, testing::MakeFile({Kind::Damaged}));
    for (const std::string& f : c.links_to_folders) {
      elsewhere.Write(name, testing::MakeFile({Kind::Damaged}));
      std::filesystem::create_directory_symlink(elsewhere.path(), beside.path() / f);
    }
    // The disk decides which report is due. is_directory follows links and is false for a file or
    // a missing entry, so "files only", whose `taken` is "Data", expects the line about the
    // missing folder, while the link "DATA" expects its file's line.
    const bool found = std::filesystem::is_directory(beside.path() / c.taken);
    MemoryReportLines lines;
    RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, true);
    // Each data file was made with one damaged record, hence the outcome text for 1.
    EXPECT_EQ(lines.lines(),
              std::vector<std::string>{found ? name + std::string(kEllipsis) + OutcomeText(1)
                                             : std::string(kNoDataFolder)});
  }
}

// Unlike DataFolderPath, DataFolderIn has no fallback name: it returns nothing both when only
// files bear the name and when the parent cannot be listed.
TEST(DataFolderInPosix, IsNothingWithoutAFolder) {
  TempFolder beside;
  beside.Write("Data", {});
  beside.Write("DATA", {});
  EXPECT_EQ(DataFolderIn(platform::NativeFileSystem(), beside.FolderPath()), std::nullopt);
  EXPECT_EQ(DataFolderIn(platform::NativeFileSystem(), beside.PathTo("missing") + "/"),
            std::nullopt);
  // The files "Data" and "DATA" are still there, yet this is the only folder of that name, so it
  // is taken in its own spelling.
  std::filesystem::create_directory(beside.path() / "dATa");
  EXPECT_EQ(DataFolderIn(platform::NativeFileSystem(), beside.FolderPath()),
            beside.FolderPath() + "dATa/");
}

TEST(RunCommandPosix, ADataFolderThatMayNotBeListedSaysSo) {
  TempFolder beside;
  // The child, as another user, must be able to list this folder to find "Data" in it; otherwise
  // the test would end at the line about the missing folder.
  std::filesystem::permissions(beside.path(), std::filesystem::perms::all);
  std::filesystem::create_directory(beside.path() / "Data");
  beside.Write("Data/00001-010120-120000.zrec", testing::MakeFile({Kind::Damaged}));
  // Without the read right the folder cannot be listed, though it is still seen to be a folder.
  // The owner's bit serves a run as an ordinary user, the others' bit a run as root, whose child
  // is not the owner.
  std::filesystem::permissions(beside.path() / "Data", std::filesystem::perms::owner_exec |
                                                           std::filesystem::perms::others_exec);
  const std::string folder = beside.FolderPath();
  // The body answers with a bool because a failed EXPECT would be recorded only in the child's
  // memory and lost with it.
  const testing::ChildOutcome outcome = testing::RunWithoutRootRights([&folder] {
    MemoryReportLines lines;
    const CommandOutcome command = RunCommand(platform::NativeFileSystem(), folder, lines, true);
    return lines.lines() == std::vector<std::string>{std::string(kDataFolderUnreadable)} &&
           command.data_folder && !command.scan.found &&
           command.scan.read == FolderRead::Unreadable;
  });
  // The rights are given back before the skip below can leave the test.
  std::filesystem::permissions(beside.path() / "Data", std::filesystem::perms::owner_all);
  if (outcome == testing::ChildOutcome::Skipped) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(outcome, testing::ChildOutcome::Passed);
}

TEST(RunCommandPosix, ADataFolderThatIsALinkIsScanned) {
  // The user guide suggests a link named Data to the folder on the stick; only links named like
  // data files inside it are refused.
  TempFolder beside, stick;
  std::string path =
      stick.Write("00001-010120-120000.zrec", testing::MakeFile({testing::Kind::Damaged}));
  std::filesystem::create_directory_symlink(stick.path(), beside.path() / "Data");
  MemoryReportLines lines;
  RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, false);
  EXPECT_EQ(lines.lines(), std::vector<std::string>{"00001-010120-120000.zrec" +
                                                    std::string(kEllipsis) + " 1 ошибка"});
  // Read by its path on the stick, not through the link, which shows that the repair reached the
  // real file.
  EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile({testing::Kind::Damaged}));
}

}  // namespace
}  // namespace zrecfix
