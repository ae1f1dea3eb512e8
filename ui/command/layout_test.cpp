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
      {200, 300, {4, 4, 192, 256}, {38, 268, 80, 25}, {82, 268, 80, 25}},    // they overlap
      {401, 300, {4, 4, 393, 256}, {116, 268, 80, 25}, {205, 268, 80, 25}},  // 244.61 rounds up
      {0, 0, {4, 4, -8, -44}, {-40, -32, 80, 25}, {-40, -32, 80, 25}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    MainWindowLayout layout = LayoutFor(c.width, c.height);
    EXPECT_EQ(layout.memo, c.memo);
    EXPECT_EQ(layout.check_button, c.check);
    EXPECT_EQ(layout.correct_button, c.correct);
  }
}

struct ScaledLayoutCase {
  int dpi, width, height;
  Box memo, check, correct;
};

TEST(LayoutFor, ScalesEveryLengthByTheDpiAndKeepsTheFractionsOfTheWidth) {
  const ScaledLayoutCase cases[] = {
      {96, 400, 300, {4, 4, 392, 256}, {116, 268, 80, 25}, {204, 268, 80, 25}},
      // 150 %: the designed window, half as large again; the 25-pixel height is 37.5 and rounds up.
      {144, 600, 450, {6, 6, 588, 384}, {174, 402, 120, 38}, {306, 402, 120, 38}},
      {144, 400, 300, {6, 6, 388, 234}, {96, 252, 120, 38}, {184, 252, 120, 38}},  // overlap
      // 125 %: 31.25 rounds down.
      {120, 500, 375, {5, 5, 490, 320}, {145, 335, 100, 31}, {255, 335, 100, 31}},
      // 175 %: 43.75 rounds up.
      {168, 700, 525, {7, 7, 686, 448}, {203, 469, 140, 44}, {357, 469, 140, 44}},
  };
  for (const ScaledLayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    MainWindowLayout layout = LayoutFor(c.width, c.height, c.dpi);
    EXPECT_EQ(layout.memo, c.memo);
    EXPECT_EQ(layout.check_button, c.check);
    EXPECT_EQ(layout.correct_button, c.correct);
  }
}

TEST(ScaledForDpi, RoundsHalvesAwayFromZero) {
  struct Case {
    int pixels, dpi, scaled;
  };
  const Case cases[] = {
      {11, 96, 11}, {11, 144, 17}, {11, 120, 14}, {25, 144, 38}, {80, 120, 100},
      {7, 144, 11}, {-3, 144, -5}, {0, 144, 0},   {11, 192, 22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledForDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
  }
}

}  // namespace
}  // namespace zrecfix
