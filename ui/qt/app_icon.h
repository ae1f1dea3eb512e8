// The application icon, drawn in code so the window and the installed icon files share one
// picture: a data sheet of records, one of them marked and mended.
#pragma once

#include <QIcon>
#include <QImage>

namespace zrecfix::qt {

// The picture at `size` by `size` pixels, with an alpha channel.
QImage AppIconImage(int size);

// The picture at the sizes window systems ask for.
QIcon AppIcon();

// The sizes the installed icon files come in.
inline constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace zrecfix::qt
