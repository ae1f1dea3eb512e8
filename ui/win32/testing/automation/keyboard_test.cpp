// The keyboard as a user has it: keys typed through SendInput into the window at the front.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zrecfix::automation
