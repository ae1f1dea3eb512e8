// Other programs a test starts: the program under test, a display server, an input tool. Each is
// stopped and reaped when its object goes, and also when the test itself dies, so no run leaves a
// process behind.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zrecfix::testing {

class ChildProcess {
 public:
  // Starts `argv` (found on PATH when it names no folder) with `environment` ("NAME=value")
  // added to the test's own. `stop_signal` ends the process when the object goes or the test
  // dies. `kept_fd`, when not -1, stays open in the child under its own number. stderr goes to
  // /dev/null when `quiet`. Each pair (from, to) of `onto` puts descriptor `from` in place of
  // `to` in the child. Fails the test (and gives a process that is not running) when the start
  // fails.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int stop_signal = SIGKILL, int kept_fd = -1, bool quiet = false,
               const std::vector<std::pair<int, int>>& onto = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Whether the process has ended; its wait status then goes to `status`. Never waits.
  bool Ended(int& status);

  // Sends `signal` and waits for the end; returns the wait status.
  int Stop(int signal);

  // Waits for the end; returns the wait status.
  int Wait();

 private:
  pid_t pid_ = -1;
  int stop_signal_;
  int status_ = 0;
  bool ended_ = true;
};

// What a program wrote and how it ended.
struct ProgramRun {
  int status = -1;  // the wait status
  std::string out, err;
};

// A program whose standard output and standard error the test reads, each through a pipe, as a
// script or a pipeline would take them.
class PipedProcess {
 public:
  // As ChildProcess; stopped with SIGKILL if the test ends first.
  PipedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  pid_t pid() const { return process_ ? process_->pid() : -1; }

  // Reads both pipes to their end, then waits for the program to end.
  ProgramRun Finish();

 private:
  int out_ = -1, err_ = -1;
  std::unique_ptr<ChildProcess> process_;
};

// An X server of the test's own on a display it picks itself (Xvfb -displayfd), stopped with
// SIGTERM so it removes its lock and socket.
class VirtualDisplay {
 public:
  VirtualDisplay();

  // ":N", or empty when the server did not come up (the test has failed then).
  const std::string& name() const { return name_; }

  // Ends the server now, as when a user's display goes away; its clients lose their connection.
  void Stop();

 private:
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
};

// The output of the shell command `command`, its final line end dropped; empty when it could not
// be run.
std::string OutputOf(const std::string& command);

}  // namespace zrecfix::testing
