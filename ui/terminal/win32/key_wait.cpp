#include "ui/terminal/win32/key_wait.h"

#include <tlhelp32.h>

#include <string>

#include "platform/ascii.h"
#include "platform/win32/wide_text.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/win32/console_output.h"

namespace zrecfix::win32 {
namespace {

// The image file name of the process that started this one; empty when unknown.
std::wstring ParentName() {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  DWORD parent = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  std::wstring name;
  entry.dwSize = sizeof entry;
  for (BOOL more = parent ? ::Process32FirstW(snapshot, &entry) : FALSE; more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) name = entry.szExeFile;
  }
  ::CloseHandle(snapshot);
  return name;
}

}  // namespace

bool WaitsForAKey(DWORD console_processes, std::wstring_view parent_name) {
  return console_processes == 1 &&
         platform::EqualsIgnoringAsciiCase(platform::Narrow(parent_name), "explorer.exe");
}

bool StartedByADoubleClick() {
  DWORD processes[2];
  const DWORD count = ::GetConsoleProcessList(processes, 2);
  // Cheap first: from cmd or a batch file the console is shared and nothing more is asked.
  return count == 1 && WaitsForAKey(count, ParentName());
}

void WaitForAKey() {
  HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_ERROR_HANDLE));
  output.WriteError(std::string(kPressAnyKey));
  ::FlushConsoleInputBuffer(input);  // keys pressed while the command ran do not count
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  ::CloseHandle(input);
}

}  // namespace zrecfix::win32
