/*
 * Lays out a grid of diamonds with dots at their centres and paints it over a solid background. On
 * each paint, forSize() computes the shapes from the item's current size and paint() draws them in
 * two passes, outlines first and dots second. Nothing is kept between paints.
 */
#include "core/maintenance/maintenance_backdrop.h"

#include <QPainter>
#include <QPen>

#include "core/design/palette.h"

namespace qiro {

MaintenanceBackdropGeometry MaintenanceBackdropGeometry::forSize(QSizeF size) {
  MaintenanceBackdropGeometry g;
  // Shapes may reach past the edges. For 200 x 100 the cells start at x 8, 72 and 136 and y 12 and
  // 76, giving six diamonds, and the lower row's centres lie at y 108. An empty size gives none.
  for (double top = kTop; top < size.height(); top += kCell) {
    for (double left = kLeft; left < size.width(); left += kCell) {
      const QPointF c(left + kCentre, top + kCentre);
      g.diamonds.push_back(QPolygonF({QPointF(c.x(), c.y() - kHalfDiagonal), QPointF(c.x() + kHalfDiagonal, c.y()),
                                      QPointF(c.x(), c.y() + kHalfDiagonal), QPointF(c.x() - kHalfDiagonal, c.y()),
                                      QPointF(c.x(), c.y() - kHalfDiagonal)}));
      g.dots.push_back(c);
    }
  }
  return g;
}

QColor MaintenanceBackdropGeometry::background() { return QColor::fromRgba(design::palette::midnight); }

QColor MaintenanceBackdropGeometry::outlineColor() {
  QColor c = QColor::fromRgba(design::palette::white);
  c.setAlpha(kOutlineAlpha);
  return c;
}

QColor MaintenanceBackdropGeometry::dotColor() {
  QColor c = QColor::fromRgba(design::palette::accent);
  c.setAlpha(kDotAlpha);
  return c;
}

MaintenanceBackdrop::MaintenanceBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // Promises Qt that paint() covers every pixel, which its opening fillRect does.
  setOpaquePainting(true);
}

void MaintenanceBackdrop::paint(QPainter* painter) {
  const QSizeF area(width(), height());
  painter->fillRect(QRectF(QPointF(0, 0), area), MaintenanceBackdropGeometry::background());
  const auto g = MaintenanceBackdropGeometry::forSize(area);
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(MaintenanceBackdropGeometry::outlineColor(), MaintenanceBackdropGeometry::kOutlineWidth));
  painter->setBrush(Qt::NoBrush);
  // drawPolyline does not join the ends itself, so the repeated corner draws the fourth side.
  for (const QPolygonF& diamond : g.diamonds) painter->drawPolyline(diamond);
  painter->setPen(Qt::NoPen);
  painter->setBrush(MaintenanceBackdropGeometry::dotColor());
  for (const QPointF& dot : g.dots) {
    painter->drawEllipse(dot, MaintenanceBackdropGeometry::kDotRadius, MaintenanceBackdropGeometry::kDotRadius);
  }
}

}  // namespace qiro
