#include "scan/progress_line.h"

#include <algorithm>
#include <limits>

#include "scan/report_texts.h"

namespace zrecfix {

SteadyNow SystemSteadyNow() {
  return [] { return std::chrono::steady_clock::now(); };
}

int PercentDone(std::uint64_t done, std::uint64_t total) {
  if (total == 0 || done >= total) return 100;
  // Past this many records `done * 100` would overflow; dividing by a hundredth of the total
  // instead is off by far less than a percent, and a file not done never shows 100.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max() / 100;
  const std::uint64_t percent = total <= kLargest ? done * 100 / total : done / (total / 100);
  return static_cast<int>(std::min<std::uint64_t>(percent, 99));
}

ProgressLine::ProgressLine(ReportLines& lines, std::string base, const SteadyNow& now)
    : lines_(lines), base_(std::move(base)), now_(now), start_(now()) {}

void ProgressLine::RecordsDone(std::uint64_t done, std::uint64_t total) {
  const auto now = now_();
  if (now - start_ < kProgressDelay) return;
  if (shown() && now - last_shown_ < kProgressInterval) return;
  const int percent = PercentDone(done, total);
  if (percent <= percent_) return;
  // Nobody else writes the report during a scan, so the last line is this file's.
  if (!shown()) index_ = lines_.Count() - 1;
  lines_.Replace(index_, base_ + ProgressText(percent));
  lines_.ShowProgress(percent);
  percent_ = percent;
  last_shown_ = now;
}

}  // namespace zrecfix
