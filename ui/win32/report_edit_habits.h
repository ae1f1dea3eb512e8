// What the report's EDIT control does otherwise than the stock one. A window procedure put in
// front of the control's own takes these messages and hands every other one on.
#pragma once

#include <windows.h>

namespace zrecfix::win32 {

// Puts the report's habits in front of `edit`, a multi-line EDIT; false when the system refused,
// and the control then keeps the stock behaviour:
//  - Esc does nothing. The stock multi-line EDIT that gets its keys through IsDialogMessage
//    answers Esc by posting WM_CLOSE to its parent, so a key press in the report would close the
//    window and lose the report (during a command, as soon as the command ended).
bool TakeReportHabits(HWND edit);

}  // namespace zrecfix::win32
