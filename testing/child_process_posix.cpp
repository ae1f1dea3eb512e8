#include "testing/child_process_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

extern char** environ;

namespace zrecfix::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, int stop_signal,
                           int kept_fd, bool quiet)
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
  const pid_t parent = ::getpid();

  pid_ = ::fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": fork failed";
    return;
  }
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, stop_signal);
    if (::getppid() != parent) ::_exit(127);  // the test died before the line above
    if (kept_fd >= 0) ::fcntl(kept_fd, F_SETFD, 0);
    if (quiet) {
      int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDERR_FILENO);
    }
    ::execvpe(args[0], args.data(), env.data());
    ::_exit(127);
  }
  ended_ = false;
}

ChildProcess::~ChildProcess() {
  if (!ended_) Stop(stop_signal_);
}

bool ChildProcess::Ended(int& status) {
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
  if (c != '\n' || number.empty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
}

void VirtualDisplay::Stop() {
  if (server_) server_->Stop(SIGTERM);
}

}  // namespace zrecfix::testing
