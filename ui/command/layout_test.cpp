/*
 * Checks LayoutFor at the design density against boxes worked out for several client sizes,
 * including one where the buttons overlap. The empty client area shows that nothing is clamped:
 * the report's width becomes 0 - 8 = -8.
 */
#include "ui/command/layout.h"

#include <gtest/gtest.h>

namespace zrecfix {
namespace {

struct LayoutCase {
  int width, height;
  Box memo, check, correct;
};

TEST(LayoutFor, PlacesTheControlsForTheClientSize) {
  const LayoutCase cases[] = {
      {400, 300, {4, 4, 392, 256}, {116, 268, 80, 25}, {204, 268, 80, 25}},
      {600, 400, {4, 4, 592, 356}, {194, 368, 80, 25}, {326, 368, 80, 25}},
      {200, 300, {4, 4, 192, 256}, {38, 268, 80, 25}, {82, 268, 80, 25}},  // they overlap
      {401, 300, {4, 4, 393, 256}, {116, 268, 80, 25}, {205, 268, 80, 25}},  // 244.61 rounds up
      {0, 0, {4, 4, -8, -44}, {-40, -32, 80, 25}, {-40, -32, 80, 25}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The density is left at its default of 96, so designed lengths come through unscaled.
    MainWindowLayout layout = LayoutFor(c.width, c.height);
    EXPECT_EQ(layout.memo, c.memo);
    EXPECT_EQ(layout.check_button, c.check);
    EXPECT_EQ(layout.correct_button, c.correct);
  }
}

}  // namespace
}  // namespace zrecfix
