/*
 * Ties a window's life to a C++ object and routes its messages there. Create passes the object
 * through CreateWindowExW, WindowProc stores it with the window at the first chance, and later
 * messages find it again. The handle is cleared either at WM_NCDESTROY or by Destroy, whichever
 * comes first, so a null handle means that there is no window to destroy.
 */
#include "ui/win32/base_window.h"

namespace zrecfix::win32 {

bool RegisterClassOnce(const WNDCLASSEXW& window_class) {
  WNDCLASSEXW registered{};
  // Only the name is compared: a later caller with another icon or procedure gets the class as
  // first registered.
  if (::GetClassInfoExW(window_class.hInstance, window_class.lpszClassName, &registered)) {
    return true;
  }
  return ::RegisterClassExW(&window_class) != 0;
}

BaseWindow::~BaseWindow() { Destroy(); }

void BaseWindow::Destroy() {
  // The link to the object is cut before DestroyWindow, so the last messages go to DefWindowProcW.
  // From ~BaseWindow the derived part is already gone, and HandleMessage would be a pure virtual
  // call.
  if (window_ == nullptr) return;
  HWND window = window_;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  window_ = nullptr;
  ::DestroyWindow(window);
}

bool BaseWindow::Create(const wchar_t* class_name, const std::wstring& caption, DWORD style,
                        DWORD ex_style, int outer_width, int outer_height, HICON icon) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &BaseWindow::WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // The system paints the button-face colour itself: the brush is the colour index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = class_name;
  if (!RegisterClassOnce(window_class)) return false;
  ::CreateWindowExW(ex_style, class_name, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    outer_width, outer_height, nullptr, nullptr, instance, this);
  // WindowProc sets window_ during the call above and clears it again if the window is destroyed
  // before that call returns.
  return window_ != nullptr;
}

void BaseWindow::ReportError(std::exception_ptr error) const {
  if (!error_reporter_) return;
  try {
    error_reporter_(error);
  } catch (...) {
    // The reporter is the last resort; nothing is left to tell.
  }
}

LRESULT CALLBACK BaseWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BaseWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    self = static_cast<BaseWindow*>(create->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<BaseWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
  // known yet.
  if (self == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = 0;
  try {
    result = self->HandleMessage(message, wparam, lparam);
  } catch (...) {
    self->ReportError(std::current_exception());
  }
  // This comes after HandleMessage, which still sees the handle at WM_NCDESTROY. OnHandleGone is
  // the last use of `self` here.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->OnHandleGone();
  }
  return result;
}

}  // namespace zrecfix::win32
