#include "ui/command/ruled_command.h"

#include "ui/command/command.h"

namespace zrecfix {

RuledCommand::RuledCommand(platform::FileSystem& file_system, DataFolderPlaces places)
    : file_system_(file_system),
      rules_(file_system, std::move(places)),
      last_(rules_.CommandLineChoice()) {}

CommandOutcome RuledCommand::Run(ReportLines& lines, bool check_only) {
  lines.Clear();
  last_ = rules_.Choose();
  return ScanDataFolder(file_system_, last_.folder, lines, check_only);
}

std::string RuledCommand::Caption() const {
  // A relative path that could not be placed has no folder; the caption names it as written.
  if (last_.origin == DataFolderOrigin::CommandLine && last_.folder.empty() &&
      !rules_.MissingFolder().empty()) {
    return CaptionNaming(rules_.MissingFolder());
  }
  return WindowCaptionFor(last_);
}

}  // namespace zrecfix
