#include "ui/win32/memo_lines.h"

#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace zrecfix::win32 {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

}  // namespace

void MemoLines::Clear() {
  lines_.clear();
  shown_lengths_.clear();
  shown_total_ = 0;
  ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

void MemoLines::Append(const std::string& line) {
  std::wstring shown = platform::Widen(line);
  const std::size_t length = shown.size();
  if (!lines_.empty()) shown.insert(0, kLineBreak);
  lines_.push_back(line);
  shown_lengths_.push_back(length);
  ReplaceRange(shown_total_, 0, shown);
  shown_total_ += shown.size();
}

void MemoLines::Replace(std::size_t index, const std::string& line) {
  if (index >= lines_.size()) throw std::out_of_range("report line index");
  const std::wstring shown = platform::Widen(line);
  ReplaceRange(StartOf(index), shown_lengths_[index], shown);
  shown_total_ = shown_total_ - shown_lengths_[index] + shown.size();
  shown_lengths_[index] = shown.size();
  lines_[index] = line;
}

std::size_t MemoLines::StartOf(std::size_t index) const {
  // The last line, the one the scan completes, is found from the end without a walk.
  if (index + 1 == lines_.size()) return shown_total_ - shown_lengths_[index];
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start += shown_lengths_[i] + kLineBreak.size();
  return start;
}

void MemoLines::ReplaceRange(std::size_t start, std::size_t length,
                             const std::wstring& text) const {
  const auto from = static_cast<WPARAM>(start);
  const auto to = static_cast<LPARAM>(start + length);
  ::SendMessageW(edit_, EM_SETSEL, from, to);
  ::SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace zrecfix::win32
