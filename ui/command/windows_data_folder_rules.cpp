/*
 * Picks the Data folder path for a given folder: both functions ask DataFolderIn first and differ
 * in the fallback, a built "Data" path or the folder itself.
 */
#include "ui/command/windows_data_folder_rules.h"

#include "ui/command/command.h"

namespace zrecfix {

std::string DataFolderPath(platform::FileSystem& file_system,
                           const std::string& executable_folder) {
  const char separator = platform::PathSeparator();
  // The trailing separator matters: without it the cut below would drop a folder name,
  // "C:\Tools\App" becoming "C:\Tools".
  std::string folder = platform::LongPathForm(executable_folder);
  // The folder ends with its separator here; it goes, and "<separator>Data<separator>" follows.
  if (std::size_t last = folder.rfind(separator); last != std::string::npos) folder.resize(last);
  const std::string parent = folder + separator;
  return DataFolderIn(file_system, parent)
      .value_or(parent + std::string(kDataFolderName) + separator);
}

std::string NamedDataFolder(platform::FileSystem& file_system, const std::string& folder) {
  return DataFolderIn(file_system, folder).value_or(folder);
}

}  // namespace zrecfix
