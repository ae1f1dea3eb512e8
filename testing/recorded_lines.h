// A report kept in memory that also records what the scan told it, for tests that look at the
// order of its changes and at the progress it was handed, not only at the lines it ends with.
#pragma once

#include <string>
#include <vector>

#include "scan/report_lines.h"

namespace zrecfix::testing {

class RecordedLines final : public ReportLines {
 public:
  void Clear() override { lines_.Clear(); }
  void Append(const std::string& line) override {
    lines_.Append(line);
    appended.push_back(line);
    changes.push_back(line);
  }
  std::size_t Count() override { return lines_.Count(); }
  std::string Line(std::size_t index) override { return lines_.Line(index); }
  void Replace(std::size_t index, const std::string& line) override {
    lines_.Replace(index, line);
    changes.push_back(line);
  }
  void ShowProgress(int percent) override { percents.push_back(percent); }

  // The lines the report holds now.
  const std::vector<std::string>& lines() const { return lines_.lines(); }
  // Every appended line, in order.
  std::vector<std::string> appended;
  // Every appended or replacing line, in order.
  std::vector<std::string> changes;
  // Every value handed to ShowProgress, in order.
  std::vector<int> percents;

 private:
  MemoryReportLines lines_;
};

}  // namespace zrecfix::testing
