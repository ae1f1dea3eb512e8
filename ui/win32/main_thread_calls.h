// The worker's calls to the main thread. The worker puts its call in a slot and waits until the
// main thread has carried it out, so the calls take effect in order, each after the one before.
// Two roads lead the call to the main thread:
//  - The main thread's waiting loop watches the slot for a moment after each call (TakeCall), as
//    the scan's calls come one after another: the next one is taken from memory, without a
//    message, and the worker watches for the answer a moment before it sleeps. Under Wine a
//    message between threads costs a round trip through its server on each side.
//  - When nobody takes the call within that moment, the worker sends it: a SendMessage to a
//    message-only window of the main thread, under a message number registered for this program,
//    which wakes the main thread wherever it waits and is carried out inside its message loop.
// Whichever road takes the call first carries it out; the slot gives it away once.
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

#include "ui/win32/worker_section.h"

namespace zrecfix::win32 {

// The registered name of the call message, and the class of the window that takes it.
inline constexpr wchar_t kMainThreadCallMessageName[] = L"zrecfix.MainThreadCall";
inline constexpr wchar_t kMainThreadCallsClass[] = L"ZrecfixMainThreadCalls";

class MainThreadCalls final : public CallTaker {
 public:
  MainThreadCalls() = default;
  ~MainThreadCalls() override;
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

  // Main thread, in the waiting loop of an open section: carries out the call the worker has put
  // in the slot, if there is one; whether there was. While the loop watches, the worker waits a
  // moment for its call to be taken before it sends it.
  bool TakeCall() override;
  void StopWatching() override { watched_.store(false, std::memory_order_release); }

  HWND handle() const { return window_; }

 private:
  struct PendingCall;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Carries out `call` if it is the one in the slot and nobody took it yet.
  bool CarryOut(PendingCall* call);

  HWND window_ = nullptr;
  UINT message_ = 0;
  bool open_ = false;                      // main thread only
  std::atomic<PendingCall*> in_flight_{};  // the worker's call, until the main thread takes it
  std::atomic<bool> watched_{false};       // the main thread's loop watches the slot
};

}  // namespace zrecfix::win32
