#include "ui/terminal/posix/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace zrecfix {
namespace {

// Back to the start of the terminal's line, and the rest of it erased.
constexpr std::string_view kLineStart = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

DescriptorOutput::DescriptorOutput(int out_fd, int error_fd)
    : out_fd_(out_fd), error_fd_(error_fd), shows_progress_(::isatty(error_fd) == 1) {}

bool DescriptorOutput::WriteOut(std::string_view text) { return WriteAll(out_fd_, text); }

bool DescriptorOutput::WriteError(std::string_view text) { return WriteAll(error_fd_, text); }

void DescriptorOutput::ShowProgress(std::string_view line) {
  std::string text(kLineStart);
  text += line;
  text += kEraseToEnd;
  WriteAll(error_fd_, text);
}

}  // namespace zrecfix
