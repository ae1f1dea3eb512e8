// Command lines as cmd and batch files pass them, read as their writers mean them. The C
// runtime's own reading of each line (CommandLineToArgvW follows the same rules) is the oracle
// for what the program is handed.
#include "ui/terminal/win32/cmd_arguments.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

namespace zrecfix::win32 {
namespace {

// The arguments after the program's name, as the system's own splitter reads `line`.
std::vector<std::wstring> RuntimeArguments(const std::wstring& line) {
  int count = 0;
  LPWSTR* split = ::CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(split[i]);
  ::LocalFree(split);
  return arguments;
}

TEST(ArgumentsAsMeant, AQuotedFolderEndingInABackslashKeepsItAndTheArgumentsAfterIt) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> meant;
  };
  const Case cases[] = {
      {LR"(zrecfixc --check "C:\Work\Data\" -v)", {L"--check", LR"(C:\Work\Data\)", L"-v"}},
      {LR"(zrecfixc.exe --check "E:\")", {L"--check", LR"(E:\)"}},
      // "%~dp0" in a batch file in a folder with a blank in its name.
      {LR"("C:\Batch Files\zrecfixc.exe" --correct "C:\Batch Files\" -v)",
       {L"--correct", LR"(C:\Batch Files\)", L"-v"}},
      {LR"(zrecfixc --check "C:\My Data\" "E:\Other Data\")",
       {L"--check", LR"(C:\My Data\)", LR"(E:\Other Data\)"}},
      {LR"(zrecfixc --check "C:\A\" D:\B)", {L"--check", LR"(C:\A\)", LR"(D:\B)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::wstring> runtime = RuntimeArguments(c.line);
    ASSERT_NE(runtime, c.meant) << "the case shows nothing the runtime would not";
    EXPECT_EQ(ArgumentsAsMeant(c.line, runtime), c.meant);
  }
}

TEST(ArgumentsAsMeant, LinesWithoutALeftQuoteAreTheRuntimesOwn) {
  const std::wstring lines[] = {
      LR"(zrecfixc --check "C:\My Data" -v)",        LR"(zrecfixc --check C:\Data\ -v)",
      LR"(zrecfixc --check "C:\Data\\" -v)",  // a backslash doubled before the quote, as C wants
      LR"("C:\Program Files\zrecfixc.exe" --check)", LR"(zrecfixc)",
  };
  for (const std::wstring& line : lines) {
    SCOPED_TRACE(line);
    const std::vector<std::wstring> runtime = RuntimeArguments(line);
    EXPECT_EQ(ArgumentsAsMeant(line, runtime), runtime);
  }
}

}  // namespace
}  // namespace zrecfix::win32
