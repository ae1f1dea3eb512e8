/*
 * Writes text to one descriptor for output and another for errors and progress, and sorts failures
 * by errno. All text goes through WriteAll, whose error code OutputFaultOf turns into a fault for
 * standard output only. Progress redraws a single line, and an atomic flag tells whether one
 * stands there.
 */
#include "ui/terminal/posix/descriptor_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zrecfix {
namespace {

// Back to the start of the terminal's line, and the rest of it erased.
constexpr std::string_view kLineStart = "\r";
// Sent after the new text, so a shorter line leaves no end of a longer one.
constexpr std::string_view kEraseToEnd = "\x1b[K";

// Whether the terminal of TERM can go back to the start of a line and erase it.
bool TerminalCanRedraw() {
  const char* term = std::getenv("TERM");
  // An unset TERM counts as able to redraw.
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace

int WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // Taken as an error, since going on without progress could loop forever.
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

OutputFault OutputFaultOf(int error) {
  switch (error) {
    case 0:
      return OutputFault::None;
    case EPIPE:
      return OutputFault::ReaderGone;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return OutputFault::NoSpace;
    case EBADF:
      return OutputFault::Closed;
    case EIO:
      return OutputFault::IoError;
    default:
      return OutputFault::Other;
  }
}

DescriptorOutput::DescriptorOutput(int out_fd, int error_fd)
    : out_fd_(out_fd),
      error_fd_(error_fd),
      progress_terminal_(::isatty(error_fd) == 1 && TerminalCanRedraw()) {}

bool DescriptorOutput::ShowsProgress() {
  // tcgetpgrp gives -1 when this is not the controlling terminal, which matches no group.
  return progress_terminal_ && ::tcgetpgrp(error_fd_) == ::getpgrp();
}

OutputFault DescriptorOutput::WriteOut(std::string_view text) {
  return OutputFaultOf(WriteAll(out_fd_, text));
}

bool DescriptorOutput::WriteError(std::string_view text) { return WriteAll(error_fd_, text) == 0; }

void DescriptorOutput::ShowProgress(std::string_view line) {
  std::string text(kLineStart);
  text += line;
  text += kEraseToEnd;
  // Set before the write, so a notice that interrupts the drawing already begins its own line.
  progress_shown_.store(!line.empty());
  WriteAll(error_fd_, text);
}

int DescriptorOutput::ProgressWidth() {
  struct winsize size = {};
  // 0 means the width is not known.
  if (::ioctl(error_fd_, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace zrecfix
