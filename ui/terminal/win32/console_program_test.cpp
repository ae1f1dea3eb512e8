// The console program as cmd and batch files start it: the same lines as the window over the
// same folders, in both modes, with the terminal mode's status; UTF-8 with CRLF when redirected,
// the same text on a console of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scan/report_texts.h"
#include "testing/damage_records.h"
#include "testing/records.h"
#include "ui/command/folder_texts.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/file_details.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/testing/console_child.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

std::vector<Kind> Kinds(std::size_t good, std::size_t damaged, std::size_t unmatched) {
  std::vector<Kind> kinds(good, Kind::Good);
  kinds.insert(kinds.end(), damaged, Kind::Damaged);
  kinds.insert(kinds.end(), unmatched, Kind::Unmatched);
  return kinds;
}

// The lines of a redirected run: each ends in CRLF, and nothing follows the last.
std::vector<std::string> CrlfLines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last line end: " << out.substr(start);
      break;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
  }
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  // Each copy of a folder is listed in the file system's own order; the lines must match.
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct FolderCase {
  const char* name;
  std::function<void(const ProgramFolder&)> arrange;
  DWORD check_status, correct_status;  // of the terminal mode
  bool has_data_folder;                // a Data folder to name on the command line
  const char* not_a_file = nullptr;    // an entry of Data whose reason standard error tells
};

void MixedFolder(const ProgramFolder& folder) {
  folder.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(3, 0, 0)));
  folder.WriteDataFile("00002-150224-235959.zrec", testing::MakeFile(Kinds(1, 3, 2)));
  folder.WriteDataFile("00003-290224-000000.ZREC", testing::MakeFile(Kinds(0, 21, 0)));
  folder.WriteDataFile("00004-320124-120000.zrec", testing::MakeFile(Kinds(0, 2, 0)));
  folder.WriteDataFile("notes.txt", testing::MakeFile(Kinds(0, 2, 0)));
  // A folder whose name passes the name test cannot be opened as a data file.
  std::filesystem::create_directory(folder.data() / "00005-010124-120000.zrec");
}

const std::vector<FolderCase>& FolderCases() {
  static const std::vector<FolderCase> cases = {
      {"no Data folder", [](const ProgramFolder&) {}, 8, 8, false},
      {"a file named Data", [](const ProgramFolder& f) { f.MakeFileNamedData(); }, 8, 8, false},
      {"an empty Data folder", [](const ProgramFolder& f) { f.MakeDataFolder(); }, 8, 8, true},
      {"only good files",
       [](const ProgramFolder& f) {
         f.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(4, 0, 1)));
       },
       0, 0, true},
      {"damage, a file that cannot be opened and names turned away", MixedFolder, 4 | 8, 1 | 8,
       true, "00005-010124-120000.zrec"},
      {"a data folder in small letters",
       [](const ProgramFolder& f) {
         std::filesystem::create_directory(f.folder() / "data");
         testing::WriteAll(testing::Utf8(f.folder() / "data" / "00007-010124-120000.zrec"),
                           testing::MakeFile(Kinds(1, 2, 0)));
       },
       4, 1, false},
  };
  return cases;
}

// The window's report after a click on each button in turn, on a folder laid by `arrange`.
std::vector<std::vector<std::string>> WindowReports(const FolderCase& c) {
  ProgramFolder folder;
  c.arrange(folder);
  DrivenProgram program(folder.program());
  std::vector<std::vector<std::string>> reports;
  for (HWND button : {program.check_button(), program.correct_button()}) {
    program.Click(button);
    reports.push_back(program.ReportLines());
  }
  return reports;
}

TEST(ConsoleProgram, GivesTheWindowsLinesAndTheTerminalStatusOverEachFolder) {
  for (const FolderCase& c : FolderCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::vector<std::string>> window = WindowReports(c);

    // Without a folder argument: Data beside the program, by the window's rule.
    ProgramFolder beside("Программа ёЖ");
    c.arrange(beside);
    const std::filesystem::path console = beside.CopyConsoleProgram();
    const ConsoleRun check = RunRedirected(console, {"--check"});
    EXPECT_EQ(check.status, c.check_status);
    EXPECT_EQ(Sorted(CrlfLines(check.out)), Sorted(window[0]));
    const ConsoleRun correct = RunRedirected(console, {"--correct"});
    EXPECT_EQ(correct.status, c.correct_status);
    EXPECT_EQ(Sorted(CrlfLines(correct.out)), Sorted(window[1]));
    // Standard error is no console: no summary, only why a file could not be opened.
    const std::string reason = c.not_a_file == nullptr
                                   ? std::string()
                                   : "zrecfix: " + testing::Utf8(beside.data() / c.not_a_file) +
                                         ": " + std::string(kReasonNotRegular) + "\r\n";
    EXPECT_EQ(check.err, reason);
    EXPECT_EQ(correct.err, reason);

    // The Data folder named, from another working folder.
    if (!c.has_data_folder) continue;
    ProgramFolder named;
    c.arrange(named);
    const std::filesystem::path elsewhere = named.CopyConsoleProgram();
    const std::string data = testing::Utf8(named.data());
    const ConsoleRun named_check = RunRedirected(elsewhere, {"--check", data});
    EXPECT_EQ(named_check.status, c.check_status);
    EXPECT_EQ(Sorted(CrlfLines(named_check.out)), Sorted(window[0]));
    const ConsoleRun named_correct = RunRedirected(elsewhere, {"--correct", data + "\\"});
    EXPECT_EQ(named_correct.status, c.correct_status);
    EXPECT_EQ(Sorted(CrlfLines(named_correct.out)), Sorted(window[1]));
  }
}

TEST(ConsoleProgram, TakesANamedFolderExactly) {
  ProgramFolder folder;
  folder.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(1, 1, 0)));
  const std::filesystem::path console = folder.CopyConsoleProgram();
  // A folder that is not there: not replaced by the Data folder beside the program.
  const std::string missing = testing::Utf8(folder.folder() / "nowhere");
  const ConsoleRun run = RunRedirected(console, {"--correct", missing});
  EXPECT_EQ(run.status, 8u);
  EXPECT_EQ(run.out, std::string(kNoDataFolder) + "\r\n");
  EXPECT_NE(run.err.find(std::string(kFolderNotFound) + missing), std::string::npos) << run.err;
  // A folder that holds Data: its Data folder.
  const ConsoleRun parent = RunRedirected(console, {"--check", testing::Utf8(folder.folder())});
  EXPECT_EQ(parent.status, 4u);
  EXPECT_EQ(parent.out,
            "00001-010124-120000.zrec" + std::string(kEllipsis) + OutcomeText(1) + "\r\n");
}

// cmd hands the line over as it was typed; the C runtime would read the backslash before the
// closing quote as a quote kept in the folder's name, and the arguments after it as part of it.
TEST(ConsoleProgram, TakesAQuotedFolderEndingInABackslashAsCmdWritesIt) {
  ProgramFolder folder;
  folder.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(1, 1, 0)));
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const std::wstring program = L"\"" + console.wstring() + L"\"";
  const std::wstring data = L"\"" + folder.data().wstring() + L"\\\"";
  const std::string line =
      "00001-010124-120000.zrec" + std::string(kEllipsis) + OutcomeText(1) + "\r\n";
  const ConsoleRun alone = RedirectedChild(console, program + L" --check " + data).Finish();
  EXPECT_EQ(alone.status, 4u) << alone.err;
  EXPECT_EQ(alone.out, line);
  const ConsoleRun verbose =
      RedirectedChild(console, program + L" --check " + data + L" -v").Finish();
  EXPECT_EQ(verbose.status, 4u) << verbose.err;
  EXPECT_EQ(verbose.out, line);
  EXPECT_NE(verbose.err.find(std::string(kSummaryFiles)), std::string::npos) << verbose.err;
  EXPECT_EQ(verbose.err.find(std::string(kFolderNotFound)), std::string::npos) << verbose.err;
}

TEST(ConsoleProgram, TakesARelativeFolderFromTheWorkingFolderAsTheSystemDoes) {
  ProgramFolder folder;
  folder.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(1, 1, 0)));
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const std::string line =
      "00001-010124-120000.zrec" + std::string(kEllipsis) + OutcomeText(1) + "\r\n";
  std::filesystem::create_directory(folder.folder() / "elsewhere");
  for (const char* argument : {"Data", ".", "./Data/", "..\\app\\Data", "elsewhere\\..\\Data"}) {
    SCOPED_TRACE(argument);
    const ConsoleRun run = RunRedirected(console, {"--check", argument}, folder.folder());
    EXPECT_EQ(run.status, 4u) << run.err;
    EXPECT_EQ(run.out, line);
  }
}

TEST(ConsoleProgram, ReachesAFolderPastTheOldPathLimitWithNamesInAnyLanguage) {
  ProgramFolder folder;
  const std::filesystem::path console = folder.CopyConsoleProgram();
  std::filesystem::path deep = folder.folder();
  while (deep.wstring().size() < MAX_PATH + 40) deep /= L"Папка данных № 7 — κόμβος";
  const std::filesystem::path data = deep / "Data";
  std::filesystem::create_directories(L"\\\\?\\" + data.wstring());
  const std::filesystem::path file = data / "00001-010124-120000.zrec";
  const std::vector<Kind> kinds = Kinds(2, 3, 0);
  testing::WriteAll(testing::Utf8(L"\\\\?\\" + file.wstring()), testing::MakeFile(kinds));

  const ConsoleRun run = RunRedirected(console, {"--correct", testing::Utf8(deep)});
  EXPECT_EQ(run.status, 1u) << run.err;
  EXPECT_EQ(run.out, "00001-010124-120000.zrec" + std::string(kEllipsis) + OutcomeText(3) + "\r\n");
  EXPECT_EQ(testing::ReadAll(testing::Utf8(L"\\\\?\\" + file.wstring())),
            testing::RepairedFile(kinds));
  // The same folder as a device path: past the limit too it names the drive, no network share.
  const ConsoleRun device = RunRedirected(console, {"--check", "\\\\.\\" + testing::Utf8(deep)});
  EXPECT_EQ(device.status, 0u) << device.err;
  EXPECT_EQ(device.out, "00001-010124-120000.zrec" + std::string(kEllipsis) + "ok\r\n");
  // The temporary folder's own removal takes no path this long: the deep part goes first.
  ::DeleteFileW((L"\\\\?\\" + file.wstring()).c_str());
  for (std::filesystem::path at = data; at != folder.folder(); at = at.parent_path()) {
    ::RemoveDirectoryW((L"\\\\?\\" + at.wstring()).c_str());
  }
}

TEST(ConsoleProgram, WritesTheSameTextOnAConsoleWhateverItsCodePage) {
  ProgramFolder folder;
  MixedFolder(folder);
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const ConsoleRun redirected = RunRedirected(console, {"--check"});

  OwnConsole own;
  ASSERT_TRUE(own.ok());
  // A code page that has no Cyrillic letters at all.
  ::SetConsoleOutputCP(437);
  const ConsoleRun shown = own.Run(console, {"--check"});
  EXPECT_EQ(shown.status, 4u | 8u);
  // The report's rows, then standard error's: why the entry could not be opened, and on a
  // console the summary.
  std::string expected;
  for (const std::string& row : CrlfLines(redirected.out)) expected += row + "\n";
  expected += "zrecfix: " + testing::Utf8(folder.data() / "00005-010124-120000.zrec") + ": " +
              std::string(kReasonNotRegular) + "\n";
  EXPECT_EQ(shown.out.substr(0, expected.size()), expected);
  EXPECT_NE(shown.out.find(std::string(kSummaryFiles), expected.size()), std::string::npos)
      << shown.out;
}

TEST(ConsoleProgram, ChecksEveryNamedFolderInTurnUnderAHeadingEach) {
  ProgramFolder folder;
  folder.WriteDataFile("00001-010124-120000.zrec", testing::MakeFile(Kinds(1, 2, 0)));
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const std::string data = testing::Utf8(folder.data());
  const std::string missing = testing::Utf8(folder.folder() / "nowhere");
  const ConsoleRun run = RunRedirected(console, {"--check", data, missing});
  EXPECT_EQ(run.status, 4u | 8u);
  EXPECT_EQ(run.out, "==> " + data + " <==\r\n00001-010124-120000.zrec" + std::string(kEllipsis) +
                         OutcomeText(2) + "\r\n\r\n==> " + missing + " <==\r\n" +
                         std::string(kNoDataFolder) + "\r\n");
  EXPECT_EQ(RunRedirected(console, {"--check", ""}).status, 16u);
}

TEST(ConsoleProgram, StopsAndSaysSoWhenItsOutputIsTakenNoMore) {
  ProgramFolder folder;
  for (int i = 1; i <= 3; ++i) {
    folder.WriteDataFile("0000" + std::to_string(i) + "-010124-120000.zrec",
                         testing::MakeFile(Kinds(1, 1, 0)));
  }
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const ConsoleRun run = RunIntoClosedPipe(console, {"--check"});
  EXPECT_TRUE(run.status & 8u) << run.status;
  EXPECT_NE(run.err.find(std::string(kOutputFailedNotice) + std::string(kOutputReaderGone)),
            std::string::npos)
      << run.err;
}

TEST(ConsoleProgram, VerboseTellsWhatTheRuleLeavesAloneAndSumsUpEachFolder) {
  ProgramFolder folder;
  testing::Bytes bytes = testing::MakeFile(Kinds(1, 1, 0));
  for (const testing::Bytes& record :
       {testing::FlippedBitRecord(2, 7, 3), testing::OtherDamageRecord(3)}) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  folder.WriteDataFile("00001-010124-120000.zrec", bytes);
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const ConsoleRun run = RunRedirected(console, {"--check", "-v"});
  EXPECT_EQ(run.status, 4u);
  EXPECT_EQ(run.out, "00001-010124-120000.zrec" + std::string(kEllipsis) + OutcomeText(1) +
                         "\r\n"
                         "    записей с другим повреждением контрольного байта (не исправляются): "
                         "2\r\n"
                         "      записей, которые объяснил бы один неверный бит: 1\r\n"
                         "        запись 2 (байт 32): байт 7, бит 3\r\n"
                         "      записей с иным повреждением: 1\r\n"
                         "        запись 3 (байт 48)\r\n"
                         "    байт после последней целой записи: 5\r\n");
  EXPECT_EQ(run.err.rfind(
                "zrecfix: " + testing::Utf8(folder.data()) + std::string(kSummaryFiles) + "1", 0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find(testing::Utf8(folder.data()) + std::string(kTotalsOtherDamage) + "2 ("),
            std::string::npos)
      << run.err;
}

TEST(ConsoleProgram, AsksForAModeAndAnswersHelpAndVersion) {
  ProgramFolder folder;
  const std::filesystem::path console = folder.CopyConsoleProgram();
  const ConsoleRun bare = RunRedirected(console, {});
  EXPECT_EQ(bare.status, 16u);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err.find("--check"), std::string::npos) << bare.err;
  const ConsoleRun version = RunRedirected(console, {"--version"});
  EXPECT_EQ(version.status, 0u);
  EXPECT_EQ(version.out, "zrecfixc " ZRECFIX_VERSION "\r\n");
  const ConsoleRun help = RunRedirected(console, {"--help"});
  EXPECT_EQ(help.status, 0u);
  EXPECT_NE(help.out.find("[Console]::OutputEncoding"), std::string::npos);
  const ConsoleRun both = RunRedirected(console, {"--check", "--correct"});
  EXPECT_EQ(both.status, 16u);
  // A mistyped command is named, not only the missing one.
  const ConsoleRun mistyped = RunRedirected(console, {"--chek", "B"});
  EXPECT_EQ(mistyped.status, 16u);
  EXPECT_NE(mistyped.err.find("zrecfix: " + std::string(kUnknownOptionError) + "--chek\r\n"),
            std::string::npos)
      << mistyped.err;
  EXPECT_NE(mistyped.err.find(std::string(kConsoleNeedsModeError)), std::string::npos)
      << mistyped.err;
}

}  // namespace
}  // namespace zrecfix::automation
