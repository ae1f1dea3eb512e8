// What the Linux program says on its standard output instead of opening its window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zrecfix {

// For "--help" among `arguments` (the command line after the program's name): the usage, in
// Russian, with the rules by which the Data folder is found; for "--version": the program's name
// and version. The first of the two wins. Nothing when neither is there: then the window opens.
std::optional<std::string> UsageReply(const std::vector<std::string>& arguments);

}  // namespace zrecfix
