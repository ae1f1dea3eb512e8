// A top-level window of our own class: `this` rides in GWLP_USERDATA from WM_NCCREATE on, and every
// message goes to one HandleMessage. No exception leaves the window procedure: the one that
// escapes HandleMessage is handed to the window's error reporter and the message counts as handled.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace zrecfix::win32 {

// Registers `window_class` unless a class of its name is registered in this process already;
// false when that failed.
bool RegisterClassOnce(const WNDCLASSEXW& window_class);

// Shows what an escaped exception says; called on the main thread.
using ErrorReporter = std::function<void(std::exception_ptr)>;

class BaseWindow {
 public:
  BaseWindow() = default;
  virtual ~BaseWindow();
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  // Registers `class_name` (once per process) and creates the window with the given styles and
  // outer size at the system's default place. False when either step failed; the window then
  // does not exist.
  bool Create(const wchar_t* class_name, const std::wstring& caption, DWORD style, DWORD ex_style,
              int outer_width, int outer_height, HICON icon);

  HWND handle() const { return window_; }

  void SetErrorReporter(ErrorReporter reporter) { error_reporter_ = std::move(reporter); }

 protected:
  // The window's messages; the default case must end in DefWindowProc.
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;

  // Called at WM_NCDESTROY, after which the handle is gone.
  virtual void OnHandleGone() {}

  void ReportError(std::exception_ptr error) const;

  // Destroys the window, if it is still there, without handing its last messages to
  // HandleMessage; for a destructor that must see the window and its children gone before it
  // frees what they use.
  void Destroy();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  ErrorReporter error_reporter_;
};

}  // namespace zrecfix::win32
