// The terminal mode's text on a Windows console program's standard handles. A console takes
// UTF-16 through WriteConsoleW, so Cyrillic shows right whatever its code page; a file or a pipe
// gets UTF-8 bytes with CRLF line ends, as Windows' own tools read text. A console handle opened
// for writing only ("> CON") cannot be asked for its mode, so WriteConsoleW is tried on every
// character device, and bytes are written where it fails.
#pragma once

#include <windows.h>

#include <atomic>
#include <string_view>

#include "ui/terminal/terminal_output.h"

namespace zrecfix::win32 {

class ConsoleOutput final : public TerminalOutput {
 public:
  // Standard output on `out`, standard error and the progress on `error` (either may be null
  // or INVALID_HANDLE_VALUE: a program started without them; writes there fail). Progress shows
  // when `error` is a console that can be read as well (its cursor is asked for).
  ConsoleOutput(HANDLE out, HANDLE error);

  OutputFault WriteOut(std::string_view text) override;
  bool WriteError(std::string_view text) override;
  bool ShowsProgress() override { return error_is_console_; }
  // `line` from the start of the cursor's row, the rest of the row blanked.
  void ShowProgress(std::string_view line) override;
  // The console window's width in columns.
  int ProgressWidth() override;

  // Whether progress stands on the console's row now, so that a notice must begin a row of its
  // own. Safe to ask from the control handler's thread.
  bool ProgressShown() const { return progress_shown_.load(); }

 private:
  HANDLE out_;
  HANDLE error_;
  // Whether text still goes through WriteConsoleW; cleared by the first write it refuses. The
  // control handler's thread writes too.
  std::atomic<bool> out_to_console_;
  std::atomic<bool> error_to_console_;
  bool error_is_console_;
  std::atomic<bool> progress_shown_{false};
};

// Whether `handle` is a console's screen buffer (and not a file, a pipe or nothing).
bool IsConsole(HANDLE handle);

// Whether `handle` is a character device, which may be a console whatever access it was opened
// with.
bool MayBeConsole(HANDLE handle);

// Writes all of `text` (UTF-8) to `handle`: through WriteConsoleW while `console`, which is
// cleared when the handle refuses it, else as bytes with each "\n" written as "\r\n".
// ERROR_SUCCESS, or the system's error code of the write that failed (ERROR_INVALID_HANDLE for a
// program started without the handle).
DWORD WriteText(HANDLE handle, std::atomic<bool>& console, std::string_view text);

// The fault that the error code `error` of a failed write to standard output stands for.
OutputFault OutputFaultOf(DWORD error);

}  // namespace zrecfix::win32
