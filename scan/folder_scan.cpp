#include "scan/folder_scan.h"

#include "core/data_file.h"
#include "scan/data_file_name.h"
#include "scan/report_texts.h"

namespace zrecfix {

bool ProcessFolder(platform::FileSystem& file_system, const std::string& folder_path,
                   ReportLines& lines, bool check_only) {
  bool found = false;
  std::unique_ptr<platform::FolderListing> listing =
      file_system.ListFolder(folder_path, std::string(kDataFilePattern));
  if (!listing) return false;
  std::string name;
  // A failed step ends the scan like the end of the listing.
  while (listing->Next(name) == platform::ListStep::Entry) {
    DataFileName parsed;
    if (!ParseDataFileName(name, parsed)) continue;
    found = true;
    // The line shows the name while the file is worked on, then gets its outcome.
    lines.Append(name + std::string(kEllipsis));
    const FileResult result = ProcessDataFile(file_system, folder_path + name, check_only);
    const std::size_t last = lines.Count() - 1;
    lines.Replace(last, lines.Line(last) + OutcomeText(result));
  }
  return found;
}

bool ProcessFolder(const std::string& folder_path, ReportLines& lines, bool check_only) {
  return ProcessFolder(platform::NativeFileSystem(), folder_path, lines, check_only);
}

}  // namespace zrecfix
