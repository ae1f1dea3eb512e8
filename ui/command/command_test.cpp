/*
 * Checks what a command leaves behind in its report lines, its CommandOutcome and the bytes of the
 * data files. Most tests lay out a real temporary folder and run the command over it, comparing
 * files with what MakeFile and RepairedFile build from the same list of record kinds. The closing
 * lines for a window are tested mostly on scans filled in by hand, and failing listings come from
 * a FaultyFileSystem.
 */
#include "ui/command/command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scan/report_texts.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/command/windows_data_folder_rules.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

const char kSep = platform::PathSeparator();
// Held as a std::string so that it can be joined to file names with +.
const std::string kEll(kEllipsis);

// A scan's outcome and the report, holding "A" before, that `end` leaves after it.
struct EndCase {
  const char* name;
  FolderScan scan;
  std::vector<std::string> report;
};

// Takes the function under test as a pointer, so that SayStopInReport and EndWindowReport share
// one loop. The line "A" stands for the files' lines: it must stay first, which shows that `end`
// appends and does not clear.
void ExpectEachReportEndedAs(void (*end)(const CommandOutcome&, ReportLines&),
                             const std::vector<EndCase>& cases) {
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReportLines lines;
    lines.Append("A");
    end(CommandOutcome{true, c.scan}, lines);
    EXPECT_EQ(lines.lines(), c.report);
  }
}

std::vector<std::string> ReportOf(const TempFolder& beside, bool check_only) {
  MemoryReportLines lines;
  // No expected report contains this line, so every test that goes through here also checks that
  // RunCommand clears the lines first.
  lines.Append("left from an earlier command");
  RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, check_only);
  return lines.lines();
}

TEST(RunCommand, WithoutADataFolderSaysSo) {
  TempFolder beside;
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{std::string(kNoDataFolder)});
  beside.Write("Data", MakeFile({Kind::Damaged}));  // a file is no folder
  // The second run is a correcting one on purpose: the file named "Data" holds a damaged record
  // that a repair would change, and its bytes must stay as they were.
  EXPECT_EQ(ReportOf(beside, false), std::vector<std::string>{std::string(kNoDataFolder)});
  EXPECT_EQ(ReadAll(beside.PathTo("Data")), MakeFile({Kind::Damaged}));
}

TEST(RunCommand, AnEmptyDataFolderHasNoDataFiles) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  // The mode plays no part in this line, so both must give the same report.
  for (bool check_only : {true, false}) {
    EXPECT_EQ(ReportOf(beside, check_only), std::vector<std::string>{std::string(kNoDataFiles)});
  }
}

TEST(RunCommand, ChecksThenCorrectsTheDataFolder) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  // Two of the four records are damaged, so the count is 2; the unmatched one is not counted as an
  // error.
  const std::vector<Kind> kinds = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged};
  const std::string name = "00001-010120-120000.zrec";
  const std::string file = beside.PathTo("Data") + kSep + name;
  testing::WriteAll(file, MakeFile(kinds));

  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{name + kEll + " 2 ошибки"});
  // A check must not write: the bytes are still the damaged ones, though the report counts the
  // errors.
  EXPECT_EQ(ReadAll(file), MakeFile(kinds));
  // Correcting reports the errors it met, so its line equals the check's; only the file and the
  // next check, which says ok, show the repair.
  EXPECT_EQ(ReportOf(beside, false), std::vector<std::string>{name + kEll + " 2 ошибки"});
  EXPECT_EQ(ReadAll(file), RepairedFile(kinds));
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{name + kEll + "ok"});
}

TEST(RunCommand, TellsWhetherTheFolderWasThereAndWhatItHeld) {
  TempFolder beside;
  MemoryReportLines lines;
  CommandOutcome missing =
      RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, true);
  // The outcome must tell a missing folder apart from one without data files, since `found` is
  // false in both.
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
  // The second command must look for the folder afresh; a result kept from the first would still
  // say that there is none.
  EXPECT_EQ(ReportOf(beside, true), std::vector<std::string>{std::string(kNoDataFiles)});
}

TEST(RunCommand, TakesTheDataFolderInAnotherLetterCase) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "data");
  testing::WriteAll(beside.PathTo("data") + kSep + "00001-010120-120000.zrec",
                    MakeFile({Kind::Good}));
  // The line holds the file's name without its folder, so the same text is right whether or not
  // the file system tells letter cases apart.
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
  // The answer is the same at every call, so the scan meets the stop the first time it asks.
  bool StopWanted() override { return true; }
  // Public, so that a test can read the collected lines, as in `stopped.lines.lines()`.
  MemoryReportLines lines;
};

TEST(RunCommand, StoppedBeforeItsFirstFileClaimsNoneIsThere) {
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  beside.Write("Data/00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  StoppedLines lines;
  const CommandOutcome outcome =
      RunCommand(platform::NativeFileSystem(), beside.FolderPath(), lines, false);
  // The report stays empty: ScanDataFolder leaves out kNoDataFiles after a stop, because here a
  // data file exists that the scan did not reach.
  EXPECT_EQ(lines.lines.lines(), std::vector<std::string>{});
  EXPECT_TRUE(outcome.scan.stopped);
  // The command was a correcting one, so unchanged bytes show that the stop came before any
  // repair.
  EXPECT_EQ(ReadAll(beside.PathTo("Data/00001-010120-120000.zrec")), MakeFile({Kind::Damaged}));
}

TEST(SayStopInReport, AStoppedCommandEndsItsReportWithTheStopAndAWholeOneDoesNot) {
  // Stopped before its first file: a report that would otherwise be empty.
  TempFolder beside;
  std::filesystem::create_directory(beside.path() / "Data");
  beside.Write("Data/00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  beside.Write("Data/00002-010120-120000.zrec", MakeFile({Kind::Good}));
  StoppedLines stopped;
  // RunCommand is an argument and so finishes first, clearing and filling `stopped`; only then is
  // the stop's line appended to the same object. Neither of the two files was reached, hence the 2
  // at its end.
  SayStopInReport(RunCommand(platform::NativeFileSystem(), beside.FolderPath(), stopped, true),
                  stopped);
  EXPECT_EQ(
      stopped.lines.lines(),
      std::vector<std::string>{"остановлено, запустите команду ещё раз; не проверено файлов: 2"});

  // Three scans that differ only in how they ended. A stop inside a file gives the general wording
  // without a number, while a stop between files names the count left, here 3.
  FolderScan whole, in_file, between;
  whole.found = in_file.found = between.found = true;
  in_file.stopped = in_file.stopped_in_file = true;
  between.stopped = true;
  between.not_reached = 3;
  ExpectEachReportEndedAs(
      SayStopInReport,
      {
          {"not stopped", whole, {"A"}},
          {"stopped inside a file",
           in_file,
           {"A", "остановлено, запустите команду ещё раз; проверены не все файлы"}},
          {"stopped between files",
           between,
           {"A", "остановлено, запустите команду ещё раз; не проверено файлов: 3"}},
      });
}

TEST(EndWindowReport, SaysOnceAfterTheFilesThatRepairsWereNotReadFromTheDeviceThenTheStop) {
  FolderScan whole, unconfirmed, stopped;
  whole.found = unconfirmed.found = stopped.found = true;
  // The number of unconfirmed files is 3, yet one line is expected: any count above 0 appends the
  // text once.
  unconfirmed.unconfirmed = stopped.unconfirmed = 3;
  stopped.stopped = stopped.stopped_in_file = true;
  const std::string said(kRepairsUnconfirmed);
  // The last row fixes the order: first the line about the read-back, then the stop's, which must
  // end the report.
  ExpectEachReportEndedAs(EndWindowReport,
                          {
                              {"every read-back reached the device", whole, {"A"}},
                              {"three files' did not", unconfirmed, {"A", said}},
                              {"and a stop", stopped, {"A", said, StoppedText(true, 0)}},
                          });
}

TEST(ScanDataFolder, AListingThatFailsSaysSoAfterWhatItSaw) {
  const std::string first = "00001-010120-120000.zrec", second = "00002-010120-120000.zrec";
  const std::string cut_off(kDataFolderCutOff), unreadable(kDataFolderUnreadable);
  // One way for a listing to go and the report it must leave. In `report`, "A" stands for the line
  // of the file listed first and "B" for the other file's; any other text is expected as it is.
  struct ListingCase {
    const char* name;
    bool start_fails;
    std::optional<int> failing_step;
    std::vector<std::string> report;
    FolderRead read;
  };
  // The names come in byte order on POSIX, in the file system's on Windows: the first one is
  // read from the listing itself.
  const ListingCase cases[] = {
      {"read to its end", false, std::nullopt, {"A", "B"}, FolderRead::Whole},
      {"fails after the first entry", false, 2, {"A", cut_off}, FolderRead::CutOff},
      {"fails at the first step", false, 1, {cut_off}, FolderRead::CutOff},
      {"cannot start", true, std::nullopt, {unreadable}, FolderRead::Unreadable},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    data.Write(first, MakeFile({Kind::Damaged}));
    data.Write(second, MakeFile({Kind::Good}));
    // The order of the two files depends on the file system, so the test asks an unfaulted listing
    // of the same folder which one comes first.
    std::string first_listed;
    auto listing = platform::NativeFileSystem().ListFolder(data.FolderPath(), "*.zrec").listing;
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->Next(first_listed), platform::ListStep::Entry);
    testing::Faults faults;
    if (c.start_fails) faults.fail_call_number = 1;
    // Steps count from 1: a failure at step 2 lets one entry through, so the report is that file's
    // line and then the cut-off line; at step 1 no file is seen.
    faults.fail_list_step_number = c.failing_step;
    testing::FaultyFileSystem file_system(faults);
    MemoryReportLines lines;
    const CommandOutcome outcome = ScanDataFolder(file_system, data.FolderPath(), lines, true);
    std::vector<std::string> expected;
    for (const std::string& line : c.report) {
      // Turns the letters into names. Should 00002 be listed first, "A" becomes 00002 and "B"
      // becomes 00001.
      const std::string& other = first_listed == first ? second : first;
      const std::string& name = line == "A" ? first_listed : other;
      if (line != "A" && line != "B") {
        expected.push_back(line);
      } else {
        // The ending follows the file and not its place in the list: only `first` was written with
        // a damaged record.
        expected.push_back(name + kEll + (name == first ? " 1 ошибка" : "ok"));
      }
    }
    EXPECT_EQ(lines.lines(), expected);
    // True in every row, even where the listing cannot start, because ScanDataFolder sees that the
    // folder exists before it tries to list it.
    EXPECT_TRUE(outcome.data_folder);
    EXPECT_EQ(outcome.scan.read, c.read);
    // A cut-off report with two lines has a file's line before the closing one, so a data file was
    // found; with one line it has only the closing one, so none was.
    EXPECT_EQ(outcome.scan.found, c.report.size() > 1 || c.read == FolderRead::Whole);
  }
}

TEST(DataFolderPath, IsTheDataFolderBesideTheExecutable) {
  TempFolder beside;
  // No such folder has been created here: the path is given all the same, and it is ScanDataFolder
  // that reports the folder missing.
  EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), beside.FolderPath()),
            beside.FolderPath() + "Data" + kSep);
  // An executable in a root folder: the root's Data folder.
  EXPECT_EQ(DataFolderPath(platform::NativeFileSystem(), std::string(1, kSep)),
            std::string(1, kSep) + "Data" + kSep);
}

}  // namespace
}  // namespace zrecfix
