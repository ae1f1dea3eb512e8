// The keyboard as a user has it: keys typed through SendInput into the window at the front.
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

const std::vector<Kind> kThreeDamaged = {Kind::Good, Kind::Damaged, Kind::Damaged, Kind::Good,
                                         Kind::Damaged};
constexpr const char* kName = "00002-150224-235959.zrec";
constexpr const char* kDamagedLine = "00002-150224-235959.zrec… 3 ошибки";
constexpr const char* kRepairedLine = "00002-150224-235959.zrec…ok";

struct OneFile {
  ProgramFolder folder;
  std::string path = folder.WriteDataFile(kName, testing::MakeFile(kThreeDamaged));

  bool Repaired() const { return testing::ReadAll(path) == testing::RepairedFile(kThreeDamaged); }
  void Damage() const { testing::WriteAll(path, testing::MakeFile(kThreeDamaged)); }
};

// Waits for a command the test started by a key to have ended with `line` as the whole report.
bool EndedWith(const DrivenProgram& program, const std::string& line) {
  return WaitUntil([&] {
    return program.BothEnabled() && program.ReportLines() == std::vector<std::string>{line};
  });
}

TEST(Keyboard, AfterACommandTheFocusIsBackAndEnterAndTabWorkAgain) {
  OneFile layout;
  DrivenProgram program(layout.folder.program());
  ASSERT_EQ(program.Focus(), program.correct_button());

  // Enter at opening runs the correct command.
  program.TypeKey(VK_RETURN);
  ASSERT_TRUE(EndedWith(program, kDamagedLine));
  EXPECT_TRUE(layout.Repaired());
  EXPECT_EQ(program.Focus(), program.correct_button());

  // A second Enter runs it again: the files are whole now.
  program.TypeKey(VK_RETURN);
  ASSERT_TRUE(EndedWith(program, kRepairedLine));
  EXPECT_EQ(program.Focus(), program.correct_button());

  // Tab moves on, in tab order: the report, then the check button, whose Enter checks only.
  program.TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return program.Focus() == program.memo(); }));
  program.TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return program.Focus() == program.check_button(); }));
  layout.Damage();
  program.TypeKey(VK_RETURN);
  ASSERT_TRUE(EndedWith(program, kDamagedLine));
  EXPECT_FALSE(layout.Repaired());
  EXPECT_EQ(program.Focus(), program.check_button());
  program.TypeKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.correct_button(); }));
}

TEST(Keyboard, EnterInTheReportDoesNothingEnterOnAButtonClicksIt) {
  OneFile layout;
  DrivenProgram program(layout.folder.program());
  program.TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return program.Focus() == program.memo(); }));
  program.TypeKey(VK_RETURN);
  // Keys are taken in order: once the Tab after it has moved the focus, the Enter has been
  // handled, and whatever it would have set off (a click on the default button) has started.
  program.TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return program.Focus() == program.check_button(); }));
  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
  EXPECT_EQ(program.ReportLines(), std::vector<std::string>{});
  EXPECT_FALSE(layout.Repaired());

  program.TypeKey(VK_RETURN);
  ASSERT_TRUE(EndedWith(program, kDamagedLine));
  EXPECT_FALSE(layout.Repaired()) << "Enter on the check button only checks";
}

// Files enough that a repair lasts long enough to type into it.
struct ManyDamagedFiles {
  static constexpr std::size_t kFiles = 24;
  static constexpr std::size_t kDamagedPerFile = 60'000;
  ProgramFolder folder;
  std::vector<std::string> lines;  // the report of a check, sorted

  ManyDamagedFiles() {
    const testing::Bytes bytes =
        testing::MakeFile(std::vector<Kind>(kDamagedPerFile, Kind::Damaged));
    for (std::size_t i = 1; i <= kFiles; ++i) {
      const std::string number = std::to_string(i);
      const std::string name = std::string(5 - number.size(), '0') + number + "-010124-120000.zrec";
      folder.WriteDataFile(name, bytes);
      lines.push_back(name + "… " + std::to_string(kDamagedPerFile) + " ошибок");
    }
  }
};

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The stock report control closes its window on Esc; a button hands it to the window as a cancel.
// Neither closes anything here, idle or during a command, and the report keeps its text.
TEST(Keyboard, EscapeClosesNothingAndLeavesTheReportAsItWas) {
  ManyDamagedFiles layout;
  DrivenProgram program(layout.folder.program());
  program.Click(program.check_button());
  ASSERT_EQ(Sorted(program.ReportLines()), layout.lines);
  const std::vector<std::string> report = program.ReportLines();
  // Keys are taken in order, and a close the Esc posted comes before the next key: once the Tab
  // after the Esc has moved the focus, whatever the Esc set off has happened.
  const auto escape_then_tab_to = [&](HWND next) {
    program.TypeKey(VK_ESCAPE);
    program.TypeKey(VK_TAB);
    return WaitUntil([&] { return program.Focus() == next || !program.Running(); });
  };
  const auto window_there = [&] { return program.Running() && ::IsWindow(program.window()); };
  // The click gave its button the focus.
  ASSERT_EQ(program.Focus(), program.check_button());
  ASSERT_TRUE(escape_then_tab_to(program.correct_button())) << "Esc on the check button";
  ASSERT_TRUE(escape_then_tab_to(program.memo())) << "Esc on the correct button";
  ASSERT_TRUE(window_there()) << "Esc on a button";
  EXPECT_EQ(program.ReportLines(), report);
  ASSERT_TRUE(escape_then_tab_to(program.check_button())) << "Esc in the report";
  ASSERT_TRUE(window_there()) << "Esc in the report";
  EXPECT_EQ(program.ReportLines(), report);

  // During a command the report has the focus; a close noted then would end the program when
  // the command ends, before the Tab after it is taken.
  program.PostClick(program.correct_button());
  ASSERT_TRUE(
      WaitUntil([&] { return program.BothDisabled() && program.Focus() == program.memo(); }));
  program.TypeKey(VK_ESCAPE);
  EXPECT_TRUE(program.BothDisabled()) << "the command ended too soon to watch it";
  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled() || !program.Running(); }));
  program.TypeKey(VK_TAB);
  ASSERT_TRUE(
      WaitUntil([&] { return program.Focus() == program.correct_button() || !program.Running(); }));
  ASSERT_TRUE(window_there()) << "Esc during a command";
  EXPECT_EQ(Sorted(program.ReportLines()), layout.lines);
}

}  // namespace
}  // namespace zrecfix::automation
