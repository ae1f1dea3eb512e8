// The one kernel32 call of the uncached reader that tests hold to Windows' rules. Wine forgives
// what FILE_FLAG_NO_BUFFERING forbids (reads at offsets, of counts or into buffers that are not
// whole sectors); the tests point this at a wrapper that refuses such a read as Windows does.
#pragma once

#include <windows.h>

namespace zrecfix::platform {

using ReadFileCall = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

// ::ReadFile unless a test has replaced it; set only while no pass runs.
extern ReadFileCall uncached_read_file;

}  // namespace zrecfix::platform
