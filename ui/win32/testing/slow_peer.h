// Test helper: another thread that answers a SendMessage only after a while, or not at all, as a
// shell's taskbar does when it is busy or hung. The thread that asks waits inside SendMessage and,
// as Windows does in such a wait, takes the messages other threads send it meanwhile.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zrecfix::win32 {

class SlowPeer {
 public:
  // Answers each question after `delay`; with `answers` false, not before Release.
  explicit SlowPeer(std::chrono::microseconds delay, bool answers = true);
  // Lets every question go and ends the thread.
  ~SlowPeer();
  SlowPeer(const SlowPeer&) = delete;
  SlowPeer& operator=(const SlowPeer&) = delete;

  // Any thread: asks the peer and returns when it has answered.
  void Ask() const;
  // From now on every question, the waiting one included, is answered at once.
  void Release();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Answer() const;

  const std::chrono::microseconds delay_;
  HANDLE released_;  // set: answer at once
  HANDLE ready_;     // the window exists
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

}  // namespace zrecfix::win32
