// The report's line list over the Memo: the lines as appended are kept here, and the control shows
// them joined by CRLF. Count, Line and Replace work on the kept lines, so a line the control
// wraps on screen is still one line. Main thread only; the worker reaches it through
// MainThreadReportLines.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "scan/report_lines.h"

namespace zrecfix::win32 {

class MemoLines final : public ReportLines {
 public:
  // `edit` is the multi-line EDIT control that shows the lines; it starts empty.
  explicit MemoLines(HWND edit) : edit_(edit) {}

  void Clear() override;
  void Append(const std::string& line) override;
  std::size_t Count() override { return lines_.size(); }
  std::string Line(std::size_t index) override { return lines_.at(index); }
  void Replace(std::size_t index, const std::string& line) override;

 private:
  // Puts `text` in place of the control's characters [start, start + length); only those change,
  // so the rest of the report is neither redrawn nor scrolled.
  void ReplaceRange(std::size_t start, std::size_t length, const std::wstring& text) const;

  // Where line `index` starts in the control's text, in UTF-16 units.
  std::size_t StartOf(std::size_t index) const;

  HWND edit_;
  std::vector<std::string> lines_;
  std::vector<std::size_t> shown_lengths_;  // each line's length in the control, in UTF-16 units
  std::size_t shown_total_ = 0;             // the control's whole text length, separators included
};

}  // namespace zrecfix::win32
