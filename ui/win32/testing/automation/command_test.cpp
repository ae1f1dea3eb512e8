// Both commands end to end: real files in a real Data folder beside a copy of the program, driven
// through its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/records.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

// Interleaves the kinds instead of grouping them, so that records of different kinds are
// neighbours. Kinds(1, 3, 2) gives Damaged, Good, Unmatched, Damaged, Unmatched, Damaged: each
// round adds one of every kind whose count is not used up.
std::vector<Kind> Kinds(std::size_t good, std::size_t damaged, std::size_t unmatched) {
  std::vector<Kind> kinds;
  for (std::size_t i = 0; i < std::max({good, damaged, unmatched}); ++i) {
    if (i < damaged) kinds.push_back(Kind::Damaged);
    if (i < good) kinds.push_back(Kind::Good);
    if (i < unmatched) kinds.push_back(Kind::Unmatched);
  }
  return kinds;
}

struct DataFile {
  std::string name;
  std::vector<Kind> kinds;
  std::string line;  // its report line, the same in both modes
};

// The number in a line is that of the damaged records alone: the second file also holds two
// unmatched ones and still reports 3. The counts cover the Russian plural forms: 21 takes the
// singular, 3 the form for few, 5 the form for many, and 111 that same form although it ends in 1.
const std::vector<DataFile>& DataFiles() {
  static const std::vector<DataFile> files = {
      {"00001-010124-120000.zrec", Kinds(3, 0, 0), "00001-010124-120000.zrec…ok"},
      {"00002-150224-235959.zrec", Kinds(1, 3, 2), "00002-150224-235959.zrec… 3 ошибки"},
      {"00003-290224-000000.ZREC", Kinds(0, 21, 0), "00003-290224-000000.ZREC… 21 ошибка"},
      {"12345-311299-101010.zrec", Kinds(4, 5, 1), "12345-311299-101010.zrec… 5 ошибок"},
      {"54321-010100-000001.zrec", Kinds(0, 111, 0), "54321-010100-000001.zrec… 111 ошибок"},
  };
  return files;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  // The listing order is the file system's; the lines themselves must match exactly.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A fresh Data folder with the files of DataFiles() and the report expected for it. `lines` has
// one entry more than `paths`, six against five, because the folder posing as a data file is
// reported but has no bytes to compare.
struct Layout {
  ProgramFolder folder;
  std::vector<std::string> paths;
  std::vector<std::string> lines;

  explicit Layout(const std::string& folder_name = "app") : folder(folder_name) {
    for (const DataFile& file : DataFiles()) {
      paths.push_back(folder.WriteDataFile(file.name, testing::MakeFile(file.kinds)));
      lines.push_back(file.line);
    }
    // Entries the name test turns away leave no line.
    folder.WriteDataFile("00000-010124-120000.zrec", testing::MakeFile(Kinds(0, 2, 0)));
    // Differs from the accepted names in the 32 that follows the dash, where theirs go no higher
    // than 31.
    folder.WriteDataFile("00004-320124-120000.zrec", testing::MakeFile(Kinds(0, 2, 0)));
    folder.WriteDataFile("notes.txt", testing::MakeFile(Kinds(0, 2, 0)));
    // A folder whose name passes the name test cannot be opened as a data file.
    std::filesystem::create_directory(folder.data() / "00005-010124-120000.zrec");
    lines.push_back("00005-010124-120000.zrec… Нет доступа");
  }

  // Relies on the constructor having filled `paths` in the order of DataFiles(), so that one index
  // serves both. The expected bytes are built anew from the kinds, not read back from disk.
  void ExpectFiles(bool repaired) const {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const auto& kinds = DataFiles()[i].kinds;
      EXPECT_EQ(testing::ReadAll(paths[i]),
                repaired ? testing::RepairedFile(kinds) : testing::MakeFile(kinds))
          << paths[i];
    }
  }
};

// Each pass makes its own layout, since a correct run changes the files. The report is read right
// after Click, so the test also needs the command to be finished by the time the click is
// answered.
TEST(Commands, CheckReportsEveryDataFileAndWritesNothingCorrectAlsoRepairs) {
  for (bool check : {true, false}) {
    SCOPED_TRACE(check ? "check" : "correct");
    Layout layout;
    DrivenProgram program(layout.folder.program());
    program.Click(check ? program.check_button() : program.correct_button());
    EXPECT_EQ(Sorted(program.ReportLines()), Sorted(layout.lines));
    EXPECT_TRUE(program.BothEnabled());
    layout.ExpectFiles(!check);
  }
}

TEST(Commands, WorkFromAFolderWithCyrillicLettersInItsName) {
  Layout layout("Корректор ёЖ");
  DrivenProgram program(layout.folder.program());
  program.Click(program.correct_button());
  EXPECT_EQ(Sorted(program.ReportLines()), Sorted(layout.lines));
  layout.ExpectFiles(true);
}

TEST(Commands, EnterAtOpeningRunsTheCorrectCommand) {
  Layout layout;
  DrivenProgram program(layout.folder.program());
  program.PressKey(VK_RETURN);
  // PressKey only posts the key, so nothing has to have happened when it returns. The line count
  // is awaited first because enabled buttons alone could also mean that the command has not begun.
  EXPECT_TRUE(WaitUntil([&] { return program.ReportLines().size() == layout.lines.size(); }));
  EXPECT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
  layout.ExpectFiles(true);
}

// `arrange` is a plain function pointer, so the lambdas in the table must not capture anything.
struct FolderCase {
  const char* name;
  void (*arrange)(const ProgramFolder&);
  const char* line;
};

TEST(Commands, ReportAMissingOrEmptyDataFolderInOneLine) {
  const std::vector<FolderCase> cases = {
      {"no Data folder", [](const ProgramFolder&) {}, "Нет Data-папки"},
      {"a file named Data", [](const ProgramFolder& f) { f.MakeFileNamedData(); },
       "Нет Data-папки"},
      {"an empty Data folder", [](const ProgramFolder& f) { f.MakeDataFolder(); },
       "Нет USB zrec-файлов"},
      {"no data file in Data",
       [](const ProgramFolder& f) {
         // Four digits before the dash, where the accepted names have five.
         f.WriteDataFile("0001-010124-120000.zrec", {1, 2, 3});
       },
       "Нет USB zrec-файлов"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    c.arrange(folder);
    DrivenProgram program(folder.program());
    // Both commands run in the same window, so the second click also shows that the line is
    // replaced and not added to.
    for (HWND button : {program.check_button(), program.correct_button()}) {
      program.Click(button);
      EXPECT_EQ(program.ReportLines(), std::vector<std::string>{c.line});
      EXPECT_TRUE(program.BothEnabled());
    }
  }
}

TEST(Commands, EachCommandReplacesTheReportAndLooksForTheFolderAnew) {
  ProgramFolder folder;
  DrivenProgram program(folder.program());
  program.Click(program.check_button());
  EXPECT_EQ(program.ReportLines(), std::vector<std::string>{"Нет Data-папки"});

  const std::vector<Kind> kinds = Kinds(2, 3, 1);
  const std::string path =
      folder.WriteDataFile("00002-150224-235959.zrec", testing::MakeFile(kinds));
  // The correct command reports the three errors it found while repairing them; the check after it
  // finds none and says ok. The Data folder was made after the program's first answer, so a folder
  // looked up only once at the start would fail here.
  program.Click(program.correct_button());
  EXPECT_EQ(program.ReportLines(), std::vector<std::string>{"00002-150224-235959.zrec… 3 ошибки"});
  program.Click(program.check_button());
  EXPECT_EQ(program.ReportLines(), std::vector<std::string>{"00002-150224-235959.zrec…ok"});
  EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));
}

TEST(Commands, AWrappedLineIsStillOneLine) {
  Layout layout;
  DrivenProgram program(layout.folder.program());
  program.SetClientSize(120, 300);
  program.Click(program.correct_button());
  EXPECT_EQ(Sorted(program.ReportLines()), Sorted(layout.lines));
  // EM_GETLINECOUNT counts the lines as wrapped on screen, while ReportLines splits only at the
  // line breaks in the text. More of the former than of the latter proves that the narrow window
  // really wrapped something.
  EXPECT_GT(::SendMessageW(program.memo(), EM_GETLINECOUNT, 0, 0),
            static_cast<LRESULT>(layout.lines.size()))
      << "the report was meant to wrap its lines";
}

}  // namespace
}  // namespace zrecfix::automation
