#include "ui/terminal/exit_status.h"

namespace zrecfix {

int ExitStatusOf(const CommandOutcome& outcome, bool check_only) {
  if (!outcome.data_folder) return kExitNotChecked;
  const FolderScan& scan = outcome.scan;
  int status = kExitAllOk;
  if (scan.files.damaged > 0) status |= check_only ? kExitDamagedLeft : kExitRepaired;
  if (scan.files.failed > 0 || scan.read != FolderRead::Whole || !scan.found) {
    status |= kExitNotChecked;
  }
  if (scan.stopped) status |= kExitStopped;
  return status;
}

}  // namespace zrecfix
