// The terminal mode's text on real descriptors: a pipe takes the bytes as they are, a terminal
// (a pseudo-terminal of the test's own) shows progress in place.
#include "ui/terminal/posix/descriptor_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace zrecfix {
namespace {

// A pipe whose read end the test drains without waiting.
class Pipe {
 public:
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    read_ = ends[0];
    write_ = ends[1];
  }
  ~Pipe() {
    ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  int write_end() const { return write_; }
  void CloseReadEnd() {
    ::close(read_);
    read_ = -1;
  }
  // What has come through since the last call.
  std::string Drain() {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(read_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  int read_ = -1, write_ = -1;
};

TEST(DescriptorOutput, WritesEachStreamToItsDescriptor) {
  Pipe out, error;
  DescriptorOutput output(out.write_end(), error.write_end());
  EXPECT_EQ(output.WriteOut("00001-010120-120000.zrec…ok\n"), OutputFault::None);
  EXPECT_TRUE(output.WriteError("zrecfix: остановлено\n"));
  EXPECT_EQ(out.Drain(), "00001-010120-120000.zrec…ok\n");
  EXPECT_EQ(error.Drain(), "zrecfix: остановлено\n");
  EXPECT_FALSE(output.ShowsProgress());  // a pipe is no terminal
}

TEST(DescriptorOutput, ShowsProgressInPlaceOnATerminal) {
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(::grantpt(controller), 0);
  ASSERT_EQ(::unlockpt(controller), 0);
  const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  Pipe out;
  {
    struct winsize size = {};
    size.ws_col = 33;
    size.ws_row = 5;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    DescriptorOutput output(out.write_end(), terminal);
    EXPECT_EQ(output.ProgressWidth(), 33);
    EXPECT_FALSE(output.ProgressShown());
    output.ShowProgress("a… 37 %");
    EXPECT_TRUE(output.ProgressShown());  // a notice now must start a line of its own
    output.ShowProgress("");
    EXPECT_FALSE(output.ProgressShown());
  }
  // The terminal hands over at each read what has come through it so far, one write or both:
  // read until all of it is there or nothing more comes.
  const std::string expected = "\ra… 37 %\x1b[K\r\x1b[K";
  std::string shown;
  while (shown.size() < expected.size()) {
    pollfd ready = {controller, POLLIN, 0};
    if (::poll(&ready, 1, 5000) <= 0) break;
    char chunk[64];
    const ssize_t got = ::read(controller, chunk, sizeof chunk);
    if (got <= 0) break;
    shown.append(chunk, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(shown, expected);
  ::close(terminal);
  ::close(controller);
}

// Progress shows on a terminal only to its foreground, and never where TERM says it cannot be
// redrawn. Told by a child that takes the terminal as its own, as a shell's job has it.
TEST(DescriptorOutput, ShowsProgressOnlyToTheForegroundOfARedrawingTerminal) {
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(::grantpt(controller), 0);
  ASSERT_EQ(::unlockpt(controller), 0);
  const std::string terminal_name = ::ptsname(controller);
  Pipe answers;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The session's leader, with the terminal as its controlling one: its group is the
    // foreground.
    ::setsid();
    const int terminal = ::open(terminal_name.c_str(), O_RDWR);
    const auto tell = [&](bool answer) {
      [[maybe_unused]] ssize_t ignored = ::write(answers.write_end(), answer ? "1" : "0", 1);
    };
    tell(DescriptorOutput(answers.write_end(), terminal).ShowsProgress());
    ::setenv("TERM", "dumb", 1);
    tell(DescriptorOutput(answers.write_end(), terminal).ShowsProgress());
    ::setenv("TERM", "xterm", 1);
    // A job of its own group, which the terminal does not have in the foreground.
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      tell(DescriptorOutput(answers.write_end(), terminal).ShowsProgress());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(job, &status, 0);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(answers.Drain(), "100");  // foreground; TERM=dumb; background
  ::close(controller);
}

// Each failure of a write is told by what kept it from being taken.
TEST(DescriptorOutput, TellsWhyStandardOutputTookNothing) {
  // The program ignores SIGPIPE so that a gone reader is an error it sees; so does this test.
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  Pipe gone, error;
  gone.CloseReadEnd();
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ASSERT_GE(read_only, 0);
  EXPECT_EQ(DescriptorOutput(gone.write_end(), error.write_end()).WriteOut("x\n"),
            OutputFault::ReaderGone);
  EXPECT_EQ(DescriptorOutput(full, error.write_end()).WriteOut("x\n"), OutputFault::NoSpace);
  // What a closed standard output is opened as at start.
  EXPECT_EQ(DescriptorOutput(read_only, error.write_end()).WriteOut("x\n"), OutputFault::Closed);
  EXPECT_EQ(OutputFaultOf(EIO), OutputFault::IoError);
  EXPECT_EQ(OutputFaultOf(EINVAL), OutputFault::Other);
  EXPECT_FALSE(DescriptorOutput(error.write_end(), full).WriteError("x\n"));
  ::close(full);
  ::close(read_only);
  ::sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace zrecfix
