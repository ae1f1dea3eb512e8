// The places the Linux program's rules look at, as this run of the program gives them.
#pragma once

#include <string>
#include <vector>

#include "ui/command/linux_data_folder_rules.h"

namespace zrecfix {

// The arguments after `argv[0]`, null ones left out.
std::vector<std::string> ArgumentsOf(int argc, const char* const* argv);

// The folder arguments `folder_arguments` (as the command line gives them), the working folder,
// the folder the program was started from by `argv0` (platform::StartedFolder), the
// removable-media folders of the running user, and the system's mount table, read anew at each
// command. Linux only; call it at start, before anything changes the working folder.
DataFolderPlaces PlacesOfThisProgram(std::vector<std::string> folder_arguments, const char* argv0);

}  // namespace zrecfix
