// The terminal mode's report: lines on standard output, each once it is complete and once only;
// a long file's progress on the terminal, wiped when it ends; and a scan driven by a clock the
// test moves, as the folder scan's progress tests do.
#include "ui/terminal/terminal_lines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data_file.h"
#include "scan/folder_scan.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;

// What the lines hand to the program's standard streams, kept for the test to read.
class RecordedOutput final : public TerminalOutput {
 public:
  explicit RecordedOutput(bool terminal, int width = 0) : terminal_(terminal), width_(width) {}
  OutputFault WriteOut(std::string_view text) override {
    ++writes_;
    if (fault_ != OutputFault::None) return fault_;
    out_ += text;
    return OutputFault::None;
  }
  bool WriteError(std::string_view text) override {
    error_ += text;
    return true;
  }
  bool ShowsProgress() override { return terminal_; }
  void ShowProgress(std::string_view line) override { progress_.emplace_back(line); }
  int ProgressWidth() override { return width_; }

  // What has gone to standard output since the last call.
  std::string TakeOut() { return std::exchange(out_, {}); }
  const std::vector<std::string>& progress() const { return progress_; }
  const std::string& error() const { return error_; }
  // From now on, standard output takes nothing.
  void Fail(OutputFault fault) { fault_ = fault; }
  int writes() const { return writes_; }

 private:
  const bool terminal_;
  const int width_;
  OutputFault fault_ = OutputFault::None;
  int writes_ = 0;
  std::string out_, error_;
  std::vector<std::string> progress_;
};

TEST(TerminalLines, WritesALineOnceTheNextBeginsOrTheCommandEnds) {
  RecordedOutput output(true);
  const std::atomic<bool> stop{false};
  TerminalLines lines(output, stop);
  lines.Append("first…");
  lines.Replace(0, "first… 37 %");
  lines.Replace(0, "first…ok");
  EXPECT_EQ(output.TakeOut(), "");
  lines.Append("Нет USB zrec-файлов");
  EXPECT_EQ(output.TakeOut(), "first…ok\n");
  EXPECT_EQ(lines.Count(), 2u);
  EXPECT_EQ(lines.Line(0), "first…ok");
  lines.Finish();
  lines.Finish();
  EXPECT_EQ(output.TakeOut(), "Нет USB zrec-файлов\n");
  EXPECT_TRUE(output.progress().empty());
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
    RecordedOutput output(terminal);
    const std::atomic<bool> stop{false};
    TerminalLines lines(output, stop);
    // A correct pass reads each block on demand, on this thread, so the clock moves in step with
    // the blocks (a check reads ahead on a second thread); with nothing to repair, nothing is
    // read back after them.
    ProcessFolder(file_system, folder.FolderPath(), lines, false, [&] { return now; });
    lines.Finish();
    const std::string base = name + "…";
    EXPECT_EQ(output.TakeOut(), base + "ok\n");
    const std::vector<std::string> shown = {base + " 66 %", base + " 100 %", ""};
    EXPECT_EQ(output.progress(), terminal ? shown : std::vector<std::string>{});
  }
}

// Names that would split or hide their line are made visible, on standard output and in progress.
TEST(TerminalLines, ShowEveryLineAsOneLine) {
  RecordedOutput output(true);
  const std::atomic<bool> stop{false};
  TerminalLines lines(output, stop);
  lines.Append("00004-\n10120-120000.zrec…");
  lines.ShowProgress(37);
  lines.Replace(0, "00004-\n10120-120000.zrec…ok");
  lines.Append("\r\r\x1b[2J7-010120-120000.zrec…ok");
  lines.Finish();
  EXPECT_EQ(output.TakeOut(),
            "00004-\\n10120-120000.zrec…ok\n\\r\\r\\033[2J7-010120-120000.zrec…ok\n");
  EXPECT_EQ(output.progress(), std::vector<std::string>{"00004-\\n10120-120000.zrec…"});
}

// Progress never reaches the terminal's last column: a line that does not fit is left out, never
// cut (a cut "… 2" would read as 2 %), and one shown before is wiped.
TEST(TerminalLines, LeaveOutProgressThatDoesNotFit) {
  const std::string line = "00001-010120-120000.zrec… 37 %";  // 30 columns
  const struct {
    int width;
    std::vector<std::string> shown;
  } cases[] = {
      {0, {line, ""}},  // not known: as it is
      {80, {line, ""}}, {31, {line, ""}}, {30, {""}}, {20, {""}}, {19, {""}}, {1, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    RecordedOutput output(true, c.width);
    const std::atomic<bool> stop{false};
    TerminalLines lines(output, stop);
    lines.Append(line);
    lines.ShowProgress(37);
    lines.ShowProgress(-1);
    EXPECT_EQ(output.progress(), c.shown);
  }
  // 9 % fits where 10 % no longer does: the 9 % goes.
  RecordedOutput output(true, 30);
  const std::atomic<bool> stop{false};
  TerminalLines lines(output, stop);
  lines.Append("00001-010120-120000.zrec… 9 %");
  lines.ShowProgress(9);
  lines.Replace(0, "00001-010120-120000.zrec… 10 %");
  lines.ShowProgress(10);
  lines.ShowProgress(11);
  EXPECT_EQ(output.progress(), (std::vector<std::string>{"00001-010120-120000.zrec… 9 %", ""}));
}

// Standard output that takes no more lines stops the command as a stop request does, and
// nothing more is tried on it.
TEST(TerminalLines, StopOnceStandardOutputFails) {
  RecordedOutput output(false);
  const std::atomic<bool> stop{false};
  TerminalLines lines(output, stop);
  lines.Append("a…ok");
  lines.Append("b…ok");
  EXPECT_EQ(output.TakeOut(), "a…ok\n");
  EXPECT_FALSE(lines.StopWanted());
  output.Fail(OutputFault::ReaderGone);
  lines.Append("c…ok");
  EXPECT_TRUE(lines.StopWanted());
  EXPECT_EQ(lines.output_fault(), OutputFault::ReaderGone);
  const int writes = output.writes();
  lines.Append("d…ok");
  lines.Finish();
  EXPECT_EQ(output.writes(), writes);
}

// A file's line goes out once the file has ended, then its notes: details on standard output,
// the reason on standard error.
TEST(TerminalLines, WriteAFilesNotesAfterItsLine) {
  RecordedOutput output(false);
  const std::atomic<bool> stop{false};
  std::vector<std::pair<std::string, std::int64_t>> asked;
  TerminalLines lines(output, stop, [&](const std::string& path, std::int64_t result) {
    asked.emplace_back(path, result);
    return FileNotes{{"    detail"}, "/d/a: why\n"};
  });
  lines.Append("a…");
  lines.Replace(0, "a… Нет доступа");
  lines.FileEnded("/d/a", -1);
  EXPECT_EQ(output.TakeOut(), "a… Нет доступа\n    detail\n");
  EXPECT_EQ(output.error(), "zrecfix: /d/a: why\\n\n");
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::int64_t>>{{"/d/a", -1}}));
  lines.Finish();
  EXPECT_EQ(output.TakeOut(), "");
}

}  // namespace
}  // namespace zrecfix
