/*
 * Folds the gap before each served call into a running maximum and, where watching pays, turns
 * that maximum into the next watch after kRound calls, then starts a new round.
 */
#include "ui/win32/call_watch.h"

#include <windows.h>

#include <algorithm>
#include <bit>

namespace zrecfix::win32 {

bool WatchingPays() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) {
    return std::popcount(static_cast<std::uint64_t>(process)) >= 2;
  }
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors >= 2;
}

void CallWatch::Served(std::chrono::steady_clock::time_point made_at,
                       std::chrono::steady_clock::time_point done,
                       std::chrono::nanoseconds wake_cost) {
  if (served_before_) {
    // A longer gap is work that no watch should wait out.
    if (const auto gap = made_at - last_done_; gap < wake_cost) longest_ = std::max(longest_, gap);
  }
  served_before_ = true;
  last_done_ = done;
  if (!pays_ || ++calls_ < kRound) return;
  // With gaps up to 6 us and a 40 us wake-up this gives 12 us, raised to kLeast, 20 us.
  watch_ =
      std::clamp<std::chrono::nanoseconds>(std::min(2 * longest_, wake_cost), kLeast, kLongest);
  longest_ = std::chrono::nanoseconds::zero();
  calls_ = 0;
}

}  // namespace zrecfix::win32
