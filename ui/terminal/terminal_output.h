// Where the terminal mode's text goes. Each entry (a POSIX program's descriptors, a Windows
// console's handles) gives its own; the front end above it only hands over UTF-8.
#pragma once

#include <string_view>

namespace zrecfix {

// Why standard output took no more text; each entry turns its system's error code into one.
enum class OutputFault {
  None,        // all of it was taken
  ReaderGone,  // the reading end of a pipe was closed (`| head -1`)
  NoSpace,     // the file or device is full
  Closed,      // standard output was closed when the program started
  IoError,     // the device failed
  Other,
};

class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;

  // Writes `text` (UTF-8, whole lines with their line ends) on standard output; what kept it from
  // being taken whole (a closed pipe, a full disk), or None.
  virtual OutputFault WriteOut(std::string_view text) = 0;
  // The same on standard error, for the program's notices. False when it was not taken: there is
  // nowhere left to say so.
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
