// The scan where POSIX decides the details: the listing's order and missing rights.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_posix.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::TempFolder;

const std::string kEll(kEllipsis);

// The files are written out of order, so the expected order has to come from the scan itself.
// Upper case sorts before lower case in bytes, which puts 00002-010120-120000.ZREC ahead of its
// .zrec twin. The names with 320120 and 00000 hold the same damage as the rest but leave no line.
TEST(ProcessFolderPosix, LinesFollowTheNamesInByteOrderAndSkipFailingNames) {
  TempFolder folder;
  const auto damaged = MakeFile({Kind::Damaged, Kind::Good});
  for (const char* name :
       {"00003-010120-120000.zrec", "00001-010120-120000.zrec", "00002-320120-120000.zrec",
        "00002-010120-120000.ZREC", "00002-010120-120000.zrec", "00000-010120-120000.zrec"}) {
    folder.Write(name, damaged);
  }
  MemoryReportLines lines;
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, true).found);
  EXPECT_EQ(lines.lines(),
            (std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " 1 ошибка",
                                      "00002-010120-120000.ZREC" + kEll + " 1 ошибка",
                                      "00002-010120-120000.zrec" + kEll + " 1 ошибка",
                                      "00003-010120-120000.zrec" + kEll + " 1 ошибка"}));
}

TEST(ProcessFolderPosix, AReadOnlyDataFileIsCheckedButNotCorrected) {
  TempFolder folder;
  // The scan below runs as another, ordinary user when the test is started by root, so the folder
  // has to be open to everyone. Otherwise the folder would refuse the scan, not the file's own
  // mode.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  const std::string name = "00001-010120-120000.zrec";
  std::string path = folder.Write(name, MakeFile({Kind::Damaged}));
  // Mode 0444 leaves reading to all and writing to none. Root ignores these bits, hence the run
  // without root rights.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string folder_path = folder.FolderPath();
  testing::ChildOutcome outcome = testing::RunWithoutRootRights([&] {
    MemoryReportLines check, correct;
    ProcessFolder(folder_path, check, true);
    // The same damaged file gives a count in the check above and only the error text here.
    ProcessFolder(folder_path, correct, false);
    return check.lines() == std::vector<std::string>{name + kEll + " 1 ошибка"} &&
           correct.lines() == std::vector<std::string>{name + kEll + " Нет доступа"};
  });
  // This has to come before the expectation, which would count a skipped run as a failure.
  if (outcome == testing::ChildOutcome::Skipped) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(outcome, testing::ChildOutcome::Passed);
}

TEST(ProcessFolderPosix, AnUnreadableFolderFindsNothing) {
  TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::filesystem::create_directory(folder.path() / "locked");
  const std::string locked = folder.PathTo("locked") + "/";
  // The file is written while the folder is still open. With a data file inside, finding nothing
  // can only come from the missing rights.
  testing::WriteAll(locked + "00001-010120-120000.zrec", MakeFile({Kind::Good}));
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  testing::ChildOutcome outcome = testing::RunWithoutRootRights([&] {
    MemoryReportLines lines;
    const FolderScan scan = ProcessFolder(locked, lines, true);
    // An empty folder also gives found as false and no lines; only the read field tells an
    // unreadable folder from it.
    return !scan.found && scan.read == FolderRead::Unreadable && lines.Count() == 0;
  });
  if (outcome == testing::ChildOutcome::Skipped) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(outcome, testing::ChildOutcome::Passed);
}

}  // namespace
}  // namespace zrecfix
