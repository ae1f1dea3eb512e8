#include "ui/win32/report_edit_habits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ui/win32/controls.h"
#include "ui/win32/memo_lines.h"

namespace zrecfix::win32 {
namespace {

struct PositionCase {
  WORD low_bits;
  int close_to, low, high;
  int position;
};

TEST(ReportEditHabits, TheFullScrollPositionIsTheOneOfThoseLowBitsNearestTheTrackPosition) {
  const std::vector<PositionCase> cases = {
      {100, 120, 0, 99'998, 100},
      {34'458, 99'990, 0, 99'998, 99'994},  // 99,994 as WM_VSCROLL carries it
      {34'458, 34'400, 0, 99'998, 34'458},
      {65'535, 65'600, 0, 99'998, 65'535},
      {0, 65'530, 0, 99'998, 65'536},
      {40'000, 99'000, 0, 99'998, 40'000},  // 105,536 lies past the end
      {7, 3, 0, 10, 7},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.low_bits);
    EXPECT_EQ(FullScrollPosition(c.low_bits, c.close_to, c.low, c.high), c.position);
  }
}

// A visible report of many lines, dragged by its scroll box with the mouse as a user drags it.
class ScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 340,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(memo_.Create(window_, 1, Box{4, 4, 392, 256}));
    lines_ = std::make_unique<MemoLines>(memo_.handle(), window_, 7);
    for (int i = 0; i < kLines; ++i) lines_->Append("line " + std::to_string(i));
    lines_->ShowPending();
    ::SetForegroundWindow(window_);
    TakeMessagesFor(std::chrono::milliseconds(200));
  }
  void TearDown() override {
    lines_.reset();
    ::DestroyWindow(window_);
  }

  static void TakeMessagesFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  static INPUT MouseAt(POINT at, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65,535 over the primary screen.
    input.mi.dx = ::MulDiv(at.x, 65'535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(at.y, 65'535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
  }

  // Drags the scroll box from its middle to `fraction` of the way down its track, and returns
  // the report's first visible line once the drag is done.
  int DragBoxTo(double fraction) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    EXPECT_TRUE(::GetScrollBarInfo(memo_.handle(), OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const POINT from{x, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
    const int box = bar.xyThumbBottom - bar.xyThumbTop;
    const int track_top = bar.rcScrollBar.top + bar.dxyLineButton + box / 2;
    const int track_bottom = bar.rcScrollBar.bottom - bar.dxyLineButton - box / 2 - 1;
    const POINT to{x, track_top + static_cast<int>(fraction * (track_bottom - track_top))};
    std::vector<INPUT> inputs = {MouseAt(from, 0), MouseAt(from, MOUSEEVENTF_LEFTDOWN)};
    for (int step = 1; step <= 8; ++step) {
      inputs.push_back(MouseAt({x, from.y + (to.y - from.y) * step / 8}, 0));
    }
    inputs.push_back(MouseAt(to, MOUSEEVENTF_LEFTUP));
    // The hand moves while this thread is inside the scroll bar's own loop, from the press on.
    std::atomic<bool> done{false};
    std::thread hand([&] {
      for (INPUT& input : inputs) {
        ::SendInput(1, &input, sizeof input);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      done = true;
    });
    while (!done) TakeMessagesFor(std::chrono::milliseconds(20));
    hand.join();
    TakeMessagesFor(std::chrono::milliseconds(200));
    return static_cast<int>(::SendMessageW(memo_.handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  }

  int VisibleLines() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE;
    ::GetScrollInfo(memo_.handle(), SB_VERT, &info);
    return static_cast<int>(info.nPage);
  }

  static constexpr int kLines = 99'999;
  HWND window_ = nullptr;
  ReportEdit memo_;
  std::unique_ptr<MemoLines> lines_;
};

TEST_F(ScrollBoxTest, ADragOfTheScrollBoxReachesEveryLine) {
  ASSERT_EQ(::SendMessageW(memo_.handle(), EM_GETLINECOUNT, 0, 0), kLines);
  const int page = VisibleLines();
  ASSERT_GT(page, 0);
  // The last lines, far past 16 bits of position; then the middle, then the top again. The box
  // moves by whole pixels, each worth a few hundred lines here.
  const int last_first = kLines - page;
  EXPECT_GE(DragBoxTo(1.0), last_first - 1000) << "to the end";
  const int middle = DragBoxTo(0.5);
  EXPECT_NEAR(middle, last_first / 2, 2000) << "to the middle";
  EXPECT_LE(DragBoxTo(0.0), 1000) << "to the top";
  EXPECT_GE(DragBoxTo(0.8), last_first * 8 / 10 - 2000) << "past line 65,535";
}

}  // namespace
}  // namespace zrecfix::win32
