// The worker section of a command: its work runs on a thread of its own while the main thread
// goes on serving the window, and every report operation of the work is carried out on the main
// thread.
//
// The hand-over, step by step:
// 1. The main thread calls RunWorkerSection, which starts a new thread for `work` and then stays
//    in a waiting loop: before each turn it looks whether the section is done; in each turn it
//    carries out the worker's calls (step 2), then handles the events that are waiting, or sleeps
//    until one arrives. So the window moves, resizes, repaints and takes close requests while the
//    work runs.
// 2. The work reaches the report only through the ReportLines it is given. Each call is put in
//    a slot the two threads share, and the worker waits until the main thread has carried it out;
//    the calls therefore take effect in the order made, and each sees the ones before it. An
//    exception thrown by the report on the main thread travels back to the worker and is thrown
//    there, inside the work.
// 3. The waits are where the time of a small file went: a sleep and a wake-up on each side of
//    every call cost far more than the file. So each side first watches the slot for a moment
//    (well under a millisecond) before it sleeps: the worker for its call to be carried out, the
//    main thread for the next call. The main thread carries out calls that come one after another
//    for up to about one frame of the display before it handles its events, so the lines written
//    meanwhile show with the next repaint instead of one repaint per call (and the report's
//    control is brought up to date once per turn, before_events). A worker that still has
//    to wait sleeps on a condition variable; a main thread that finds no call sleeps in its event
//    dispatcher, which the worker wakes unless the main thread is watching.
// 4. When the work ends, normally or by an exception, the worker sets the done mark and the
//    exception, wakes the main thread and ends. The main thread sees the mark before its next
//    turn, joins the thread and throws the kept exception, as if RunWorkerSection had thrown it.
// The slot and the done mark are atomics and the sleeps go through one mutex, so the standard
// library's ordering rules cover everything the threads hand each other (and ThreadSanitizer can
// see it); the main thread waits for the worker only at the join, after the worker's last call, so
// no report call can deadlock.
#pragma once

#include <functional>

#include "scan/report_lines.h"

namespace zrecfix::qt {

// Runs `work` on a new thread and returns when it has ended; main thread only. `report` is the
// main thread's report; `work` gets a ReportLines that carries each call over to it. An exception
// escaping `work` is thrown again here. Every event that arrives meanwhile is handled, so keeping
// a second section from starting (by disabling whatever starts one) is the caller's part.
// `before_events`, when given, runs on the main thread before each turn of event handling, so
// before every repaint: where the report's control catches up with what the calls changed.
void RunWorkerSection(ReportLines& report, const std::function<void(ReportLines&)>& work,
                      const std::function<void()>& before_events = {});

}  // namespace zrecfix::qt
