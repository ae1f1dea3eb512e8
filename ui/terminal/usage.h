// What the Linux program says on its standard output instead of opening its window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrecfix {

// For -h or --help among the options of `arguments` (the command line after the program's name,
// ParseCommandLine): the usage, in Russian, with the rules by which the Data folder is found; for
// -V or --version: the program's name and version. The first of the two wins, whatever else the
// command line holds but --check or --correct. Nothing when neither is there, or beside a command
// (then it is a usage error): the command line is the program's.
std::optional<std::string> UsageReply(const std::vector<std::string>& arguments);

// The Linux program's answer to --help after its name and version line.
std::string LinuxUsageText();

// As UsageReply, for the program named `program_name`, whose help after that line `help_text`
// makes (asked only when the help is wanted).
std::optional<std::string> HelpOrVersionReply(const std::vector<std::string>& arguments,
                                              std::string_view program_name,
                                              std::string (*help_text)());

}  // namespace zrecfix
