// The report's lines over the report area. The lines live here as appended, one per Append; the
// report area shows each as one paragraph, however it wraps it on screen, so Count, Line and
// Replace never see a piece of a wrapped line. Main thread only: the worker section carries the
// worker's calls over (worker_section.h).
//
// The report area follows the lines at the display's pace: every call changes the lines at once,
// and ShowPending brings the area up to date with one edit for all that changed since, which the
// worker section does before each turn of event handling, so before every repaint. An edit per
// call would cost the text area's layout and signals many times a frame, far more than the files.
#pragma once

#include <QTimer>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "scan/report_lines.h"

class QPlainTextEdit;

namespace zrecfix::qt {

class TMemoLines final : public ReportLines {
 public:
  // Shows the lines in `memo`, which must outlive this object and be changed by nobody else.
  explicit TMemoLines(QPlainTextEdit& memo);

  void Clear() override;
  void Append(const std::string& line) override;
  std::size_t Count() override;
  std::string Line(std::size_t index) override;
  void Replace(std::size_t index, const std::string& line) override;

  // Brings the report area up to date with the lines: the appended ones go in as one edit, a
  // replaced one rewrites only its own paragraph. Runs by itself at the next turn of the event
  // loop when nobody calls it before.
  void ShowPending();

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void MarkPending();

  QPlainTextEdit& memo_;
  std::vector<std::string> lines_;
  std::size_t shown_ = 0;           // lines_[0, shown_) are paragraphs of the area
  std::set<std::size_t> replaced_;  // shown lines changed since
  bool cleared_ = false;            // the area still holds lines from before a Clear
  QTimer show_timer_;
};

}  // namespace zrecfix::qt
