// The main window's layout, for both programs: sizes and positions in pixels, not scaled to the
// screen's pixel density.
#pragma once

namespace zrecfix {

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};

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

// Where the controls stand in a client area `width` by `height`: the report keeps 4-pixel margins
// and leaves 40 pixels below it; the buttons keep their size, stand 7 pixels above the bottom, and
// keep their centres at 156/400 and 244/400 of the width.
MainWindowLayout LayoutFor(int width, int height);

}  // namespace zrecfix
