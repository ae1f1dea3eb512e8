// The report's line list over the Memo: the lines as appended are kept here, and the control shows
// them joined by CRLF. Count, Line and Replace work on the kept lines, so a line the control
// wraps on screen is still one line. Main thread only; the worker reaches it through
// MainThreadReportLines.
//
// The control follows the kept lines at the display's pace rather than at every operation: a
// change shows at once when the control was last brought up to date a while ago, else a timer of
// the owner window brings it up to date a moment later. Changing a visible EDIT costs far more
// than the scan's work on a small file (10 to 20 ms under Wine, whatever the change), so a fast
// scan would wait on the control; this way a burst of lines costs one update. The pause after an
// update grows with what the update cost, so that updating never takes more than about a quarter
// of the main thread's time. An update leaves the user's selection and the lines in view where
// they were, unless nothing is selected and the last line is in view: then the report follows.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "scan/report_lines.h"

namespace zrecfix::win32 {

class MemoLines final : public ReportLines {
 public:
  // The shortest pause between two updates of the control, and the pause as a multiple of what
  // the last update cost when that is longer.
  static constexpr std::chrono::milliseconds kShowInterval{40};
  static constexpr int kPausePerUpdateCost = 3;

  // `edit` is the multi-line EDIT control that shows the lines; it starts empty. The timer
  // `timer_id` of `timer_window` (a window of this thread) brings the control up to date; that
  // window hands its WM_TIMER of this id to ShowPending.
  MemoLines(HWND edit, HWND timer_window, UINT_PTR timer_id)
      : edit_(edit), timer_window_(timer_window), timer_id_(timer_id) {}
  ~MemoLines() override;
  MemoLines(const MemoLines&) = delete;
  MemoLines& operator=(const MemoLines&) = delete;

  void Clear() override;
  void Append(const std::string& line) override;
  std::size_t Count() override { return lines_.size(); }
  std::string Line(std::size_t index) override { return lines_.at(index); }
  void Replace(std::size_t index, const std::string& line) override;

  // Brings the control up to date with the kept lines now.
  void ShowPending();

 private:
  // Notes that lines from `index` on differ from what the control shows, and shows them now or
  // arms the timer.
  void Changed(std::size_t index);

  HWND edit_;
  HWND timer_window_;
  UINT_PTR timer_id_;
  bool timer_armed_ = false;
  std::chrono::steady_clock::time_point next_show_{};  // the earliest the control is updated again

  std::vector<std::string> lines_;
  // What the control shows: the first shown_lengths_.size() lines (their lengths in UTF-16
  // units), of which those below first_stale_ still equal the kept ones.
  std::vector<std::size_t> shown_lengths_;
  std::size_t shown_total_ = 0;  // the control's whole text length, separators included
  std::size_t first_stale_ = 0;
  bool wipe_ = false;  // a clear came: the control's whole text goes at the next update
};

}  // namespace zrecfix::win32
