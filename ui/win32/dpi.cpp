#include "ui/win32/dpi.h"

#include "platform/win32/wide_text.h"
#include "ui/command/layout.h"

namespace zrecfix::win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// A function of user32 that older systems lack, or null.
template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // GetProcAddress gives every function the one pointer type; the caller names the true one.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

int SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (for_window != nullptr) {
    if (const UINT dpi = for_window(window); dpi != 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

bool SetClientSizeForDpi(HWND window, int width, int height, int dpi) {
  static const auto for_dpi =
      User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE));
  RECT outer{0, 0, width, height};
  // Without the function the system has one density, and the plain call measures at it.
  const BOOL measured = for_dpi != nullptr
                            ? for_dpi(&outer, style, FALSE, ex_style, static_cast<UINT>(dpi))
                            : ::AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  return measured &&
         ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT CreateWindowFont(int dpi) {
  // A negative height asks for the character height in pixels rather than the cell's.
  return ::CreateFontW(-ScaledForDpi(kFontPixelHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       platform::Widen(kFontFamily).c_str());
}

}  // namespace zrecfix::win32
