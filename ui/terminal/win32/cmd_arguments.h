// The command line as cmd and batch files write it. The C runtime reads a backslash before a
// quote as a quote kept in the argument, so a quoted folder that ends in a backslash
// ("C:\Work\Data\", "E:\", "%~dp0") swallows the quote and every argument after it. A quote can
// never be part of a Windows name: where one is left in an argument, the line is read again with
// backslashes taken as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrecfix::win32 {

// The arguments after the program's name that `command_line` (as GetCommandLineW gives it) was
// meant to hold, given the C runtime's reading of it, `runtime_arguments` (argv without
// argv[0]): these themselves when none holds a quote; else the line split again at blanks
// outside quotes, each quote only opening or closing a quoted stretch and every backslash kept.
std::vector<std::wstring> ArgumentsAsMeant(std::wstring_view command_line,
                                           const std::vector<std::wstring>& runtime_arguments);

}  // namespace zrecfix::win32
