// The terminal mode's POSIX entry: the standard descriptors and the stop signals.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "ui/command/program_places.h"
#include "ui/command/ruled_command.h"
#include "ui/command/window_texts.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/posix/descriptor_output.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"

namespace zrecfix {
namespace {

// Set by the first stop signal, read by the scan between blocks on the same (only) thread. A
// lock-free atomic is safe to touch in a signal handler.
std::atomic<bool> stop_wanted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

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

// The Linux program's rules (data_folder_rules.h) for one folder argument.
class RuledTerminalCommand final : public TerminalCommand {
 public:
  explicit RuledTerminalCommand(DataFolderPlaces places)
      : command_(platform::NativeFileSystem(), std::move(places)) {}
  std::string MissingFolderMessage() override { return command_.MissingFolderMessage(); }
  CommandOutcome Run(ReportLines& lines, bool check_only) override {
    return command_.Run(lines, check_only);
  }

 private:
  RuledCommand command_;
};

}  // namespace

int RunInTerminal(const CommandLine& command_line, int argc, const char* const* argv) {
  if (IsUsageError(command_line)) return kExitUsageError;
  CatchStopSignals();
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  const TerminalCommandFor command_for = [argv0](const std::optional<std::string>& folder) {
    std::vector<std::string> arguments;
    if (folder) arguments.push_back(*folder);
    return std::make_unique<RuledTerminalCommand>(PlacesOfThisProgram(arguments, argv0));
  };
  DescriptorOutput output(STDOUT_FILENO, STDERR_FILENO);
  return RunTerminalCommand(command_line, command_for, output, stop_wanted);
}

}  // namespace zrecfix
