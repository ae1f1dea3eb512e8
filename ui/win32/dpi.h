// The pixel density a window is drawn at. The function that tells it per window came with
// Windows 10 1607, the one that tells it per monitor with Windows 8.1; both are looked up at run
// time, so the program still starts on Windows 7, where the whole desktop has one density.
#pragma once

#include <windows.h>

namespace zrecfix::win32 {

// Dots per inch of `window`: the density of its monitor for a program that declares itself
// aware of each monitor's, else that of the system (96 for a program the system scales itself).
int WindowDpi(HWND window);

// Where WindowDpi asks, best first; a null function is one the system lacks. Each gives 0 (or a
// failed result) when it cannot tell.
struct DpiSources {
  UINT(WINAPI* for_window)(HWND);  // user32's GetDpiForWindow: Windows 10 1607 on
  // shcore's GetDpiForMonitor with its MONITOR_DPI_TYPE as an int: Windows 8.1 on
  HRESULT(WINAPI* for_monitor)(HMONITOR, int, UINT*, UINT*);
  int (*for_system)();  // the screen's LOGPIXELSY, or 96
};

// The sources of this system, looked up once.
const DpiSources& SystemDpiSources();

// The density of `window` from `sources`: the window's own, else that of the monitor that holds
// most of it, else the system's.
int WindowDpiFrom(const DpiSources& sources, HWND window);

// Resizes `window`, which has no menu, so that its client area is `width` by `height`, with its
// frame measured at `dpi`; it keeps its place. False when the system refused.
bool SetClientSizeForDpi(HWND window, int width, int height, int dpi);

// The font of the window and its controls at `dpi`: the designed family and pixel height, the
// height scaled as the layout is. Null when it could not be made; the caller deletes it.
HFONT CreateWindowFont(int dpi);

}  // namespace zrecfix::win32
