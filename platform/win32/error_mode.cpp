#include "platform/win32/error_mode.h"

namespace zrecfix::platform {

UINT KeepSystemErrorBoxesAway() {
  // The mode is the whole process's; what the starter or the system set stays set.
  return ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace zrecfix::platform
