#include <unistd.h>

#include <atomic>
#include <csignal>
#include <exception>
#include <string>

#include "platform/platform.h"
#include "ui/command/exit_status.h"
#include "ui/command/program_places.h"
#include "ui/command/ruled_command.h"
#include "ui/command/terminal_lines.h"
#include "ui/command/terminal_mode.h"
#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

// Set by the first stop signal, read by the scan between blocks on the same (only) thread. A
// lock-free atomic is safe to touch in a signal handler.
std::atomic<bool> stop_wanted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void Say(const std::string& message) { WriteAll(STDERR_FILENO, "zrecfix: " + message + "\n"); }

extern "C" void OnStopSignal(int) {
  if (stop_wanted.exchange(true)) ::_exit(kExitStopped);  // the second: at once
  // Only async-signal-safe calls here: write(2) of a constant text.
  const char prefix[] = "zrecfix: ";
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
  ignored = ::write(STDERR_FILENO, kStoppingNotice.data(), kStoppingNotice.size());
  ignored = ::write(STDERR_FILENO, "\n", 1);
}

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write in the pass goes on; the stop comes after it
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

bool WantsTerminal(const CommandLine& command_line) {
  return command_line.mode != ProgramMode::Window || command_line.both_modes;
}

int RunInTerminal(const CommandLine& command_line, int argc, const char* const* argv) {
  if (IsUsageError(command_line)) return kExitUsageError;
  CatchStopSignals();
  const bool check_only = command_line.mode == ProgramMode::Check;
  try {
    RuledCommand command(platform::NativeFileSystem(), PlacesOfThisProgram(argc, argv));
    if (const std::string missing = command.MissingFolderMessage(); !missing.empty()) {
      Say(missing);
    }
    TerminalLines lines(STDOUT_FILENO, ::isatty(STDERR_FILENO) ? STDERR_FILENO : -1, stop_wanted);
    const CommandOutcome outcome = command.Run(lines, check_only);
    lines.Finish();
    if (outcome.scan.stopped) Say(std::string(kStoppedNotice));
    return ExitStatusOf(outcome, check_only);
  } catch (const std::exception& error) {
    Say(error.what());
  } catch (...) {
    Say(std::string(kNoCommandText));
  }
  return kExitNotChecked;
}

}  // namespace zrecfix
