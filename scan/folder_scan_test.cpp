/*
 * Runs ProcessFolder over temporary folders filled with generated records and compares the report
 * lines, the tallies and the bytes left on disk with what is expected. Simple cases go through
 * ScanOf, which keeps the found flag and the lines; tests of tallies, faults or the report itself
 * call ProcessFolder directly, some with a FaultyFileSystem in front of the real files. A
 * correcting scan changes the files it reads, so tests that scan one folder more than once depend
 * on the order of the scans. Where several data files are listed, the lines are sorted before
 * comparing, so that no listing order is assumed.
 */
#include "scan/folder_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "scan/report_texts.h"
#include "testing/faulty_file_system.h"
#include "testing/recorded_lines.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::TempFolder;

const std::string kEll(kEllipsis);

// Puts the damaged records first, then one Good and one Unmatched record. The Unmatched one must
// not count as an error: FileWithDamaged(0) is expected to read "ok", and FileWithDamaged(2) to
// give 2.
Bytes FileWithDamaged(std::size_t damaged) {
  std::vector<Kind> kinds(damaged, Kind::Damaged);
  kinds.push_back(Kind::Good);
  kinds.push_back(Kind::Unmatched);
  return MakeFile(kinds);
}

struct Scan {
  bool found;
  std::vector<std::string> lines;
};

Scan ScanOf(const std::string& folder, bool check_only) {
  MemoryReportLines lines;
  bool found = ProcessFolder(folder, lines, check_only).found;
  return {found, lines.lines()};
}

// Takes its argument by value, so the caller's lines keep the order in which the scan wrote them.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(ProcessFolder, FoldersWithoutDataFilesFindNothingAndWriteNothing) {
  // The second set has names of the wrong form: another extension, or four digits in front instead
  // of five. The third set keeps the form and is refused for its values 00000, 320120 and 246000.
  const std::vector<std::vector<std::string>> folders = {
      {},
      {"readme.txt", "00001-010120-120000.txt", "0001-010120-120000.zrec"},
      {"00000-010120-120000.zrec", "00001-320120-120000.zrec", "00001-010120-246000.zrec"},
  };
  for (const auto& names : folders) {
    TempFolder folder;
    // Each file holds one damaged record, so a name wrongly accepted would show up as a line with
    // an error count.
    for (const std::string& name : names) folder.Write(name, FileWithDamaged(1));
    for (bool check_only : {true, false}) {
      Scan scan = ScanOf(folder.FolderPath(), check_only);
      EXPECT_FALSE(scan.found);
      EXPECT_TRUE(scan.lines.empty());
    }
  }
}

TEST(ProcessFolder, AMissingFolderFindsNothing) {
  TempFolder folder;
  // The separator is added by hand because ProcessFolder is given folder paths that end in one,
  // and PathTo is passed only the bare name.
  Scan scan = ScanOf(folder.PathTo("missing") + platform::PathSeparator(), true);
  EXPECT_FALSE(scan.found);
  EXPECT_TRUE(scan.lines.empty());
}

TEST(ProcessFolder, EachCountGetsItsPluralForm) {
  // Russian picks the form by the last digits: 1, 21 and 1001 take the singular, 2, 22 and 104 the
  // second form, 5 the third. Numbers ending in 11 to 14 are the exception and take the third form
  // too, which is why 11, 111 and 112 are here. The counts begin with a space after the ellipsis,
  // while "ok" follows it directly.
  const std::pair<std::size_t, const char*> counts[] = {
      {0, "ok"},
      {1, " 1 ошибка"},
      {2, " 2 ошибки"},
      {5, " 5 ошибок"},
      {11, " 11 ошибок"},
      {21, " 21 ошибка"},
      {22, " 22 ошибки"},
      {104, " 104 ошибки"},
      {111, " 111 ошибок"},
      {112, " 112 ошибок"},
      {1001, " 1001 ошибка"},
  };
  for (auto [damaged, outcome] : counts) {
    TempFolder folder;
    const std::string name = "00001-010120-120000.zrec";
    folder.Write(name, FileWithDamaged(damaged));
    Scan scan = ScanOf(folder.FolderPath(), true);
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.lines, std::vector<std::string>{name + kEll + outcome}) << damaged;
  }
}

TEST(ProcessFolder, CorrectRepairsEveryDataFileAndOnlyThose) {
  TempFolder folder;
  const Bytes damaged = FileWithDamaged(3);
  folder.Write("00001-010120-120000.zrec", damaged);
  // The extension is matched without regard to case, so this file is checked and repaired like the
  // first.
  folder.Write("00002-010120-120000.ZREC", damaged);
  folder.Write("00000-010120-120000.zrec", damaged);  // fails the name test
  folder.Write("notes.zrec", damaged);

  Scan check = ScanOf(folder.FolderPath(), true);
  EXPECT_TRUE(check.found);
  EXPECT_EQ(Sorted(check.lines),
            (std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " 3 ошибки",
                                      "00002-010120-120000.ZREC" + kEll + " 3 ошибки"}));
  // A check must leave the file byte for byte as it was, although it found 3 errors in it.
  EXPECT_EQ(ReadAll(folder.PathTo("00001-010120-120000.zrec")), damaged);

  Scan correct = ScanOf(folder.FolderPath(), false);
  // Correcting reports the errors it repaired with the same lines a check gives for them, so both
  // modes read alike.
  EXPECT_EQ(Sorted(correct.lines), Sorted(check.lines));
  // Only a fresh scan shows that the repairs reached the files; the line of the correcting scan
  // alone would not prove it.
  Scan again = ScanOf(folder.FolderPath(), true);
  EXPECT_EQ(Sorted(again.lines),
            (std::vector<std::string>{"00001-010120-120000.zrec" + kEll + "ok",
                                      "00002-010120-120000.ZREC" + kEll + "ok"}));
  // The files refused by name still hold their damage after a correcting scan over the same
  // folder.
  EXPECT_EQ(ReadAll(folder.PathTo("00000-010120-120000.zrec")), damaged);
  EXPECT_EQ(ReadAll(folder.PathTo("notes.zrec")), damaged);
}

TEST(ProcessFolder, TalliesTheDataFilesByOutcome) {
  TempFolder folder;
  folder.Write("00001-010120-120000.zrec", FileWithDamaged(0));
  folder.Write("00002-010120-120000.zrec", FileWithDamaged(2));
  folder.Write("00003-010120-120000.zrec", FileWithDamaged(1));
  folder.Write("00000-010120-120000.zrec", FileWithDamaged(1));  // no data file: not counted
  // A folder under a data file's name cannot be processed as a file, and it supplies the one
  // failed entry in the tally.
  std::filesystem::create_directory(folder.path() / "00004-010120-120000.zrec");
  // The check has to run first. It leaves the damage in place, so the correcting pass still
  // tallies two damaged files; in the reverse order the check would find none.
  for (bool check_only : {true, false}) {
    MemoryReportLines lines;
    const FolderScan scan = ProcessFolder(folder.FolderPath(), lines, check_only);
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.read, FolderRead::Whole);
    EXPECT_EQ(scan.files.ok, 1);
    EXPECT_EQ(scan.files.damaged, 2);
    EXPECT_EQ(scan.files.failed, 1);
  }
  MemoryReportLines lines;
  const FolderScan after = ProcessFolder(folder.FolderPath(), lines, true);
  // The file that was ok from the start plus the two repaired ones make 3. The subfolder still
  // fails and is not among them.
  EXPECT_EQ(after.files.ok, 3) << "the repairs were kept";
  EXPECT_EQ(after.files.damaged, 0);
}

// Behind a cache that no read-back passes, each file's line keeps its count and the scan counts
// the files whose repairs were written there: not those with nothing to write, not a check, not
// a write that failed (its line says so), not where the read-back reaches the device.
TEST(ProcessFolder, CountsTheFilesWhoseRepairsWereReadBackThroughACache) {
  struct Case {
    const char* name;
    bool check_only, cache_in_front, drop_writes;
    std::vector<std::string> lines;
    // The expected number of files, not of records: in the first case files with 2 and 1 repairs
    // give 2, and the undamaged third file adds nothing.
    int unconfirmed;
  } const cases[] = {
      {"correct behind a cache", false, true, false, {" 2 ошибки", " 1 ошибка", "ok"}, 2},
      {"check behind a cache", true, true, false, {" 2 ошибки", " 1 ошибка", "ok"}, 0},
      {"correct, nothing in front", false, false, false, {" 2 ошибки", " 1 ошибка", "ok"}, 0},
      {"correct behind a cache, writes lost",
       false,
       true,
       true,
       {" Ошибка записи", " Ошибка записи", "ok"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new folder, since a correcting case would leave repaired files to the next
    // one.
    TempFolder folder;
    folder.Write("00001-010120-120000.zrec", FileWithDamaged(2));
    folder.Write("00002-010120-120000.zrec", FileWithDamaged(1));
    folder.Write("00003-010120-120000.zrec", FileWithDamaged(0));
    testing::Faults faults;
    faults.cache_in_front = c.cache_in_front;
    faults.drop_writes = c.drop_writes;
    testing::FaultyFileSystem file_system(faults);
    MemoryReportLines lines;
    const FolderScan scan = ProcessFolder(file_system, folder.FolderPath(), lines, c.check_only);
    EXPECT_EQ(scan.unconfirmed, c.unconfirmed);
    // The expected outcomes stand in the order of the files 00001, 00002 and 00003, and each is
    // joined here to its file's name.
    EXPECT_EQ(Sorted(lines.lines()), Sorted({"00001-010120-120000.zrec" + kEll + c.lines[0],
                                             "00002-010120-120000.zrec" + kEll + c.lines[1],
                                             "00003-010120-120000.zrec" + kEll + c.lines[2]}));
  }
}

TEST(ProcessFolder, ASubfolderNamedLikeADataFileIsNoAccessButFound) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "00001-010120-120000.zrec");
  Scan scan = ScanOf(folder.FolderPath(), false);
  // The name alone decides whether a data file was found; that it could not be opened shows only
  // in its line.
  EXPECT_TRUE(scan.found);
  EXPECT_EQ(scan.lines,
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " Нет доступа"});
}

TEST(ProcessFolder, AReadOrWriteErrorAfterRepairsShowsOnlyTheErrorText) {
  testing::Faults read_fault, write_fault;
  // Record 200 lies after the damaged records 0 and 1 and before 600 and 601, so the read fails
  // when errors have already been met. Their count must not appear beside the error text.
  read_fault.fail_read_at_record = 200;
  // The first write, with records 0 and 1, goes through and the second, with 600 and 601, fails.
  // One part is then repaired on disk, yet the line names only the error.
  write_fault.fail_write_number = 2;
  const std::pair<testing::Faults, const char*> cases[] = {{read_fault, " Ошибка чтения"},
                                                           {write_fault, " Ошибка записи"}};
  for (const auto& [faults, outcome] : cases) {
    TempFolder folder;
    // Repairs in two pages of the file with a clean page between, so they go out in two writes.
    std::vector<Kind> kinds(900, Kind::Good);
    for (std::size_t i : {0u, 1u, 600u, 601u}) kinds[i] = Kind::Damaged;
    folder.Write("00001-010120-120000.zrec", MakeFile(kinds));
    testing::FaultyFileSystem file_system(faults);
    MemoryReportLines lines;
    EXPECT_TRUE(ProcessFolder(file_system, folder.FolderPath(), lines, false).found);
    EXPECT_EQ(lines.lines(), std::vector<std::string>{"00001-010120-120000.zrec" + kEll + outcome});
  }
}

TEST(ProcessFolder, AppendsAfterLinesAlreadyThereAndCompletesItsOwn) {
  TempFolder folder;
  folder.Write("00001-010120-120000.zrec", FileWithDamaged(0));
  MemoryReportLines lines;
  // With a line already in the report, the scan's own line has index 1. Completing index 0 instead
  // would overwrite the earlier line.
  lines.Append("earlier line");
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, true).found);
  EXPECT_EQ(lines.lines(),
            (std::vector<std::string>{"earlier line", "00001-010120-120000.zrec" + kEll + "ok"}));
}

TEST(ProcessFolder, ShowsTheNameAndEllipsisWhileTheFileIsWorkedOn) {
  TempFolder folder;
  folder.Write("00001-010120-120000.zrec", FileWithDamaged(2));
  folder.Write("00002-010120-120000.zrec", FileWithDamaged(0));
  testing::RecordedLines lines;  // to see each line appear before its file is done
  ProcessFolder(folder.FolderPath(), lines, true);
  // The lines as first appended carry no outcome yet; it is put in later by replacing the line.
  EXPECT_EQ(Sorted(lines.appended), (std::vector<std::string>{"00001-010120-120000.zrec" + kEll,
                                                              "00002-010120-120000.zrec" + kEll}));
  // Still two lines at the end: the outcomes completed the existing lines and added none.
  EXPECT_EQ(lines.lines().size(), 2u);
}

TEST(ProcessFolder, WorksInAFolderWhosePathIsNotAscii) {
  TempFolder folder;
  const std::string data = "Данные";
  // The name goes through PathOf because std::filesystem::path reads a plain std::string in the
  // platform's narrow encoding, which need not be able to hold Cyrillic text.
  std::filesystem::create_directory(folder.path() / testing::PathOf(data));
  const std::string path = folder.PathTo(data) + platform::PathSeparator();
  testing::WriteAll(path + "00001-010120-120000.zrec", FileWithDamaged(1));
  Scan scan = ScanOf(path, false);
  EXPECT_EQ(scan.lines, std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " 1 ошибка"});
  // The second scan, a check by the same path, shows that the repair was written to the file
  // inside this folder.
  EXPECT_EQ(ScanOf(path, true).lines,
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + "ok"});
}

}  // namespace
}  // namespace zrecfix
