#include "ui/command/command.h"

#include <optional>

#include "platform/ascii.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "ui/command/windows_data_folder_rules.h"

namespace zrecfix {
namespace {

// The entry of `parent` to take as the Data folder: the folder named exactly "Data", else the
// only folder named so in another letter case. Only folders count, so a file "Data" or "DATA"
// hides no folder "data" beside it.
std::optional<std::string> DataFolderName(platform::FileSystem& file_system,
                                          const std::string& parent) {
  std::unique_ptr<platform::FolderListing> listing = file_system.ListFolder(parent, "????").listing;
  if (!listing) return std::nullopt;
  std::string entry, other_case;
  int other_cases = 0;
  while (listing->Next(entry) == platform::ListStep::Entry) {
    if (!platform::EqualsIgnoringAsciiCase(entry, kDataFolderName)) continue;
    if (!file_system.IsFolder(parent + entry)) continue;
    if (entry == kDataFolderName) return entry;
    other_case = entry;
    ++other_cases;
  }
  if (other_cases != 1) return std::nullopt;
  return other_case;
}

}  // namespace

std::optional<std::string> DataFolderIn(platform::FileSystem& file_system,
                                        const std::string& parent) {
  std::optional<std::string> name = DataFolderName(file_system, parent);
  if (!name) return std::nullopt;
  return parent + *name + platform::PathSeparator();
}

CommandOutcome ScanDataFolder(platform::FileSystem& file_system, const std::string& folder,
                              ReportLines& lines, bool check_only) {
  CommandOutcome outcome;
  if (!file_system.IsFolder(folder)) {
    lines.Append(std::string(kNoDataFolder));
    return outcome;
  }
  outcome.data_folder = true;
  outcome.scan = ProcessFolder(file_system, folder, lines, check_only);
  switch (outcome.scan.read) {
    case FolderRead::Unreadable:
      lines.Append(std::string(kDataFolderUnreadable));
      break;
    case FolderRead::CutOff:
      // A cut-off listing's files are reported as far as they were seen; the line says the rest
      // is missing, so the report does not look complete.
      lines.Append(std::string(kDataFolderCutOff));
      break;
    case FolderRead::Whole:
      // A scan stopped before its first data file cannot tell that there is none.
      if (!outcome.scan.found && !outcome.scan.stopped) lines.Append(std::string(kNoDataFiles));
      break;
  }
  return outcome;
}

CommandOutcome RunCommand(platform::FileSystem& file_system, const std::string& executable_folder,
                          ReportLines& lines, bool check_only) {
  lines.Clear();
  return ScanDataFolder(file_system, DataFolderPath(file_system, executable_folder), lines,
                        check_only);
}

CommandOutcome RunCommand(ReportLines& lines, bool check_only) {
  return RunCommand(platform::NativeFileSystem(), platform::ExecutableFolder(), lines, check_only);
}

void SayStopInReport(const CommandOutcome& outcome, ReportLines& lines) {
  if (!outcome.scan.stopped) return;
  lines.Append(StoppedText(outcome.scan.stopped_in_file, outcome.scan.not_reached));
}

void SayUnconfirmedInReport(const CommandOutcome& outcome, ReportLines& lines) {
  if (outcome.scan.unconfirmed > 0) lines.Append(std::string(kRepairsUnconfirmed));
}

void EndWindowReport(const CommandOutcome& outcome, ReportLines& lines) {
  SayUnconfirmedInReport(outcome, lines);
  SayStopInReport(outcome, lines);
}

}  // namespace zrecfix
