// The report of the terminal mode: each line goes to standard output once it is complete,
// progress to a terminal on standard error, and a stop asked by the entry (a signal, a console
// event) reaches the scan. Everything but the stop flag runs on the one thread that runs the
// command.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "scan/report_lines.h"
#include "ui/terminal/terminal_output.h"

namespace zrecfix {

class TerminalLines final : public ReportLines {
 public:
  // Lines go to `output`'s standard output, each with a line end; the progress of a long file to
  // its terminal when it shows progress. StopWanted answers `stop`, which the entry sets from its
  // signal or console handler. Both must outlive the lines.
  TerminalLines(TerminalOutput& output, const std::atomic<bool>& stop);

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

  TerminalOutput& output_;
  const std::atomic<bool>& stop_;
  MemoryReportLines lines_;
  std::size_t written_ = 0;  // lines [0, written_) have gone out
};

}  // namespace zrecfix
