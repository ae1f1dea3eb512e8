#include "ui/qt/app_icon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace zrecfix::qt {
namespace {

// The picture is laid out on a 32-unit grid. Each size places its edges on whole pixels of its
// own and gives its lines whole-pixel widths, so small sizes stay sharp instead of being a
// blurred shrink of a large one; the smallest show three records instead of five.
class Grid {
 public:
  explicit Grid(int size) : scale_(size / 32.0) {}
  // A length or place in units, on the nearest whole pixel.
  double Snap(double units) const { return std::round(units * scale_); }
  // A line width of `units`, at least one pixel.
  double Line(double units) const { return std::max(1.0, Snap(units)); }
  double Exact(double units) const { return units * scale_; }

 private:
  double scale_;
};

const QColor kInk(0x1f, 0x3a, 0x5f);
const QColor kSheet(0xf4, 0xf6, 0xf8);
const QColor kRecord(0x8a, 0x99, 0xa8);
const QColor kDamaged(0xe6, 0x7e, 0x22);
const QColor kMend(0x2e, 0x9e, 0x4f);

}  // namespace

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const Grid grid(size);

  // The sheet: its outline as a filled shape and the paper inset by the outline's width, so both
  // edges fall on pixel boundaries.
  const QRectF sheet(QPointF(grid.Snap(4), grid.Snap(2)), QPointF(grid.Snap(28), grid.Snap(30)));
  const double outline = grid.Line(1.5);
  const double corner = std::max(1.0, grid.Exact(2.5));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  painter.drawRoundedRect(sheet, corner, corner);
  painter.setBrush(kSheet);
  const QRectF paper = sheet.adjusted(outline, outline, -outline, -outline);
  painter.drawRoundedRect(paper, std::max(0.0, corner - outline), std::max(0.0, corner - outline));

  // Its records: bars one above the other, the one before the last damaged.
  const int records = size < 32 ? 3 : 5;
  const double first = grid.Snap(6), last = grid.Snap(27.5);
  const double pitch = (last - first) / records;
  const double bar_height = std::max(1.0, std::round(pitch * 0.56));
  for (int row = 0; row < records; ++row) {
    painter.setBrush(row == records - 2 ? kDamaged : kRecord);
    const double top = first + std::round(row * pitch);
    painter.drawRect(QRectF(QPointF(grid.Snap(8), top), QPointF(grid.Snap(24), top + bar_height)));
  }

  // The mend: a green disc with a white tick over the lower right corner.
  const QRectF disc(QPointF(grid.Snap(16.5), grid.Snap(16.5)), QPointF(size, size));
  const double ring = grid.Line(1.25);
  painter.setBrush(Qt::white);
  painter.drawEllipse(disc);
  painter.setBrush(kMend);
  painter.drawEllipse(disc.adjusted(ring, ring, -ring, -ring));
  QPainterPath tick;
  const auto at = [&](double x, double y) {
    return QPointF(disc.left() + x * disc.width(), disc.top() + y * disc.height());
  };
  tick.moveTo(at(0.26, 0.52));
  tick.lineTo(at(0.44, 0.71));
  tick.lineTo(at(0.76, 0.32));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, grid.Line(2.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(tick);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace zrecfix::qt
