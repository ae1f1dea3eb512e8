#include "ui/terminal/terminal_lines.h"

namespace zrecfix {

TerminalLines::TerminalLines(TerminalOutput& output, const std::atomic<bool>& stop)
    : output_(output), stop_(stop) {}

void TerminalLines::Clear() {
  lines_.Clear();
  written_ = 0;
}

void TerminalLines::Append(const std::string& line) {
  WriteUpTo(lines_.Count());
  lines_.Append(line);
}

std::size_t TerminalLines::Count() { return lines_.Count(); }

std::string TerminalLines::Line(std::size_t index) { return lines_.Line(index); }

void TerminalLines::Replace(std::size_t index, const std::string& line) {
  lines_.Replace(index, line);
}

void TerminalLines::ShowProgress(int percent) {
  if (!output_.ShowsProgress() || lines_.Count() == 0) return;
  output_.ShowProgress(percent < 0 ? std::string() : lines_.lines().back());
}

bool TerminalLines::StopWanted() { return stop_.load(); }

void TerminalLines::Finish() { WriteUpTo(lines_.Count()); }

void TerminalLines::WriteUpTo(std::size_t end) {
  std::string text;
  for (; written_ < end; ++written_) text += lines_.Line(written_) + "\n";
  // A reader that went away (a closed pipe) ends the program by SIGPIPE, as with any tool.
  if (!text.empty()) output_.WriteOut(text);
}

}  // namespace zrecfix
