// The report of the Linux program's terminal mode: each line goes to standard output once it is
// complete, progress to a terminal on standard error, and a stop asked by a signal reaches the
// scan. Everything runs on the one thread that runs the command.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "scan/report_lines.h"

namespace zrecfix {

class TerminalLines final : public ReportLines {
 public:
  // Lines go to `out_fd` (UTF-8, each with a line end); the progress of a long file to
  // `progress_fd` unless it is -1; StopWanted answers `stop`, which must outlive the lines.
  TerminalLines(int out_fd, int progress_fd, const std::atomic<bool>& stop);

  // Forgets the lines not written yet; the written ones stay where they went.
  void Clear() override;
  // A line is complete once another follows it: the one before is written now.
  void Append(const std::string& line) override;
  std::size_t Count() override;
  std::string Line(std::size_t index) override;
  void Replace(std::size_t index, const std::string& line) override;
  // Shows the last line, which holds the percentage, in place on the progress terminal; -1
  // wipes it, so that the next line on the same terminal starts clean.
  void ShowProgress(int percent) override;
  bool StopWanted() override;

  // Writes the lines not written yet: the command has ended.
  void Finish();

 private:
  void WriteUpTo(std::size_t end);

  const int out_fd_;
  const int progress_fd_;
  const std::atomic<bool>& stop_;
  MemoryReportLines lines_;
  std::size_t written_ = 0;  // lines [0, written_) have gone out
};

// Writes all of `text` to `fd`, again after a signal cut a write short. False on a failure.
bool WriteAll(int fd, const std::string& text);

}  // namespace zrecfix
