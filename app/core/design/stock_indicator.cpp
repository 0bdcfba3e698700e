/*
 * Builds a stock badge as a list of vector shapes and paints it at the item's present size.
 * stockIndicatorDrawing puts the soft body first and the full-colour mark after it, placing both
 * from half the width and the vertical centre. paint builds the list anew on each call, so setters
 * and geometry changes only have to request a repaint.
 */
#include "core/design/stock_indicator.h"

#include <QPainter>

#include "core/design/palette.h"

namespace qiro::design {

QColor stockColor(StockStatus status) {
  switch (status) {
    case StockStatus::healthy:
      return QColor::fromRgba(palette::success);
    case StockStatus::low:
      return QColor::fromRgba(palette::warning);
    case StockStatus::out:
      return QColor::fromRgba(palette::error);
  }
  // Reached only by a value outside the three named states, which a cast from an integer can
  // produce.
  return QColor::fromRgba(palette::success);
}

Drawing stockIndicatorDrawing(StockStatus status, QSizeF size) {
  const qreal w = size.width();
  // Shapes scale with the width alone; the height only sets their centre line. In an 18 x 18 box a
  // and c are both 9.
  const qreal a = w / 2;
  const qreal c = size.height() / 2;
  const QColor full = stockColor(status);
  const QColor soft = QiroPalette::withAlpha(full, 0.2);
  Drawing d;
  switch (status) {
    case StockStatus::healthy: {
      QPainterPath disc;
      disc.addEllipse(QPointF(a, c), a, a);
      d.push_back({disc, soft, true});
      QPainterPath tick;
      // With a = c = 9 the tick runs (6.3, 9), (8.1, 11.7), (12.6, 6.3).
      tick.moveTo(0.7 * a, c);
      tick.lineTo(0.9 * a, c + 0.3 * a);
      tick.lineTo(1.4 * a, c - 0.3 * a);
      d.push_back({tick, full, false, 2, Qt::RoundCap});
      break;
    }
    case StockStatus::low: {
      QPainterPath triangle;
      triangle.moveTo(a, c - a);
      triangle.lineTo(0, c + 0.8 * a);
      triangle.lineTo(2 * a, c + 0.8 * a);
      triangle.closeSubpath();
      d.push_back({triangle, soft, true});
      QPainterPath bar;
      bar.moveTo(a, c - 0.3 * a);
      bar.lineTo(a, c + 0.2 * a);
      // This stroke scales with the box, 2.16 wide at 18 and 1.44 at 12, while the tick and cross
      // stay at 2.
      d.push_back({bar, full, false, 0.12 * w, Qt::RoundCap});
      QPainterPath dot;
      dot.addEllipse(QPointF(a, c + 0.5 * a), 1, 1);
      d.push_back({dot, full, true});
      break;
    }
    case StockStatus::out: {
      const qreal r = 0.9 * a;
      // Half the length of a straight side. At width 18, r is 8.1 and e is 3.24, so straight sides
      // measure 6.48 and slanted ones about 6.87, close to a regular octagon.
      const qreal e = 0.4 * r;
      QPainterPath octagon;
      octagon.moveTo(a - e, c - r);
      octagon.lineTo(a + e, c - r);
      octagon.lineTo(a + r, c - e);
      octagon.lineTo(a + r, c + e);
      octagon.lineTo(a + e, c + r);
      octagon.lineTo(a - e, c + r);
      octagon.lineTo(a - r, c + e);
      octagon.lineTo(a - r, c - e);
      octagon.closeSubpath();
      d.push_back({octagon, soft, true});
      QPainterPath cross;
      cross.moveTo(0.6 * a, c - 0.4 * a);
      cross.lineTo(1.4 * a, c + 0.4 * a);
      // A second moveTo starts a separate stroke, so no line joins the two arms.
      cross.moveTo(1.4 * a, c - 0.4 * a);
      cross.lineTo(0.6 * a, c + 0.4 * a);
      d.push_back({cross, full, false, 2, Qt::RoundCap});
      break;
    }
  }
  return d;
}

StockIndicator::StockIndicator(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setImplicitSize(size_, size_);
}

void StockIndicator::setStatus(Status status) {
  if (status == status_) return;
  status_ = status;
  emit statusChanged();
  update();
}

void StockIndicator::setSize(qreal size) {
  if (qFuzzyCompare(size, size_)) return;
  size_ = size;
  // The implicit size takes effect only where no explicit width or height is set.
  setImplicitSize(size, size);
  emit sizeChanged();
  update();
}

void StockIndicator::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // The drawing depends on size and not on position, so a mere move needs no repaint.
  if (newGeometry.size() != oldGeometry.size()) update();
}

void StockIndicator::paint(QPainter* painter) {
  // The cast relies on Status and StockStatus listing their states in the same order; change both
  // together.
  paintDrawing(*painter, stockIndicatorDrawing(static_cast<StockStatus>(status_), QSizeF(width(), height())));
}

}  // namespace qiro::design
