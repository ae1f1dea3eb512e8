// Where the terminal mode's text goes. Each entry (a POSIX program's descriptors, a Windows
// console's handles) gives its own; the front end above it only hands over UTF-8.
#pragma once

#include <string_view>

namespace zrecfix {

class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;

  // Writes `text` (UTF-8, whole lines with their line ends) on standard output. False when it
  // could not all be taken (a closed pipe, a full disk).
  virtual bool WriteOut(std::string_view text) = 0;
  // The same on standard error, for the program's notices.
  virtual bool WriteError(std::string_view text) = 0;

  // Whether progress can be shown: standard error is a terminal.
  virtual bool ShowsProgress() = 0;
  // Shows `line` (UTF-8, no line end) in place of the progress shown before, on the line where
  // the cursor stands; an empty `line` wipes it, so that the next text starts on a clean line.
  // Only called when ShowsProgress() is true.
  virtual void ShowProgress(std::string_view line) = 0;
  // The terminal's width in columns; 0 when it is not known.
  virtual int ProgressWidth() = 0;
};

}  // namespace zrecfix
