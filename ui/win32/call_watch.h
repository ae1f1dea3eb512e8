// How long the main thread's waiting loop watches for the worker's next call after one, before it
// turns to the window's messages or sleeps (worker_section.h, step 2). Watching pays only for a
// call that comes sooner than a wake-up costs (CallTaker::WakeCost): then it is taken from
// memory, and neither side pays for a message; for a later one the watch only burns the main
// thread's core. So the watch is twice the longest of the recent gaps (from the end of one call
// to the worker's making of the next, whichever road it came by) that were shorter than a
// wake-up, and never longer than a wake-up (nor kLongest). Under Wine, where a message between
// threads is a round trip through its server and costs more than a small file's pass, the watch
// spans the file work between two calls; on Windows a wake-up costs microseconds, and the loop then
// watches only through a burst of calls (a file's outcome: a count, a read and a replace) and
// sleeps through the file work. With one processor no watch pays at all: the worker cannot make
// its call while the main thread watches for it, so the watch only delays both. Main thread only.
#pragma once

#include <chrono>

#include "ui/win32/worker_section.h"

namespace zrecfix::win32 {

// Whether this process may run on two processors or more, so that one thread can watch for
// another's call while that one runs; asked once a command.
bool WatchingPays();

class CallWatch {
 public:
  // A watch that stays 0 unless `watching_pays`.
  explicit CallWatch(bool watching_pays = WatchingPays())
      : pays_(watching_pays), watch_(watching_pays ? kCallWatch : std::chrono::nanoseconds{}) {}

  // How many calls make a round, after which the watch is measured anew.
  static constexpr int kRound = 16;
  // The shortest watch: what a call that follows at once may take to come, a thread's switch.
  static constexpr std::chrono::microseconds kLeast{20};
  // The longest watch, whatever a wake-up costs: a frame's eighth.
  static constexpr std::chrono::milliseconds kLongest{2};

  // How long to watch after a call now.
  std::chrono::nanoseconds Watch() const { return watch_; }
  // A call, made by the worker at `made_at`, has been carried out; it ended at `done`. A
  // wake-up costs `wake_cost` now.
  void Served(std::chrono::steady_clock::time_point made_at,
              std::chrono::steady_clock::time_point done, std::chrono::nanoseconds wake_cost);

 private:
  bool pays_;
  std::chrono::nanoseconds watch_;
  std::chrono::nanoseconds longest_{};  // the longest short gap of this round
  int calls_ = 0;                       // served in this round
  std::chrono::steady_clock::time_point last_done_{};
  bool served_before_ = false;
};

}  // namespace zrecfix::win32
