// The show command the window opens with, from the one its starter asked for.
#pragma once

#include <windows.h>

namespace zrecfix::win32 {

// Maximised when asked for maximised, minimised without activation when asked for that, else
// the normal state.
inline int OpeningShowCommand(int requested) {
  switch (requested) {
    case SW_SHOWMAXIMIZED:
      return SW_SHOWMAXIMIZED;
    case SW_SHOWMINNOACTIVE:
      return SW_SHOWMINNOACTIVE;
    default:
      return SW_SHOWNORMAL;
  }
}

}  // namespace zrecfix::win32
