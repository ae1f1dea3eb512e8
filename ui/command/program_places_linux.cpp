#include "platform/program_start.h"
#include "ui/command/program_places.h"

namespace zrecfix {

DataFolderPlaces PlacesOfThisProgram(int argc, const char* const* argv) {
  DataFolderPlaces places;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) places.arguments.emplace_back(argv[i]);
  }
  places.working_folder = platform::WorkingFolder();
  places.program_folder = platform::StartedFolder(argc > 0 ? argv[0] : nullptr);
  places.media_folders = RemovableMediaFolders(platform::UserName());
  places.mount_points = [] { return platform::MountPoints(); };
  return places;
}

}  // namespace zrecfix
