// The report's line list as the worker sees it: each call is carried out on the main thread,
// through MainThreadCalls, while the worker waits.
#pragma once

#include "scan/report_lines.h"
#include "ui/win32/main_thread_calls.h"

namespace zrecfix::win32 {

class MainThreadReportLines final : public ReportLines {
 public:
  // `lines` belongs to the main thread, the thread of `calls`.
  MainThreadReportLines(MainThreadCalls& calls, ReportLines& lines)
      : calls_(calls), lines_(lines) {}

  void Clear() override;
  void Append(const std::string& line) override;
  std::size_t Count() override;
  std::string Line(std::size_t index) override;
  void Replace(std::size_t index, const std::string& line) override;
  void ShowProgress(int percent) override;

 private:
  MainThreadCalls& calls_;
  ReportLines& lines_;
};

}  // namespace zrecfix::win32
