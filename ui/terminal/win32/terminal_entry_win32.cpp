// The terminal mode's Windows entry: the console's handles, its control events, and the folder
// rules of the window program (Data beside the program) with a named folder taken exactly.
//
// The stop: the system runs the control handler on a thread of its own. It sets `stop_wanted`
// (one atomic store; the scan reads it between blocks on the main thread) and, for Ctrl-C and
// Ctrl-Break, returns at once. For a closed console or a shutdown, returning would end the
// process there and then, so the handler waits instead: the main thread ends the process with
// its status once the file in hand has stopped at a block boundary, or the system ends it when
// its few seconds are up.
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"
#include "ui/command/command.h"
#include "ui/command/window_texts.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/win32/console_output.h"

namespace zrecfix {
namespace {

std::atomic<bool> stop_wanted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      if (stop_wanted.exchange(true)) ::ExitProcess(kExitStopped);  // the second: at once
      win32::ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE),
                                  ::GetStdHandle(STD_ERROR_HANDLE));
      SayOnStandardError(output, std::string(kStoppingNotice));
      return TRUE;
    }
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      stop_wanted.store(true);
      ::Sleep(INFINITE);
      return TRUE;
    default:
      // A log-off event names no user: a run from a scheduled task would be stopped by anyone's
      // log-off. The program goes on; its own session's end takes it down anyway.
      return TRUE;
  }
}

// The full path that `argument` names as the system takes it (the working folder, the drive's
// own working folder for "D:name", "/" as "\"), ending with the separator; nothing when the
// system cannot make one.
std::optional<std::string> FullFolderPath(const std::string& argument) {
  const std::wstring wide = platform::Widen(argument);
  if (wide.empty()) return std::nullopt;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      std::string path = platform::Narrow(std::wstring_view(buffer.data(), length));
      if (path.back() != platform::PathSeparator()) path += platform::PathSeparator();
      return path;
    }
    buffer.resize(length);  // too small: `length` is the size needed
  }
}

// How the user sees `folder` (ending with the separator): without it, unless it is a root.
std::string Shown(std::string folder) {
  if (folder.size() > 1 && folder[folder.size() - 2] != ':') folder.pop_back();
  return folder;
}

// The window's rule without a folder argument; with one, its Data folder when it has one, else
// the folder itself, and no other place when it is not there.
class ConsoleCommand final : public TerminalCommand {
 public:
  explicit ConsoleCommand(const std::optional<std::string>& argument) : named_(argument) {
    if (!named_) return;
    const std::optional<std::string> full = FullFolderPath(*argument);
    if (full) folder_ = *full;
    if (!full || !file_system_.IsFolder(*full)) {
      missing_ = std::string(kFolderNotFound) + (full ? Shown(*full) : *argument);
    }
  }

  std::string MissingFolderMessage() override { return missing_; }

  CommandOutcome Run(ReportLines& lines, bool check_only) override {
    if (!named_) return RunCommand(file_system_, platform::ExecutableFolder(), lines, check_only);
    lines.Clear();
    const std::string folder =
        folder_.empty() ? folder_ : DataFolderIn(file_system_, folder_).value_or(folder_);
    return ScanDataFolder(file_system_, folder, lines, check_only);
  }

 private:
  platform::FileSystem& file_system_ = platform::NativeFileSystem();
  bool named_;
  std::string folder_;  // empty when the argument names no path: then no folder is there
  std::string missing_;
};

}  // namespace

int RunInTerminal(const CommandLine& command_line, int, const char* const*) {
  if (IsUsageError(command_line)) return kExitUsageError;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  const TerminalCommandFor command_for = [](const std::optional<std::string>& folder) {
    return std::make_unique<ConsoleCommand>(folder);
  };
  win32::ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_ERROR_HANDLE));
  // A handler waiting on a closed console ends with the process, and so with this status.
  return RunTerminalCommand(command_line, command_for, output, stop_wanted);
}

}  // namespace zrecfix
