// The terminal mode's text on a POSIX program's standard descriptors.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "ui/terminal/terminal_output.h"

namespace zrecfix {

class DescriptorOutput final : public TerminalOutput {
 public:
  // Standard output on `out_fd`, standard error and progress on `error_fd`; progress shows when
  // `error_fd` is a terminal that can take it (TERM is not "dumb") and the program is of its
  // foreground: a background job (`zrecfix --correct D > log &`) would draw over the prompt and
  // what the user types there.
  DescriptorOutput(int out_fd, int error_fd);

  OutputFault WriteOut(std::string_view text) override;
  bool WriteError(std::string_view text) override;
  // Asked of the terminal each time, as the job may be moved to the foreground or back (fg, bg).
  bool ShowsProgress() override;
  // Back to the start of the terminal's line, `line`, and the rest of the line erased.
  void ShowProgress(std::string_view line) override;
  // Asked of the terminal each time, as its window may be resized at any moment.
  int ProgressWidth() override;

  // Whether progress stands on the terminal's line now, so that a notice must begin a line of
  // its own. Safe to ask in a signal handler.
  bool ProgressShown() const { return progress_shown_.load(); }

 private:
  const int out_fd_;
  const int error_fd_;
  const bool progress_terminal_;  // a terminal, and not a dumb one
  std::atomic<bool> progress_shown_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// Writes all of `text` to `fd`, again after a signal cut a write short. 0 on success, else the
// system's error code (errno).
int WriteAll(int fd, std::string_view text);

// The fault that the error code `error` of a failed write to standard output stands for.
OutputFault OutputFaultOf(int error);

}  // namespace zrecfix
