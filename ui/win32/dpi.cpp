#include "ui/win32/dpi.h"

#include "platform/win32/wide_text.h"
#include "ui/command/layout.h"

namespace zrecfix::win32 {
namespace {

using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
// The effective density, the one the system scales by; MONITOR_DPI_TYPE's first value.
constexpr int kEffectiveDpi = 0;

// A function of `module` that older systems lack, or null.
template <typename Function>
Function ModuleFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  // GetProcAddress gives every function the one pointer type; the caller names the true one.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

template <typename Function>
Function User32Function(const char* name) {
  return ModuleFunction<Function>(::GetModuleHandleW(L"user32.dll"), name);
}

// shcore is no library every program has loaded, and Windows 7 has none: it is loaded from the
// system folder only, never from the program's own, where a stick could bring a file of that
// name. Kept for the program's life.
HMODULE Shcore() { return ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

int SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

const DpiSources& SystemDpiSources() {
  static const DpiSources sources{
      User32Function<decltype(DpiSources::for_window)>("GetDpiForWindow"),
      ModuleFunction<decltype(DpiSources::for_monitor)>(Shcore(), "GetDpiForMonitor"), &SystemDpi};
  return sources;
}

int WindowDpiFrom(const DpiSources& sources, HWND window) {
  if (sources.for_window != nullptr) {
    if (const UINT dpi = sources.for_window(window); dpi != 0) return static_cast<int>(dpi);
  }
  // Before 1607: the monitor's, as a window opened on a second monitor of another density must
  // have it from the start; the system tells it when the window moves (WM_DPICHANGED).
  if (sources.for_monitor != nullptr) {
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    UINT dpi_x = 0, dpi_y = 0;
    if (monitor != nullptr &&
        SUCCEEDED(sources.for_monitor(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) && dpi_y != 0) {
      return static_cast<int>(dpi_y);
    }
  }
  return sources.for_system();
}

int WindowDpi(HWND window) { return WindowDpiFrom(SystemDpiSources(), window); }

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
