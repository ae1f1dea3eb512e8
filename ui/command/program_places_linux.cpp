#include "platform/program_start.h"
#include "ui/command/command_line.h"
#include "ui/command/program_places.h"

namespace zrecfix {

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
  }
  return arguments;
}

DataFolderPlaces PlacesOfThisProgram(int argc, const char* const* argv) {
  DataFolderPlaces places;
  places.arguments = ParseCommandLine(ArgumentsOf(argc, argv)).folders;
  places.working_folder = platform::WorkingFolder();
  places.program_folder = platform::StartedFolder(argc > 0 ? argv[0] : nullptr);
  places.media_folders = RemovableMediaFolders(platform::UserName());
  places.mount_points = [] { return platform::MountPoints(); };
  return places;
}

}  // namespace zrecfix
