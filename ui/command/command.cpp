#include "ui/command/command.h"

#include "platform/ascii.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"

namespace zrecfix {
namespace {

constexpr std::string_view kDataFolderName = "Data";

// The entry of `parent` to take as the Data folder: one named exactly "Data", else the only one
// named so in another letter case, else "Data" (which then is not there).
std::string DataFolderName(platform::FileSystem& file_system, const std::string& parent) {
  std::string name(kDataFolderName);
  std::unique_ptr<platform::FolderListing> listing = file_system.ListFolder(parent, "????");
  if (!listing) return name;
  std::string entry, other_case;
  int other_cases = 0;
  while (listing->Next(entry) == platform::ListStep::Entry) {
    if (entry == kDataFolderName) return name;
    if (platform::EqualsIgnoringAsciiCase(entry, kDataFolderName)) {
      other_case = entry;
      ++other_cases;
    }
  }
  return other_cases == 1 ? other_case : name;
}

}  // namespace

std::string DataFolderPath(platform::FileSystem& file_system, const std::string& executable_folder) {
  const char separator = platform::PathSeparator();
  std::string folder = platform::LongPathForm(executable_folder);
  // The folder ends with its separator here; it goes, and "<separator>Data<separator>" follows.
  if (std::size_t last = folder.rfind(separator); last != std::string::npos) folder.resize(last);
  const std::string parent = folder + separator;
  return parent + DataFolderName(file_system, parent) + separator;
}

void RunCommand(platform::FileSystem& file_system, const std::string& executable_folder,
                ReportLines& lines, bool check_only) {
  lines.Clear();
  const std::string folder = DataFolderPath(file_system, executable_folder);
  if (!file_system.IsFolder(folder)) {
    lines.Append(std::string(kNoDataFolder));
  } else if (!ProcessFolder(file_system, folder, lines, check_only)) {
    lines.Append(std::string(kNoDataFiles));
  }
}

void RunCommand(ReportLines& lines, bool check_only) {
  RunCommand(platform::NativeFileSystem(), platform::ExecutableFolder(), lines, check_only);
}

}  // namespace zrecfix
