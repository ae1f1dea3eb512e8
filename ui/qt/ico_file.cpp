#include "ui/qt/ico_file.h"

#include <QBuffer>
#include <QtEndian>

namespace zrecfix::qt {
namespace {

constexpr int kLargest = 256;
constexpr int kDirectorySize = 6, kEntrySize = 16, kBitmapHeaderSize = 40;

void Put16(QByteArray& out, int value) {
  const quint16 little = qToLittleEndian(static_cast<quint16>(value));
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void Put32(QByteArray& out, qint64 value) {
  const quint32 little = qToLittleEndian(static_cast<quint32>(value));
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return bytes;
}

// A bitmap as icons keep it: the header with the height of colour and mask together, the colour
// rows bottom up in BGRA, then the one-bit mask, set where the picture is transparent, for
// programs that ignore the alpha.
QByteArray Bitmap(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int size = image.width();
  const int mask_row = (size + 31) / 32 * 4;
  QByteArray out;
  Put32(out, kBitmapHeaderSize);
  Put32(out, size);
  Put32(out, 2 * size);
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // no compression
  Put32(out, static_cast<qint64>(size) * size * 4 + static_cast<qint64>(mask_row) * size);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) {
      const char pixel[4] = {static_cast<char>(qBlue(row[x])), static_cast<char>(qGreen(row[x])),
                             static_cast<char>(qRed(row[x])), static_cast<char>(qAlpha(row[x]))};
      out.append(pixel, 4);
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QByteArray bits(mask_row, '\0');
    for (int x = 0; x < size; ++x) {
      if (qAlpha(row[x]) == 0) bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(bits);
  }
  return out;
}

}  // namespace

QByteArray IcoFile(const std::vector<QImage>& images) {
  std::vector<QByteArray> bodies;
  for (const QImage& image : images) {
    if (image.width() != image.height() || image.width() < 1 || image.width() > kLargest) {
      return {};
    }
    bodies.push_back(image.width() == kLargest ? Png(image) : Bitmap(image));
    if (bodies.back().isEmpty()) return {};
  }
  QByteArray out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<int>(images.size()));
  qint64 offset = kDirectorySize + kEntrySize * static_cast<qint64>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = images[i].width();
    // 256 does not fit the byte; 0 stands for it.
    out.append(static_cast<char>(size == kLargest ? 0 : size));
    out.append(static_cast<char>(size == kLargest ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, bodies[i].size());
    Put32(out, offset);
    offset += bodies[i].size();
  }
  for (const QByteArray& body : bodies) out.append(body);
  return out;
}

}  // namespace zrecfix::qt
