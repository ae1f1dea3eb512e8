// The main window: the report and the two command buttons, and the click handler both share.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "scan/report_lines.h"
#include "ui/win32/base_window.h"
#include "ui/win32/controls.h"
#include "ui/win32/main_thread_calls.h"
#include "ui/win32/memo_lines.h"
#include "ui/win32/taskbar_progress.h"

namespace zrecfix::win32 {

// What a click runs on the worker thread: clears and writes `lines`, in the mode `check_only`.
using Command = std::function<void(ReportLines& lines, bool check_only)>;

class TMainForm final : public BaseWindow {
 public:
  explicit TMainForm(Command command) : command_(std::move(command)) {}
  ~TMainForm() override;

  // Builds the window, 400 by 300 inside at 96 dpi and scaled by the window's dpi / 96 on a denser
  // screen, with its three controls, and leaves it hidden. False when the window, a control or
  // the font could not be made.
  bool Create();

  // Shows the window with `show_command` (SW_...), whatever its starter asked for, and gives
  // CorrectButton the focus; a minimised window gets it only when it is first restored.
  void Show(int show_command);

  // The report's lines as appended; main thread only.
  ReportLines& lines() { return *lines_; }
  // The taskbar button's progress; tests hand it a taskbar of their own.
  TaskbarProgress& taskbar() { return taskbar_; }

  // Both buttons' click handler: runs the command in the mode of the sender's Tag on a worker
  // thread, with both buttons disabled until it has ended and the busy pointer over the window;
  // then the focus goes back to the control that had it. Does nothing while a command runs or
  // after one failed.
  void CorrectButtonClick(const PushButton& sender);

  ReportEdit Memo;
  PushButton CheckButton;
  PushButton CorrectButton;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  enum class State { Idle, Running, Stopped };

  void LayOut(int width, int height);
  // The user has let go of the window's edge: a report held at its size takes the window's.
  void OnSizingEnded();
  // Gives the window and its controls the font at the window's density; false when it could not
  // be made, and the controls keep the one they have.
  bool UseFontForDpi();
  void OnDpiChanged(WPARAM wparam, LPARAM lparam);
  void SetButtonsEnabled(bool enabled) const;
  void OnCommandMessage(WPARAM wparam, LPARAM lparam);
  // Gives the default-button look to the button that Enter presses now.
  void ShowDefaultButton() const;
  void OnNextControl(WPARAM wparam, LPARAM lparam) const;
  void OnActivate(WPARAM wparam);
  // Gives the focus back to the control that last had it, unless the window is minimised, where
  // nobody sees a focused button that Enter or Space would press.
  void RestoreFocus() const;
  bool OnSetCursor(LPARAM lparam) const;
  // The control of this window that has the focus, or the one that gets it back on activation.
  HWND FocusedControl() const;
  void GiveFocusBack(HWND control);
  // Closes the window when a close request came while a command ran.
  void HonourDeferredClose();
  // Holds a log-off or shutdown, with the reason the system shows, or lets it go again.
  void HoldSessionEnd(bool hold) const;
  // The session ends now: a running repair stops before the next write of the file in hand, and
  // this returns once its worker has ended, so nothing is written after it. A check goes on.
  void OnSessionEnding();

  Command command_;
  HiddenLabel memo_label_;
  // The window's default button (DM_SETDEFID): Enter's while no button has the focus.
  int default_id_ = 0;
  HFONT font_ = nullptr;
  int dpi_ = kDesignDpi;
  std::unique_ptr<MemoLines> lines_;
  MainThreadCalls calls_;
  TaskbarProgress taskbar_;
  State state_ = State::Idle;
  bool check_only_ = false;  // the mode of the command that runs, or ran last
  // Asks the running command to stop. The window's thread clears it before a command's worker
  // starts and sets it when the session ends; the worker only reads it, once a block and before
  // each write.
  std::atomic<bool> stop_wanted_{false};
  bool sizing_ = false;               // between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
  bool report_slow_to_size_ = false;  // as the report's last new size measured
  bool report_size_held_ = false;     // the report is not at the layout's size
  bool close_requested_ = false;
  HWND focus_to_restore_ = nullptr;
  bool minimised_ = false;
};

}  // namespace zrecfix::win32
