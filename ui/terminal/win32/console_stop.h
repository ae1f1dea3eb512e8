// The console program's stop: Ctrl-C, Ctrl-Break, a closed console or a shutdown. Its handler is
// the first thing the program installs, so that a stop at any moment, even before the command
// line is read, ends the program with the stop bit (32) and never with 0.
#pragma once

namespace zrecfix::win32 {

// Installs the console control handler; later calls do nothing.
void InstallConsoleStop();

// `status` with the stop bit added when a stop has been asked.
int WithStopAsked(int status);

// Whether EndConsoleProgram waits for a key first (StartedByADoubleClick); not by default.
void WaitForAKeyAtEnd(bool wait);

// Ends the process with WithStopAsked(status), after a key when WaitForAKeyAtEnd asked for one.
[[noreturn]] void EndConsoleProgram(int status);

}  // namespace zrecfix::win32
