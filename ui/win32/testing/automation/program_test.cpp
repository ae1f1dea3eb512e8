// The window as the program opens it, its layout on resize, and how it starts and ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/records.h"
#include "ui/command/window_texts.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"
#include "ui/win32/testing/automation/screen_density.h"

namespace zrecfix::automation {
namespace {

LONG StyleOf(HWND window) { return ::GetWindowLongW(window, GWL_STYLE); }

TEST(ProgramWindow, OpensWithAnEmptyReportBothButtonsEnabledAndTheFocusOnCorrect) {
  ProgramFolder folder;
  DrivenProgram program(folder.program());
  EXPECT_EQ(program.Text(program.window()), kWindowCaption);
  EXPECT_EQ(program.Text(program.check_button()), kCheckButtonText);
  EXPECT_EQ(program.Text(program.correct_button()), kCorrectButtonText);
  EXPECT_EQ(program.Text(program.memo()), "");
  EXPECT_TRUE(program.BothEnabled());
  EXPECT_EQ(program.Focus(), program.correct_button());
  EXPECT_EQ(program.ClientBox(), (Box{0, 0, 400, 300}));
  EXPECT_EQ(program.BoxOf(program.memo()), (Box{4, 4, 392, 256}));
  EXPECT_EQ(program.BoxOf(program.check_button()), (Box{116, 268, 80, 25}));
  EXPECT_EQ(program.BoxOf(program.correct_button()), (Box{204, 268, 80, 25}));

  const LONG frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  EXPECT_EQ(StyleOf(program.window()) & frame, frame);
  const LONG memo = StyleOf(program.memo());
  EXPECT_EQ(memo & (ES_MULTILINE | ES_READONLY | WS_VSCROLL),
            ES_MULTILINE | ES_READONLY | WS_VSCROLL);
  EXPECT_EQ(memo & (WS_HSCROLL | ES_AUTOHSCROLL), 0) << "long lines must wrap";
  EXPECT_GT(::SendMessageW(program.memo(), EM_GETLIMITTEXT, 0, 0), 1'000'000);
  EXPECT_EQ(StyleOf(program.correct_button()) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(StyleOf(program.check_button()) & BS_TYPEMASK, BS_PUSHBUTTON);

  // Tab order: Memo, CheckButton, CorrectButton, the only tab stops.
  const std::vector<HWND> order = {program.memo(), program.check_button(),
                                   program.correct_button()};
  std::vector<HWND> tab_stops;
  for (HWND child = ::GetWindow(program.window(), GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (StyleOf(child) & WS_TABSTOP) tab_stops.push_back(child);
  }
  EXPECT_EQ(tab_stops, order);
  // The report's name for screen readers: the static text just before it, not shown.
  const HWND label = ::GetWindow(program.memo(), GW_HWNDPREV);
  wchar_t label_class[16] = {};
  ::GetClassNameW(label, label_class, 16);
  EXPECT_EQ(::_wcsicmp(label_class, L"static"), 0);
  EXPECT_EQ(program.Text(label), "Отчёт");
  EXPECT_FALSE(StyleOf(label) & WS_VISIBLE);
  program.PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.memo(); }));
  program.PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.check_button(); }));

  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

struct LayoutCase {
  int width, height;
  Box memo, check, correct;
};

TEST(ProgramWindow, LaysOutItsControlsForTheClientSize) {
  const std::vector<LayoutCase> cases = {
      {600, 400, {4, 4, 592, 356}, {194, 368, 80, 25}, {326, 368, 80, 25}},
      {200, 300, {4, 4, 192, 256}, {38, 268, 80, 25}, {82, 268, 80, 25}},
      {400, 300, {4, 4, 392, 256}, {116, 268, 80, 25}, {204, 268, 80, 25}},
  };
  ProgramFolder folder;
  DrivenProgram program(folder.program());
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    program.SetClientSize(c.width, c.height);
    ASSERT_EQ(program.ClientBox(), (Box{0, 0, c.width, c.height}));
    EXPECT_EQ(program.BoxOf(program.memo()), c.memo);
    EXPECT_EQ(program.BoxOf(program.check_button()), c.check);
    EXPECT_EQ(program.BoxOf(program.correct_button()), c.correct);
  }
}

TEST(ProgramWindow, OnAScreenAt150PercentOpensScaledAndLaysOutByTheScaledRule) {
  ScreenDensity density(144);
  ProgramFolder folder;
  DrivenProgram program(folder.program());
  // Every length half as large again; the buttons' centres stay at their fractions of the width.
  const std::vector<LayoutCase> cases = {
      {600, 450, {6, 6, 588, 384}, {174, 402, 120, 38}, {306, 402, 120, 38}},
      {400, 300, {6, 6, 388, 234}, {96, 252, 120, 38}, {184, 252, 120, 38}},
      {900, 600, {6, 6, 888, 534}, {291, 552, 120, 38}, {489, 552, 120, 38}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The first case is the window as it opens.
    if (&c != &cases[0]) program.SetClientSize(c.width, c.height);
    ASSERT_EQ(program.ClientBox(), (Box{0, 0, c.width, c.height}));
    EXPECT_EQ(program.BoxOf(program.memo()), c.memo);
    EXPECT_EQ(program.BoxOf(program.check_button()), c.check);
    EXPECT_EQ(program.BoxOf(program.correct_button()), c.correct);
  }
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// The distance from one report line to the next, after a check of two files: the height of the
// report's font, as the running program has it.
int ReportLinePitch(const std::filesystem::path& program) {
  DrivenProgram driven(program);
  driven.Click(driven.check_button());
  if (driven.ReportLines().size() != 2) return 0;
  const auto second = static_cast<WPARAM>(::SendMessageW(driven.memo(), EM_LINEINDEX, 1, 0));
  const LRESULT first_at = ::SendMessageW(driven.memo(), EM_POSFROMCHAR, 0, 0);
  const LRESULT second_at = ::SendMessageW(driven.memo(), EM_POSFROMCHAR, second, 0);
  return static_cast<short>(HIWORD(second_at)) - static_cast<short>(HIWORD(first_at));
}

TEST(ProgramWindow, OnAScreenAt150PercentWritesTheReportInAFontHalfAsLargeAgain) {
  ProgramFolder folder;
  for (const char* name : {"00001-010124-120000.zrec", "00002-010124-130000.zrec"}) {
    folder.WriteDataFile(name, testing::MakeFile({testing::Kind::Good}));
  }
  const int designed = ReportLinePitch(folder.program());
  int scaled = 0;
  {
    ScreenDensity density(144);
    scaled = ReportLinePitch(folder.program());
  }
  ASSERT_GT(designed, 0);
  // The font's height is 11 pixels scaled to 17, and the lines' pitch follows it; the font's
  // own rounding lets it differ by a pixel or two from exactly half as much again.
  EXPECT_NEAR(scaled, designed * 3 / 2, 2) << designed << " pixels at 96 dpi";
}

struct ShowCase {
  const char* name;
  int asked;
  bool maximised, minimised;
};

TEST(ProgramWindow, OpensVisibleInTheStateItsStarterAsksForWithTheFocusOnlyWhereSeen) {
  // Maximised and minimised-not-activated are honoured; every other show command a starter can
  // put in STARTUPINFO, hiding ones included, opens the window in its normal state.
  const std::vector<ShowCase> cases = {
      {"hidden is not honoured", SW_HIDE, false, false},
      {"normal", SW_SHOWNORMAL, false, false},
      {"minimised and activated", SW_SHOWMINIMIZED, false, false},
      {"maximised", SW_SHOWMAXIMIZED, true, false},
      {"normal, not activated", SW_SHOWNOACTIVATE, false, false},
      {"shown", SW_SHOW, false, false},
      {"minimise", SW_MINIMIZE, false, false},
      {"minimised, not activated", SW_SHOWMINNOACTIVE, false, true},
      {"shown, not activated", SW_SHOWNA, false, false},
      {"restore", SW_RESTORE, false, false},
      {"forced minimise", SW_FORCEMINIMIZE, false, false},
  };
  ProgramFolder folder;
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrivenProgram program(folder.program(), c.asked);
    EXPECT_TRUE(::IsWindowVisible(program.window()));
    EXPECT_EQ(::IsZoomed(program.window()) != 0, c.maximised);
    EXPECT_EQ(::IsIconic(program.window()) != 0, c.minimised);
    if (c.minimised) {
      // Unseen, no button may wait for Enter or Space; restored, CorrectButton has the focus.
      EXPECT_NE(program.Focus(), program.correct_button());
      EXPECT_NE(program.Focus(), program.check_button());
      program.Restore();
      EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(program.window()); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.correct_button(); }));
    program.RequestClose();
    EXPECT_EQ(program.WaitForExit(), 0u);
  }
}

TEST(ProgramWindow, IgnoresItsCommandLine) {
  ProgramFolder folder;
  DrivenProgram program(folder.program(), SW_SHOWNORMAL, L"/check --data=C:\\ \"Data\" -x");
  EXPECT_EQ(program.Text(program.memo()), "");
  EXPECT_TRUE(program.BothEnabled());
  EXPECT_EQ(program.ClientBox(), (Box{0, 0, 400, 300}));
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
}  // namespace zrecfix::automation
