#include "ui/win32/worker_section.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/win32/base_window.h"
#include "ui/win32/main_thread_lines.h"

namespace zrecfix::win32 {
namespace {

// A window of the main thread that carries out the worker's calls and records on which thread
// each one ran.
class RelayWindow final : public BaseWindow {
 public:
  std::vector<DWORD> call_threads;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kMainThreadCallMessage) {
      call_threads.push_back(::GetCurrentThreadId());
      return CarryOutMainThreadCall(lparam);
    }
    return ::DefWindowProcW(handle(), message, wparam, lparam);
  }
};

class WorkerSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        relay_.Create(L"ZrecfixRelayTest", L"relay", WS_OVERLAPPEDWINDOW, 0, 100, 100, nullptr));
  }
  RelayWindow relay_;
};

TEST_F(WorkerSectionTest, RunsTheWorkOnAnotherThreadAndEveryLineCallOnTheMainThreadInOrder) {
  MemoryReportLines main_lines;
  MainThreadReportLines worker_lines(relay_.handle(), main_lines);
  DWORD worker_thread = 0;
  std::vector<std::string> read_back;
  RunWorkerSection(
      [&] {
        worker_thread = ::GetCurrentThreadId();
        worker_lines.Clear();
        for (int i = 0; i < 50; ++i) {
          worker_lines.Append(std::to_string(i) + "…");
          // Each call sees the one before it.
          const std::size_t last = worker_lines.Count() - 1;
          worker_lines.Replace(last, worker_lines.Line(last) + "ok");
          read_back.push_back(worker_lines.Line(last));
        }
      },
      relay_.handle());
  EXPECT_NE(worker_thread, ::GetCurrentThreadId());
  ASSERT_EQ(main_lines.lines().size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(main_lines.lines()[static_cast<std::size_t>(i)], std::to_string(i) + "…ok");
    EXPECT_EQ(read_back[static_cast<std::size_t>(i)], std::to_string(i) + "…ok");
  }
  ASSERT_FALSE(relay_.call_threads.empty());
  for (DWORD thread : relay_.call_threads) EXPECT_EQ(thread, ::GetCurrentThreadId());
}

TEST_F(WorkerSectionTest, CarriesTheWorkersExceptionToTheMainThread) {
  MemoryReportLines main_lines;
  MainThreadReportLines worker_lines(relay_.handle(), main_lines);
  try {
    RunWorkerSection(
        [&] {
          worker_lines.Append("before");
          throw std::runtime_error("worker failed");
        },
        relay_.handle());
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "worker failed");
  }
  EXPECT_EQ(main_lines.lines(), std::vector<std::string>{"before"});
}

TEST_F(WorkerSectionTest, AnExceptionOfALineCallReachesTheWorker) {
  MemoryReportLines main_lines;
  MainThreadReportLines worker_lines(relay_.handle(), main_lines);
  bool caught_on_worker = false;
  RunWorkerSection(
      [&] {
        try {
          worker_lines.Line(7);
        } catch (const std::out_of_range&) {
          caught_on_worker = true;
        }
      },
      relay_.handle());
  EXPECT_TRUE(caught_on_worker);
}

TEST_F(WorkerSectionTest, AQuitTakenDuringTheSectionIsPutBackAfterIt) {
  RunWorkerSection([] {}, relay_.handle());  // nothing to take
  ::PostQuitMessage(0);
  RunWorkerSection([] { ::Sleep(50); }, relay_.handle());
  MSG message;
  bool quit_waiting = false;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quit_waiting = true;
  }
  EXPECT_TRUE(quit_waiting);
}

}  // namespace
}  // namespace zrecfix::win32
