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
//  - A drag of the scroll box reaches every line. The stock control takes the box's position
//    from WM_VSCROLL, which has 16 bits for it: past line 65,535 a drag lands on another line,
//    or on the first. The position is taken from GetScrollInfo's 32-bit track position instead.
//  - Tab and Shift+Tab leave it, as they leave any control of a dialog: WM_GETDLGCODE leaves
//    them to the dialog manager. The stock control asks for every key and relies on its own
//    handling of Tab, which the system does not promise.
bool TakeReportHabits(HWND edit);

// The scroll position whose low 16 bits are `low_bits` (as WM_VSCROLL carries it) nearest to
// `close_to`, within `low` to `high`.
int FullScrollPosition(WORD low_bits, int close_to, int low, int high);

}  // namespace zrecfix::win32
