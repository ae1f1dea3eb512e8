// A console program started by a double click, or by a folder dropped on it, runs in a console
// window of its own that closes the moment it ends, before its lines can be read. Such a run
// waits for a key at its end; one from cmd, a batch file, a script or a scheduled task never does.
#pragma once

#include <windows.h>

#include <string_view>

namespace zrecfix::win32 {

// Whether a run waits for a key at its end: its console holds `console_processes` processes (1:
// it was made for this program alone) and the program that started it is `parent_name` (an
// image file name): Explorer, the shell, and no other (a scheduled task's console is its own
// too).
bool WaitsForAKey(DWORD console_processes, std::wstring_view parent_name);

// WaitsForAKey for this process, asked of the system.
bool StartedByADoubleClick();

// Writes «Нажмите любую клавишу…» on standard error and waits until a key is pressed in the
// console; returns at once when there is no console to read.
void WaitForAKey();

}  // namespace zrecfix::win32
