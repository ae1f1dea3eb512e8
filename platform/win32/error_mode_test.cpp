// The error mode the entry sets first. Wine never shows the system's critical-error box, so the
// box itself cannot be watched here; the mode that keeps it away can.
#include "platform/win32/error_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace zrecfix::platform {
namespace {

TEST(ErrorMode, AddsTheTwoBoxBitsAndKeepsThoseAlreadySet) {
  constexpr UINT kBoxBits = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
  const UINT original = ::GetErrorMode();
  const std::vector<UINT> before_cases = {0, SEM_NOGPFAULTERRORBOX, SEM_FAILCRITICALERRORS,
                                          SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX};
  for (UINT before : before_cases) {
    SCOPED_TRACE(before);
    ::SetErrorMode(before);
    EXPECT_EQ(KeepSystemErrorBoxesAway(), before);
    EXPECT_EQ(::GetErrorMode(), before | kBoxBits);
  }
  ::SetErrorMode(original);
}

}  // namespace
}  // namespace zrecfix::platform
