/*
 * Runs other programs for the tests and reaps them. ChildProcess forks and execs, and its ended_
 * flag tells whether pid_ may still be signalled or waited for. PipedProcess and VirtualDisplay
 * build on it: they open close-on-exec pipes, let the child inherit the write end, close their own
 * copy of it and read from the other end.
 */
#include "testing/child_process_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace zrecfix::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, int stop_signal,
                           int kept_fd, bool quiet, const std::vector<std::pair<int, int>>& onto)
    : stop_signal_(stop_signal) {
  // Everything the child needs is built before the fork: after it, only calls that are safe
  // there.
  std::vector<char*> args, env;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The added entries go first: where a name comes twice, the first one counts.
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) env.push_back(*entry);
  env.push_back(nullptr);
  // Taken before the fork, because the death signal covers only a parent that dies after the child
  // has asked for it. If the test died earlier, getppid already gives another id and the child
  // leaves by itself.
  const pid_t parent = ::getpid();

  pid_ = ::fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": fork failed";
    return;
  }
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, stop_signal);
    if (::getppid() != parent) ::_exit(127);  // the test died before the line above
    // Clears close-on-exec, so this descriptor lives through the exec under its own number.
    if (kept_fd >= 0) ::fcntl(kept_fd, F_SETFD, 0);
    if (quiet) {
      int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDERR_FILENO);
    }
    // A copy made by dup2 does not carry close-on-exec, so it outlives the exec while the pipe end
    // it came from does not. This runs after the quiet step, so a pair for stderr wins over
    // /dev/null.
    for (const auto& [from, to] : onto) ::dup2(from, to);
    ::execvpe(args[0], args.data(), env.data());
    ::_exit(127);
  }
  // After a failed fork the flag stays true, which keeps Stop from calling kill with -1, a signal
  // to every process the test may reach.
  ended_ = false;
}

ChildProcess::~ChildProcess() {
  if (!ended_) Stop(stop_signal_);
}

bool ChildProcess::Ended(int& status) {
  // Once the child is reaped its pid may be reused, so later calls answer from the stored status.
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  status = status_;
  return ended_;
}

int ChildProcess::Stop(int signal) {
  if (!ended_) {
    ::kill(pid_, signal);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  return status_;
}

int ChildProcess::Wait() {
  if (!ended_) {
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  return status_;
}

PipedProcess::PipedProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes for " << argv[0];
    return;
  }
  process_ = std::make_unique<ChildProcess>(
      argv, environment, SIGKILL, -1, false,
      std::vector<std::pair<int, int>>{{out[1], STDOUT_FILENO}, {err[1], STDERR_FILENO}});
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends are closed by now; with one still open, Finish would never see the end
  // of that pipe.
  out_ = out[0];
  err_ = err[0];
}

PipedProcess::~PipedProcess() {
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

ProgramRun PipedProcess::Finish() {
  ProgramRun run;
  if (!process_) return run;
  std::string* texts[] = {&run.out, &run.err};
  pollfd ends[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  // Both pipes are drained side by side. Reading stdout to its end first could hang, as a program
  // that fills the stderr pipe blocks there and never closes stdout.
  for (int open = 2; open > 0;) {
    if (::poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with nothing left may report only POLLHUP, so any event leads to a read,
      // which then returns 0.
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ends[i].fd = -1;  // poll passes over a negative descriptor
        --open;
      }
    }
  }
  run.status = process_->Wait();
  return run;
}

VirtualDisplay::VirtualDisplay() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for Xvfb";
    return;
  }
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"},
      std::vector<std::string>{}, SIGTERM, ends[1], true);
  ::close(ends[1]);
  // Xvfb writes the display number and a newline once it takes connections; the pipe ends
  // without one when it cannot start.
  std::string number;
  char c = 0;
  pollfd ready{ends[0], POLLIN, 0};
  while (::poll(&ready, 1, 60000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ends[0]);
  // The loop also stops after 60 seconds without a byte, so only a final newline proves the number
  // whole: "99" and a newline give ":99", a bare "99" fails.
  if (c != '\n' || number.empty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
}

void VirtualDisplay::Stop() {
  if (server_) server_->Stop(SIGTERM);
}

std::string OutputOf(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

}  // namespace zrecfix::testing
