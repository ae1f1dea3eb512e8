// Only a run in a console made for it alone by Explorer waits for a key at its end.
#include "ui/terminal/win32/key_wait.h"

#include <gtest/gtest.h>

namespace zrecfix::win32 {
namespace {

TEST(WaitsForAKey, OnlyInAConsoleOfItsOwnThatExplorerMade) {
  struct Case {
    DWORD console_processes;
    const wchar_t* parent;
    bool waits;
  };
  const Case cases[] = {
      {1, L"explorer.exe", true},  // a double click, a folder dropped on the program
      {1, L"Explorer.EXE", true},
      {2, L"explorer.exe", false},  // a console window that Explorer opened, then the program
      {2, L"cmd.exe", false},       // cmd, a batch file
      {1, L"svchost.exe", false},   // a scheduled task: a console of its own, not Explorer's
      {1, L"taskeng.exe", false},
      {1, L"powershell.exe", false},
      {1, L"", false},              // the parent is gone
      {0, L"explorer.exe", false},  // no console at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    EXPECT_EQ(WaitsForAKey(c.console_processes, c.parent), c.waits) << c.console_processes;
  }
}

}  // namespace
}  // namespace zrecfix::win32
