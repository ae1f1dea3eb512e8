#include "ui/command/layout.h"

namespace zrecfix {
namespace {

constexpr int kMargin = 4;
constexpr int kButtonBand = 40;  // below the report
constexpr int kButtonWidth = 80, kButtonHeight = 25;
constexpr int kButtonTopFromBottom = 32;
constexpr int kCheckCentre = 156, kCorrectCentre = 244;  // in 400ths of the width

// centre_400ths / 400 of `width`, rounded to the nearest pixel (halves away from zero).
int CentreAt(int width, int centre_400ths) {
  long long scaled = static_cast<long long>(width) * centre_400ths;
  return static_cast<int>(scaled >= 0 ? (scaled + 200) / 400 : (scaled - 200) / 400);
}

Box ButtonAt(int width, int height, int centre_400ths) {
  return {CentreAt(width, centre_400ths) - kButtonWidth / 2, height - kButtonTopFromBottom,
          kButtonWidth, kButtonHeight};
}

}  // namespace

MainWindowLayout LayoutFor(int width, int height) {
  return {{kMargin, kMargin, width - 2 * kMargin, height - kMargin - kButtonBand},
          ButtonAt(width, height, kCheckCentre),
          ButtonAt(width, height, kCorrectCentre)};
}

}  // namespace zrecfix
