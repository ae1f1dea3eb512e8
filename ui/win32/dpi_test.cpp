#include "ui/win32/dpi.h"

#include <gtest/gtest.h>
#include <shellscalingapi.h>

#include <vector>

namespace zrecfix::win32 {
namespace {

// What the stand-in sources were asked.
HMONITOR asked_monitor = nullptr;
int asked_type = -1;

UINT WINAPI WindowAt144(HWND) { return 144; }
UINT WINAPI WindowUnknown(HWND) { return 0; }
HRESULT WINAPI MonitorAt120(HMONITOR monitor, int type, UINT* x, UINT* y) {
  asked_monitor = monitor;
  asked_type = type;
  *x = *y = 120;
  return S_OK;
}
HRESULT WINAPI MonitorFails(HMONITOR, int, UINT*, UINT*) { return E_INVALIDARG; }
int SystemAt72() { return 72; }

class DpiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // A fatal failure here skips the test's body, so no test goes on with a null window.
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(window_); }
  HWND window_ = nullptr;
};

struct Case {
  const char* name;
  DpiSources sources;
  int dpi;
};

TEST_F(DpiTest, TheWindowsOwnDensityElseItsMonitorsElseTheSystems) {
  const std::vector<Case> cases = {
      {"Windows 10 1607 on", {&WindowAt144, &MonitorAt120, &SystemAt72}, 144},
      {"Windows 8.1 and 10 before 1607", {nullptr, &MonitorAt120, &SystemAt72}, 120},
      {"a window the system cannot tell of", {&WindowUnknown, &MonitorAt120, &SystemAt72}, 120},
      {"a monitor the system cannot tell of", {nullptr, &MonitorFails, &SystemAt72}, 72},
      {"Windows 7", {nullptr, nullptr, &SystemAt72}, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked_monitor = nullptr;
    // The type expected below is 0, so -1 cannot pass for a call that was never made.
    asked_type = -1;
    EXPECT_EQ(WindowDpiFrom(c.sources, window_), c.dpi);
    // When for_window answers 144 the monitor is never asked, so the globals are checked only
    // where the 120 came from MonitorAt120.
    if (c.sources.for_monitor == &MonitorAt120 && c.dpi == 120) {
      EXPECT_EQ(asked_monitor, ::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
      EXPECT_EQ(asked_type, static_cast<int>(MDT_EFFECTIVE_DPI));
    }
  }
}

// This system's own functions, as Wine brings them: each source found gives what the best one
// says, for this process, which the system scales itself, 96.
TEST_F(DpiTest, ThisSystemsSourcesAgree) {
  const DpiSources& system = SystemDpiSources();
  ASSERT_NE(system.for_window, nullptr);
  ASSERT_NE(system.for_monitor, nullptr) << "shcore's GetDpiForMonitor was not found";
  const int best = WindowDpiFrom(system, window_);
  EXPECT_EQ(best, USER_DEFAULT_SCREEN_DPI);
  // Leaving out the better source forces the next one to answer for the same window.
  EXPECT_EQ(WindowDpiFrom({nullptr, system.for_monitor, system.for_system}, window_), best);
  EXPECT_EQ(WindowDpiFrom({nullptr, nullptr, system.for_system}, window_), best);
  EXPECT_EQ(WindowDpi(window_), best);
}

}  // namespace
}  // namespace zrecfix::win32
