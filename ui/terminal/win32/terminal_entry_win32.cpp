// The terminal mode's Windows entry: the console's handles, its control events, and the folder
// rules of the window program (Data beside the program) with a named folder taken exactly.
//
// The stop: the system runs the control handler on a thread of its own. It sets `stop.wanted`
// (one atomic exchange; the scan reads it between blocks on the main thread) and, for Ctrl-C and
// Ctrl-Break, says so and returns at once; a second one ends the process with `stop.status`,
// the bits of the files done so far. For a closed console or a shutdown, returning would end the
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
#include "ui/command/folder_texts.h"
#include "ui/command/windows_data_folder_rules.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/console_output.h"
#include "ui/terminal/win32/console_stop.h"
#include "ui/terminal/win32/failure_reasons.h"
#include "ui/terminal/win32/key_wait.h"

namespace zrecfix {
namespace {

TerminalStop stop;
// Set when the console window is being closed or the system shuts down: no key can come then.
std::atomic<bool> console_going{false};
// Whether the end waits for a key (WaitForAKeyAtEnd).
std::atomic<bool> key_at_end{false};
// The output whose progress a notice must not run into; set once the command's output exists
// (the handler is installed before it, and says nothing until then).
std::atomic<win32::ConsoleOutput*> the_output{nullptr};
static_assert(std::atomic<win32::ConsoleOutput*>::is_always_lock_free);

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      // The other threads may be anywhere: the process ends without running their clean-up.
      if (stop.wanted.exchange(true)) {
        ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(kExitStopped | stop.status));
      }
      if (win32::ConsoleOutput* output = the_output.load()) {
        if (output->ProgressShown()) output->WriteError("\n");
        SayOnStandardError(*output, std::string(kStoppingNotice));
      }
      return TRUE;
    }
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      console_going.store(true);
      stop.wanted.store(true);
      ::Sleep(INFINITE);
      return TRUE;
    default:
      // A log-off event names no user: a run from a scheduled task would be stopped by anyone's
      // log-off. The program goes on; its own session's end takes it down anyway.
      return TRUE;
  }
}

// The full path that `argument` names as the system takes it (the working folder, the drive's
// own working folder for "D:name", "/" as "\\"), ending with the separator; nothing when the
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
    lines.Clear();
    if (!named_) {
      last_ = DataFolderPath(file_system_, platform::ExecutableFolder());
    } else {
      last_ = folder_.empty() ? folder_ : NamedDataFolder(file_system_, folder_);
    }
    return ScanDataFolder(file_system_, last_, lines, check_only);
  }

  std::string Folder() const override { return last_.empty() ? last_ : Shown(last_); }

 private:
  platform::FileSystem& file_system_ = platform::NativeFileSystem();
  bool named_;
  std::string folder_;  // empty when the argument names no path: then no folder is there
  std::string missing_;
  std::string last_;  // the folder of the last run
};

}  // namespace

void win32::InstallConsoleStop() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int win32::WithStopAsked(int status) { return stop.wanted.load() ? status | kExitStopped : status; }

void win32::WaitForAKeyAtEnd(bool wait) { key_at_end.store(wait); }

void win32::EndConsoleProgram(int status) {
  if (key_at_end.load() && !console_going.load()) win32::WaitForAKey();
  ::ExitProcess(static_cast<UINT>(win32::WithStopAsked(status)));
}

void PrepareStandardStreams() {
  // Nothing to do here: a file the program opens never takes a standard handle's place, as
  // handles are not handed out lowest first, and a write to a closed pipe fails with an error
  // code the output sees instead of a signal that kills the program.
}

int RunInTerminal(const CommandLine& command_line, int, const char* const*) {
  if (IsUsageError(command_line)) return kExitUsageError;
  win32::ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_ERROR_HANDLE));
  the_output.store(&output);
  win32::InstallConsoleStop();
  const bool check_only = command_line.mode == ProgramMode::Check;
  const TerminalEntry entry{
      output, stop,
      [](const std::optional<std::string>& folder) {
        return std::make_unique<ConsoleCommand>(folder);
      },
      [check_only](const std::string& path) { return win32::WhyNotOpened(path, check_only); },
      win32::WhyNotRead};
  // A handler waiting on a closed console ends with the process, and so with this status.
  const int status = RunTerminalCommand(command_line, entry);
  // The handler may still be about to use the output: the process ends before it goes.
  win32::EndConsoleProgram(status);
}

}  // namespace zrecfix
