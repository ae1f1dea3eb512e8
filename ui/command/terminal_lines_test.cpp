// The terminal mode's report over real pipes: lines on one, each once it is complete and once
// only; a long file's progress on the other, wiped when it ends; and a scan driven by a clock the
// test moves, as the folder scan's progress tests do.
#include "ui/command/terminal_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "core/data_file.h"
#include "scan/folder_scan.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;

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
    ::close(write_);
  }
  int write_end() const { return write_; }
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

TEST(TerminalLines, WritesALineOnceTheNextBeginsOrTheCommandEnds) {
  Pipe out, progress;
  const std::atomic<bool> stop{false};
  TerminalLines lines(out.write_end(), progress.write_end(), stop);
  lines.Append("first…");
  lines.Replace(0, "first… 37 %");
  lines.Replace(0, "first…ok");
  EXPECT_EQ(out.Drain(), "");
  lines.Append("Нет USB zrec-файлов");
  EXPECT_EQ(out.Drain(), "first…ok\n");
  EXPECT_EQ(lines.Count(), 2u);
  EXPECT_EQ(lines.Line(0), "first…ok");
  lines.Finish();
  lines.Finish();
  EXPECT_EQ(out.Drain(), "Нет USB zrec-файлов\n");
  EXPECT_EQ(progress.Drain(), "");
  EXPECT_FALSE(lines.StopWanted());
}

TEST(TerminalLines, ShowAFilesProgressApartAndWipeIt) {
  testing::TempFolder folder;
  const std::string name = "00001-010120-120000.zrec";
  std::vector<Kind> kinds(3 * kPassBlockRecords, Kind::Good);
  // Each read takes 400 ms on the scan's clock: from the second block on, the line shows
  // progress.
  std::chrono::steady_clock::time_point now{};
  testing::Faults faults;
  faults.before_read = [&](const std::string&) { now += std::chrono::milliseconds(400); };
  testing::FaultyFileSystem file_system(faults);
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "elsewhere");
    folder.Write(name, testing::MakeFile(kinds));
    Pipe out, progress;
    const std::atomic<bool> stop{false};
    TerminalLines lines(out.write_end(), terminal ? progress.write_end() : -1, stop);
    // A correct pass reads each block on demand, on this thread, so the clock moves in step with
    // the blocks (a check reads ahead on a second thread); with nothing to repair, nothing is
    // read back after them.
    ProcessFolder(file_system, folder.FolderPath(), lines, false, [&] { return now; });
    lines.Finish();
    const std::string base = name + "…";
    EXPECT_EQ(out.Drain(), base + "ok\n");
    EXPECT_EQ(progress.Drain(),
              terminal ? "\r" + base + " 66 %\x1b[K\r" + base + " 100 %\x1b[K\r\x1b[K" : "");
  }
}

}  // namespace
}  // namespace zrecfix
