#include "ui/win32/report_edit_habits.h"

#include <algorithm>

namespace zrecfix::win32 {
namespace {

// The control's own window procedure rides in its GWLP_USERDATA, which the EDIT leaves to its
// owner.
WNDPROC StockProcedure(HWND edit) {
  return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(edit, GWLP_USERDATA));
}

// Scrolls `edit` so that the line at the scroll box's position comes first; false when the
// position could not be had, and the stock control is left to it.
bool ScrollToTheBox(HWND edit, WNDPROC stock, WORD low_bits) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_TRACKPOS;
  if (!::GetScrollInfo(edit, SB_VERT, &info)) return false;
  // While the box is dragged the track position is the box's; once it is let go the system may
  // give the scroll position instead, which the drag so far has kept near the box. The
  // message's 16 bits tell which of the positions near it is meant.
  const int line = FullScrollPosition(low_bits, info.nTrackPos, info.nMin, info.nMax);
  const auto first = static_cast<int>(::CallWindowProcW(stock, edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  ::CallWindowProcW(stock, edit, EM_LINESCROLL, 0, line - first);
  return true;
}

LRESULT CALLBACK ReportProcedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC stock = StockProcedure(edit);
  switch (message) {
    case WM_VSCROLL:
      if ((LOWORD(wparam) == SB_THUMBTRACK || LOWORD(wparam) == SB_THUMBPOSITION) && lparam == 0 &&
          ScrollToTheBox(edit, stock, HIWORD(wparam))) {
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Whichever of the two the control closes its parent on.
      if (wparam == VK_ESCAPE) return 0;
      break;
    case WM_GETDLGCODE: {
      // The dialog manager moves the focus on Tab itself only when the control does not ask for
      // it; the stock control asks for every key. Enter and Esc stay with it (see above).
      LRESULT code = ::CallWindowProcW(stock, edit, message, wparam, lparam);
      const auto* key = reinterpret_cast<const MSG*>(lparam);
      if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
          key->wParam == VK_TAB) {
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      }
      return code;
    }
    default:
      break;
  }
  return ::CallWindowProcW(stock, edit, message, wparam, lparam);
}

}  // namespace

int FullScrollPosition(WORD low_bits, int close_to, int low, int high) {
  constexpr int kSpan = 0x10000;
  // The candidates are low_bits plus a multiple of kSpan; the nearest lies within half a span.
  int position = (close_to & ~(kSpan - 1)) | low_bits;
  if (position - close_to > kSpan / 2) position -= kSpan;
  if (close_to - position > kSpan / 2) position += kSpan;
  if (position > high) position -= kSpan;
  if (position < low) position = std::clamp(close_to, low, high);
  return position;
}

bool TakeReportHabits(HWND edit) {
  const auto stock = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);
  if (stock == 0) return false;
  ::SetWindowLongPtrW(edit, GWLP_USERDATA, stock);
  return ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReportProcedure)) != 0;
}

}  // namespace zrecfix::win32
