// The main window in this process, with a command of the test's own, so the hand-over, the
// enabled states and the failure path can be watched from inside the command.
#include "ui/win32/main_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scan/folder_scan.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/command/error_box_texts.h"
#include "ui/command/layout.h"
#include "ui/win32/error_box.h"
#include "ui/win32/main_thread_calls.h"
#include "ui/win32/testing/answer_watch.h"
#include "ui/win32/testing/recording_taskbar.h"
#include "ui/win32/testing/slow_peer.h"

namespace zrecfix::win32 {
namespace {

struct Seen {
  std::vector<bool> check_only;
  bool buttons_enabled_inside = true;
  DWORD thread = 0;
};

class MainFormTest : public ::testing::Test {
 protected:
  void Make(Command command, int show_command = SW_SHOWNORMAL) {
    form_ = std::make_unique<TMainForm>(std::move(command));
    form_->SetErrorReporter([this](std::exception_ptr e) { errors_.push_back(MessageOf(e)); });
    ASSERT_TRUE(form_->Create());
    form_->Show(show_command);
  }
  void TearDown() override { Drop(); }
  // Destroys the form and takes what its end left in the queue.
  void Drop() {
    form_.reset();
    MSG message;  // the quit that the window's end posted
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static void Click(const PushButton& button) { ::SendMessageW(button.handle(), BM_CLICK, 0, 0); }
  bool ButtonsEnabled() const {
    return form_->CheckButton.enabled() && form_->CorrectButton.enabled();
  }
  bool ButtonsDisabled() const {
    return !form_->CheckButton.enabled() && !form_->CorrectButton.enabled();
  }

  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> errors_;
};

TEST_F(MainFormTest, EachButtonRunsTheCommandInItsModeOnAWorkerWithBothButtonsDisabled) {
  Seen seen;
  Make([&](ReportLines& lines, bool check_only) {
    seen.check_only.push_back(check_only);
    seen.thread = ::GetCurrentThreadId();
    seen.buttons_enabled_inside = ButtonsEnabled() || !ButtonsDisabled();
    lines.Clear();
    lines.Append(check_only ? "check" : "correct");
  });
  EXPECT_EQ(form_->CheckButton.tag(), kCheckButtonTag);
  EXPECT_EQ(form_->CorrectButton.tag(), kCorrectButtonTag);
  Click(form_->CheckButton);
  EXPECT_FALSE(seen.buttons_enabled_inside);
  EXPECT_NE(seen.thread, ::GetCurrentThreadId());
  EXPECT_EQ(form_->lines().Line(0), "check");
  Click(form_->CorrectButton);
  EXPECT_EQ(seen.check_only, (std::vector<bool>{true, false}));
  EXPECT_EQ(form_->lines().Count(), 1u);
  EXPECT_EQ(form_->lines().Line(0), "correct");
  EXPECT_TRUE(ButtonsEnabled());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainFormTest, AFailedCommandIsShownAndLeavesBothButtonsDisabledForGood) {
  int runs = 0;
  Make([&](ReportLines& lines, bool) {
    ++runs;
    lines.Clear();
    lines.Append("written before");
    throw std::runtime_error("disk on fire");
  });
  Click(form_->CorrectButton);
  EXPECT_EQ(errors_, std::vector<std::string>{"disk on fire"});
  EXPECT_TRUE(ButtonsDisabled());
  EXPECT_EQ(form_->lines().Line(0), "written before");
  // The window still works: it takes messages, but a click starts nothing.
  ::SendMessageW(form_->handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 400));
  Click(form_->CheckButton);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(::IsWindow(form_->handle()));
}

TEST_F(MainFormTest, ACloseDuringACommandWaitsForItsEnd) {
  bool open_after_close = false;
  int steps_after_close = 0;
  Make([&](ReportLines& lines, bool) {
    lines.Clear();
    ::SendMessageW(form_->handle(), WM_CLOSE, 0, 0);
    open_after_close = ::IsWindowVisible(form_->handle()) != 0;
    for (int i = 0; i < 3; ++i) {
      lines.Append("still running");
      ++steps_after_close;
    }
  });
  const HWND window = form_->handle();
  Click(form_->CorrectButton);
  EXPECT_TRUE(open_after_close);
  EXPECT_EQ(steps_after_close, 3);
  EXPECT_FALSE(::IsWindow(window));
  MSG message;
  EXPECT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

static void TakeMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

TEST_F(MainFormTest, AMinimisedWindowLeavesNoButtonFocusedUntilItIsRestored) {
  // Minimised and active, as the system may open a window whose starter asked for that, and as
  // an activation while minimised leaves it.
  for (const int shown : {SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE}) {
    SCOPED_TRACE(shown);
    Make([](ReportLines&, bool) {}, shown);
    TakeMessages();
    ASSERT_TRUE(::IsIconic(form_->handle()));
    EXPECT_NE(::GetFocus(), form_->CorrectButton.handle());
    EXPECT_NE(::GetFocus(), form_->CheckButton.handle());
    ::SendMessageW(form_->handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, TRUE), 0);
    EXPECT_NE(::GetFocus(), form_->CorrectButton.handle()) << "activated while minimised";
    ::ShowWindow(form_->handle(), SW_RESTORE);
    TakeMessages();
    EXPECT_FALSE(::IsIconic(form_->handle()));
    EXPECT_EQ(::GetFocus(), form_->CorrectButton.handle());
    Drop();
  }
}

// What the window system destroys while the form goes, and whether the font was still alive then.
struct Destruction {
  HFONT font = nullptr;
  std::vector<HWND> destroyed;
  std::vector<bool> font_alive;
};
Destruction* watched = nullptr;

LRESULT CALLBACK WatchDestruction(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_DESTROYWND && watched != nullptr) {
    watched->destroyed.push_back(reinterpret_cast<HWND>(wparam));
    watched->font_alive.push_back(::GetObjectType(watched->font) == OBJ_FONT);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(MainFormTest, TheFontOutlivesTheControlsThatUseIt) {
  Make([](ReportLines&, bool) {});
  Destruction destruction;
  destruction.font =
      reinterpret_cast<HFONT>(::SendMessageW(form_->Memo.handle(), WM_GETFONT, 0, 0));
  ASSERT_EQ(::GetObjectType(destruction.font), static_cast<DWORD>(OBJ_FONT));
  const HWND window = form_->handle();
  const std::vector<HWND> controls = {form_->Memo.handle(), form_->CheckButton.handle(),
                                      form_->CorrectButton.handle()};
  watched = &destruction;
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, &WatchDestruction, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  form_.reset();
  ::UnhookWindowsHookEx(hook);
  watched = nullptr;

  // The window takes its controls with it; the hook hears of it before anything goes.
  ASSERT_FALSE(destruction.destroyed.empty());
  EXPECT_EQ(destruction.destroyed.front(), window);
  for (bool alive : destruction.font_alive) EXPECT_TRUE(alive) << "a control outlived its font";
  for (HWND control : controls) EXPECT_FALSE(::IsWindow(control));
  EXPECT_EQ(::GetObjectType(destruction.font), 0u) << "the font is deleted in the end";
}

Box ClientBoxOf(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return {client.left, client.top, client.right - client.left, client.bottom - client.top};
}

Box BoxIn(HWND window, HWND control) {
  RECT box{};
  ::GetWindowRect(control, &box);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
  return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// The pixel height of the characters of the font `control` draws with.
LONG FontHeightOf(HWND control) {
  LOGFONTW font{};
  auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  if (::GetObjectW(handle, sizeof font, &font) != sizeof font) return 0;
  return -font.lfHeight;
}

TEST_F(MainFormTest, ANewDensityTakesTheSuggestedRectangleAndScalesLayoutAndFont) {
  Make([](ReportLines&, bool) {});
  const HWND window = form_->handle();
  // This process declares no awareness, so the system gives its windows 96 dpi.
  EXPECT_EQ(ClientBoxOf(window), (Box{0, 0, 400, 300}));
  for (HWND control :
       {form_->Memo.handle(), form_->CheckButton.handle(), form_->CorrectButton.handle()}) {
    EXPECT_EQ(FontHeightOf(control), 11);
  }
  const auto old_font =
      reinterpret_cast<HFONT>(::SendMessageW(form_->Memo.handle(), WM_GETFONT, 0, 0));

  // As the system tells a window moved to a monitor at 150 %: the rectangle it suggests keeps the
  // frame here and makes the inside 600 by 450.
  RECT suggested{};
  ::GetWindowRect(window, &suggested);
  OffsetRect(&suggested, 30, 20);
  suggested.right += 200;
  suggested.bottom += 150;
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  ::GetWindowRect(window, &now);
  EXPECT_TRUE(::EqualRect(&now, &suggested));
  EXPECT_EQ(ClientBoxOf(window), (Box{0, 0, 600, 450}));
  EXPECT_EQ(BoxIn(window, form_->Memo.handle()), (Box{6, 6, 588, 384}));
  EXPECT_EQ(BoxIn(window, form_->CheckButton.handle()), (Box{174, 402, 120, 38}));
  EXPECT_EQ(BoxIn(window, form_->CorrectButton.handle()), (Box{306, 402, 120, 38}));
  for (HWND control :
       {form_->Memo.handle(), form_->CheckButton.handle(), form_->CorrectButton.handle()}) {
    EXPECT_EQ(FontHeightOf(control), 17);  // 16.5 rounded as the layout rounds
  }
  EXPECT_EQ(::GetObjectType(old_font), 0u) << "the font of the old density is deleted";

  // Resizing afterwards follows the rule at the new density.
  ::SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  EXPECT_EQ(BoxIn(window, form_->CheckButton.handle()), (Box{96, 252, 120, 38}));
}

// A drag of the window's edge brings a size every few pixels, and the report wraps its whole
// text anew at each: a long one keeps its size until the edge is let go, a short one follows.
TEST_F(MainFormTest, ADragHoldsALongReportAtItsSizeUntilTheEdgeIsLetGo) {
  for (const int lines : {3, 8'000}) {
    SCOPED_TRACE(lines);
    Make([](ReportLines&, bool) {});
    // Written by the window's thread itself, as a command's lines are, without the hand-over.
    for (int i = 0; i < lines; ++i) form_->lines().Append("00001-010124-120000.zrec…ok");
    ::SendMessageW(form_->handle(), WM_TIMER, 1, 0);  // the report catches up
    const HWND window = form_->handle();
    RECT outer{};
    ::GetWindowRect(window, &outer);
    ::SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 200,
                   outer.bottom - outer.top + 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(ClientBoxOf(window), (Box{0, 0, 600, 400}));
    // The buttons follow the edge in any case.
    EXPECT_EQ(BoxIn(window, form_->CheckButton.handle()), (Box{194, 368, 80, 25}));
    EXPECT_EQ(BoxIn(window, form_->CorrectButton.handle()), (Box{326, 368, 80, 25}));
    const Box during = BoxIn(window, form_->Memo.handle());
    ::SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    if (lines > 1'000) {
      EXPECT_EQ(during, (Box{4, 4, 392, 256}));
    } else {
      EXPECT_EQ(during, (Box{4, 4, 592, 356}));
    }
    EXPECT_EQ(BoxIn(window, form_->Memo.handle()), (Box{4, 4, 592, 356}));
    // Without a drag (a maximise, say) the size is taken at once.
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(BoxIn(window, form_->Memo.handle()), (Box{4, 4, 392, 256}));
    Drop();
  }
}

TEST_F(MainFormTest, ErrorMessagesComeFromStandardExceptionsOnly) {
  EXPECT_EQ(MessageOf(std::make_exception_ptr(std::runtime_error("text"))), "text");
  EXPECT_EQ(MessageOf(std::make_exception_ptr(42)), "");
  EXPECT_EQ(ProgramTitle(), L"win32_ui_tests");
}

// Out of memory is said in the user's words, whatever the library names it.
TEST_F(MainFormTest, OutOfMemoryIsSaidInRussianWithWhatToDo) {
  EXPECT_EQ(MessageOf(std::make_exception_ptr(std::bad_alloc())), kOutOfMemoryText);
  EXPECT_EQ(MessageOf(std::make_exception_ptr(std::bad_array_new_length())), kOutOfMemoryText);
}

// A worker's line call that the main thread never takes (no section open) fails in words the
// error box can show as they are.
TEST_F(MainFormTest, ALineCallNobodyTakesFailsInRussianWithWhatToDo) {
  MainThreadCalls calls;
  ASSERT_TRUE(calls.Create());
  std::string message;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    try {
      calls.Call([] {});
    } catch (const std::runtime_error& error) {
      message = error.what();
    }
    finished.store(true);
  });
  // The main thread takes sent messages meanwhile, as its message loop would, and ignores them.
  while (!finished.load()) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(1);
  }
  worker.join();
  EXPECT_EQ(message, kReportSilentText);
}

// The pointer `window` sets over `control` when the system asks, as it does on every move of the
// pointer. The thread that asks shares the window thread's input state for the moment, so it
// reads back the pointer that thread set.
HCURSOR PointerOver(HWND window, HWND control) {
  const DWORD window_thread = ::GetWindowThreadProcessId(window, nullptr);
  const DWORD own_thread = ::GetCurrentThreadId();
  const bool attached =
      window_thread != own_thread && ::AttachThreadInput(own_thread, window_thread, TRUE) != FALSE;
  ::SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  HCURSOR pointer = ::GetCursor();
  if (attached) ::AttachThreadInput(own_thread, window_thread, FALSE);
  return pointer;
}

TEST_F(MainFormTest, ThePointerOverTheWindowShowsWorkInTheBackgroundDuringACommand) {
  const HCURSOR busy = ::LoadCursorW(nullptr, IDC_APPSTARTING);
  std::vector<HCURSOR> during;
  Make([&](ReportLines& lines, bool) {
    lines.Clear();
    for (const Control* control : {static_cast<const Control*>(&form_->Memo),
                                   static_cast<const Control*>(&form_->CheckButton)}) {
      during.push_back(PointerOver(form_->handle(), control->handle()));
    }
  });
  EXPECT_NE(PointerOver(form_->handle(), form_->Memo.handle()), busy);
  Click(form_->CorrectButton);
  EXPECT_EQ(during, (std::vector<HCURSOR>{busy, busy}));
  EXPECT_NE(PointerOver(form_->handle(), form_->Memo.handle()), busy);
  EXPECT_NE(PointerOver(form_->handle(), form_->CorrectButton.handle()), busy);
}

TEST_F(MainFormTest, ProgressGoesToTheTaskbarButtonAndNoTaskbarIsNoError) {
  Make([&](ReportLines& lines, bool) {
    lines.Clear();
    lines.Append("00001-010124-120000.zrec… 37 %");
    lines.ShowProgress(37);
    lines.ShowProgress(100);
    lines.ShowProgress(-1);
  });
  // As the shell tells a window that its button is there; under Wine there is no taskbar.
  ::SendMessageW(form_->handle(), TaskbarProgress::ButtonCreatedMessage(), 0, 0);
  Click(form_->CheckButton);
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(ButtonsEnabled());
  EXPECT_EQ(form_->lines().Count(), 1u);
}

// A command over a long data file shows many percentages, each handed to the taskbar, whose shell
// answers late or never. The shell may delay the taskbar; nothing else: the command ends with the
// scan's lines, the window answers all along, and the window goes when closed.
TEST_F(MainFormTest, ASlowOrHungShellDelaysOnlyTheTaskbarButton) {
  using std::chrono::microseconds;
  using testing::Kind;
  struct Case {
    const char* name;
    microseconds delay;
    bool answers;
  };
  // Around the moment the worker watches for its call to be taken (kCallWatch, 0.5 ms).
  const std::vector<Case> cases = {{"at once", microseconds(0), true},
                                   {"0.4 ms", microseconds(400), true},
                                   {"0.6 ms", microseconds(600), true},
                                   {"5 ms", microseconds(5000), true},
                                   {"never", microseconds(0), false}};
  testing::TempFolder folder;
  std::vector<Kind> kinds(100000, Kind::Good);
  for (std::size_t i = 0; i < kinds.size(); i += 7) kinds[i] = Kind::Damaged;
  folder.Write("00001-010120-120000.zrec", testing::MakeFile(kinds));
  folder.Write("00002-010120-120000.zrec", testing::MakeFile({Kind::Damaged, Kind::Good}));
  MemoryReportLines scan;  // the scan's own lines, without any window
  ASSERT_TRUE(ProcessFolder(folder.FolderPath(), scan, true).found);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The taskbar's thread may stay inside a hung shell to the end of the tests: both live on.
    auto* shell = new SlowPeer(c.delay, c.answers);
    auto* taskbar = new RecordingTaskbar(shell);
    Make([&](ReportLines& lines, bool check_only) {
      // Every read takes 300 ms on the scan's clock: the long file shows a percentage each time.
      std::chrono::steady_clock::time_point now{};
      testing::Faults faults;
      faults.before_read = [&](const std::string&) { now += std::chrono::milliseconds(300); };
      testing::FaultyFileSystem file_system(faults);
      lines.Clear();
      // The worker's progress reaches a shell that answers while the command runs.
      if (c.answers) {
        lines.ShowProgress(0);
        EXPECT_TRUE(taskbar->WaitForLast("0/100", std::chrono::seconds(10)));
      }
      ProcessFolder(file_system, folder.FolderPath(), lines, check_only, [&] { return now; });
    });
    form_->taskbar().Attach(form_->handle(), taskbar);
    {
      AnswerWatch watch([shell] { shell->Release(); });
      ASSERT_TRUE(watch.ready());
      Click(form_->CheckButton);
      EXPECT_FALSE(watch.froze()) << "the window stopped answering";
    }
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
    errors_.clear();
    EXPECT_TRUE(ButtonsEnabled());
    std::vector<std::string> report;
    for (std::size_t i = 0; i < form_->lines().Count(); ++i)
      report.push_back(form_->lines().Line(i));
    EXPECT_EQ(report, scan.lines());
    if (c.answers) {
      // The last the button shows is no progress, as after every command.
      EXPECT_TRUE(taskbar->WaitForLast("none", std::chrono::seconds(10)));
    } else {
      EXPECT_TRUE(taskbar->Told().empty());
    }
    const HWND window = form_->handle();
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
    Drop();  // the form goes, whatever its taskbar's thread is still waiting for
  }
}

}  // namespace
}  // namespace zrecfix::win32
