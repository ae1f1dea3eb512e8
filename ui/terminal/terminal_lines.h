// The report of the terminal mode: each line goes to standard output once it is complete, with
// the bytes of names that a terminal would act on made visible (VisibleText); progress goes to a
// terminal on standard error where it fits its width; a stop asked by the entry (a signal, a
// console event) reaches the scan, and so does standard output that takes no more lines. Everything
// but the stop flag runs on the one thread that runs the command.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/report_lines.h"
#include "ui/terminal/terminal_output.h"

namespace zrecfix {

// What the terminal says of a file beyond its line.
struct FileNotes {
  std::vector<std::string> details;  // indented lines on standard output, after the file's line
  std::string reason;                // a line on standard error (without "zrecfix: "); or empty
};

// The notes for the file at `path`, whose pass ended with `result`.
using FileNotesFor = std::function<FileNotes(const std::string& path, std::int64_t result)>;

// Progress is shown on a terminal this wide or wider, and not at all on a narrower one.
inline constexpr int kNarrowestProgress = 20;

class TerminalLines final : public ReportLines {
 public:
  // Lines go to `output`'s standard output, each with a line end; the progress of a long file to
  // its terminal when it shows progress. StopWanted answers `stop`, which the entry sets from its
  // signal or console handler, and a failed write. `notes_for`, unless empty, is asked after each
  // file. `unmatched`, unless null, is told of the unmatched records of each file's pass, before
  // its notes are asked for. `output`, `stop` and `unmatched` must outlive the lines.
  TerminalLines(TerminalOutput& output, const std::atomic<bool>& stop, FileNotesFor notes_for = {},
                UnmatchedObserver* unmatched = nullptr);

  // Forgets the lines not written yet; the written ones stay where they went.
  void Clear() override;
  // A line is complete once another follows it: the one before is written now.
  void Append(const std::string& line) override;
  std::size_t Count() override;
  std::string Line(std::size_t index) override;
  void Replace(std::size_t index, const std::string& line) override;
  // Shows the last line, which holds the percentage, in place on the progress terminal when it
  // fits in one column less than its width, and leaves it out (wiping what showed) when not;
  // -1 wipes it, so that the next line on the same terminal starts clean.
  void ShowProgress(int percent) override;
  bool StopWanted() override;
  UnmatchedObserver* UnmatchedObserverFor(const std::string& path) override;
  // The file's line is complete: it goes out now, then its notes.
  void FileEnded(const std::string& path, std::int64_t result) override;

  // Runs `say` (once) just before the next line is appended: where a notice on standard error
  // must come before a command's first line.
  void SayBeforeNextLine(std::function<void()> say) { before_next_line_ = std::move(say); }

  // Writes the lines not written yet: the command has ended.
  void Finish();
  // Writes `text` (lines with their ends) on standard output after the lines so far.
  void WriteOut(const std::string& text);

  // What kept standard output from taking a line; None while it takes them all.
  OutputFault output_fault() const { return fault_; }

 private:
  void WriteUpTo(std::size_t end);

  TerminalOutput& output_;
  const std::atomic<bool>& stop_;
  const FileNotesFor notes_for_;
  UnmatchedObserver* const unmatched_;
  MemoryReportLines lines_;
  std::size_t written_ = 0;  // lines [0, written_) have gone out
  bool progress_on_screen_ = false;
  std::function<void()> before_next_line_;
  OutputFault fault_ = OutputFault::None;
};

}  // namespace zrecfix
