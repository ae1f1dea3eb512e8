#include "ui/win32/report_edit_habits.h"

namespace zrecfix::win32 {
namespace {

// The control's own window procedure rides in its GWLP_USERDATA, which the EDIT leaves to its
// owner.
WNDPROC StockProcedure(HWND edit) {
  return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(edit, GWLP_USERDATA));
}

LRESULT CALLBACK ReportProcedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC stock = StockProcedure(edit);
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
      // Whichever of the two the control closes its parent on.
      if (wparam == VK_ESCAPE) return 0;
      break;
    default:
      break;
  }
  return ::CallWindowProcW(stock, edit, message, wparam, lparam);
}

}  // namespace

bool TakeReportHabits(HWND edit) {
  const auto stock = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);
  if (stock == 0) return false;
  ::SetWindowLongPtrW(edit, GWLP_USERDATA, stock);
  return ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReportProcedure)) != 0;
}

}  // namespace zrecfix::win32
