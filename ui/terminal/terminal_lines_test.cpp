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
  explicit RecordedOutput(bool terminal) : terminal_(terminal) {}
  bool WriteOut(std::string_view text) override {
    out_ += text;
    return true;
  }
  bool WriteError(std::string_view text) override {
    error_ += text;
    return true;
  }
  bool ShowsProgress() override { return terminal_; }
  void ShowProgress(std::string_view line) override { progress_.emplace_back(line); }
  int ProgressWidth() override { return 0; }

  // What has gone to standard output since the last call.
  std::string TakeOut() { return std::exchange(out_, {}); }
  const std::vector<std::string>& progress() const { return progress_; }

 private:
  const bool terminal_;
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

}  // namespace
}  // namespace zrecfix
