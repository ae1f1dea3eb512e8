#include "ui/win32/call_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace zrecfix::win32 {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Case {
  const char* name;
  std::chrono::nanoseconds wake_cost;
  std::vector<std::chrono::nanoseconds> gaps;  // between calls, over and over
  std::chrono::nanoseconds watch;
};

// Calls that take no time, `gaps` apart, for a few rounds; the watch they leave.
std::chrono::nanoseconds WatchAfter(const Case& c) {
  CallWatch watch(true);
  std::chrono::steady_clock::time_point now{};
  for (int call = 0; call < 4 * CallWatch::kRound; ++call) {
    now += c.gaps[static_cast<std::size_t>(call) % c.gaps.size()];
    watch.Served(now, now, c.wake_cost);
  }
  return watch.Watch();
}

TEST(CallWatch, WatchesForTheGapsShorterThanAWakeUpAndNoLonger) {
  // A small file's outcome: three calls microseconds apart, then the next file's pass.
  const std::vector<std::chrono::nanoseconds> small_files = {microseconds(730), microseconds(4),
                                                             microseconds(2), microseconds(6)};
  const std::vector<Case> cases = {
      // Under Wine a message costs more than the pass: the watch spans it, up to the wake-up.
      {"wake-ups dearer than the file work", milliseconds(1), small_files, milliseconds(1)},
      {"wake-ups dearer than twice the file work", milliseconds(3), small_files,
       microseconds(1460)},
      // On Windows a wake-up costs microseconds: the watch covers the burst only.
      {"cheap wake-ups", microseconds(40), small_files, microseconds(12)},
      {"wake-ups cheaper than the burst's gaps", microseconds(5), small_files, CallWatch::kLeast},
      // A long file's progress, four times a second: nothing is worth watching for.
      {"calls far apart", microseconds(500), {milliseconds(250)}, CallWatch::kLeast},
      // However dear a wake-up, the loop turns to the window's messages often.
      {"dear wake-ups, slow calls", milliseconds(50), {milliseconds(10)}, CallWatch::kLongest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WatchAfter(c), std::max(c.watch, std::chrono::nanoseconds(CallWatch::kLeast)));
  }
}

TEST(CallWatch, StartsAtTheWorkersWatchUntilARoundHasBeenMeasured) {
  CallWatch watch(true);
  EXPECT_EQ(watch.Watch(), kCallWatch);
  std::chrono::steady_clock::time_point now{};
  for (int call = 0; call + 1 < CallWatch::kRound; ++call) {
    now += milliseconds(250);
    watch.Served(now, now, microseconds(500));
  }
  EXPECT_EQ(watch.Watch(), kCallWatch);
  watch.Served(now, now, microseconds(500));
  EXPECT_EQ(watch.Watch(), CallWatch::kLeast);
}

TEST(CallWatch, OnOneProcessorNeverWatches) {
  CallWatch watch(false);
  EXPECT_EQ(watch.Watch(), std::chrono::nanoseconds::zero());
  std::chrono::steady_clock::time_point now{};
  for (int call = 0; call < 2 * CallWatch::kRound; ++call) {
    now += microseconds(5);
    watch.Served(now, now, milliseconds(1));
  }
  EXPECT_EQ(watch.Watch(), std::chrono::nanoseconds::zero());
}

}  // namespace
}  // namespace zrecfix::win32
