#include "ui/terminal/terminal_lines.h"

#include <utility>

#include "ui/terminal/visible_text.h"

namespace zrecfix {

TerminalLines::TerminalLines(TerminalOutput& output, const std::atomic<bool>& stop,
                             FileNotesFor notes_for, UnmatchedObserver* unmatched)
    : output_(output), stop_(stop), notes_for_(std::move(notes_for)), unmatched_(unmatched) {}

void TerminalLines::Clear() {
  lines_.Clear();
  written_ = 0;
}

void TerminalLines::Append(const std::string& line) {
  WriteUpTo(lines_.Count());
  if (before_next_line_) std::exchange(before_next_line_, nullptr)();
  lines_.Append(line);
}

std::size_t TerminalLines::Count() { return lines_.Count(); }

std::string TerminalLines::Line(std::size_t index) { return lines_.Line(index); }

void TerminalLines::Replace(std::size_t index, const std::string& line) {
  lines_.Replace(index, line);
}

void TerminalLines::ShowProgress(int percent) {
  if (!output_.ShowsProgress() || lines_.Count() == 0) return;
  if (percent < 0) {
    output_.ShowProgress({});
    progress_on_screen_ = false;
    return;
  }
  // A line as wide as the terminal would wrap on some terminals, and "\r" then goes back only
  // to the start of its second part: every update would leave a line behind. A line cut short
  // would misread ("… 2" for 25 %): one that does not fit is left out.
  const int width = output_.ProgressWidth();
  const std::string shown = VisibleText(lines_.lines().back());
  const bool fits =
      width <= 0 ||
      (width >= kNarrowestProgress &&
       FirstColumns(shown, static_cast<std::size_t>(width - 1)).size() == shown.size());
  if (!fits) {
    if (progress_on_screen_) output_.ShowProgress({});
    progress_on_screen_ = false;
    return;
  }
  output_.ShowProgress(shown);
  progress_on_screen_ = true;
}

bool TerminalLines::StopWanted() { return stop_.load() || fault_ != OutputFault::None; }

UnmatchedObserver* TerminalLines::UnmatchedObserverFor(const std::string&) { return unmatched_; }

void TerminalLines::FileEnded(const std::string& path, std::int64_t result) {
  WriteUpTo(lines_.Count());
  if (!notes_for_) return;
  const FileNotes notes = notes_for_(path, result);
  std::string details;
  for (const std::string& line : notes.details) details += line + "\n";
  WriteOut(details);
  if (!notes.reason.empty()) output_.WriteError("zrecfix: " + VisibleText(notes.reason) + "\n");
}

void TerminalLines::Finish() { WriteUpTo(lines_.Count()); }

void TerminalLines::WriteOut(const std::string& text) {
  // Once a write has failed, the lines after it would only be a report with a hole.
  if (text.empty() || fault_ != OutputFault::None) return;
  fault_ = output_.WriteOut(text);
}

void TerminalLines::WriteUpTo(std::size_t end) {
  std::string text;
  for (; written_ < end; ++written_) text += VisibleText(lines_.Line(written_)) + "\n";
  WriteOut(text);
}

}  // namespace zrecfix
