#include "ui/win32/taskbar_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/win32/taskbar_button.h"
#include "ui/win32/testing/recording_taskbar.h"
#include "ui/win32/testing/slow_peer.h"

namespace zrecfix::win32 {
namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);
// How long a test waits for the taskbar's thread at most; it is there in a moment.
constexpr std::chrono::seconds kPatience{10};

TEST(TaskbarButton, ShowsThePercentageOnTheButtonAndNoneAfterwards) {
  RecordingTaskbar taskbar;
  {
    TaskbarButton button;
    button.Attach(kWindow, &taskbar);
    EXPECT_EQ(taskbar.references(), 2u);
    for (int percent : {0, 37, 37, 100, -1, -1, 5, 250, -7}) button.Show(percent);
  }
  EXPECT_EQ(taskbar.Told(),
            (std::vector<std::string>{"normal", "0/100", "37/100", "37/100", "100/100", "none",
                                      "normal", "5/100", "100/100", "none"}));
  EXPECT_EQ(taskbar.window(), kWindow);
  EXPECT_EQ(taskbar.references(), 1u) << "the reference goes with the button";
}

TEST(TaskbarButton, APercentageShownBeforeTheButtonCameShowsWhenItComes) {
  RecordingTaskbar first, second;
  TaskbarButton button;
  button.Show(42);  // no taskbar yet: nothing fails
  button.Attach(kWindow, &first);
  // A restarted shell makes a new button: the progress moves to the new taskbar.
  button.Attach(kWindow, &second);
  EXPECT_EQ(first.Told(), (std::vector<std::string>{"normal", "42/100"}));
  EXPECT_EQ(first.references(), 1u);
  EXPECT_EQ(second.Told(), (std::vector<std::string>{"normal", "42/100"}));
}

TEST(TaskbarProgress, ProgressOfTheReportGoesToTheTaskbarAndTheLinesToTheirList) {
  RecordingTaskbar taskbar;
  {
    TaskbarProgress progress;
    progress.Attach(kWindow, &taskbar);
    MemoryReportLines memory;
    LinesWithTaskbarProgress lines(memory, progress);
    lines.Append("00001-010124-120000.zrec…");
    lines.ShowProgress(12);
    EXPECT_TRUE(taskbar.WaitForLast("12/100", kPatience));
    lines.Replace(0, lines.Line(0) + " 12 %");
    lines.ShowProgress(-1);
    EXPECT_TRUE(taskbar.WaitForLast("none", kPatience));
    EXPECT_EQ(memory.lines(), std::vector<std::string>{"00001-010124-120000.zrec… 12 %"});
    EXPECT_EQ(lines.Count(), 1u);
  }
  EXPECT_EQ(taskbar.Told(), (std::vector<std::string>{"normal", "12/100", "none"}));
  EXPECT_EQ(taskbar.window(), kWindow);
  EXPECT_EQ(taskbar.references(), 1u) << "the reference goes with the taskbar's thread";
}

TEST(TaskbarProgress, AShellThatHangsHoldsOnlyTheTaskbarAndGetsTheLastPercentageWhenItAnswers) {
  SlowPeer shell(std::chrono::microseconds(0), false);
  RecordingTaskbar taskbar(&shell);
  {
    TaskbarProgress progress;
    progress.Attach(kWindow, &taskbar);
    // The taskbar's thread is held in the first call; the others go on noting.
    for (int percent = 10; percent <= 90; percent += 10) progress.Show(percent);
    progress.Show(55);
    EXPECT_TRUE(taskbar.Told().empty());
    shell.Release();
    EXPECT_TRUE(taskbar.WaitForLast("55/100", kPatience));
  }
  const std::vector<std::string> told = taskbar.Told();
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told.front(), "normal");
}

TEST(TaskbarProgress, ItsEndDoesNotWaitForAShellThatNeverAnswers) {
  // The taskbar's thread stays in the shell to the end of the tests: both live on.
  auto* shell = new SlowPeer(std::chrono::microseconds(0), false);
  auto* taskbar = new RecordingTaskbar(shell);
  {
    TaskbarProgress progress;
    progress.Attach(kWindow, taskbar);
    progress.Show(30);
    progress.Show(-1);
  }
  EXPECT_TRUE(taskbar->Told().empty());
}

}  // namespace
}  // namespace zrecfix::win32
