#include "ui/terminal/win32/console_output.h"

#include <algorithm>
#include <string>

#include "platform/win32/wide_text.h"

namespace zrecfix::win32 {
namespace {

// One call takes at most this much, so no count overflows a DWORD and a console is not asked
// for more than its buffer holds at once.
constexpr std::size_t kChunk = 16 * 1024;

// The error of the call that just failed; a write that took nothing without saying why counts
// as a device error.
DWORD LastError() {
  const DWORD error = ::GetLastError();
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

DWORD WriteBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    DWORD done = 0;
    if (!::WriteFile(handle, bytes.data(), size, &done, nullptr) || done == 0) return LastError();
    bytes.remove_prefix(done);
  }
  return ERROR_SUCCESS;
}

DWORD WriteWide(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    const DWORD size = static_cast<DWORD>(std::min(text.size(), kChunk));
    DWORD done = 0;
    if (!::WriteConsoleW(handle, text.data(), size, &done, nullptr) || done == 0) {
      return LastError();
    }
    text.remove_prefix(done);
  }
  return ERROR_SUCCESS;
}

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return Usable(handle) && ::GetConsoleMode(handle, &mode) != 0;
}

bool MayBeConsole(HANDLE handle) {
  return Usable(handle) && ::GetFileType(handle) == FILE_TYPE_CHAR;
}

DWORD WriteText(HANDLE handle, std::atomic<bool>& console, std::string_view text) {
  if (!Usable(handle)) return text.empty() ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  if (console.load() && !text.empty()) {
    const std::wstring wide = platform::Widen(text);
    DWORD done = 0;
    // The first call tells whether this is a console at all: NUL and a serial port are
    // character devices too, and they take bytes.
    if (::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(std::min(wide.size(), kChunk)),
                        &done, nullptr) &&
        done > 0) {
      return WriteWide(handle, std::wstring_view(wide).substr(done));
    }
    console.store(false);
  }
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return WriteBytes(handle, bytes);
}

OutputFault OutputFaultOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return OutputFault::None;
    case ERROR_NO_DATA:  // a pipe being closed
    case ERROR_BROKEN_PIPE:
      return OutputFault::ReaderGone;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return OutputFault::NoSpace;
    case ERROR_INVALID_HANDLE:
      return OutputFault::Closed;
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_DEVICE_NOT_CONNECTED:
      return OutputFault::IoError;
    default:
      return OutputFault::Other;
  }
}

ConsoleOutput::ConsoleOutput(HANDLE out, HANDLE error)
    : out_(out),
      error_(error),
      out_to_console_(MayBeConsole(out)),
      error_to_console_(MayBeConsole(error)),
      error_is_console_(IsConsole(error)) {}

OutputFault ConsoleOutput::WriteOut(std::string_view text) {
  return OutputFaultOf(WriteText(out_, out_to_console_, text));
}

bool ConsoleOutput::WriteError(std::string_view text) {
  return WriteText(error_, error_to_console_, text) == ERROR_SUCCESS;
}

void ConsoleOutput::ShowProgress(std::string_view line) {
  // A console of Windows 7 knows no escape sequences: the row is rewritten through the
  // console's own calls instead.
  progress_shown_.store(!line.empty());
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(error_, &info)) return;
  COORD row_start{0, info.dwCursorPosition.Y};
  ::SetConsoleCursorPosition(error_, row_start);
  WriteWide(error_, platform::Widen(line));
  if (!::GetConsoleScreenBufferInfo(error_, &info)) return;
  const SHORT left = static_cast<SHORT>(info.dwSize.X - info.dwCursorPosition.X);
  if (left > 0) {
    DWORD blanked = 0;
    ::FillConsoleOutputCharacterW(error_, L' ', static_cast<DWORD>(left), info.dwCursorPosition,
                                  &blanked);
  }
}

int ConsoleOutput::ProgressWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(error_, &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace zrecfix::win32
