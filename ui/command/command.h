// One Check or Correct command without any window: what runs on the worker thread.
#pragma once

#include <string>

#include "platform/platform.h"
#include "scan/report_lines.h"

namespace zrecfix {

// The mode of a command from the Tag of the button that was clicked: any Tag but 0 checks only.
inline bool CheckOnlyForTag(int tag) { return tag != 0; }

// The path of the Data folder beside the executable whose folder is `executable_folder` (ending
// with the path separator): its long form, then the separator, "Data" and the separator. Where
// names tell letter cases apart and no entry is named exactly "Data", the one entry whose name is
// "Data" in another letter case is taken, if there is exactly one.
std::string DataFolderPath(platform::FileSystem& file_system, const std::string& executable_folder);

// Clears `lines`, then checks (and unless `check_only` repairs) the data files of the Data folder
// beside `executable_folder`, one line each; appends "Нет Data-папки" when there is no such
// folder and "Нет USB zrec-файлов" when it holds no data file.
void RunCommand(platform::FileSystem& file_system, const std::string& executable_folder,
                ReportLines& lines, bool check_only);

// The same beside the running executable, on the operating system's own file system.
void RunCommand(ReportLines& lines, bool check_only);

}  // namespace zrecfix
