#include "ui/win32/worker_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/win32/main_thread_lines.h"
#include "ui/win32/testing/slow_peer.h"

namespace zrecfix::win32 {
namespace {

// The main thread's lines, recording on which thread each call ran.
class RecordingLines final : public ReportLines {
 public:
  MemoryReportLines lines;
  std::vector<DWORD> call_threads;

  void Clear() override {
    Record();
    lines.Clear();
  }
  void Append(const std::string& line) override {
    Record();
    lines.Append(line);
  }
  std::size_t Count() override {
    Record();
    return lines.Count();
  }
  std::string Line(std::size_t index) override {
    Record();
    return lines.Line(index);
  }
  void Replace(std::size_t index, const std::string& line) override {
    Record();
    lines.Replace(index, line);
  }
  void ShowProgress(int percent) override {
    Record();
    progress.push_back(percent);
  }
  std::vector<int> progress;

 private:
  void Record() { call_threads.push_back(::GetCurrentThreadId()); }
};

class WorkerSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(calls_.Create()); }
  // A section as a command runs it: calls are taken while it lasts, from memory as they come
  // or, with `from_memory` false, only from the messages that wake the main thread.
  void RunSection(const std::function<void()>& work, bool from_memory = true) {
    MainThreadCalls::Section section(calls_);
    if (from_memory) {
      RunWorkerSection(work, nullptr, &calls_);
    } else {
      RunWorkerSection(work, nullptr);
    }
  }
  MainThreadCalls calls_;
};

TEST_F(WorkerSectionTest, RunsTheWorkOnAnotherThreadAndEveryLineCallOnTheMainThreadInOrder) {
  for (bool from_memory : {true, false}) {
    SCOPED_TRACE(from_memory ? "calls taken from memory as they come" : "calls sent as messages");
    RecordingLines main_lines;
    MainThreadReportLines worker_lines(calls_, main_lines);
    DWORD worker_thread = 0;
    std::vector<std::string> read_back;
    RunSection(
        [&] {
          worker_thread = ::GetCurrentThreadId();
          worker_lines.Clear();
          for (int i = 0; i < 50; ++i) {
            worker_lines.Append(std::to_string(i) + "…");
            // Each call sees the one before it.
            const std::size_t last = worker_lines.Count() - 1;
            worker_lines.Replace(last, worker_lines.Line(last) + "ok");
            read_back.push_back(worker_lines.Line(last));
            worker_lines.ShowProgress(i);
          }
          worker_lines.ShowProgress(-1);
        },
        from_memory);
    EXPECT_NE(worker_thread, ::GetCurrentThreadId());
    ASSERT_EQ(main_lines.lines.lines().size(), 50u);
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(main_lines.lines.lines()[static_cast<std::size_t>(i)], std::to_string(i) + "…ok");
      EXPECT_EQ(read_back[static_cast<std::size_t>(i)], std::to_string(i) + "…ok");
    }
    ASSERT_EQ(main_lines.progress.size(), 51u);
    EXPECT_EQ(main_lines.progress.back(), -1);
    EXPECT_EQ(main_lines.call_threads.size(), 1 + 50 * 6 + 1u);
    for (DWORD thread : main_lines.call_threads) EXPECT_EQ(thread, ::GetCurrentThreadId());
  }
}

// The main thread's work on a call may wait on another thread and take the messages sent to it
// meanwhile, as a call into the shell does. The worker stops watching after a moment and sends
// its call, which then arrives inside that very work: it must still be answered, once.
TEST_F(WorkerSectionTest, ACallWhoseWorkWaitsOnAnotherThreadIsCarriedOutOnceAndAnswered) {
  using std::chrono::microseconds;
  // Around the moment the worker watches for its call to be taken (kCallWatch, 0.5 ms).
  for (const microseconds delay :
       {microseconds(0), microseconds(400), microseconds(600), microseconds(5000)}) {
    SCOPED_TRACE(std::to_string(delay.count()) + " us");
    SlowPeer peer(delay);
    MemoryReportLines main_lines;
    MainThreadReportLines worker_lines(calls_, main_lines);
    std::vector<int> carried_out(20, 0);
    EXPECT_NO_THROW(RunSection([&] {
      for (std::size_t i = 0; i < carried_out.size(); ++i) {
        calls_.Call([&] {
          peer.Ask();
          ++carried_out[i];
        });
        worker_lines.Append(std::to_string(i));
      }
    }));
    EXPECT_EQ(carried_out, std::vector<int>(20, 1));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < carried_out.size(); ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(main_lines.lines(), expected);
  }
}

// A window of the main thread whose handler of kWaitMessage waits for the worker's end, as the
// window does when the session ends, and which notes where its messages came.
constexpr UINT kWaitMessage = WM_APP + 1;
constexpr UINT kPostedMessage = WM_APP + 2;
struct Waiting {
  std::atomic<bool> inside{false};
  std::atomic<bool> worker_ended{false};
  bool waited = false;
  bool ended_when_answered = false;
  bool posted_taken_inside = false;
  bool posted_taken = false;
};
Waiting* waiting = nullptr;

LRESULT CALLBACK WaitingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kWaitMessage) {
    waiting->inside = true;
    waiting->waited = WaitForWorkerSectionEnd();
    waiting->ended_when_answered = waiting->worker_ended;
    waiting->inside = false;
    return 0;
  }
  if (message == kPostedMessage) {
    waiting->posted_taken = true;
    waiting->posted_taken_inside = waiting->inside;
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(WorkerSectionTest, AHandlerWaitsForTheWorkersEndCarryingOutItsCallsButTakingNothingPosted) {
  EXPECT_FALSE(WaitForWorkerSectionEnd()) << "outside a section";
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WaitingProcedure));
  for (bool from_memory : {true, false}) {
    SCOPED_TRACE(from_memory ? "calls taken from memory as they come" : "calls sent as messages");
    Waiting state;
    waiting = &state;
    MemoryReportLines main_lines;
    MainThreadReportLines worker_lines(calls_, main_lines);
    std::thread system;
    RunSection(
        [&] {
          worker_lines.Append("before");
          system = std::thread([&] { ::SendMessageW(window, kWaitMessage, 0, 0); });
          while (!state.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ::PostMessageW(window, kPostedMessage, 0, 0);
          for (int i = 0; i < 10; ++i) worker_lines.Append("while the handler waits");
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          state.worker_ended = true;
        },
        from_memory);
    system.join();
    EXPECT_TRUE(state.waited);
    EXPECT_TRUE(state.ended_when_answered) << "the handler returned before the worker ended";
    EXPECT_EQ(main_lines.lines().size(), 11u);
    MSG left;
    while (::PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&left);
    EXPECT_TRUE(state.posted_taken);
    EXPECT_FALSE(state.posted_taken_inside) << "a posted message was taken inside the handler";
    waiting = nullptr;
  }
  ::DestroyWindow(window);
}

TEST_F(WorkerSectionTest, CarriesTheWorkersExceptionToTheMainThread) {
  MemoryReportLines main_lines;
  MainThreadReportLines worker_lines(calls_, main_lines);
  try {
    RunSection([&] {
      worker_lines.Append("before");
      throw std::runtime_error("worker failed");
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "worker failed");
  }
  EXPECT_EQ(main_lines.lines(), std::vector<std::string>{"before"});
}

TEST_F(WorkerSectionTest, AnExceptionOfALineCallReachesTheWorker) {
  MemoryReportLines main_lines;
  MainThreadReportLines worker_lines(calls_, main_lines);
  bool caught_on_worker = false;
  RunSection([&] {
    try {
      worker_lines.Line(7);
    } catch (const std::out_of_range&) {
      caught_on_worker = true;
    }
  });
  EXPECT_TRUE(caught_on_worker);
}

TEST_F(WorkerSectionTest, AQuitTakenDuringTheSectionIsPutBackAfterIt) {
  RunSection([] {});  // nothing to take
  ::PostQuitMessage(0);
  RunSection([] { ::Sleep(50); });
  MSG message;
  bool quit_waiting = false;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quit_waiting = true;
  }
  EXPECT_TRUE(quit_waiting);
}

TEST_F(WorkerSectionTest, CallMessagesThatAreNotTheWorkersOwnCallAreIgnored) {
  const UINT message = ::RegisterWindowMessageW(kMainThreadCallMessageName);
  ASSERT_NE(message, 0u);
  // What a stranger might hand over; calling through any of these would crash.
  const std::uintptr_t decoy[4] = {1, 2, 3, 4};
  const std::vector<LPARAM> strays = {0, 1, reinterpret_cast<LPARAM>(decoy)};
  const auto send_strays = [&] {
    for (LPARAM lparam : strays) {
      ::PostMessageW(calls_.handle(), message, 0, lparam);
      DWORD_PTR ignored = 0;
      ::SendMessageTimeoutW(calls_.handle(), message, 0, lparam, SMTO_NORMAL, 60'000, &ignored);
    }
  };
  RecordingLines main_lines;
  MainThreadReportLines worker_lines(calls_, main_lines);
  // Between sections: nothing is open, whoever sends.
  RunWorkerSection(send_strays, nullptr);
  for (LPARAM lparam : strays) ::SendMessageW(calls_.handle(), message, 0, lparam);
  // During a section: from another thread, from the worker itself and from the main thread.
  RunSection([&] {
    worker_lines.Append("a");
    std::thread stranger(send_strays);
    stranger.join();
    send_strays();
    worker_lines.Append("b");
  });
  EXPECT_EQ(main_lines.lines.lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(main_lines.call_threads.size(), 2u);
  MSG left;
  while (::PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&left);
  EXPECT_EQ(main_lines.call_threads.size(), 2u);
}

}  // namespace
}  // namespace zrecfix::win32
