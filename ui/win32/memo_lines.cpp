#include "ui/win32/memo_lines.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace zrecfix::win32 {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

// Where the user has the report: the selection and the first line in view. The report follows
// its growth (as the control does by itself on each change) only while nothing is selected and
// the last line is in view; a user who scrolled back or selected something to copy keeps both.
struct ReportPlace {
  DWORD selection_start = 0;
  DWORD selection_end = 0;
  LRESULT first_visible = 0;
  bool follows = true;
};

ReportPlace PlaceIn(HWND edit) {
  ReportPlace place;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&place.selection_start),
                 reinterpret_cast<LPARAM>(&place.selection_end));
  place.first_visible = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // No bar to ask: everything is in view.
  const bool at_end =
      !::GetScrollInfo(edit, SB_VERT, &bar) || bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
  place.follows = at_end && place.selection_start == place.selection_end;
  return place;
}

// Puts the selection and the first line in view back where `place` had them, within the text's
// `length` now.
void Restore(HWND edit, const ReportPlace& place, std::size_t length) {
  const auto limit = static_cast<DWORD>(length);
  ::SendMessageW(edit, EM_SETSEL, std::min(place.selection_start, limit),
                 std::min(place.selection_end, limit));
  const LRESULT first = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  ::SendMessageW(edit, EM_LINESCROLL, 0, place.first_visible - first);
}

// The last line that `edit` has in view, a line shown in part included.
LRESULT LastVisibleLine(HWND edit) {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_PAGE;
  if (!::GetScrollInfo(edit, SB_VERT, &bar)) return ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  return ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) + static_cast<LRESULT>(bar.nPage);
}

// Draws `edit` again after a change made with its drawing held: its scroll bar, whose box has
// moved, and its text only when `changed_in_view`, so that a report the user reads does not
// flicker at every update.
void RedrawAfterHeldChange(HWND edit, bool changed_in_view) {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (::GetScrollInfo(edit, SB_VERT, &bar)) ::SetScrollInfo(edit, SB_VERT, &bar, TRUE);
  if (changed_in_view) ::InvalidateRect(edit, nullptr, TRUE);
}

}  // namespace

MemoLines::~MemoLines() {
  if (timer_armed_) ::KillTimer(timer_window_, timer_id_);
}

void MemoLines::Clear() {
  lines_.clear();
  // Whatever the control holds goes at the next update, so a clear always empties it.
  shown_lengths_.clear();
  shown_total_ = 0;
  wipe_ = true;
  Changed(0);
}

void MemoLines::Append(const std::string& line) {
  lines_.push_back(line);
  Changed(lines_.size() - 1);
}

void MemoLines::Replace(std::size_t index, const std::string& line) {
  if (index >= lines_.size()) throw std::out_of_range("report line index");
  lines_[index] = line;
  Changed(index);
}

void MemoLines::Changed(std::size_t index) {
  first_stale_ = std::min(first_stale_, index);
  const auto now = std::chrono::steady_clock::now();
  if (now >= next_show_) {
    ShowPending();
  } else if (!timer_armed_) {
    const auto pause = std::chrono::ceil<std::chrono::milliseconds>(next_show_ - now);
    const auto wait = static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(pause.count(), 1));
    timer_armed_ = ::SetTimer(timer_window_, timer_id_, wait, nullptr) != 0;
    // Without a timer the control cannot wait: it is brought up to date now.
    if (!timer_armed_) ShowPending();
  }
}

void MemoLines::ShowPending() {
  if (timer_armed_) {
    ::KillTimer(timer_window_, timer_id_);
    timer_armed_ = false;
  }
  const auto start_time = std::chrono::steady_clock::now();
  next_show_ = start_time + kShowInterval;
  const std::size_t first = std::min(first_stale_, shown_lengths_.size());
  if (!wipe_ && first == lines_.size() && first == shown_lengths_.size()) return;
  // The stale lines are the scan's last ones: their place is found from the end without a walk.
  std::size_t start = shown_total_;
  for (std::size_t i = shown_lengths_.size(); i > first; --i) {
    start -= shown_lengths_[i - 1] + (i - 1 > 0 ? kLineBreak.size() : 0);
  }
  std::wstring text;
  shown_lengths_.resize(first);
  for (std::size_t i = first; i < lines_.size(); ++i) {
    const std::wstring shown = platform::Widen(lines_[i]);
    if (i > 0) text += kLineBreak;
    text += shown;
    shown_lengths_.push_back(shown.size());
  }
  // Only the stale characters change, so the rest of the report is neither redrawn nor scrolled.
  // The change moves the selection to its end and scrolls there: when the user is elsewhere, the
  // control is held from drawing meanwhile and both are put back.
  const ReportPlace place = wipe_ ? ReportPlace{} : PlaceIn(edit_);
  if (!place.follows) ::SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
  const LPARAM end = wipe_ ? -1 : static_cast<LPARAM>(shown_total_);  // -1: to the end
  ::SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(start), end);
  ::SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  shown_total_ = start + text.size();
  if (!place.follows) {
    Restore(edit_, place, shown_total_);
    const LRESULT changed_line = ::SendMessageW(edit_, EM_LINEFROMCHAR, start, 0);
    ::SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    RedrawAfterHeldChange(edit_, changed_line <= LastVisibleLine(edit_));
  }
  const auto end_time = std::chrono::steady_clock::now();
  next_show_ = std::max(next_show_, end_time + kPausePerUpdateCost * (end_time - start_time));
  first_stale_ = lines_.size();
  wipe_ = false;
}

}  // namespace zrecfix::win32
