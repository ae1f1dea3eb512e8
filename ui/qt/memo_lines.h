// The report's lines over the report area. The lines live here as appended, one per Append; the
// report area shows each as one paragraph, however it wraps it on screen, so Count, Line and
// Replace never see a piece of a wrapped line. Main thread only: the worker section carries the
// worker's calls over (worker_section.h).
#pragma once

#include <cstddef>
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
  // Rewrites only the paragraph of line `index`, so completing the last line costs the same
  // however long the report is.
  void Replace(std::size_t index, const std::string& line) override;

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  QPlainTextEdit& memo_;
  std::vector<std::string> lines_;
};

}  // namespace zrecfix::qt
