// A data file's report line while the file is worked on: after a while it shows how far the pass
// has come, so a long file does not look like a hang.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/file_progress.h"
#include "scan/report_lines.h"

namespace zrecfix {

// Where the scan reads the time; tests hand in a clock they move themselves.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// The system's steady clock.
SteadyNow SystemSteadyNow();

// How long a file is worked on before its line shows progress, and how long a shown percentage
// stays before the next one replaces it.
inline constexpr std::chrono::milliseconds kProgressDelay{500};
inline constexpr std::chrono::milliseconds kProgressInterval{250};

// The whole percentage `done` of `total` records makes, rounded down; 100 for an empty total.
int PercentDone(std::uint64_t done, std::uint64_t total);

// Turns the file pass's progress into the last line of `lines`, which reads `base` (the name and
// the ellipsis) until the file has taken kProgressDelay; from then on `base` and the percentage,
// at most once per kProgressInterval and only when the percentage has grown. Each shown
// percentage is also handed to ReportLines::ShowProgress. Calls `lines` on the pass's thread,
// and only once it shows progress, so a short file costs the report nothing.
class ProgressLine final : public FileProgress {
 public:
  ProgressLine(ReportLines& lines, std::string base, const SteadyNow& now);

  void RecordsDone(std::uint64_t done, std::uint64_t total) override;

  // The report's ReportLines::StopWanted and UrgentStopWanted.
  bool StopWanted() override { return lines_.StopWanted(); }
  bool UrgentStopWanted() override { return lines_.UrgentStopWanted(); }

  // Whether the line has shown a percentage; if so it no longer reads `base`.
  bool shown() const { return percent_ >= 0; }

 private:
  ReportLines& lines_;
  std::size_t index_ = 0;  // taken when progress first shows
  const std::string base_;
  const SteadyNow now_;
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_shown_{};
  int percent_ = -1;  // the percentage shown; -1 until one is
};

}  // namespace zrecfix
