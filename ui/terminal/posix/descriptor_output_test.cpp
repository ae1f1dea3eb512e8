// The terminal mode's text on real descriptors: a pipe takes the bytes as they are, a terminal
// (a pseudo-terminal of the test's own) shows progress in place.
#include "ui/terminal/posix/descriptor_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
  EXPECT_TRUE(output.WriteOut("00001-010120-120000.zrec…ok\n"));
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
    DescriptorOutput output(out.write_end(), terminal);
    EXPECT_TRUE(output.ShowsProgress());
    output.ShowProgress("a… 37 %");
    output.ShowProgress("");
  }
  std::string shown(64, '\0');
  const ssize_t got = ::read(controller, shown.data(), shown.size());
  ASSERT_GT(got, 0);
  shown.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(shown, "\ra… 37 %\x1b[K\r\x1b[K");
  ::close(terminal);
  ::close(controller);
}

}  // namespace
}  // namespace zrecfix
