// The Linux program's command: each run takes its Data folder from the rules anew
// (linux_data_folder_rules.h), and the window's caption names the folder of the last run.
#pragma once

#include <string>

#include "platform/platform.h"
#include "scan/report_lines.h"
#include "ui/command/command.h"
#include "ui/command/linux_data_folder_rules.h"

namespace zrecfix {

class RuledCommand {
 public:
  // Judges the command line now (DataFolderRules). The file system must outlive the command.
  RuledCommand(platform::FileSystem& file_system, DataFolderPlaces places);

  // One command, on the worker: clears `lines`, then checks (and unless `check_only` repairs) the
  // folder that the rules give now, as RunCommand does beside the executable; "Нет Data-папки"
  // when they give none.
  CommandOutcome Run(ReportLines& lines, bool check_only);

  // The window's caption (WindowCaptionFor) for the folder of the last run; before the first, for
  // the folder named on the command line, also when it is not there. Not to be asked while a run
  // is going on.
  std::string Caption() const;

  // The folder of the last run, as the rules chose it; None before the first.
  const DataFolderChoice& LastChoice() const { return last_; }

  // DataFolderRules::MissingFolderMessage: what to say on standard error at the start.
  std::string MissingFolderMessage() const { return rules_.MissingFolderMessage(); }

 private:
  platform::FileSystem& file_system_;
  DataFolderRules rules_;
  DataFolderChoice last_;
};

}  // namespace zrecfix
