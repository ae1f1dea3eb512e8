// The terminal mode in a terminal as a user has it: the real program as the foreground job of a
// session on a pseudo-terminal of the test's own, whose leader behaves as an interactive shell
// does at a hang-up (it passes SIGHUP on to its job, with SIGCONT, and exits, and the kernel then
// sends the job SIGHUP again). Every way of stopping a repair here ends in the one gentle stop:
// the file in hand ends at a block boundary, flushed and read back, its line says so, and the
// exit status is 32.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/data_file.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "ui/qt/testing/cut_off_pass_test_support.h"
#include "ui/terminal/terminal_texts.h"

extern char** environ;

namespace zrecfix {
namespace {

using namespace cut_off;

// A session on a new pseudo-terminal: its leader (a child of the test) runs `argv` as its
// foreground job, with standard input and error on the terminal and standard output into the
// file `out_path`, as a shell runs `zrecfix --correct > log`. At SIGHUP the leader passes it on to
// the job's group with SIGCONT and exits, as bash does when its terminal closes.
class TerminalSession {
 public:
  TerminalSession(const std::vector<std::string>& argv, const std::string& out_path) {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    // The job is reparented to the test when its leader exits, so the test can have its status.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string terminal = ::ptsname(controller_);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int told[2];
    if (out < 0 || ::pipe2(told, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no output file or pipe";
      return;
    }
    sigset_t hang_up, before;
    sigemptyset(&hang_up);
    sigaddset(&hang_up, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &hang_up, &before);
    leader_ = ::fork();
    if (leader_ == 0) {
      // Only calls that are safe after a fork from here on. The terminal's other end is the
      // test's alone, so that its close hangs the terminal up.
      ::close(controller_);
      ::setsid();
      const int tty = ::open(terminal.c_str(), O_RDWR);  // the session's controlling terminal
      ::signal(SIGTTOU, SIG_IGN);
      const pid_t job = ::fork();
      if (job == 0) {
        ::setpgid(0, 0);
        ::tcsetpgrp(tty, ::getpid());
        for (int signal : {SIGTTOU, SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::dup2(tty, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(tty, STDERR_FILENO);
        ::execve(args[0], args.data(), environ);
        ::_exit(127);
      }
      ::setpgid(job, job);
      ::tcsetpgrp(tty, job);
      [[maybe_unused]] ssize_t ignored = ::write(told[1], &job, sizeof job);
      int signal = 0;
      ::sigwait(&hang_up, &signal);
      ::killpg(job, SIGHUP);
      ::killpg(job, SIGCONT);
      ::_exit(0);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(out);
    ::close(told[1]);
    if (::read(told[0], &job_, sizeof job_) != sizeof job_) ADD_FAILURE() << "no job started";
    ::close(told[0]);
  }

  ~TerminalSession() {
    if (job_ > 0 && !reaped_) ::kill(job_, SIGKILL);
    Close();
    if (job_ > 0 && !reaped_) ::waitpid(job_, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  pid_t job() const { return job_; }

  // What the user types.
  void Type(const std::string& keys) {
    [[maybe_unused]] ssize_t ignored = ::write(controller_, keys.data(), keys.size());
  }

  // What the terminal has shown so far (read without waiting).
  const std::string& Screen() {
    char buffer[4096];
    for (pollfd ready = {controller_, POLLIN, 0}; ::poll(&ready, 1, 0) > 0;) {
      const ssize_t got = ::read(controller_, buffer, sizeof buffer);
      if (got <= 0) break;
      screen_.append(buffer, static_cast<std::size_t>(got));
    }
    return screen_;
  }

  // The terminal's window closes: the session is hung up.
  void Close() {
    if (controller_ >= 0) ::close(controller_);
    controller_ = -1;
    if (leader_ > 0) ::waitpid(leader_, nullptr, 0);
    leader_ = -1;
  }

  // Waits for the job's end and gives its wait status (-1 when patience ran out). The terminal is
  // closed once the job has ended, so that the leader goes and the job comes to the test.
  int JobStatus() {
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!Ended() && std::chrono::steady_clock::now() < give_up) {
      Screen();  // a full terminal would hold up the job's writes
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Screen();
    Close();
    int status = -1;
    if (::waitpid(job_, &status, 0) == job_) reaped_ = true;
    return status;
  }

 private:
  // Whether the job has ended (a zombie, of the leader or of the test).
  bool Ended() const {
    std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t end_of_name = text.rfind(')');
    return end_of_name == std::string::npos ||
           (end_of_name + 2 < text.size() && text[end_of_name + 2] == 'Z');
  }

  int controller_ = -1;
  pid_t leader_ = -1, job_ = -1;
  bool reaped_ = false;
  std::string screen_;
};

TEST(TerminalModeInATerminal, EveryStopIsTheGentleOne) {
  enum class Stop { CloseTheTerminal, TypeCtrlC, HangUpThenTerminate };
  const struct {
    const char* name;
    Stop stop;
    std::string_view notice;  // on the terminal, where it is still there to show it
  } cases[] = {
      // Two SIGHUPs and a SIGCONT: one stop, never "the second Ctrl-C".
      {"the terminal's window closed", Stop::CloseTheTerminal, {}},
      {"Ctrl-C typed", Stop::TypeCtrlC, kStoppingNotice},
      // As a log-off that follows a lost SSH session: SIGTERM after SIGHUP is the same stop.
      {"a hang-up, then SIGTERM", Stop::HangUpThenTerminate, kStoppingOnHangUpNotice},
  };
  // The stop reaches the program through the session's leader, or the terminal, or the test, any
  // of which a loaded machine may hold up until the program's pass (a twentieth of a second in
  // the instrumented builds) is over: a stop that found the whole file repaired proves nothing
  // either way, and the case is tried again, up to three times.
  constexpr int kAttempts = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int attempt = 1;; ++attempt) {
      Stick stick(1);
      const std::string log = stick.DataFolder() + "../log";
      TerminalSession session({stick.Program(), "--correct"}, log);
      ASSERT_GT(session.job(), 0);
      const bool reached = AwaitFirstRepair({stick.DataFile(0)});
      switch (c.stop) {
        case Stop::CloseTheTerminal:
          session.Close();
          break;
        case Stop::TypeCtrlC:
          session.Type("\x03");
          break;
        case Stop::HangUpThenTerminate:
          ::kill(session.job(), SIGHUP);
          ::kill(session.job(), SIGTERM);
          break;
      }
      const int status = session.JobStatus();
      ASSERT_TRUE(reached) << "no repair began";
      ASSERT_TRUE(WIFEXITED(status)) << status;
      const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
      if (repaired == kRecords / 3 && attempt < kAttempts) {
        std::cout << c.name << ": the stop came after the whole pass, once more\n";
        continue;
      }
      EXPECT_EQ(WEXITSTATUS(status), 32);
      // The stopped file's line: written after its repairs were flushed and read back.
      std::ifstream out(log);
      const std::string lines((std::istreambuf_iterator<char>(out)), {});
      EXPECT_EQ(lines,
                stick.names()[0] + std::string(kEllipsis) + std::string(kOutcomeStopped) + "\n");
      if (!c.notice.empty()) {
        EXPECT_NE(session.Screen().find("zrecfix: " + std::string(c.notice)), std::string::npos)
            << session.Screen();
      }
      // A run of repaired blocks, then untouched ones; a full pass finishes the job.
      EXPECT_TRUE(StoppedAtABlockBoundary(repaired)) << repaired << " repaired";
      FinishTheJob(stick, {kRecords / 3 - repaired});
      break;
    }
  }
}

}  // namespace
}  // namespace zrecfix
