// The worker's calls to the main thread. Each one is a SendMessage to a message-only window of the
// main thread, under a message number registered for this program, so the worker waits while the
// main thread carries the call out inside its message loop and the calls take effect in order.
//
// A message of that number is acted on only when it is the call the worker has in flight: the
// worker notes the call's address before it sends it, the main thread takes that note once, and
// the message must be a SendMessage from another thread while a section is open. Any other
// message of the number (posted, broadcast, sent by another program, or arriving between
// commands) is ignored, and the window takes no other message of its own: nothing from outside can
// make the main thread call through a pointer it was handed.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

namespace zrecfix::win32 {

// The registered name of the call message, and the class of the window that takes it.
inline constexpr wchar_t kMainThreadCallMessageName[] = L"zrecfix.MainThreadCall";
inline constexpr wchar_t kMainThreadCallsClass[] = L"ZrecfixMainThreadCalls";

class MainThreadCalls {
 public:
  MainThreadCalls() = default;
  ~MainThreadCalls();
  MainThreadCalls(const MainThreadCalls&) = delete;
  MainThreadCalls& operator=(const MainThreadCalls&) = delete;

  // Main thread: registers the message and makes the window; false when either failed.
  bool Create();
  // Main thread: destroys the window, if there is one; no call is carried out afterwards.
  void Destroy();

  // Main thread: while one lives, calls from the worker are carried out.
  class Section {
   public:
    explicit Section(MainThreadCalls& calls) : calls_(calls) { calls_.open_ = true; }
    ~Section() { calls_.open_ = false; }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

   private:
    MainThreadCalls& calls_;
  };

  // Worker: runs `action` on the main thread and returns when it has run there; throws what
  // `action` threw, or std::runtime_error when the main thread did not carry it out.
  void Call(const std::function<void()>& action);

  HWND handle() const { return window_; }

 private:
  struct PendingCall;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void CarryOut(LPARAM lparam);

  HWND window_ = nullptr;
  UINT message_ = 0;
  bool open_ = false;  // main thread only
  std::atomic<const PendingCall*>
      in_flight_{};  // the worker's call, until the main thread takes it
};

}  // namespace zrecfix::win32
