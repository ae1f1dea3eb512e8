// Test helper: watches from another thread whether the thread that made it takes its posted
// messages, as it must for its windows' input and repaints.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zrecfix::win32 {

// Every probe must be taken within a generous while. One that is not means the thread froze;
// `unfreeze` then runs, so that a failing test ends.
class AnswerWatch {
 public:
  explicit AnswerWatch(std::function<void()> unfreeze);
  ~AnswerWatch();
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  // Whether a probe went untaken.
  bool froze() const { return froze_.load(); }
  // Whether the watch could be set up.
  bool ready() const { return probe_ != nullptr && taken_ != nullptr; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HANDLE taken_;
  HWND probe_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> froze_{false};
  std::thread watcher_;
};

}  // namespace zrecfix::win32
