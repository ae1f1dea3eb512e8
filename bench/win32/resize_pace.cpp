// How long the Windows window takes to answer a resize with a long report, run by hand under Wine
// (see docs/PERFORMANCE.md and bench/resize-pace-under-wine.sh), never by the tests.
//   zrecfix_resize_pace.exe [--lines N] [--runs R]
// Fills the window's report with N lines (99,999 by default, as many as a Data folder can hold
// files), then, R times each, times what the window's thread spends on: a drag of the window's
// edge (the system's sizing loop: WM_ENTERSIZEMOVE, nine sizes out and one back to the start,
// WM_EXITSIZEMOVE), two size changes
// without a drag (a maximise and back), and two changes of the screen's density. Prints the
// medians.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/win32/count_options.h"
#include "ui/win32/main_form.h"

namespace zrecfix::bench {
namespace {

struct Options {
  int lines = 99'999;
  int runs = 3;
};

double SecondsOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Sends the window what the system sends it while the user drags its right edge: the sizing
// loop's start, `steps` sizes growing by 7 pixels each, and its end.
void Drag(HWND window, int steps) {
  RECT box{};
  ::GetWindowRect(window, &box);
  ::SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
  for (int i = 1; i <= steps; ++i) {
    // Out and, at the last step, back to where it began.
    const int grown = i < steps ? 7 * i : 0;
    ::SetWindowPos(window, nullptr, 0, 0, box.right - box.left + grown, box.bottom - box.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
}

void Resize(HWND window, int width, int height) {
  ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChangeDensity(HWND window, int dpi) {
  RECT box{};
  ::GetWindowRect(window, &box);
  RECT suggested{box.left, box.top, box.left + (box.right - box.left) * dpi / 96,
                 box.top + (box.bottom - box.top) * dpi / 96};
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

int Run(const Options& options) {
  win32::TMainForm form([](ReportLines&, bool) {});
  if (!form.Create()) return 1;
  form.Show(SW_SHOWNORMAL);
  for (int i = 1; i <= options.lines; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%05d-010124-120000.zrec\xE2\x80\xA6ok", i % 100'000);
    form.lines().Append(line);
  }
  // The report catches up at its timer.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       std::chrono::steady_clock::now() < until;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(10);
  }
  if (::GetWindowTextLengthW(form.Memo.handle()) == 0) return 1;
  RECT box{};
  ::GetWindowRect(form.handle(), &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  std::vector<double> drag, resize, density;
  for (int run = 0; run < options.runs; ++run) {
    drag.push_back(SecondsOf([&] { Drag(form.handle(), 10); }));
    resize.push_back(SecondsOf([&] {
      Resize(form.handle(), width + 300, height + 200);
      Resize(form.handle(), width, height);
    }));
    density.push_back(SecondsOf([&] {
      ChangeDensity(form.handle(), 144);
      ChangeDensity(form.handle(), 96);
    }));
    std::printf("run %d: drag of 10 sizes %.3f s, two sizes %.3f s, two densities %.3f s\n",
                run + 1, drag.back(), resize.back(), density.back());
  }
  std::printf("%d report lines, medians of %d runs:\n", options.lines, options.runs);
  std::printf("  drag of the edge, 10 sizes:    %.3f s\n", Median(drag));
  std::printf("  two sizes without a drag:      %.3f s\n", Median(resize));
  std::printf("  two density changes:           %.3f s\n", Median(density));
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int wmain(int argc, wchar_t** argv) {
  zrecfix::bench::Options options;
  try {
    zrecfix::bench::ParseCounts(argc, argv,
                                {{L"--lines", &options.lines}, {L"--runs", &options.runs}},
                                "usage: zrecfix_resize_pace [--lines N] [--runs R]");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return zrecfix::bench::Run(options);
}
