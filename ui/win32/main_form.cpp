#include "ui/win32/main_form.h"

#include <chrono>

#include "platform/win32/wide_text.h"
#include "scan/stoppable_lines.h"
#include "ui/command/command.h"
#include "ui/command/window_texts.h"
#include "ui/win32/dpi.h"
#include "ui/win32/main_thread_lines.h"
#include "ui/win32/worker_section.h"

namespace zrecfix::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TMainForm";
// The window paints around its children, never over them, so the growing report does not flicker.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// Control ids; the buttons are told apart by handle, the ids only serve the dialog manager.
constexpr int kMemoLabelId = 99;
constexpr int kMemoId = 100;
constexpr int kCheckButtonId = 101;
constexpr int kCorrectButtonId = 102;

// The timer that brings the report control up to date with its lines.
constexpr UINT_PTR kShowLinesTimer = 1;

// Posted when the focus has moved: the default-button look follows once the dialog manager, which
// may be moving the focus right then, has done with the buttons' styles (Wine's takes the look
// from every button when the focus lands elsewhere). Posted messages come before the next key.
constexpr UINT kShowDefaultButtonMessage = WM_APP + 1;

// A report that took longer than this to take a new size, or that holds more characters than
// this (some 6,000 lines, which Wine wraps in about a frame), is not resized during a drag.
constexpr std::chrono::milliseconds kSlowReportSize{30};
constexpr int kLongReportCharacters = 200'000;

// The pointer over the window is the "working in background" one during a command. It changes
// when the system next asks the window under it, which it does on the next move; this asks now.
void RefreshPointer(HWND window) {
  POINT at{};
  if (!::GetCursorPos(&at)) return;
  HWND under = ::WindowFromPoint(at);
  if (under != window && !::IsChild(window, under)) return;
  const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

}  // namespace

TMainForm::~TMainForm() {
  // The controls use the font until they are gone; the window takes them with it. The windows
  // go before the font, every one of them.
  Destroy();
  calls_.Destroy();
  if (font_ != nullptr) ::DeleteObject(font_);
}

bool TMainForm::Create() {
  HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
  // Made at the designed size first: the density is the window's, known once it exists.
  RECT outer{0, 0, kClientWidth, kClientHeight};
  if (!::AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle)) return false;
  if (!BaseWindow::Create(kWindowClass, platform::Widen(kWindowCaption), kWindowStyle,
                          kWindowExStyle, outer.right - outer.left, outer.bottom - outer.top,
                          icon)) {
    return false;
  }
  dpi_ = WindowDpi(handle());
  const int width = ScaledForDpi(kClientWidth, dpi_), height = ScaledForDpi(kClientHeight, dpi_);
  if (!SetClientSizeForDpi(handle(), width, height, dpi_)) return false;
  const MainWindowLayout layout = LayoutFor(width, height, dpi_);
  // Creation order is tab order: Memo, CheckButton, CorrectButton; the report's name just before
  // it, where screen readers look for it.
  if (!memo_label_.Create(handle(), std::string(kReportName), kMemoLabelId, layout.memo) ||
      !Memo.Create(handle(), kMemoId, layout.memo) ||
      !CheckButton.Create(handle(), std::string(kCheckButtonText), kCheckButtonId, kCheckButtonTag,
                          false, layout.check_button) ||
      !CorrectButton.Create(handle(), std::string(kCorrectButtonText), kCorrectButtonId,
                            kCorrectButtonTag, true, layout.correct_button)) {
    return false;
  }
  if (!UseFontForDpi()) return false;
  lines_ = std::make_unique<MemoLines>(Memo.handle(), handle(), kShowLinesTimer);
  if (!calls_.Create()) return false;
  // An elevated window would not hear from the shell's taskbar otherwise.
  if (const UINT button_created = TaskbarProgress::ButtonCreatedMessage(); button_created != 0) {
    ::ChangeWindowMessageFilterEx(handle(), button_created, MSGFLT_ALLOW, nullptr);
  }
  focus_to_restore_ = CorrectButton.handle();
  default_id_ = kCorrectButtonId;
  return true;
}

void TMainForm::Show(int show_command) {
  // The system may put the show command of the starter's STARTUPINFO in place of ours in the
  // first call (a hidden or minimised start, say); the second is taken as given.
  ::ShowWindow(handle(), show_command);
  ::ShowWindow(handle(), show_command);
  ::UpdateWindow(handle());
  if (!::IsIconic(handle())) ::SetFocus(CorrectButton.handle());
}

void TMainForm::CorrectButtonClick(const PushButton& sender) {
  if (state_ != State::Idle) return;
  const bool check_only = CheckOnlyForTag(sender.tag());
  const HWND had_focus = FocusedControl();
  CheckButton.SetEnabled(false);
  CorrectButton.SetEnabled(false);
  // A disabled button loses the focus and nothing would get it; the report keeps the keyboard
  // until the command ends.
  if (::GetActiveWindow() == handle() && ::GetFocus() == nullptr) ::SetFocus(Memo.handle());
  state_ = State::Running;
  check_only_ = check_only;
  stop_wanted_.store(false, std::memory_order_release);
  // A check that the session cuts short loses nothing; a repair is held.
  HoldSessionEnd(!check_only);
  RefreshPointer(handle());
  // The worker notes its progress for the taskbar's thread; only the lines go to the main thread.
  MainThreadReportLines main_lines(calls_, *lines_);
  LinesWithTaskbarProgress progress_lines(main_lines, taskbar_);
  StoppableLines worker_lines(progress_lines, stop_wanted_);
  std::exception_ptr error;
  try {
    MainThreadCalls::Section section(calls_);
    RunWorkerSection([&] { command_(worker_lines, check_only); }, handle(), &calls_);
  } catch (...) {
    error = std::current_exception();
  }
  lines_->ShowPending();
  taskbar_.Show(-1);
  if (error) {
    // The buttons stay disabled for good; the window goes on working.
    state_ = State::Stopped;
    HoldSessionEnd(false);
    RefreshPointer(handle());
    ReportError(error);
    HonourDeferredClose();
    return;
  }
  CheckButton.SetEnabled(true);
  CorrectButton.SetEnabled(true);
  state_ = State::Idle;
  HoldSessionEnd(false);
  RefreshPointer(handle());
  GiveFocusBack(had_focus);
  HonourDeferredClose();
}

void TMainForm::HoldSessionEnd(bool hold) const {
  // The reason is what the system shows beside the program while it holds the session; without
  // one (the call can fail) the refusal in WM_QUERYENDSESSION still holds.
  if (hold) {
    ::ShutdownBlockReasonCreate(handle(), platform::Widen(kRepairRunningReason).c_str());
  } else {
    ::ShutdownBlockReasonDestroy(handle());
  }
}

void TMainForm::OnSessionEnding() {
  // A check writes nothing that an end could harm: it goes on, to its end if the session does
  // too, and ends with the process otherwise. Stopping it would leave a report cut short.
  if (state_ != State::Running || check_only_) return;
  // Once WM_ENDSESSION returns the system may end the process at any moment: the file in hand
  // ends before its next write, its repairs flushed and read back, and the worker is gone before
  // the answer.
  stop_wanted_.store(true, std::memory_order_release);
  WaitForWorkerSectionEnd();
}

HWND TMainForm::FocusedControl() const {
  HWND focus = ::GetFocus();
  return focus != nullptr && ::IsChild(handle(), focus) ? focus : focus_to_restore_;
}

void TMainForm::GiveFocusBack(HWND control) {
  if (control == nullptr || !::IsWindow(control)) return;
  // An inactive window gets it when it is activated again (OnActivate).
  focus_to_restore_ = control;
  if (::GetActiveWindow() == handle()) RestoreFocus();
}

bool TMainForm::OnSetCursor(LPARAM lparam) const {
  // Over the client area and the controls, disabled buttons included; the frame keeps its own.
  const auto hit = static_cast<short>(LOWORD(lparam));
  if (state_ != State::Running || (hit != HTCLIENT && hit != HTERROR)) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING));
  return true;
}

void TMainForm::HonourDeferredClose() {
  if (close_requested_) ::DestroyWindow(handle());
}

bool TMainForm::UseFontForDpi() {
  HFONT font = CreateWindowFont(dpi_);
  if (font == nullptr) return false;
  ::SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const Control* control :
       {static_cast<const Control*>(&Memo), static_cast<const Control*>(&CheckButton),
        static_cast<const Control*>(&CorrectButton)}) {
    control->SetFont(font);
  }
  // The controls have let go of the old font; it can go.
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
  return true;
}

void TMainForm::OnDpiChanged(WPARAM wparam, LPARAM lparam) {
  // Moved to a monitor of another density, or the user changed it: the system suggests the new
  // place and size. Without a new font the old one stays, at the old size.
  dpi_ = LOWORD(wparam);
  UseFontForDpi();
  const auto* suggested = reinterpret_cast<const RECT*>(lparam);
  ::SetWindowPos(handle(), nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  if (::GetClientRect(handle(), &client)) LayOut(client.right, client.bottom);
}

void TMainForm::LayOut(int width, int height) {
  const MainWindowLayout layout = LayoutFor(width, height, dpi_);
  CheckButton.MoveTo(layout.check_button);
  CorrectButton.MoveTo(layout.correct_button);
  // The report wraps its whole text anew at each new size: with a long report that takes
  // seconds (under Wine), and a drag of the window's edge brings a size every few pixels. Then
  // the report keeps its size until the drag ends, and the window keeps answering meanwhile.
  if (sizing_ &&
      (report_slow_to_size_ || ::GetWindowTextLengthW(Memo.handle()) > kLongReportCharacters)) {
    report_size_held_ = true;
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  Memo.MoveTo(layout.memo);
  report_slow_to_size_ = std::chrono::steady_clock::now() - start > kSlowReportSize;
  report_size_held_ = false;
}

void TMainForm::OnSizingEnded() {
  sizing_ = false;
  RECT client{};
  if (report_size_held_ && ::GetClientRect(handle(), &client)) LayOut(client.right, client.bottom);
}

void TMainForm::ShowDefaultButton() const {
  // As the dialog manager does it: a push button that has the focus is the one Enter presses
  // (DM_GETDEFID), and looks it; elsewhere the window's default button is and does.
  const HWND focus = ::GetFocus();
  const bool on_button = focus == CheckButton.handle() || focus == CorrectButton.handle();
  const HWND shown = on_button ? focus : ::GetDlgItem(handle(), default_id_);
  for (const PushButton* button : {&CheckButton, &CorrectButton}) {
    const DWORD kind = button->handle() == shown ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((::GetWindowLongW(button->handle(), GWL_STYLE) & BS_TYPEMASK) == kind) continue;
    ::SendMessageW(button->handle(), BM_SETSTYLE, kind | BS_NOTIFY, TRUE);
  }
}

void TMainForm::OnCommandMessage(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) == BN_SETFOCUS || HIWORD(wparam) == EN_SETFOCUS) {
    ShowDefaultButton();
    ::PostMessageW(handle(), kShowDefaultButtonMessage, 0, 0);
    return;
  }
  if (HIWORD(wparam) != BN_CLICKED) return;
  const auto from = reinterpret_cast<HWND>(lparam);
  for (const PushButton* button : {&CheckButton, &CorrectButton}) {
    // A disabled button does nothing, whoever sent the click.
    if (from == button->handle() && button->enabled()) CorrectButtonClick(*button);
  }
}

void TMainForm::OnNextControl(WPARAM wparam, LPARAM lparam) const {
  // The report asks for this on Tab and Enter, as it would of a dialog.
  HWND target = LOWORD(lparam) != 0
                    ? reinterpret_cast<HWND>(wparam)
                    : ::GetNextDlgTabItem(handle(), ::GetFocus(), wparam != 0 ? TRUE : FALSE);
  if (target != nullptr) ::SetFocus(target);
}

void TMainForm::OnActivate(WPARAM wparam) {
  // Like a dialog: the control that had the focus gets it back when the window is activated.
  if (LOWORD(wparam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(handle(), focus)) focus_to_restore_ = focus;
  } else {
    RestoreFocus();
  }
}

void TMainForm::RestoreFocus() const {
  if (::IsIconic(handle()) || focus_to_restore_ == nullptr || !::IsWindow(focus_to_restore_)) {
    return;
  }
  ::SetFocus(focus_to_restore_);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != 0 && message == TaskbarProgress::ButtonCreatedMessage()) {
    taskbar_.Connect(handle());
    return 0;
  }
  switch (message) {
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && Memo.handle() != nullptr) {
        LayOut(LOWORD(lparam), HIWORD(lparam));
      }
      if (wparam == SIZE_MINIMIZED) {
        minimised_ = true;
      } else if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) {
        // A window that was active while minimised is not activated again when restored.
        if (minimised_ && ::GetActiveWindow() == handle()) RestoreFocus();
        minimised_ = false;
      }
      return 0;
    case WM_ENTERSIZEMOVE:
      sizing_ = true;
      break;
    case WM_EXITSIZEMOVE:
      OnSizingEnded();
      break;
    case WM_DPICHANGED:
      OnDpiChanged(wparam, lparam);
      return 0;
    case WM_SETFOCUS:
      // The window itself takes no keys; its control does.
      RestoreFocus();
      return 0;
    case WM_COMMAND:
      OnCommandMessage(wparam, lparam);
      return 0;
    case WM_TIMER:
      if (wparam == kShowLinesTimer && lines_) lines_->ShowPending();
      return 0;
    case DM_GETDEFID: {
      // Enter clicks the focused button, else the default one.
      const HWND focus = ::GetFocus();
      const int id = focus == CheckButton.handle()     ? kCheckButtonId
                     : focus == CorrectButton.handle() ? kCorrectButtonId
                                                       : default_id_;
      return MAKELRESULT(id, DC_HASDEFID);
    }
    case kShowDefaultButtonMessage:
      ShowDefaultButton();
      return 0;
    case DM_SETDEFID:
      if (wparam != static_cast<WPARAM>(kCheckButtonId) &&
          wparam != static_cast<WPARAM>(kCorrectButtonId)) {
        return FALSE;
      }
      default_id_ = static_cast<int>(wparam);
      ShowDefaultButton();
      return TRUE;
    case WM_NEXTDLGCTL:
      OnNextControl(wparam, lparam);
      return 0;
    case WM_ACTIVATE:
      OnActivate(wparam);
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(lparam)) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
      // A read-only EDIT asks for the static colours; the report keeps the window colour.
      if (reinterpret_cast<HWND>(lparam) == Memo.handle()) {
        auto dc = reinterpret_cast<HDC>(wparam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_CLOSE:
      // During a command the close is only noted; the command's end closes the window.
      if (state_ == State::Running) {
        close_requested_ = true;
      } else {
        ::DestroyWindow(handle());
      }
      return 0;
    case WM_QUERYENDSESSION:
      // A log-off or shutdown waits until a repair has written and reported all it began; a
      // check, or no command, lets the session end, as the default answer says.
      if (state_ == State::Running && !check_only_) return FALSE;
      break;
    case WM_ENDSESSION:
      // The session ends after all, whatever the answer above was (the user chose to end it).
      if (wparam != FALSE) OnSessionEnding();
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(handle(), message, wparam, lparam);
}

}  // namespace zrecfix::win32
