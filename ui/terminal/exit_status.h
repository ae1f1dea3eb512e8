// The exit status of the terminal mode of both programs (the Linux program's --check and
// --correct, and the Windows console program): bits OR-ed with the meanings fsck gives them, so
// scripts that know fsck read it the same way.
#pragma once

#include <cstdint>

#include "ui/command/command.h"

namespace zrecfix {

inline constexpr int kExitAllOk = 0;
inline constexpr int kExitRepaired = 1;  // damaged records found and repaired
// Repairs written and flushed, but read back through a cache in front of the device that no
// reader passes (fsck's "corrected, reboot"): pull the stick out, plug it in again and check.
inline constexpr int kExitUnconfirmed = 2;
inline constexpr int kExitDamagedLeft = 4;  // damaged records found and left as they were
inline constexpr int kExitNotChecked = 8;   // a file error, a folder not read to its end, no data
inline constexpr int kExitUsageError = 16;  // the command line asks for no command
inline constexpr int kExitStopped = 32;     // stopped by the user

// The bits that one file whose pass ended with `result` (a FileResult) adds: kExitRepaired or,
// with `check_only`, kExitDamagedLeft for a count above 0; kExitNotChecked for an error; none
// for "ok" and for a pass the user stopped (the stop has its own bit, ExitStatusOf). The one
// place where a file's result becomes exit bits.
int FileExitStatus(std::int64_t result, bool check_only);

// The status of one command that met `outcome`: kExitRepaired or, with `check_only`,
// kExitDamagedLeft when a file held damaged records; kExitNotChecked when a file ended in an
// error, the listing stopped short, or there was nothing to check (no Data folder, no data file
// in it); kExitUnconfirmed when a file's repairs could not be read back from the device itself
// (FolderScan::unconfirmed); kExitStopped when the user stopped the scan (a stopped file counts in
// no other bit). 0 when every file read "ok".
int ExitStatusOf(const CommandOutcome& outcome, bool check_only);

}  // namespace zrecfix
