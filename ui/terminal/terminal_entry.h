// The terminal mode's entry for this system: what the program's standard streams are, and which
// signals or console events stop a command. Each system has its own source, chosen by CMake.
#pragma once

#include "ui/terminal/command_line.h"

namespace zrecfix {

// Makes the standard streams safe to use, first thing at start, in every mode: a missing one is
// opened on the system's null device, so that no file the program opens later becomes one (a
// notice would be written into a data file), and a write to a closed pipe is an error the
// program sees instead of a signal that kills it.
void PrepareStandardStreams();

// Runs the command that `command_line` asks for (RunTerminalCommand; its messages already said,
// CommandLineMessages) on the places of this run (`argc`, `argv`), with the report on standard
// output and the progress on standard error when that is a terminal of the foreground. A stop
// request (on POSIX the signals that stop_signals.h catches from the start of main, on Windows the
// console's events) stops it at the next block boundary of the file in hand, and says so; a second
// deliberate one ends the program at once, with the status of what was done. Returns the exit
// status. Call it at start, before anything changes the working folder.
int RunInTerminal(const CommandLine& command_line, int argc, const char* const* argv);

}  // namespace zrecfix
