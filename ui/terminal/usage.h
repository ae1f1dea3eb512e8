// What the Linux program says on its standard output instead of opening its window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zrecfix {

// For -h or --help among the options of `arguments` (the command line after the program's name,
// ParseCommandLine): the usage, in Russian, with the rules by which the Data folder is found; for
// -V or --version: the program's name and version. The first of the two wins, whatever else the
// command line holds. Nothing when neither is there: then the command line is the program's.
std::optional<std::string> UsageReply(const std::vector<std::string>& arguments);

// The Linux program's answer to --help after its name and version line.
std::string LinuxUsageText();

}  // namespace zrecfix
