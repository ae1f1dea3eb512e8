// The pixel density a window is drawn at. The functions that tell it per window came with
// Windows 10; they are looked up at run time, so the program still starts on Windows 7, where
// the whole desktop has one density.
#pragma once

#include <windows.h>

namespace zrecfix::win32 {

// Dots per inch of `window`: the density of its monitor for a program that declares itself
// aware of each monitor's, else that of the system (96 for a program the system scales itself).
int WindowDpi(HWND window);

// Grows `rect`, a client area, to the outer rectangle of a window with `style` and `ex_style`
// and no menu, with the frame measured at `dpi`. False when the system refused.
bool ClientToOuterForDpi(RECT& rect, DWORD style, DWORD ex_style, int dpi);

// The font of the window and its controls at `dpi`: the designed family and pixel height, the
// height scaled as the layout is. Null when it could not be made; the caller deletes it.
HFONT CreateWindowFont(int dpi);

}  // namespace zrecfix::win32
