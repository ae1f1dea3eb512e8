// The pixel density a window is drawn at. The functions that tell it per window came with
// Windows 10; they are looked up at run time, so the program still starts on Windows 7, where
// the whole desktop has one density.
#pragma once

#include <windows.h>

namespace zrecfix::win32 {

// Dots per inch of `window`: the density of its monitor for a program that declares itself
// aware of each monitor's, else that of the system (96 for a program the system scales itself).
int WindowDpi(HWND window);

// Resizes `window`, which has no menu, so that its client area is `width` by `height`, with its
// frame measured at `dpi`; it keeps its place. False when the system refused.
bool SetClientSizeForDpi(HWND window, int width, int height, int dpi);

// The font of the window and its controls at `dpi`: the designed family and pixel height, the
// height scaled as the layout is. Null when it could not be made; the caller deletes it.
HFONT CreateWindowFont(int dpi);

}  // namespace zrecfix::win32
