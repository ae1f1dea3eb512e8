#include "ui/win32/error_mode.h"

namespace zrecfix::win32 {

UINT KeepSystemErrorBoxesAway() {
  // The mode is the whole process's; what the starter or the system set stays set.
  return ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace zrecfix::win32
