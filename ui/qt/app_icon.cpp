#include "ui/qt/app_icon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

namespace zrecfix::qt {

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 32-unit grid, the size of the Windows program's icon.
  painter.scale(size / 32.0, size / 32.0);

  // The sheet.
  painter.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), 1.5));
  painter.setBrush(QColor(0xf4, 0xf6, 0xf8));
  painter.drawRoundedRect(QRectF(4.5, 2.5, 23, 27), 2.5, 2.5);

  // Its records: grey bars, the fourth one damaged (orange).
  painter.setPen(Qt::NoPen);
  for (int row = 0; row < 5; ++row) {
    painter.setBrush(row == 3 ? QColor(0xe6, 0x7e, 0x22) : QColor(0x8a, 0x99, 0xa8));
    painter.drawRoundedRect(QRectF(8, 6.5 + row * 4.5, 16, 2.5), 1, 1);
  }

  // The mend: a green tick over the lower right corner.
  painter.setBrush(QColor(0x2e, 0x9e, 0x4f));
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(QRectF(17, 17, 13.5, 13.5));
  QPainterPath tick;
  tick.moveTo(20.3, 24.0);
  tick.lineTo(22.8, 26.6);
  tick.lineTo(27.3, 21.2);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(tick);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace zrecfix::qt
