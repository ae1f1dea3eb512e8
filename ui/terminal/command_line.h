// What the program's command line asks for. Options start with "-"; every other argument, and
// every one after "--", names a folder: the terminal mode checks each, the window the first.
#pragma once

#include <string>
#include <vector>

namespace zrecfix {

enum class ProgramMode {
  Window,   // the window, as without arguments
  Check,    // --check: one check in the terminal, no window
  Correct,  // --correct: one check and repair in the terminal, no window
};

enum class CommandLineReply { None, Help, Version };

struct CommandLine {
  ProgramMode mode = ProgramMode::Window;
  // -h/--help or -V/--version, whichever comes first; it wins over everything else.
  CommandLineReply reply = CommandLineReply::None;
  std::vector<std::string> folders;          // in order; the first is the program's folder
  std::vector<std::string> unknown_options;  // in order, as written
  bool both_modes = false;                   // --check and --correct together
  bool verbose = false;                      // -v/--verbose: what the rule does not repair
  bool empty_folder = false;                 // a folder argument is empty (an unset variable)
};

// Reads `arguments` (the command line after the program's name). Qt's own options (-platform
// NAME, -reverse and the others every Qt program takes) are known and skipped with their values,
// so that "-platform xcb" names no folder "xcb"; they change nothing, as the program hands Qt no
// argument. Anything else that starts with "-" (a lone "-" included) is an unknown option.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the command line cannot run a command in the terminal: an unknown option, both modes
// or an empty folder argument there. In the window, unknown options are only warned of.
bool IsUsageError(const CommandLine& command_line);

// The lines (without the program's name and the line end) that the program writes on its
// standard error before it starts: for a usage error, what is wrong and where help is; else a
// warning for each unknown option and, in the window, each folder after the first.
std::vector<std::string> CommandLineMessages(const CommandLine& command_line);

}  // namespace zrecfix
