/*
 * Computes the boxes of the report and the two buttons from the client size and the density,
 * keeping no state. Designed lengths are scaled by the density, while the button centres are
 * fractions of the actual width.
 */
#include "ui/command/layout.h"

namespace zrecfix {
namespace {

constexpr int kMargin = 4;
constexpr int kButtonBand = 40;  // below the report
constexpr int kButtonWidth = 80, kButtonHeight = 25;
constexpr int kButtonTopFromBottom = 32;
constexpr int kCheckCentre = 156, kCorrectCentre = 244;  // in 400ths of the width

// value * numerator / denominator, rounded to the nearest integer (halves away from zero).
int RoundedRatio(int value, int numerator, int denominator) {
  // The product is widened first because it may not fit an int. For 401 * 244 / 400 it is 97844;
  // adding 200 and dividing gives 245.
  const long long scaled = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / denominator
                                      : (scaled - half) / denominator);
}

Box ButtonAt(int width, int height, int centre_400ths, int dpi) {
  const int button_width = ScaledForDpi(kButtonWidth, dpi);
  // At width 400 the check button's centre is 156, so its left edge is 156 - 40 = 116.
  return {RoundedRatio(width, centre_400ths, 400) - button_width / 2,
          height - ScaledForDpi(kButtonTopFromBottom, dpi), button_width,
          ScaledForDpi(kButtonHeight, dpi)};
}

}  // namespace

int ScaledForDpi(int pixels, int dpi) { return RoundedRatio(pixels, dpi, kDesignDpi); }

MainWindowLayout LayoutFor(int width, int height, int dpi) {
  const int margin = ScaledForDpi(kMargin, dpi);
  return {{margin, margin, width - 2 * margin, height - margin - ScaledForDpi(kButtonBand, dpi)},
          ButtonAt(width, height, kCheckCentre, dpi),
          ButtonAt(width, height, kCorrectCentre, dpi)};
}

}  // namespace zrecfix
