// What a Data folder on a removable stick can hold: odd names, and files that change under the
// scan. Nothing may hang, crash, write outside the damaged check bytes, or report a repair that
// did not happen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

const std::string kEll(kEllipsis);
const char* const kName = "00001-010120-120000.zrec";

std::vector<std::string> CorrectScan(platform::FileSystem& file_system, const TempFolder& folder) {
  MemoryReportLines lines;
  ProcessFolder(file_system, folder.FolderPath(), lines, false);
  return lines.lines();
}

TEST(HostileFolder, OnlyNamesThatPassTheTestGetALine) {
  TempFolder folder;
  const char* const passing[] = {" 0001-010120-120000.zrec", "+0001-010120-120000.zrec",
                                 "00001-1 1 20-120000.zrec", "00001-0101-1-120000.zrec"};
  const char* const failing[] = {
      "0001-010120-120000.zrec",        "000001-010120-120000.zrec",
      "0001 -010120-120000.zrec",       "-0001-010120-120000.zrec",
      "0000\xd0\x91-10120-120000.zrec", "00001-010120-1200\xc3\xa9.zrec"};
  for (const char* name : passing) folder.Write(name, MakeFile({Kind::Damaged}));
  for (const char* name : failing) folder.Write(name, MakeFile({Kind::Damaged}));
  MemoryReportLines lines;
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, false).found);
  std::vector<std::string> got = lines.lines(), want;
  for (const char* name : passing) want.push_back(name + kEll + " 1 ошибка");
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  for (const char* name : failing) {
    EXPECT_EQ(ReadAll(folder.PathTo(name)), MakeFile({Kind::Damaged})) << name;
  }
}

TEST(HostileFolder, AFileRemovedBeforeItsOpenIsNoAccess) {
  TempFolder folder;
  folder.Write(kName, MakeFile({Kind::Damaged}));
  testing::Faults changes;
  changes.before_open = [](const std::string& path) {
    std::filesystem::remove(testing::PathOf(path));
  };
  testing::FaultyFileSystem file_system(changes);
  EXPECT_EQ(CorrectScan(file_system, folder),
            std::vector<std::string>{kName + kEll + " Нет доступа"});
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kName));  // not made again
}

TEST(HostileFolder, AFileReplacedOrTruncatedBeforeItsOpenIsTakenAsItIsThen) {
  const std::vector<Kind> replacement = {Kind::Damaged, Kind::Damaged, Kind::Damaged, Kind::Good};
  const std::pair<std::vector<Kind>, const char*> cases[] = {
      {replacement, " 3 ошибки"},
      {{Kind::Damaged}, " 1 ошибка"},
  };
  for (const auto& [now, outcome] : cases) {
    TempFolder folder;
    std::string path = folder.Write(kName, MakeFile({Kind::Damaged, Kind::Good, Kind::Damaged}));
    testing::Faults changes;
    changes.before_open = [&now](const std::string& opened) {
      testing::WriteAll(opened, MakeFile(now));
    };
    testing::FaultyFileSystem file_system(changes);
    EXPECT_EQ(CorrectScan(file_system, folder), std::vector<std::string>{kName + kEll + outcome});
    EXPECT_EQ(ReadAll(path), RepairedFile(now));
  }
}

// A check meets the cut as a short read; a repair meets it first, at the size asked before its
// write, and writes nothing.
TEST(HostileFolder, AFileTruncatedDuringThePassIsAReadErrorOrBeforeARepairAWriteError) {
  TempFolder folder;
  const std::vector<Kind> kinds = {Kind::Damaged, Kind::Good, Kind::Damaged, Kind::Damaged};
  std::string path = folder.Write(kName, MakeFile(kinds));
  testing::Faults changes;
  changes.after_size = [](const std::string& opened) {
    std::error_code ignored;  // Windows refuses to cut a file it holds open; that is fine too
    std::filesystem::resize_file(testing::PathOf(opened), 2 * 16 + 7, ignored);
  };
  testing::FaultyFileSystem checking(changes);
  MemoryReportLines check_lines;
  ProcessFolder(checking, folder.FolderPath(), check_lines, true);
  folder.Write(kName, MakeFile(kinds));
  testing::FaultyFileSystem file_system(changes);
  std::vector<std::string> lines = CorrectScan(file_system, folder);
  ASSERT_EQ(lines.size(), 1u);
  const Bytes on_disk = ReadAll(path);
  if (on_disk.size() == 2 * 16 + 7) {
    EXPECT_EQ(check_lines.lines(), std::vector<std::string>{kName + kEll + " Ошибка чтения"});
    EXPECT_EQ(lines[0], kName + kEll + " Ошибка записи");
    const Bytes original = MakeFile(kinds);
    EXPECT_EQ(on_disk, Bytes(original.begin(), original.begin() + 2 * 16 + 7));
  } else {
    EXPECT_EQ(lines[0], kName + kEll + " 3 ошибки");
    EXPECT_EQ(on_disk, RepairedFile(kinds));
  }
}

// A check counts the records there were at the open; a repair meets the growth at the size asked
// before its write, writes nothing and says so.
TEST(HostileFolder, AFileGrowingDuringThePassIsCheckedUpToItsSizeAtTheOpenAndNotRepaired) {
  TempFolder folder;
  const std::vector<Kind> kinds = {Kind::Damaged, Kind::Good};
  std::string path = folder.Write(kName, MakeFile(kinds));
  const Bytes grown = MakeFile({Kind::Damaged, Kind::Good, Kind::Damaged, Kind::Damaged});
  testing::Faults changes;
  changes.after_size = [&grown](const std::string& opened) {
    // Another writer may be kept out while the pass holds the file; append where allowed.
    std::ofstream out(testing::PathOf(opened), std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(grown.data()) + 32, 32);
  };
  testing::FaultyFileSystem checking(changes);
  MemoryReportLines check_lines;
  ProcessFolder(checking, folder.FolderPath(), check_lines, true);
  EXPECT_EQ(check_lines.lines(), std::vector<std::string>{kName + kEll + " 1 ошибка"});
  folder.Write(kName, MakeFile(kinds));
  testing::FaultyFileSystem file_system(changes);
  std::vector<std::string> lines = CorrectScan(file_system, folder);
  const Bytes on_disk = ReadAll(path);
  if (on_disk.size() > 32) {
    EXPECT_EQ(lines, std::vector<std::string>{kName + kEll + " Ошибка записи"});
    Bytes expected = MakeFile(kinds);
    expected.insert(expected.end(), grown.begin() + 32, grown.end());
    EXPECT_EQ(on_disk, expected);  // nothing written: the appended records untouched
  } else {
    EXPECT_EQ(lines, std::vector<std::string>{kName + kEll + " 1 ошибка"});
    EXPECT_EQ(on_disk, RepairedFile(kinds));
  }
}

}  // namespace
}  // namespace zrecfix
