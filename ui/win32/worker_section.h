// The worker section: a stretch of a click handler that runs on another thread while the main
// thread keeps serving its windows.
//
// The hand-over, step by step:
//  1. The main thread starts a worker thread on `work` and enters a waiting loop.
//  2. Before each turn the loop tests the worker's done event and leaves when it is set. In a turn
//     it takes one waiting message (passing it to IsDialogMessage first, so Tab and Enter keep
//     working), or, when none waits, sleeps in MsgWaitForMultipleObjects until a message, a
//     message sent from another thread, or the done event arrives.
//  3. The worker reaches the window only through MainThreadCalls: a SendMessage to a window of
//     the main thread. The main thread carries the call out inside its PeekMessage or
//     MsgWaitForMultipleObjects, while the worker waits; so the calls take effect in order.
//  4. When `work` returns or throws, the worker keeps the exception, sets the done event and ends.
//  5. The main thread leaves the loop, joins the worker and throws the kept exception, if any, as
//     if the call of RunWorkerSection had thrown it.
// A WM_QUIT taken by the loop is put back into the queue after the section, so the outer loop
// still ends the program.
#pragma once

#include <windows.h>

#include <functional>

namespace zrecfix::win32 {

// Runs `work` on a worker thread and returns on the main thread when it has ended; throws what
// `work` threw. `dialog_window` is the window whose keyboard navigation the loop keeps alive.
void RunWorkerSection(const std::function<void()>& work, HWND dialog_window);

}  // namespace zrecfix::win32
