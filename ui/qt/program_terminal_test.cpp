// The real program's terminal mode, run as a script runs it: no display at all (were Qt started,
// the xcb platform without DISPLAY would fail), standard output and standard error through pipes,
// the exit status read as fsck's.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;
using testing::PipedProcess;
using testing::ProgramRun;
using testing::TempFolder;
using Lines = std::vector<std::string>;

const std::vector<Kind> kThreeDamaged = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged,
                                         Kind::Damaged};

// The program with no display to reach, and Qt told to use X if it ever started.
class TerminalModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  static ProgramRun Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {ZRECFIX_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PipedProcess program(argv, {"QT_QPA_PLATFORM=xcb"});
    return program.Finish();
  }

 private:
  std::map<std::string, std::string> saved_;
};

int ExitStatus(const ProgramRun& run) {
  return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

Lines LinesOf(const std::string& text) {
  Lines lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every file under `root` and its bytes.
std::map<std::string, Bytes> ContentOf(const TempFolder& root) {
  std::map<std::string, Bytes> content;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    if (entry.is_regular_file()) {
      content[testing::Utf8(entry.path())] = testing::ReadAll(testing::Utf8(entry.path()));
    }
  }
  return content;
}

struct FolderCase {
  const char* name;
  std::map<std::string, std::vector<Kind>> files;  // in "stick/Data/"; an empty list: a folder
  bool data_folder;                                // without one, not even "stick" is there
  Lines check_lines, correct_lines;                // in any order: the listing's own
  int check_status, correct_status;
  std::string reason;  // why a file failed, after its path, on standard error
};

TEST_F(TerminalModeTest, PrintsTheWindowsLinesAndTellsTheOutcomeByItsStatus) {
  const std::string a = "00001-010120-120000.zrec…", b = "00002-010120-120000.zrec…",
                    c = "00003-010120-120000.zrec…";
  const FolderCase cases[] = {
      {"every file ok",
       {{"00001-010120-120000.zrec", {Kind::Good, Kind::Unmatched}},
        {"00002-010120-120000.zrec", {Kind::Good}},
        {"notes.txt", {Kind::Damaged}}},
       true,
       {a + "ok", b + "ok"},
       {a + "ok", b + "ok"},
       0,
       0,
       ""},
      {"damaged records",
       {{"00001-010120-120000.zrec", kThreeDamaged}, {"00002-010120-120000.zrec", {Kind::Good}}},
       true,
       {a + " 3 ошибки", b + "ok"},
       {a + " 3 ошибки", b + "ok"},
       4,
       1,
       ""},
      // A folder under a data file's name does not open as a data file.
      {"a file error beside damage",
       {{"00001-010120-120000.zrec", {Kind::Damaged}},
        {"00002-010120-120000.zrec", {}},
        {"00003-010120-120000.zrec", {Kind::Good}}},
       true,
       {a + " 1 ошибка", b + " Нет доступа", c + "ok"},
       {a + " 1 ошибка", b + " Нет доступа", c + "ok"},
       12,
       9,
       "00002-010120-120000.zrec: это не обычный файл"},
      {"an empty Data folder",
       {},
       true,
       {"Нет USB zrec-файлов"},
       {"Нет USB zrec-файлов"},
       8,
       8,
       ""},
      {"no Data folder", {}, false, {"Нет Data-папки"}, {"Нет Data-папки"}, 8, 8, ""},
  };
  for (const FolderCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    TempFolder root;
    if (fc.data_folder) std::filesystem::create_directories(root.path() / "stick" / "Data");
    for (const auto& [name, kinds] : fc.files) {
      if (kinds.empty()) {
        std::filesystem::create_directory(root.path() / "stick" / "Data" / name);
      } else {
        root.Write("stick/Data/" + name, testing::MakeFile(kinds));
      }
    }
    const std::map<std::string, Bytes> before = ContentOf(root);
    for (bool check : {true, false}) {
      SCOPED_TRACE(check ? "--check" : "--correct");
      const ProgramRun run = Run({check ? "--check" : "--correct", root.PathTo("stick")});
      Lines lines = LinesOf(run.out);
      std::sort(lines.begin(), lines.end());
      EXPECT_EQ(lines, check ? fc.check_lines : fc.correct_lines);
      EXPECT_TRUE(run.out.empty() || run.out.back() == '\n');
      EXPECT_EQ(ExitStatus(run), check ? fc.check_status : fc.correct_status);
      // Standard error is no terminal here: no progress, and nothing else to say but a missing
      // folder or why a file failed.
      EXPECT_EQ(run.err, fc.data_folder
                             ? (fc.reason.empty()
                                    ? ""
                                    : "zrecfix: " + root.PathTo("stick/Data/") + fc.reason + "\n")
                             : "zrecfix: нет такой папки: " + root.PathTo("stick") + "\n");
      if (check) {
        EXPECT_EQ(ContentOf(root), before) << "the check wrote";
      }
    }
    for (const auto& [name, kinds] : fc.files) {
      if (kinds.empty() || name == "notes.txt") continue;
      EXPECT_EQ(testing::ReadAll(root.PathTo("stick/Data/" + name)), testing::RepairedFile(kinds))
          << name;
    }
  }
}

// A mistyped stick must never lead to the Data folder beside the program (nor to the one stick
// plugged in): that one may hold the original data.
TEST_F(TerminalModeTest, AMistypedFolderFallsBackToNothing) {
  TempFolder root;
  std::filesystem::copy_file(ZRECFIX_PROGRAM, root.path() / "zrecfix");
  std::filesystem::create_directory(root.path() / "Data");
  const std::string beside =
      root.Write("Data/00001-010120-120000.zrec", testing::MakeFile(kThreeDamaged));
  PipedProcess program({root.PathTo("zrecfix"), "--correct", root.PathTo("STIK")},
                       {"QT_QPA_PLATFORM=xcb"});
  const ProgramRun run = program.Finish();
  EXPECT_EQ(run.out, "Нет Data-папки\n");
  EXPECT_EQ(run.err, "zrecfix: нет такой папки: " + root.PathTo("STIK") + "\n");
  EXPECT_EQ(ExitStatus(run), 8);
  EXPECT_EQ(testing::ReadAll(beside), testing::MakeFile(kThreeDamaged));

  // Without a folder argument the same program takes the Data folder beside it.
  PipedProcess unnamed({root.PathTo("zrecfix"), "--check"}, {"QT_QPA_PLATFORM=xcb"});
  EXPECT_EQ(unnamed.Finish().out, "00001-010120-120000.zrec… 3 ошибки\n");
}

// Started in a folder that has since been deleted, "Data" cannot be placed; it is not "/Data".
TEST_F(TerminalModeTest, ARelativeFolderNeedsAWorkingFolder) {
  TempFolder root;
  std::filesystem::create_directories(root.path() / "gone" / "Data");
  const std::string gone = root.PathTo("gone");
  PipedProcess program({"sh", "-c",
                        "cd '" + gone + "' && rm -r '" + gone + "' && exec '" +
                            std::string(ZRECFIX_PROGRAM) + "' --check Data"},
                       {"QT_QPA_PLATFORM=xcb"});
  const ProgramRun run = program.Finish();
  EXPECT_EQ(run.out, "Нет Data-папки\n");
  EXPECT_EQ(run.err, "zrecfix: текущая папка недоступна, относительный путь не найден: Data\n");
  EXPECT_EQ(ExitStatus(run), 8);
}

TEST_F(TerminalModeTest, ACommandLineItCannotRunIsAUsageError) {
  TempFolder root;
  std::filesystem::create_directories(root.path() / "Data");
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--check", "--bogus", root.FolderPath()},
       "zrecfix: неизвестный параметр: --bogus\nzrecfix: справка: zrecfix --help\n"},
      {{root.FolderPath(), "--correct", "-"},
       "zrecfix: неизвестный параметр: -\nzrecfix: справка: zrecfix --help\n"},
      {{"--correct", "--check", root.FolderPath()},
       "zrecfix: --check и --correct нельзя указать вместе\nzrecfix: справка: zrecfix --help\n"},
      // A reply beside a command would read as its "all ok".
      {{"--check", "-V", root.FolderPath()},
       "zrecfix: --help и --version нельзя указать вместе с --check или --correct\n"
       "zrecfix: справка: zrecfix --help\n"},
      {{"--check", "--c", root.FolderPath()},
       "zrecfix: неоднозначное сокращение параметра: --c\nzrecfix: справка: zrecfix --help\n"},
      // A Qt option is no option of the terminal mode, and takes no folder as its value.
      {{"--check", "-session", root.FolderPath()},
       "zrecfix: неизвестный параметр: -session\nzrecfix: справка: zrecfix --help\n"},
      // What a terminal would act on in a message is made visible: no forged line, no colour.
      {{"--check", "-x\nfake line\x1b[31m", root.FolderPath()},
       "zrecfix: неизвестный параметр: -x\\nfake line\\033[31m\nzrecfix: справка: zrecfix "
       "--help\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.arguments);
    EXPECT_EQ(ExitStatus(run), 16);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // An empty folder argument (an unset variable in a script) is no folder.
  const ProgramRun empty = Run({"--check", root.FolderPath(), ""});
  EXPECT_EQ(ExitStatus(empty), 16);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err,
            "zrecfix: пустое имя папки в командной строке\nzrecfix: справка: zrecfix --help\n");
  // A start of a long option is the option.
  const ProgramRun run = Run({"--chec", root.FolderPath()});
  EXPECT_EQ(ExitStatus(run), 8);
  EXPECT_EQ(run.out, "Нет USB zrec-файлов\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace zrecfix
