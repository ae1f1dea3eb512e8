#include "ui/terminal/win32/cmd_arguments.h"

#include <algorithm>

namespace zrecfix::win32 {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Where the program's name ends, as the C runtime reads it: at the closing quote of a quoted
// name, else at the first blank; no backslash escapes anything there.
std::size_t AfterProgramName(std::wstring_view line) {
  if (!line.empty() && line[0] == L'"') {
    const std::size_t close = line.find(L'"', 1);
    return close == std::wstring_view::npos ? line.size() : close + 1;
  }
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  return i;
}

}  // namespace

std::vector<std::wstring> ArgumentsAsMeant(std::wstring_view command_line,
                                           const std::vector<std::wstring>& runtime_arguments) {
  const bool quote_left = std::any_of(
      runtime_arguments.begin(), runtime_arguments.end(),
      [](const std::wstring& argument) { return argument.find(L'"') != std::wstring::npos; });
  if (!quote_left) return runtime_arguments;
  std::vector<std::wstring> arguments;
  std::wstring argument;
  bool in_argument = false, quoted = false;
  for (std::size_t i = AfterProgramName(command_line); i < command_line.size(); ++i) {
    const wchar_t c = command_line[i];
    if (c == L'"') {
      quoted = !quoted;
      in_argument = true;  // "" is an empty argument
    } else if (IsBlank(c) && !quoted) {
      if (in_argument) arguments.push_back(argument);
      argument.clear();
      in_argument = false;
    } else {
      argument += c;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(argument);
  return arguments;
}

}  // namespace zrecfix::win32
