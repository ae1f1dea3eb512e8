// The terminal mode of both programs: one Check or Correct command without any window or
// display, through the same command as the window, so the lines cannot drift apart. The entry
// (terminal_entry.h) gives where the text goes, the stop flag its handler sets, and how a folder
// argument becomes a command by the program's own rules.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scan/report_lines.h"
#include "ui/command/command.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_output.h"

namespace zrecfix {

// One command on one folder, as the program's rules take it.
class TerminalCommand {
 public:
  virtual ~TerminalCommand() = default;
  // What to say on standard error before the command runs (a named folder that is not there);
  // empty for nothing.
  virtual std::string MissingFolderMessage() = 0;
  // Clears `lines`, then checks (and unless `check_only` repairs) the folder, one line a file.
  virtual CommandOutcome Run(ReportLines& lines, bool check_only) = 0;
};

// Makes the command for a folder argument as written, or for none.
using TerminalCommandFor =
    std::function<std::unique_ptr<TerminalCommand>(const std::optional<std::string>& folder)>;

// Whether `command_line` asks for the terminal mode: --check or --correct, also both together,
// which is a usage error there.
bool WantsTerminal(const CommandLine& command_line);

// Runs the command that `command_line` asks for (its messages already said, CommandLineMessages)
// on the first folder argument, with the report on `output`'s standard output and a long file's
// progress on its terminal. Once `stop` is set (by the entry's handler) the file in hand ends at
// its next block boundary and no other begins; that is said after the lines. Returns the exit
// status (ExitStatusOf, or kExitUsageError).
int RunTerminalCommand(const CommandLine& command_line, const TerminalCommandFor& command_for,
                       TerminalOutput& output, const std::atomic<bool>& stop);

// Writes `message` on `output`'s standard error as a line of the program's own.
bool SayOnStandardError(TerminalOutput& output, const std::string& message);

}  // namespace zrecfix
