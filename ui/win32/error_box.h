// The standard error box: error icon, the exception's message, and the program's title, which is
// the executable's file name without its extension.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace zrecfix::win32 {

// The message `error` carries: for std::bad_alloc the program's own words, else what() of a
// std::exception, empty for anything else.
std::string MessageOf(std::exception_ptr error);

// The executable's file name without its extension.
std::wstring ProgramTitle();

// Shows the box for `error` over `owner` (may be null) and returns when it is closed.
void ShowErrorBox(HWND owner, std::exception_ptr error);

}  // namespace zrecfix::win32
