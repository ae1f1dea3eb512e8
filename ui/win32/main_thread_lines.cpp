/*
 * Each method passes one lambda to Call, which returns or throws only once that lambda can no
 * longer run, so capturing parameters and locals by reference is sound.
 */
#include "ui/win32/main_thread_lines.h"

namespace zrecfix::win32 {

void MainThreadReportLines::Clear() {
  calls_.Call([&] { lines_.Clear(); });
}

void MainThreadReportLines::Append(const std::string& line) {
  calls_.Call([&] { lines_.Append(line); });
}

std::size_t MainThreadReportLines::Count() {
  std::size_t count = 0;
  // Call's done mark orders this write before the worker's read, so a plain local suffices.
  calls_.Call([&] { count = lines_.Count(); });
  return count;
}

std::string MainThreadReportLines::Line(std::size_t index) {
  std::string line;
  // If the list throws, Call rethrows here and no line is returned.
  calls_.Call([&] { line = lines_.Line(index); });
  return line;
}

void MainThreadReportLines::Replace(std::size_t index, const std::string& line) {
  calls_.Call([&] { lines_.Replace(index, line); });
}

void MainThreadReportLines::ShowProgress(int percent) {
  calls_.Call([&] { lines_.ShowProgress(percent); });
}

}  // namespace zrecfix::win32
