// The application icon, drawn in code so the window and the installed icon files share one
// picture: a data sheet of records, one of them marked and mended.
#pragma once

#include <QIcon>
#include <QImage>

namespace zrecfix::qt {

// The picture at `size` by `size` pixels, with an alpha channel, drawn for that size: its edges
// on whole pixels and, below 32, with fewer details.
QImage AppIconImage(int size);

// The picture at the sizes window systems ask for.
QIcon AppIcon();

// The sizes the installed icon files come in.
inline constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};

// The sizes of the Windows program's icon: what Windows asks for at 100 % to 200 % in the title
// bar, the taskbar and Explorer's views.
inline constexpr int kWindowsIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

}  // namespace zrecfix::qt
