// The worker section: a stretch of a click handler that runs on another thread while the main
// thread keeps serving its windows.
//
// The hand-over, step by step:
//  1. The main thread starts a worker thread on `work` and enters a waiting loop.
//  2. Before each turn the loop tests the worker's done mark and leaves when it is set. In a turn
//     it first carries out the worker's calls that wait in memory (`calls`) as long as each
//     comes within the watch after the one before (call_watch.h: only as long as a wake-up
//     costs), for up to a frame (16 ms); then it handles every waiting message
//     (passing each to IsDialogMessage first, so Tab and Enter keep working); when there was
//     neither, it sleeps in MsgWaitForMultipleObjects until a message, a message sent from
//     another thread, or the done event arrives.
//  3. The worker reaches the window only through MainThreadCalls: its call is taken from memory
//     by step 2 or, when the main thread does not come for it at once, sent to a window of the
//     main thread, which carries it out inside PeekMessage or after MsgWaitForMultipleObjects.
//     Either way the worker waits until the call has been carried out; so the calls take effect
//     in order, and the window is served at least once a frame however fast they come. Nothing on
//     that road waits on another process: the taskbar's progress is only noted there, for a thread
//     of its own (taskbar_progress.h).
//  4. When `work` returns or throws, the worker keeps the exception, sets the done mark and ends.
//  5. The main thread leaves the loop, joins the worker and throws the kept exception, if any, as
//     if the call of RunWorkerSection had thrown it.
// A WM_QUIT taken by the loop is put back into the queue after the section, so the outer loop
// still ends the program.
// A handler that the loop calls and that must not return before the worker has ended (the
// session ends once WM_ENDSESSION returns) waits in WaitForWorkerSectionEnd: it goes on carrying
// out the worker's calls, as steps 2 and 3 do, but takes only messages sent from other threads.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace zrecfix::win32 {

// How long the worker watches for its call to be taken, and for the answer, before it sends or
// sleeps: longer than the main thread's work on one call, far shorter than anything a person
// would notice. The main thread's watch is measured (call_watch.h).
inline constexpr std::chrono::microseconds kCallWatch{500};

// The main thread's side of calls handed over through memory (MainThreadCalls).
class CallTaker {
 public:
  virtual ~CallTaker() = default;
  // Carries out the call the worker has waiting in memory, if any, and stores in `made_at` when
  // the worker made it; whether there was one. From then on the worker may wait a moment for
  // its next call to be taken the same way...
  virtual bool TakeCall(std::chrono::steady_clock::time_point& made_at) = 0;
  // ...until this: the loop turns to the window's messages or sleeps, and the worker sends.
  virtual void StopWatching() = 0;
  // What a call costs the worker when nobody watches and it sends it: a wake-up of each side.
  // Watching for a call that comes later than this would not pay.
  virtual std::chrono::nanoseconds WakeCost() const { return kCallWatch; }
};

// Runs `work` on a worker thread and returns on the main thread when it has ended; throws what
// `work` threw. `dialog_window` is the window whose keyboard navigation the loop keeps alive;
// `calls`, when given, is watched for the worker's calls as step 2 says.
void RunWorkerSection(const std::function<void()>& work, HWND dialog_window,
                      CallTaker* calls = nullptr);

// On the thread of a running RunWorkerSection, inside a handler its loop called (however deep):
// returns once the worker has ended `work`, having carried out its calls meanwhile; true. False
// at once when this thread runs no section.
bool WaitForWorkerSectionEnd();

}  // namespace zrecfix::win32
