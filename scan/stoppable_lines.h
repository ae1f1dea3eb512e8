// The worker's report lines with a stop that the window's thread asks for, for both windows: the
// lines go on to the lines given, and StopWanted answers from memory on the worker, without a
// call to the main thread, as the scan asks it once a block and before each write of repairs.
// A stop the lines given ask for counts too, so one stop can be laid over another (a signal's
// flag over the window's, read without waiting for the window's thread to pass it on).
#pragma once

#include <atomic>

#include "scan/report_lines.h"

namespace zrecfix {

class StoppableLines final : public ReportLines {
 public:
  // `stop` is set by the window's thread or a signal handler; it must outlive the lines.
  StoppableLines(ReportLines& lines, const std::atomic<bool>& stop) : lines_(lines), stop_(stop) {}

  void Clear() override { lines_.Clear(); }
  void Append(const std::string& line) override { lines_.Append(line); }
  std::size_t Count() override { return lines_.Count(); }
  std::string Line(std::size_t index) override { return lines_.Line(index); }
  void Replace(std::size_t index, const std::string& line) override { lines_.Replace(index, line); }
  void ShowProgress(int percent) override { lines_.ShowProgress(percent); }
  bool StopWanted() override {
    return stop_.load(std::memory_order_acquire) || lines_.StopWanted();
  }
  void FileEnded(const std::string& path, std::int64_t result) override {
    lines_.FileEnded(path, result);
  }
  // The window's only stop is the session's end, after which the system may end the process at
  // any moment: it cannot wait for the rest of a block's writes.
  bool UrgentStopWanted() override { return StopWanted(); }

 private:
  ReportLines& lines_;
  const std::atomic<bool>& stop_;
};

}  // namespace zrecfix
