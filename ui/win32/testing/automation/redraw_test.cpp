// What the screen shows after the window has been enlarged: every control drawn where it now
// stands, without the pointer having to pass over it first. The oracle is the window's own full
// repaint: what the screen shows after the resize must be what it shows once every part of the
// window has been painted again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

// The pixels of `window` as the screen shows them now.
std::vector<std::uint32_t> OnScreen(HWND window) {
  RECT box{};
  ::GetWindowRect(window, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
  ::GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// The screen's picture of `window` once it has stopped changing: Wine hands what a window painted
// to the display a moment after the painting.
std::vector<std::uint32_t> Steady(HWND window) {
  std::vector<std::uint32_t> last = OnScreen(window);
  for (int same = 0, looks = 0; same < 3 && looks < 1000; ++looks) {
    ::Sleep(50);
    std::vector<std::uint32_t> now = OnScreen(window);
    same = now == last ? same + 1 : 0;
    last = std::move(now);
  }
  return last;
}

// Waits until neither `window` nor any of its controls has a part left to paint.
bool Painted(HWND window, const std::vector<HWND>& controls) {
  return WaitUntil([&] {
    if (::GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND control : controls) {
      if (::GetUpdateRect(control, nullptr, FALSE)) return false;
    }
    return true;
  });
}

TEST(Redraw, AfterTheWindowIsEnlargedTheButtonsAreDrawnWhereTheyNowStand) {
  ProgramFolder folder;
  DrivenProgram program(folder.program());
  const std::vector<HWND> controls = {program.memo(), program.check_button(),
                                      program.correct_button()};
  ASSERT_TRUE(Painted(program.window(), controls));
  for (const auto& [width, height] : {std::pair{600, 400}, std::pair{800, 500}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    program.SetClientSize(width, height);
    ASSERT_TRUE(Painted(program.window(), controls));
    const std::vector<std::uint32_t> after_resize = Steady(program.window());
    // The picture a full repaint gives, which the screen must already have shown.
    for (HWND control : controls) ::InvalidateRect(control, nullptr, TRUE);
    ::InvalidateRect(program.window(), nullptr, TRUE);
    ASSERT_TRUE(Painted(program.window(), controls));
    const std::vector<std::uint32_t> repainted = Steady(program.window());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < repainted.size(); ++i) differing += repainted[i] != after_resize[i];
    EXPECT_EQ(differing, 0u) << "pixels that only a full repaint drew";
  }
}

}  // namespace
}  // namespace zrecfix::automation
