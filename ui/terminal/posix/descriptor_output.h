// The terminal mode's text on a POSIX program's standard descriptors.
#pragma once

#include <string>
#include <string_view>

#include "ui/terminal/terminal_output.h"

namespace zrecfix {

class DescriptorOutput final : public TerminalOutput {
 public:
  // Standard output on `out_fd`, standard error and progress on `error_fd`; progress shows when
  // `error_fd` is a terminal.
  DescriptorOutput(int out_fd, int error_fd);

  bool WriteOut(std::string_view text) override;
  bool WriteError(std::string_view text) override;
  bool ShowsProgress() override { return shows_progress_; }
  // Back to the start of the terminal's line, `line`, and the rest of the line erased.
  void ShowProgress(std::string_view line) override;
  int ProgressWidth() override { return 0; }

 private:
  const int out_fd_;
  const int error_fd_;
  const bool shows_progress_;
};

// Writes all of `text` to `fd`, again after a signal cut a write short. False on a failure.
bool WriteAll(int fd, std::string_view text);

}  // namespace zrecfix
