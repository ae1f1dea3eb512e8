// The main window's layout, for both programs: sizes and positions in pixels as designed at 96 dots
// per inch. The Windows program draws at the screen's own density and scales them by dpi / 96; Qt
// scales the whole window itself, so the Linux program keeps the designed figures.
#pragma once

namespace zrecfix {

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};

// The pixel density the figures below are designed for.
inline constexpr int kDesignDpi = 96;

inline constexpr int kClientWidth = 400;
inline constexpr int kClientHeight = 300;

// The font of the window and its controls.
inline constexpr const char* kFontFamily = "Tahoma";
inline constexpr int kFontPixelHeight = 11;

// Tags of the buttons: CheckOnlyForTag turns them into the mode.
inline constexpr int kCheckButtonTag = 1;
inline constexpr int kCorrectButtonTag = 0;

struct MainWindowLayout {
  Box memo, check_button, correct_button;
};

// `pixels` as designed, at `dpi` dots per inch: pixels * dpi / 96, rounded to the nearest pixel
// (halves away from zero), as the layout rounds the buttons' centres. At 96 it is `pixels`.
int ScaledForDpi(int pixels, int dpi);

// Where the controls stand in a client area `width` by `height` at `dpi` dots per inch: the report
// keeps 4-pixel margins and leaves 40 pixels below it; the buttons keep their size of 80 by 25,
// stand 7 pixels above the bottom, and keep their centres at 156/400 and 244/400 of the width.
// Every length of that rule is scaled by ScaledForDpi; the fractions of the width are not.
MainWindowLayout LayoutFor(int width, int height, int dpi = kDesignDpi);

}  // namespace zrecfix
