#include "ui/terminal/exit_status.h"

#include "core/data_file.h"

namespace zrecfix {

int FileExitStatus(std::int64_t result, bool check_only) {
  if (result == ErrStopped || result == 0) return kExitAllOk;
  if (result < 0) return kExitNotChecked;
  return check_only ? kExitDamagedLeft : kExitRepaired;
}

int ExitStatusOf(const CommandOutcome& outcome, bool check_only) {
  if (!outcome.data_folder) return kExitNotChecked;
  const FolderScan& scan = outcome.scan;
  int status = kExitAllOk;
  // The tally holds each file by its kind of result: a file of each kind met adds its bits.
  if (scan.files.damaged > 0) status |= FileExitStatus(1, check_only);
  if (scan.files.failed > 0) status |= FileExitStatus(ErrNoAccess, check_only);
  if (scan.read != FolderRead::Whole || !scan.found) status |= kExitNotChecked;
  if (scan.unconfirmed > 0) status |= kExitUnconfirmed;
  if (scan.stopped) status |= kExitStopped;
  return status;
}

}  // namespace zrecfix
