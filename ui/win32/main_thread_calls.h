// The worker's calls to the main thread. The worker puts its call in a slot and waits until the
// main thread has carried it out, so the calls take effect in order, each after the one before.
// Two roads lead the call to the main thread:
//  - The main thread's waiting loop watches the slot for a moment after each call (TakeCall; for
//    how long, call_watch.h), as the scan's calls come one after another: the next one is taken
//    from memory, without a message, and the worker watches for the answer a moment before it
//    sleeps. Under Wine a message between threads costs a round trip through its server on each
//    side. The worker measures what its sent calls cost (WakeCost), which bounds that moment.
//  - When nobody takes the call within that moment, the worker sends it: a SendMessage to a
//    message-only window of the main thread, under a message number registered for this program,
//    which wakes the main thread wherever it waits and is carried out inside its message loop.
//
// Who owns what, and the single step that passes it on:
//  - The call (a PendingCall in the worker's frame) is the worker's until it stores it in the
//    slot. From then on it belongs to whoever takes it out of the slot, and exactly one side does:
//    the main thread by a compare-exchange of the slot from that call to empty (from memory, or on
//    the message), or the worker by an exchange of the slot to empty once its SendMessage has
//    returned. The worker that gets its own call back knows nobody carried it out and nobody
//    will: it fails with "did not answer" (no open section, or the window is gone).
//  - The main thread that took the call runs it, writes its exception, and sets the done mark as
//    its last touch of the call: the mark hands the call back to the worker. A worker that finds
//    its call taken but not done waits for the mark; it never leaves a frame that the main thread
//    may still write into. This happens when the main thread's work on the call itself waits on
//    another thread and takes sent messages meanwhile: the worker's message then arrives inside
//    that work, finds the slot empty and is answered at once, before the call is done.
//  - The wake-up event is the worker's to sleep on while it waits for the mark; it says so with a
//    flag before it looks at the mark a last time, and the main thread, after setting the mark,
//    sets the event when the flag says that the worker sleeps. One of the two always sees the
//    other, so the wake-up is never lost, and a call answered at once costs no call into the
//    system.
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
#include <chrono>
#include <cstddef>
#include <cstdint>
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

  // Worker: runs `action` on the main thread, once, and returns when it has run there; throws
  // what `action` threw, or std::runtime_error when the main thread did not take it (no open
  // section, or no window).
  void Call(const std::function<void()>& action);

  // Main thread, in the waiting loop of an open section: carries out the call the worker has put
  // in the slot, if there is one; whether there was. While the loop watches, the worker waits a
  // moment for its call to be taken before it sends it.
  bool TakeCall(std::chrono::steady_clock::time_point& made_at) override;
  void StopWatching() override { watched_.store(false, std::memory_order_release); }
  // The mean cost of the last kCostSamples calls sent; kCallWatch before there were as many.
  std::chrono::nanoseconds WakeCost() const override {
    return std::chrono::nanoseconds(wake_cost_.load(std::memory_order_relaxed));
  }

  HWND handle() const { return window_.load(std::memory_order_acquire); }

 private:
  struct PendingCall;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Carries out `call` if it is the one in the slot and nobody took it yet; stores when the
  // worker made it in `made_at`, unless that is null.
  bool CarryOut(PendingCall* call, std::chrono::steady_clock::time_point* made_at = nullptr);
  // Worker: returns once the main thread has set the done mark of the call it took.
  void WaitUntilDone(const PendingCall& call);
  // Worker: takes in what a call sent as a message cost, from the send to its answer.
  void NoteSentCallCost(std::chrono::nanoseconds cost);

  static constexpr int kCostSamples = 16;

  // The window that takes sent calls. Made and cleared (at WM_NCDESTROY) by the main thread and
  // read by the worker before each send. The worker cannot meet a window being destroyed in any
  // case: the form destroys it only in its destructor, which cannot run while its click handler
  // does, and the handler returns only after RunWorkerSection has joined the worker. The atomic
  // keeps the read well defined without that reasoning; a send to a window gone since finds no
  // one, and the worker gets its own call back (Call).
  std::atomic<HWND> window_{nullptr};
  UINT message_ = 0;
  bool open_ = false;                       // main thread only
  std::atomic<PendingCall*> in_flight_{};   // the worker's call, until one side takes it out
  std::atomic<bool> watched_{false};        // the main thread's loop watches the slot
  std::atomic<bool> worker_sleeps_{false};  // the worker waits on done_event_ for the mark
  HANDLE done_event_ = nullptr;             // auto-reset; made by Create
  // WakeCost in nanoseconds: the worker writes it, the main thread reads it.
  std::atomic<std::int64_t> wake_cost_{std::chrono::nanoseconds(kCallWatch).count()};
  // Whether the worker watches a moment for its call to be taken and done before it sends or
  // sleeps: only with a second processor can the main thread do it meanwhile (WatchingPays).
  // Set by Create, before any call.
  bool worker_watches_ = true;
  std::chrono::nanoseconds sent_costs_{};  // the worker's alone: of the calls sent this round
  int sent_count_ = 0;                     // the worker's alone
};

}  // namespace zrecfix::win32
