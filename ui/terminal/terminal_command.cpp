#include "ui/terminal/terminal_command.h"

#include <exception>

#include "ui/command/window_texts.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_lines.h"

namespace zrecfix {

bool WantsTerminal(const CommandLine& command_line) {
  return command_line.mode != ProgramMode::Window || command_line.both_modes;
}

bool SayOnStandardError(TerminalOutput& output, const std::string& message) {
  return output.WriteError("zrecfix: " + message + "\n");
}

int RunTerminalCommand(const CommandLine& command_line, const TerminalCommandFor& command_for,
                       TerminalOutput& output, const std::atomic<bool>& stop) {
  if (IsUsageError(command_line)) return kExitUsageError;
  const bool check_only = command_line.mode == ProgramMode::Check;
  try {
    std::optional<std::string> folder;
    if (!command_line.folders.empty()) folder = command_line.folders.front();
    const std::unique_ptr<TerminalCommand> command = command_for(folder);
    if (const std::string missing = command->MissingFolderMessage(); !missing.empty()) {
      SayOnStandardError(output, missing);
    }
    TerminalLines lines(output, stop);
    const CommandOutcome outcome = command->Run(lines, check_only);
    lines.Finish();
    if (outcome.scan.stopped) SayOnStandardError(output, std::string(kStoppedNotice));
    return ExitStatusOf(outcome, check_only);
  } catch (const std::exception& error) {
    SayOnStandardError(output, error.what());
  } catch (...) {
    SayOnStandardError(output, std::string(kNoCommandText));
  }
  return kExitNotChecked;
}

}  // namespace zrecfix
