#include "ui/win32/controls.h"

#include "platform/win32/wide_text.h"
#include "ui/win32/report_edit_habits.h"

namespace zrecfix::win32 {

void Control::SetFont(HFONT font) const {
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Control::MoveTo(const Box& box) const {
  // The control paints itself anew where it lands. A move that copies its old pixels instead
  // leaves the buttons blank under Wine when the window grows: they keep their size, so nothing
  // marks them for painting, and the copy is taken from a picture of the window that the resize
  // has already replaced.
  ::SetWindowPos(handle_, nullptr, box.left, box.top, box.width, box.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool Control::CreateChild(HWND parent, const wchar_t* window_class, const std::string& text,
                          DWORD style, DWORD ex_style, int id, const Box& box, DWORD shown) {
  handle_ = ::CreateWindowExW(ex_style, window_class, platform::Widen(text).c_str(),
                              WS_CHILD | shown | style, box.left, box.top, box.width, box.height,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr);
  return handle_ != nullptr;
}

bool PushButton::Create(HWND parent, const std::string& text, int id, int tag, bool is_default,
                        const Box& box) {
  tag_ = tag;
  const DWORD kind = is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  return CreateChild(parent, L"BUTTON", text, kind | BS_NOTIFY, 0, id, box);
}

bool HiddenLabel::Create(HWND parent, const std::string& text, int id, const Box& box) {
  return CreateChild(parent, L"STATIC", text, SS_LEFT, 0, id, box, 0);
}

bool ReportEdit::Create(HWND parent, int id, const Box& box) {
  // No ES_AUTOHSCROLL and no horizontal bar: the control then wraps long lines. ES_WANTRETURN
  // keeps Enter in the report, where being read-only it does nothing; without it Enter there
  // would press the window's default button, a repair from a key press in a text area.
  const DWORD style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
  if (!CreateChild(parent, L"EDIT", std::string(), style, WS_EX_CLIENTEDGE, id, box)) {
    return false;
  }
  // The default limit is 32K characters; 0 raises it to the most the control can hold.
  ::SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
  return TakeReportHabits(handle());
}

}  // namespace zrecfix::win32
