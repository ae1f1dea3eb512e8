#include "ui/command/terminal_lines.h"

#include <unistd.h>

#include <cerrno>

namespace zrecfix {
namespace {

// Back to the start of the terminal's line, and the rest of it erased.
constexpr char kLineStart[] = "\r";
constexpr char kEraseToEnd[] = "\x1b[K";

}  // namespace

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

TerminalLines::TerminalLines(int out_fd, int progress_fd, const std::atomic<bool>& stop)
    : out_fd_(out_fd), progress_fd_(progress_fd), stop_(stop) {}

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
  if (progress_fd_ < 0 || lines_.Count() == 0) return;
  const std::string shown = percent < 0 ? std::string() : lines_.lines().back();
  WriteAll(progress_fd_, kLineStart + shown + kEraseToEnd);
}

bool TerminalLines::StopWanted() { return stop_.load(); }

void TerminalLines::Finish() { WriteUpTo(lines_.Count()); }

void TerminalLines::WriteUpTo(std::size_t end) {
  std::string text;
  for (; written_ < end; ++written_) text += lines_.Line(written_) + "\n";
  // A reader that went away (a closed pipe) ends the program by SIGPIPE, as with any tool.
  if (!text.empty()) WriteAll(out_fd_, text);
}

}  // namespace zrecfix
