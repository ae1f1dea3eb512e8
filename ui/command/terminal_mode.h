// The Linux program's terminal mode: one Check or Correct command without any window or display,
// through the same rules and command as the window, so the lines cannot drift apart.
#pragma once

#include "ui/command/command_line.h"

namespace zrecfix {

// Whether `command_line` asks for the terminal mode: --check or --correct, also both together,
// which is a usage error there.
bool WantsTerminal(const CommandLine& command_line);

// Runs the command that `command_line` asks for (its messages already said, CommandLineMessages)
// on the places of this run (PlacesOfThisProgram over `argc`, `argv`), with the report on
// standard output and the progress on standard error when that is a terminal. SIGINT or SIGTERM
// stops it at the next block boundary of the file in hand, and says so; a second one ends the
// program at once. Returns the exit status (ExitStatusOf, or kExitUsageError). Linux only; call
// it at start, before anything changes the working folder.
int RunInTerminal(const CommandLine& command_line, int argc, const char* const* argv);

}  // namespace zrecfix
