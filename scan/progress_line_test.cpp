#include "scan/progress_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "scan/report_texts.h"
#include "testing/recorded_lines.h"

namespace zrecfix {
namespace {

using std::chrono::milliseconds;
using testing::RecordedLines;

const std::string kName = "00001-010120-120000.zrec" + std::string(kEllipsis);

// The clock stands still until a test moves it.
struct DrivenClock {
  std::chrono::steady_clock::time_point now{};
  SteadyNow Now() {
    return [this] { return now; };
  }
};

TEST(ProgressText, IsABlankThePercentageABlankAndThePercentSign) {
  EXPECT_EQ(ProgressText(0), " 0 %");
  EXPECT_EQ(ProgressText(37), " 37 %");
  EXPECT_EQ(ProgressText(100), " 100 %");
}

TEST(PercentDone, IsRoundedDown) {
  struct Case {
    std::uint64_t done, total;
    int percent;
  };
  const std::uint64_t huge = std::uint64_t{1} << 62;
  for (const Case& c : std::vector<Case>{{0, 3, 0},
                                         {1, 3, 33},
                                         {2, 3, 66},
                                         {3, 3, 100},
                                         {999, 1000, 99},
                                         {0, 0, 100},
                                         {huge / 2, huge, 50},
                                         {huge - 1, huge, 99}}) {
    EXPECT_EQ(PercentDone(c.done, c.total), c.percent) << c.done << " of " << c.total;
  }
}

// One step of a pass: the clock stands at `at` when `done` records of 1000 are told; the line
// then reads kName followed by `shown` ("" for the bare name).
struct Step {
  int at_ms;
  std::uint64_t done;
  std::string shown;
};

TEST(ProgressLine, ShowsAfterTheDelayAtMostOncePerIntervalAndNeverFalling) {
  const std::vector<Step> steps = {
      {0, 10, ""},           // a file that is quick so far shows nothing
      {499, 200, ""},        // still under the delay
      {500, 370, " 37 %"},   // the delay is over
      {600, 400, " 37 %"},   // too soon after the last one
      {749, 450, " 37 %"},   // still too soon
      {750, 455, " 45 %"},   // an interval on
      {1100, 455, " 45 %"},  // the same share is not shown again
      {1200, 459, " 45 %"},  // nor one that rounds to it
      {1300, 1000, " 100 %"},
  };
  DrivenClock clock;
  RecordedLines lines;
  lines.Append("earlier line");
  lines.Append(kName);
  ProgressLine progress(lines, kName, clock.Now());
  std::vector<int> expected_percents;
  for (const Step& step : steps) {
    clock.now = std::chrono::steady_clock::time_point{} + milliseconds(step.at_ms);
    progress.RecordsDone(step.done, 1000);
    EXPECT_EQ(lines.lines(), (std::vector<std::string>{"earlier line", kName + step.shown}))
        << step.at_ms;
    EXPECT_EQ(progress.shown(), !step.shown.empty()) << step.at_ms;
  }
  EXPECT_EQ(lines.percents, (std::vector<int>{37, 45, 100}));
}

TEST(ProgressLine, AQuickFileTouchesTheReportNotAtAll) {
  DrivenClock clock;
  RecordedLines lines;
  lines.Append(kName);
  ProgressLine progress(lines, kName, clock.Now());
  for (std::uint64_t done = 1; done <= 10; ++done) {
    clock.now += milliseconds(40);
    progress.RecordsDone(done * 100, 1000);
  }
  EXPECT_EQ(lines.lines(), std::vector<std::string>{kName});
  EXPECT_TRUE(lines.percents.empty());
  EXPECT_FALSE(progress.shown());
}

}  // namespace
}  // namespace zrecfix
