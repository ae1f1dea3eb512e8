// The report's lines as the logic sees them. The scan and the command write the report only
// through this interface; each program gives its own, which carries every call out on its main
// thread and returns when it is done. Lines are the lines as appended, one per Append, whatever
// the control does to show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zrecfix {

class UnmatchedObserver;

class ReportLines {
 public:
  virtual ~ReportLines() = default;

  // Removes every line.
  virtual void Clear() = 0;
  // Adds `line` (UTF-8) after the last line.
  virtual void Append(const std::string& line) = 0;
  // The number of lines.
  virtual std::size_t Count() = 0;
  // Line `index` (from 0); `index` is below Count().
  virtual std::string Line(std::size_t index) = 0;
  // Puts `line` in place of line `index` (from 0); `index` is below Count().
  virtual void Replace(std::size_t index, const std::string& line) = 0;

  // How far the data file being worked on has come, as a whole percentage, while its line shows
  // one; -1 once no progress shows any more. For programs that show progress somewhere besides
  // the line (a taskbar button); the default does nothing. Wrappers that carry calls over to the
  // main thread carry this one too.
  virtual void ShowProgress([[maybe_unused]] int percent) {}

  // Whether the user has asked the command to stop: the scan then ends the file in hand at its
  // next block boundary and begins no other. Asked on the scan's thread, once per block; for
  // programs that can be stopped (the terminal), so the default never stops and costs nothing.
  virtual bool StopWanted() { return false; }

  // Whether the stop cannot wait for the block boundary: the scan then also ends the file in hand
  // before its next write of repairs. Asked on the scan's thread before each such write; the
  // default never stops. Who answers true here answers true to StopWanted too.
  virtual bool UrgentStopWanted() { return false; }

  // The pass over the data file at `path` has ended with `result` (a FileResult), and the file's
  // line holds its outcome. For programs that say more of a file than its line (the terminal);
  // the default does nothing.
  virtual void FileEnded([[maybe_unused]] const std::string& path,
                         [[maybe_unused]] std::int64_t result) {}

  // Who the pass over the data file at `path`, about to begin, tells of the records that the
  // record rule leaves alone (UnmatchedObserver); it must last until FileEnded for that file. For
  // programs that say more of a file than its line (the terminal's -v); the default, null, tells
  // nobody, and the pass then looks for none.
  virtual UnmatchedObserver* UnmatchedObserverFor([[maybe_unused]] const std::string& path) {
    return nullptr;
  }
};

// Lines kept in memory, for callers without a window.
class MemoryReportLines final : public ReportLines {
 public:
  void Clear() override { lines_.clear(); }
  void Append(const std::string& line) override { lines_.push_back(line); }
  std::size_t Count() override { return lines_.size(); }
  std::string Line(std::size_t index) override { return lines_.at(index); }
  void Replace(std::size_t index, const std::string& line) override { lines_.at(index) = line; }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace zrecfix
