/*
 * Takes a snapshot of the process's arguments, folders and user name for the Data folder rules,
 * leaving just the mount table to be read later.
 */
#include <utility>

#include "platform/program_start.h"
#include "ui/command/program_places.h"

namespace zrecfix {

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
  }
  return arguments;
}

DataFolderPlaces PlacesOfThisProgram(std::vector<std::string> folder_arguments, const char* argv0) {
  DataFolderPlaces places;
  places.arguments = std::move(folder_arguments);
  places.working_folder = platform::WorkingFolder();
  places.program_folder = platform::StartedFolder(argv0);
  places.media_folders = RemovableMediaFolders(platform::UserName());
  // Stored as a call, not a list, so a drive mounted after the start still shows up.
  places.mount_points = [] { return platform::MountPoints(); };
  return places;
}

}  // namespace zrecfix
