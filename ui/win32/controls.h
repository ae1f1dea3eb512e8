// Thin wrappers over the standard child controls: each holds its handle and little else.
#pragma once

#include <windows.h>

#include <string>

#include "ui/command/layout.h"

namespace zrecfix::win32 {

class Control {
 public:
  HWND handle() const { return handle_; }
  int id() const { return ::GetDlgCtrlID(handle_); }
  bool enabled() const { return ::IsWindowEnabled(handle_) != 0; }
  void SetEnabled(bool enabled) const { ::EnableWindow(handle_, enabled ? TRUE : FALSE); }
  void SetFont(HFONT font) const;
  // Moves and sizes the control; it is drawn anew at its new place.
  void MoveTo(const Box& box) const;

 protected:
  // Creates a child of `parent` of window class `window_class`, visible and a tab stop unless
  // `shown` says otherwise; false when that failed.
  bool CreateChild(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                   DWORD ex_style, int id, const Box& box, DWORD shown = WS_VISIBLE | WS_TABSTOP);

 private:
  HWND handle_ = nullptr;
};

// The name of the control created right after it, for screen readers: they take the static text
// just before a control (in tab order) as its name. Hidden, as the window shows no label.
class HiddenLabel : public Control {
 public:
  bool Create(HWND parent, const std::string& text, int id, const Box& box);
};

// A push button with the integer Tag that tells the command its mode. It tells its parent when it
// gets the focus (BN_SETFOCUS), so that the default look can follow the focus.
class PushButton : public Control {
 public:
  bool Create(HWND parent, const std::string& text, int id, int tag, bool is_default,
              const Box& box);
  int tag() const { return tag_; }

 private:
  int tag_ = 0;
};

// The read-only multi-line report: vertical scroll bar only, so long lines wrap, no limit on the
// length of its text, and neither Enter nor Esc in it does anything (report_edit_habits.h).
class ReportEdit : public Control {
 public:
  bool Create(HWND parent, int id, const Box& box);
};

}  // namespace zrecfix::win32
