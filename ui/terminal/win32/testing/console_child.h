// The console program under test, started as a batch file or a script starts it: its standard
// output and error into files (a redirected run), or onto a console of the test's own whose
// screen is read back afterwards, as a user sees it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace zrecfix::automation {

// `arguments` (UTF-8) as one command line that the C runtime splits back into the same ones.
std::wstring CommandLineOf(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments);

// What a finished run left.
struct ConsoleRun {
  DWORD status = 0;
  std::string out;  // standard output's bytes as written
  std::string err;  // standard error's bytes as written
};

// A run whose standard output and error go to files and whose standard input is NUL.
class RedirectedChild {
 public:
  // Starts `program` with `arguments` in the working folder `working` (the caller's when empty),
  // in the console of the calling process if it has one.
  RedirectedChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working = {});
  // The same with the exact command line `line`, as cmd or a batch file writes it.
  RedirectedChild(const std::filesystem::path& program, const std::wstring& line,
                  const std::filesystem::path& working = {});
  ~RedirectedChild();
  RedirectedChild(const RedirectedChild&) = delete;
  RedirectedChild& operator=(const RedirectedChild&) = delete;

  // Waits for the end (ends the process after a generous time) and reads what it wrote.
  ConsoleRun Finish();

 private:
  testing::TempFolder folder_;  // the two files
  PROCESS_INFORMATION process_{};
};

// Starts `program` with `arguments` redirected and waits for it (RedirectedChild::Finish).
ConsoleRun RunRedirected(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& working = {});

// Starts `program` with `arguments`, its standard output a pipe whose reading end is already
// closed (as `| more` that has quit), its standard error into a file, and waits; `out` is empty.
ConsoleRun RunIntoClosedPipe(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments);

// A console of the test process's own, replacing any it had. Under Wine a process started
// without a terminal has none that can take control events, and AllocConsole fails until the
// one it has is freed.
class OwnConsole {
 public:
  OwnConsole();
  ~OwnConsole();
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool ok() const { return screen_ != INVALID_HANDLE_VALUE; }

  // Runs `program` with `arguments` and both standard output and error on this console, on a
  // blank screen, and waits; `out` holds the screen's rows afterwards (UTF-8, trailing blanks cut,
  // one "\n" after each row the text reached), `err` nothing.
  ConsoleRun Run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// Starts `program` with `arguments` in the calling process's console (OwnConsole), its standard
// error a pipe that holds less than the program writes there at first, presses Ctrl-C as soon as
// the program has begun to write (it is held in that write), then reads the pipe to the end and
// waits.
ConsoleRun CtrlCWhileItSpeaks(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments);

// Sends Ctrl-C to every process on the calling process's console, as a user's key press does;
// the calling process takes it itself without ending. False when the system refused.
bool PressCtrlC();

}  // namespace zrecfix::automation
