// One Check or Correct command without any window: what runs on the worker thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "scan/folder_scan.h"
#include "scan/report_lines.h"

namespace zrecfix {

// The name of the Data folder, as the programs' users write it.
inline constexpr std::string_view kDataFolderName = "Data";

// The mode of a command from the Tag of the button that was clicked: any Tag but 0 checks only.
inline bool CheckOnlyForTag(int tag) { return tag != 0; }

// The Data folder among the entries of `parent` (ending with the path separator), ending with the
// separator: the folder named exactly "Data", else the only folder whose name is "Data" in another
// letter case (only where names tell cases apart can there be several). Files, whatever their
// name, do not count. Nothing when there is no such folder or `parent` cannot be listed.
std::optional<std::string> DataFolderIn(platform::FileSystem& file_system,
                                        const std::string& parent);

// What one command met: whether its folder was there, and what the scan of it found.
struct CommandOutcome {
  bool data_folder = false;
  FolderScan scan;
};

// Checks (and unless `check_only` repairs) the data files of the folder `folder` (ending with the
// separator), one line each in `lines`; appends "Нет Data-папки" when `folder` is no folder,
// "Нет доступа к Data-папке" when it cannot be listed, "Нет USB zrec-файлов" when it holds no data
// file, and "Data-папка прочитана не до конца: …" after the files' lines when its listing failed
// part-way (then whether or not any data file came before). Does not clear `lines`.
CommandOutcome ScanDataFolder(platform::FileSystem& file_system, const std::string& folder,
                              ReportLines& lines, bool check_only);

// Clears `lines`, then checks (and unless `check_only` repairs) the data files of the Data folder
// beside `executable_folder` (DataFolderPath, windows_data_folder_rules.h), one line each; appends
// "Нет Data-папки" when there is no such folder and "Нет USB zrec-файлов" when it holds no data
// file.
CommandOutcome RunCommand(platform::FileSystem& file_system, const std::string& executable_folder,
                          ReportLines& lines, bool check_only);

// The same beside the running executable, on the operating system's own file system.
CommandOutcome RunCommand(ReportLines& lines, bool check_only);

// For a window, which has no standard error: when the command of `outcome` was stopped, appends
// the line that says so (StoppedText) after the others, so that the report does not look
// complete; nothing otherwise.
void SayStopInReport(const CommandOutcome& outcome, ReportLines& lines);

// For a window: when repairs of the command of `outcome` were written but could not be read back
// from the device itself (FolderScan::unconfirmed), appends the line that says so and what to do
// (kRepairsUnconfirmed), once; nothing otherwise.
void SayUnconfirmedInReport(const CommandOutcome& outcome, ReportLines& lines);

// For a window, after a command: SayUnconfirmedInReport, then SayStopInReport, so that the last
// line is the stop's.
void EndWindowReport(const CommandOutcome& outcome, ReportLines& lines);

}  // namespace zrecfix
