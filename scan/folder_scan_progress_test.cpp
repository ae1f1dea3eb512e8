// Progress in a data file's line, on files made slow by a file system that moves a driven clock
// at every read: no test here waits for real time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/faulty_file_system.h"
#include "testing/recorded_lines.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using std::chrono::milliseconds;
using testing::Kind;
using testing::RecordedLines;
using testing::TempFolder;

const std::string kName = "00001-010120-120000.zrec";
const std::string kBase = kName + std::string(kEllipsis);

// Scans a folder holding one data file of `records` records, every tenth one damaged, while each
// read takes `read_ms` on the scan's clock.
RecordedLines ScanSlowly(std::size_t records, int read_ms, bool check_only) {
  TempFolder folder;
  std::vector<Kind> kinds(records, Kind::Good);
  for (std::size_t i = 0; i < records; i += 10) kinds[i] = Kind::Damaged;
  folder.Write(kName, testing::MakeFile(kinds));
  // A check's reads run on two threads by turns, one at a time, while the scan reads the clock.
  std::atomic<std::chrono::steady_clock::time_point> now{};
  testing::Faults faults;
  faults.before_read = [&](const std::string&) { now = now.load() + milliseconds(read_ms); };
  testing::FaultyFileSystem file_system(faults);
  RecordedLines lines;
  ProcessFolder(file_system, folder.FolderPath(), lines, check_only, [&] { return now.load(); });
  return lines;
}

std::string Outcome(std::size_t records) {
  return OutcomeText(static_cast<FileResult>((records + 9) / 10));
}

TEST(ProcessFolderProgress, ALongFileShowsGrowingPercentagesThenItsOutcomeAfterTheName) {
  const std::size_t records = 300000;  // many reads whatever the pass's block size
  for (bool check_only : {true, false}) {
    const RecordedLines scan = ScanSlowly(records, 300, check_only);
    const std::string outcome = kBase + Outcome(records);
    EXPECT_EQ(scan.lines(), std::vector<std::string>{outcome});
    ASSERT_GE(scan.changes.size(), 3u);  // the name, at least one percentage, the outcome
    EXPECT_EQ(scan.changes.front(), kBase);
    EXPECT_EQ(scan.changes.back(), outcome);
    // Between them, only percentages, each larger than the one before, each told to ShowProgress.
    std::vector<int> shown;
    for (std::size_t i = 1; i + 1 < scan.changes.size(); ++i) {
      const std::string& change = scan.changes[i];
      ASSERT_EQ(change.rfind(kBase, 0), 0u) << change;
      const std::string rest = change.substr(kBase.size());
      const int percent = std::stoi(rest);
      EXPECT_EQ(rest, ProgressText(percent));
      if (!shown.empty()) {
        EXPECT_GT(percent, shown.back());
      }
      shown.push_back(percent);
    }
    shown.push_back(-1);
    EXPECT_EQ(scan.percents, shown);
  }
}

TEST(ProcessFolderProgress, QuickFilesReadAsBefore) {
  struct Case {
    std::size_t records;
    int read_ms;
  };
  // One quick read; a few reads that stay under the delay together.
  for (const Case& c : std::vector<Case>{{64, 400}, {64, 0}, {10000, 100}, {0, 1000}}) {
    const RecordedLines scan = ScanSlowly(c.records, c.read_ms, true);
    const std::string outcome =
        kBase + (c.records == 0 ? std::string(kOutcomeOk) : Outcome(c.records));
    EXPECT_EQ(scan.changes, (std::vector<std::string>{kBase, outcome})) << c.records;
    EXPECT_TRUE(scan.percents.empty()) << c.records;
  }
}

// A report whose user asks for a stop from its `stop_at`-th question on (from 1; 0 never).
class StoppingLines final : public ReportLines {
 public:
  explicit StoppingLines(int stop_at) : stop_at_(stop_at) {}
  void Clear() override { lines_.Clear(); }
  void Append(const std::string& line) override { lines_.Append(line); }
  std::size_t Count() override { return lines_.Count(); }
  std::string Line(std::size_t index) override { return lines_.Line(index); }
  void Replace(std::size_t index, const std::string& line) override { lines_.Replace(index, line); }
  bool StopWanted() override { return stop_at_ > 0 && ++asked_ >= stop_at_; }
  const std::vector<std::string>& lines() const { return lines_.lines(); }

 private:
  MemoryReportLines lines_;
  const int stop_at_;
  int asked_ = 0;
};

TEST(ProcessFolderStop, EndsTheFileInHandAtABlockAndBeginsNoOther) {
  const std::size_t large = 2 * kPassBlockRecords + 1;  // three blocks
  const std::string stopped = kBase + std::string(kOutcomeStopped);
  const struct {
    const char* name;
    std::vector<std::size_t> files;  // records of each file
    int stop_at;
    std::vector<std::string> lines;
    bool stopped;
    FileTally tally;
    bool stopped_in_file;
    int not_reached;
  } cases[] = {
      // Asked before the file, then after its first block.
      {"in a large file", {large}, 2, {stopped}, true, {}, true, 0},
      {"before the first file", {large}, 1, {}, true, {}, false, 1},
      // A file of one block is done when it is asked after.
      {"asked only after the last block", {1}, 2, {kBase + Outcome(1)}, false, {0, 1, 0}, false, 0},
      {"never", {large}, 0, {kBase + Outcome(large)}, false, {0, 1, 0}, false, 0},
  };
  for (const auto& c : cases) {
    for (bool check_only : {true, false}) {
      SCOPED_TRACE(c.name);
      TempFolder folder;
      for (std::size_t records : c.files) {
        std::vector<Kind> kinds(records, Kind::Good);
        for (std::size_t i = 0; i < records; i += 10) kinds[i] = Kind::Damaged;
        folder.Write(kName, testing::MakeFile(kinds));
      }
      StoppingLines lines(c.stop_at);
      const FolderScan scan = ProcessFolder(folder.FolderPath(), lines, check_only);
      EXPECT_EQ(lines.lines(), c.lines);
      EXPECT_TRUE(scan.found);
      EXPECT_EQ(scan.stopped, c.stopped);
      EXPECT_EQ(scan.read, FolderRead::Whole);
      EXPECT_EQ(scan.files.ok, c.tally.ok);
      EXPECT_EQ(scan.files.damaged, c.tally.damaged);
      EXPECT_EQ(scan.files.failed, c.tally.failed);
      EXPECT_EQ(scan.stopped_in_file, c.stopped_in_file);
      EXPECT_EQ(scan.not_reached, c.not_reached);
    }
  }
}

// Two files: whichever the listing gives first is done, the other never begun.
TEST(ProcessFolderStop, BeginsNoFileAfterTheStop) {
  TempFolder folder;
  const std::vector<std::string> names = {"00001-010120-120000.zrec", "00002-010120-120000.zrec"};
  for (const std::string& name : names) folder.Write(name, testing::MakeFile({Kind::Good}));
  StoppingLines lines(2);
  const FolderScan scan = ProcessFolder(folder.FolderPath(), lines, false);
  ASSERT_EQ(lines.lines().size(), 1u);
  const std::string& line = lines.lines()[0];
  EXPECT_TRUE(line == names[0] + std::string(kEllipsis) + "ok" ||
              line == names[1] + std::string(kEllipsis) + "ok")
      << line;
  EXPECT_TRUE(scan.stopped);
  EXPECT_FALSE(scan.stopped_in_file);
  EXPECT_EQ(scan.not_reached, 1);  // counted, though never begun
  EXPECT_EQ(scan.files.ok, 1);
}

// Lines that also keep what FileEnded tells.
class EndedLines final : public ReportLines {
 public:
  void Clear() override { lines_.Clear(); }
  void Append(const std::string& line) override { lines_.Append(line); }
  std::size_t Count() override { return lines_.Count(); }
  std::string Line(std::size_t index) override { return lines_.Line(index); }
  void Replace(std::size_t index, const std::string& line) override { lines_.Replace(index, line); }
  void FileEnded(const std::string& path, std::int64_t result) override {
    ended.push_back({path, result, lines_.lines().back()});
  }
  struct Ended {
    std::string path;
    std::int64_t result;
    std::string line;  // the last line when told
    bool operator==(const Ended&) const = default;
  };
  std::vector<Ended> ended;

 private:
  MemoryReportLines lines_;
};

// Each file is told once its line holds the outcome, with its full path and result.
TEST(ProcessFolderFiles, TellsEachFileWhenItsLineIsComplete) {
  TempFolder folder;
  folder.Write(kName, testing::MakeFile({Kind::Damaged, Kind::Good}));
  EndedLines lines;
  ProcessFolder(folder.FolderPath(), lines, true);
  const std::vector<EndedLines::Ended> expected = {
      {folder.FolderPath() + kName, 1, kBase + OutcomeText(1)}};
  EXPECT_EQ(lines.ended, expected);
}

}  // namespace
}  // namespace zrecfix
