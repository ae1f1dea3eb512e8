// The Windows icon file format, written from images: what the Windows program's resources take.
#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace zrecfix::qt {

// An .ico file holding `images`, each square and at most 256 pixels, in 32-bit colour with alpha:
// the 256-pixel one as PNG, as Windows Vista and later read it, the others as the bitmaps every
// Windows reads. Empty when an image cannot be held.
QByteArray IcoFile(const std::vector<QImage>& images);

}  // namespace zrecfix::qt
