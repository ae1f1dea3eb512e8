// The process's error mode: no system box may stop a file call to wait for the user.
#pragma once

#include <windows.h>

namespace zrecfix::platform {

// Adds SEM_FAILCRITICALERRORS and SEM_NOOPENFILEERRORBOX to the process's error mode, keeping the
// bits already set, so that a drive that is not ready, a removed stick or write-protected media
// comes back to the calling function as an error code instead of raising a box on the worker
// thread. Returns the mode that was in force before.
UINT KeepSystemErrorBoxesAway();

}  // namespace zrecfix::platform
