// The main window when the session ends: in this process, with a command of the test's own that
// runs until it is asked to stop, and the system's two messages sent from another thread, as the
// system sends them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ui/win32/main_form.h"

namespace zrecfix::win32 {
namespace {

constexpr const char* kAfterStop = "after the stop";

// What the command saw and did, written on the worker, read once the command has ended.
struct CommandRun {
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  std::atomic<int> lines_before_stop{0};
  std::atomic<bool> finish{false};  // the test lets a command that nobody stops end
};

// Writes lines until it is asked to stop, or told to finish (or a minute has passed), then three
// more, each carried out by the window's thread, and takes a while before it ends: an answer
// given before its end would show.
void RunUntilStopped(ReportLines& lines, CommandRun& run) {
  lines.Clear();
  run.started = true;
  // A stop that never comes fails the test rather than holding it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!lines.StopWanted() && !run.finish && std::chrono::steady_clock::now() < give_up) {
    lines.Append("line");
    ++run.lines_before_stop;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 3; ++i) lines.Append(kAfterStop);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  run.ended = true;
}

class SessionEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TMainForm>(
        [this](ReportLines& lines, bool) { RunUntilStopped(lines, run_); });
    ASSERT_TRUE(form_->Create());
    form_->Show(SW_SHOWNORMAL);
  }
  void TearDown() override {
    form_.reset();
    MSG message;  // the quit that the window's end posted
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static void Click(const PushButton& button) { ::SendMessageW(button.handle(), BM_CLICK, 0, 0); }
  LRESULT Send(UINT message, WPARAM wparam) const {
    return ::SendMessageW(form_->handle(), message, wparam, ENDSESSION_LOGOFF);
  }

  CommandRun run_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(SessionEndTest, TheEndStopsARepairAndIsAnsweredOnlyOnceItsWorkerHasEnded) {
  LRESULT may_end = -1;
  bool ended_at_answer = false;
  int lines_after_no_end = 0;
  std::thread system([&] {
    while (!run_.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    may_end = Send(WM_QUERYENDSESSION, 0);
    // Another program refused: the session goes on, and so does the command.
    Send(WM_ENDSESSION, FALSE);
    const int before = run_.lines_before_stop;
    while (run_.lines_before_stop < before + 20 && !run_.ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lines_after_no_end = run_.lines_before_stop - before;
    Send(WM_ENDSESSION, TRUE);
    ended_at_answer = run_.ended;
  });
  Click(form_->CorrectButton);
  system.join();
  EXPECT_EQ(may_end, FALSE);
  EXPECT_GE(lines_after_no_end, 20) << "the command stopped without the session's end";
  EXPECT_TRUE(ended_at_answer) << "the answer came before the worker's end";
  // The window carried out the worker's calls while it waited, in order.
  const std::size_t count = form_->lines().Count();
  ASSERT_EQ(count, static_cast<std::size_t>(run_.lines_before_stop) + 3);
  for (std::size_t i = count - 3; i < count; ++i) EXPECT_EQ(form_->lines().Line(i), kAfterStop);
  EXPECT_TRUE(form_->CheckButton.enabled() && form_->CorrectButton.enabled());
  EXPECT_EQ(Send(WM_QUERYENDSESSION, 0), TRUE) << "after the command";
}

// A check writes nothing: the session's end is answered at once and the check goes on, so that
// a session that goes on after all (another program cancelled the shutdown, a restart
// manager's close) sees a whole report, and one that ends takes the program with it.
TEST_F(SessionEndTest, TheEndLetsACheckGoOnAndIsAnsweredAtOnce) {
  LRESULT may_end = -1;
  bool ended_at_answer = true;
  int lines_after_end = 0;
  std::thread system([&] {
    while (!run_.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    may_end = Send(WM_QUERYENDSESSION, 0);
    Send(WM_ENDSESSION, TRUE);
    ended_at_answer = run_.ended;
    const int before = run_.lines_before_stop;
    while (run_.lines_before_stop < before + 20 && !run_.ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lines_after_end = run_.lines_before_stop - before;
    run_.finish = true;
  });
  Click(form_->CheckButton);
  system.join();
  EXPECT_EQ(may_end, TRUE);
  EXPECT_FALSE(ended_at_answer) << "the answer waited for the check";
  EXPECT_GE(lines_after_end, 20) << "the session's end stopped the check";
  EXPECT_TRUE(form_->CheckButton.enabled() && form_->CorrectButton.enabled());
}

TEST_F(SessionEndTest, AnEndBetweenCommandsReturnsAtOnceAndTheNextCommandRunsUntilStopped) {
  Send(WM_ENDSESSION, TRUE);
  EXPECT_TRUE(::IsWindow(form_->handle()));
  std::thread system([&] {
    while (run_.lines_before_stop < 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Send(WM_ENDSESSION, TRUE);
  });
  Click(form_->CorrectButton);
  system.join();
  EXPECT_TRUE(run_.ended);
  EXPECT_GE(run_.lines_before_stop, 50) << "the next command found a stop asked before it began";
}

}  // namespace
}  // namespace zrecfix::win32
