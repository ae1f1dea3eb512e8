// The program under test, started as its own process and driven from outside through its
// window, as a person or a screen reader would: find the window and its controls, read texts,
// boxes and states, click, resize, close.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/command/layout.h"

namespace zrecfix::automation {

// Polls `condition` until it holds or a generous time has passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::seconds patience = std::chrono::seconds(120));

class DrivenProgram {
 public:
  // Starts `program` with `show_command` in its STARTUPINFO and `arguments` on its command line,
  // and waits for its main window; throws when it does not come.
  explicit DrivenProgram(const std::filesystem::path& program, int show_command = SW_SHOWNORMAL,
                         const std::wstring& arguments = L"");
  // Closes the window and waits; ends the process if it does not go.
  ~DrivenProgram();
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;

  HWND window() const { return window_; }
  // The program's process, for what the system says of it (its times, say).
  HANDLE process() const { return process_.hProcess; }
  HWND memo() const { return memo_; }
  HWND check_button() const { return check_button_; }
  HWND correct_button() const { return correct_button_; }

  // The text of `control` (UTF-8), through WM_GETTEXT.
  std::string Text(HWND control) const;
  // The report's text split at CRLF; empty when the report is.
  std::vector<std::string> ReportLines() const;

  // The client area's size, and a control's box relative to it.
  Box ClientBox() const;
  Box BoxOf(HWND control) const;
  // Resizes the window so that its client area is `width` by `height`.
  void SetClientSize(int width, int height) const;

  bool Enabled(HWND control) const { return ::IsWindowEnabled(control) != 0; }
  bool BothEnabled() const { return Enabled(check_button_) && Enabled(correct_button_); }
  bool BothDisabled() const { return !Enabled(check_button_) && !Enabled(correct_button_); }
  // The control that has the keyboard focus in the program's window thread.
  HWND Focus() const;

  // Clicks `button` and returns when its handler has returned, that is after a whole command.
  void Click(HWND button) const;
  // Clicks `button` and returns at once.
  void PostClick(HWND button) const;
  // Posts a key press to the control that has the focus.
  void PressKey(WORD key) const;
  // Brings the window to the front and types `key` there as a user would: through SendInput, so
  // the key takes the system's whole road (message loop, dialog manager, the focused control).
  void TypeKey(WORD key) const;

  // Restores the minimised window, as a click on its taskbar button does.
  void Restore() const;

  // Asks the window, as the system does at a log-off, whether the session may end; then, as the
  // system does, tells it whether the session ends (`ends`; by default no, so the program goes
  // on), and returns once the window has answered that too.
  bool QueryEndSession(bool ends = false) const;

  // Asks the window to close, as its close box does.
  void RequestClose() const;
  // Waits for the process to end and returns its exit code.
  DWORD WaitForExit();
  bool Running() const;

 private:
  void FindWindows();

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  HWND memo_ = nullptr;
  HWND check_button_ = nullptr;
  HWND correct_button_ = nullptr;
};

}  // namespace zrecfix::automation
