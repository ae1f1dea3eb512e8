/*
 * Drives MemoLines against a real EDIT control and compares what it keeps, through Count and Line,
 * with the text the control holds. An operation may reach the control at once or wait for a timer,
 * so the tests call ShowPending before they look at the control, or in one test serve the thread's
 * messages until the timer has done it. MemoLines objects live inside the test bodies and end
 * before TearDown, so their timer is killed while its window still exists. The last test also
 * checks where the user's selection and scroll position end up.
 */
#include "ui/win32/memo_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/win32/controls.h"

namespace zrecfix::win32 {
namespace {

// A real report control in a real (hidden) top-level window.
class MemoLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(memo_.Create(parent_, 1, Box{4, 4, 392, 256}));
  }
  // Destroying the parent destroys the child control with it.
  void TearDown() override { ::DestroyWindow(parent_); }

  std::string Shown() const {
    // The extra unit leaves room for the terminating null, which GetWindowTextW writes but does
    // not count; resizing to its result drops it.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(memo_.handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(memo_.handle(), text.data(), static_cast<int>(text.size()))));
    return platform::Narrow(text);
  }

  // MemoLines arms its timer under this id on parent_, and the message loop below recognises the
  // timer by the same pair.
  static constexpr UINT_PTR kTimer = 7;
  HWND parent_ = nullptr;
  ReportEdit memo_;
};

// One row of the table: what is done to an empty report, and the lines it must then hold, without
// separators.
struct Case {
  const char* name;
  std::function<void(ReportLines&)> operations;
  std::vector<std::string> lines;
};

TEST_F(MemoLinesTest, KeepsTheLinesAsAppendedAndShowsThemJoinedByCrLf) {
  const std::string long_line(3000, 'x');
  const std::vector<Case> cases = {
      {"nothing", [](ReportLines&) {}, {}},
      {"one line",
       [](ReportLines& l) { l.Append("12345-010124-120000.zrec…"); },
       {"12345-010124-120000.zrec…"}},
      {"last line completed",
       [](ReportLines& l) {
         l.Append("a…");
         l.Append("b…");
         l.Replace(l.Count() - 1, l.Line(l.Count() - 1) + " 3 ошибки");
       },
       {"a…", "b… 3 ошибки"}},
      {"middle line replaced, Cyrillic widths",
       [](ReportLines& l) {
         l.Append("Нет Data-папки");
         l.Append("ё");
         l.Append("z");
         l.Replace(1, "ok ok");
       },
       {"Нет Data-папки", "ok ok", "z"}},
      {"empty lines",
       [](ReportLines& l) {
         l.Append("");
         l.Append("");
         l.Replace(0, "first");
       },
       {"first", ""}},
      {"clear then append",
       [](ReportLines& l) {
         l.Append("old");
         l.Clear();
         l.Append("new");
       },
       {"new"}},
      {"past the old 32K limit",
       [&](ReportLines& l) {
         // 20 lines of 3,000 and 19 line breaks of 2 make 60,038 units.
         for (int i = 0; i < 20; ++i) l.Append(long_line);
       },
       std::vector<std::string>(20, long_line)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoLines lines(memo_.handle(), parent_, kTimer);
    // The cases share one control, while a new MemoLines takes it to be empty. Clear makes its
    // first update wipe the whole text; without it the previous case's lines would stay behind the
    // new ones.
    lines.Clear();
    c.operations(lines);
    // Operations that follow an update within the pause only arm the timer, and no messages are
    // served here, so the rest is brought over by hand.
    lines.ShowPending();
    ASSERT_EQ(lines.Count(), c.lines.size());
    std::string joined;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(lines.Line(i), c.lines[i]);
      joined += (i == 0 ? "" : "\r\n") + c.lines[i];
    }
    EXPECT_EQ(Shown(), joined);
  }
}

TEST_F(MemoLinesTest, AWrappedLineStaysOneLine) {
  // The control is made so narrow that the first line must wrap. EM_GETLINECOUNT counts rows on
  // screen, hence more than 2, while Count still gives the 2 lines appended.
  memo_.MoveTo(Box{4, 4, 80, 256});
  MemoLines lines(memo_.handle(), parent_, kTimer);
  const std::string line = "12345-010124-120000.zrec… 111 ошибок and more words to wrap";
  lines.Append(line);
  lines.Append("next…");
  lines.Replace(1, "next…ok");
  lines.ShowPending();
  EXPECT_GT(::SendMessageW(memo_.handle(), EM_GETLINECOUNT, 0, 0), 2);
  ASSERT_EQ(lines.Count(), 2u);
  EXPECT_EQ(lines.Line(0), line);
  EXPECT_EQ(Shown(), line + "\r\nnext…ok");
}

TEST_F(MemoLinesTest, TheControlCatchesUpByItselfWhileTheThreadServesItsMessages) {
  MemoLines lines(memo_.handle(), parent_, kTimer);
  std::string joined;
  for (int i = 0; i < 200; ++i) {
    const std::string line = std::to_string(i) + "…";
    lines.Append(line);
    lines.Replace(lines.Count() - 1, lines.Line(lines.Count() - 1) + "ok");
    joined += (i == 0 ? "" : "\r\n") + line + "ok";
  }
  // The owner window hands its timer to the lines, as the main window does.
  const ULONGLONG give_up = ::GetTickCount64() + 60'000;
  // Ends as soon as the control has caught up; the time limit only keeps a failure from hanging
  // the run.
  while (Shown() != joined && ::GetTickCount64() < give_up) {
    MSG message;
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      continue;
    }
    // The timer has no callback and parent_ is a plain STATIC window, so the loop itself must pass
    // the tick to ShowPending.
    if (message.message == WM_TIMER && message.hwnd == parent_ && message.wParam == kTimer) {
      lines.ShowPending();
    } else {
      ::DispatchMessageW(&message);
    }
  }
  EXPECT_EQ(Shown(), joined);
  ASSERT_EQ(lines.Count(), 200u);
  EXPECT_EQ(lines.Line(199), "199…ok");
}

// What the user has of the report: the selection and the first line in view.
struct UserPlace {
  DWORD start = 0, end = 0;
  LRESULT first_visible = 0;
  bool operator==(const UserPlace&) const = default;
};

UserPlace PlaceOf(HWND edit) {
  UserPlace place;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&place.start),
                 reinterpret_cast<LPARAM>(&place.end));
  place.first_visible = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  return place;
}

// The range's maximum is inclusive: with 100 rows (maximum 99) and a page of 15, position 85 gives
// 100 > 99 and the end is in view, while 84 gives 99 and it is not.
bool LastLineInView(HWND edit) {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  return ::GetScrollInfo(edit, SB_VERT, &bar) && bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
}

TEST_F(MemoLinesTest, UpdatesKeepTheUsersPlaceAndSelectionAndFollowTheEndOtherwise) {
  struct PlaceCase {
    const char* name;
    LRESULT scroll_by;             // lines, from the end
    DWORD select_from, select_to;  // the user's selection, from the start
    bool follows;
  };
  const PlaceCase cases[] = {
      {"at the end", 0, 0, 0, true},
      {"scrolled back", -40, 0, 0, false},
      {"a selection at the end", 0, 5, 40, false},
      {"a selection, scrolled back", -60, 100, 250, false},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoLines lines(memo_.handle(), parent_, kTimer);
    lines.Clear();
    for (int i = 0; i < 100; ++i) lines.Append(std::to_string(i) + "…ok");
    lines.ShowPending();
    // The cases scroll relative to the end, so the report has to stand there first.
    ASSERT_TRUE(LastLineInView(memo_.handle()));
    ::SendMessageW(memo_.handle(), EM_LINESCROLL, 0, c.scroll_by);
    // Without a selection the caret stays where the update left it, at the end of the text: unit
    // 688 for these 100 lines. EM_SETSEL does not scroll, so the view set above holds.
    if (c.select_to != 0) ::SendMessageW(memo_.handle(), EM_SETSEL, c.select_from, c.select_to);
    const UserPlace before = PlaceOf(memo_.handle());
    // A file begun, its progress, its outcome and more files, as the scan writes them.
    lines.Append("100…");
    lines.ShowPending();
    lines.Replace(100, "100… 37 %");
    lines.ShowPending();
    lines.Replace(100, "100… 3 ошибки");
    // The outcome and 59 further lines go to the control in a single update.
    for (int i = 101; i < 160; ++i) lines.Append(std::to_string(i) + "…ok");
    lines.ShowPending();
    const UserPlace after = PlaceOf(memo_.handle());
    if (c.follows) {
      const auto length = static_cast<DWORD>(::GetWindowTextLengthW(memo_.handle()));
      EXPECT_EQ(after.start, length);
      EXPECT_EQ(after.end, length);
      EXPECT_TRUE(LastLineInView(memo_.handle()));
    } else {
      EXPECT_EQ(after, before);
      EXPECT_FALSE(LastLineInView(memo_.handle()));
    }
    // A new command's report starts at its end again.
    lines.Clear();
    lines.Append("Нет Data-папки");
    lines.ShowPending();
    EXPECT_EQ(PlaceOf(memo_.handle()), (UserPlace{14, 14, 0}));
  }
}

}  // namespace
}  // namespace zrecfix::win32
