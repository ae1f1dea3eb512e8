// What the program's command line asks for, read as GNU programs read theirs: options start with
// "-" and may stand anywhere; short ones group behind one dash ("-vV"); a long one may be cut to
// any start that is not also another's ("--chec"). Every other argument, and every one after
// "--", names a folder: the terminal mode checks each, the window the first.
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
  // -h/--help or -V/--version, whichever comes first; it wins over everything else but a
  // command, with which it is a usage error.
  CommandLineReply reply = CommandLineReply::None;
  std::vector<std::string> folders;            // in order; the first is the program's folder
  std::vector<std::string> unknown_options;    // in order, as written
  std::vector<std::string> ambiguous_options;  // starts of more than one long option ("--c")
  bool both_modes = false;                     // --check and --correct together
  bool reply_with_command = false;             // --help or --version with --check or --correct
  bool verbose = false;                        // -v/--verbose: what the rule does not repair
  bool empty_folder = false;                   // a folder argument is empty (an unset variable)
};

// Reads `arguments` (the command line after the program's name). Where there is a window (no
// --check or --correct), Qt's own options (-platform NAME, -reverse and the others every Qt
// program takes) are known and skipped with their values, so that "-platform xcb" names no folder
// "xcb"; they change nothing, as the program hands Qt no argument. In the terminal mode they are
// unknown options, so that none swallows the folder after it. Anything else that starts with "-"
// and is none of the program's options (a lone "-", a group of letters that holds one that is
// no short option, "--check=x") is an unknown option.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the command line cannot run a command in the terminal: both modes, --help or --version
// beside a command (a script must never read a reply as the command's "all ok"), or there an
// unknown or ambiguous option or an empty folder argument. In the window, unknown and ambiguous
// options are only warned of.
bool IsUsageError(const CommandLine& command_line);

// The lines (without the program's name and the line end) that the program writes on its
// standard error before it starts: for a usage error, what is wrong and where help is; else a
// warning for each unknown option and, in the window, each folder after the first.
std::vector<std::string> CommandLineMessages(const CommandLine& command_line);

}  // namespace zrecfix
