// Where the Windows programs take the Data folder from. The window has no command line: its
// Data folder lies beside the executable, as the program's users have always kept it. The
// console program takes a named folder exactly: its Data folder when it has one, else the folder
// itself, and no other place when it is not there.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zrecfix {

// The path of the Data folder beside the executable whose folder is `executable_folder` (ending
// with the path separator): its long form, then the separator, the Data folder that DataFolderIn
// finds there, or "Data" (which then is no folder), and the separator.
std::string DataFolderPath(platform::FileSystem& file_system, const std::string& executable_folder);

// The folder to scan for the named folder `folder` (ending with the separator): its Data folder
// (DataFolderIn) when it has one, else `folder` itself.
std::string NamedDataFolder(platform::FileSystem& file_system, const std::string& folder);

}  // namespace zrecfix
