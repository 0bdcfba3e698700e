/*
 * Paints rounded placeholder boxes with a highlight band that sweeps across a shared field.
 * ShimmerField holds the phase and colours; each ShimmerBox finds its nearest field ancestor,
 * repaints on that field's signals and draws its own part of the field's gradient. The search runs
 * on completion and again when the box gets a new parent.
 */
#include "core/design/shimmer.h"

#include <QPainter>
#include <QPainterPath>

namespace qiro::design {

QLinearGradient shimmerGradient(QSizeF size, qreal phase, const QColor& base, const QColor& highlight) {
  // Phase 0 to 1 moves the start from one width left to one width right: for a width of 200, −200
  // at 0, 0 at 0.5 and 200 at 1.
  const qreal dx = (2 * phase - 1) * size.width();
  QLinearGradient g(QPointF(dx, 0), QPointF(dx + size.width(), size.height() / 2));
  g.setColorAt(0.0, base);
  g.setColorAt(0.35, base);
  g.setColorAt(0.5, highlight);
  g.setColorAt(0.65, base);
  g.setColorAt(1.0, base);
  // Beyond both ends the padding repeats the end stops, so everything outside the band is plain
  // base colour.
  g.setSpread(QGradient::PadSpread);
  return g;
}

void ShimmerField::setPhase(qreal phase) {
  if (phase == phase_) return;
  phase_ = phase;
  emit phaseChanged();
}

void ShimmerField::setBaseColor(const QColor& color) {
  if (color == base_) return;
  base_ = color;
  emit colorsChanged();
}

void ShimmerField::setHighlightColor(const QColor& color) {
  if (color == highlight_) return;
  highlight_ = color;
  emit colorsChanged();
}

QLinearGradient ShimmerField::gradient() const {
  // Sized by the field, not by a box, so all its boxes share one sweep.
  return shimmerGradient(QSizeF(width(), height()), phase_, base_, highlight_);
}

ShimmerBox::ShimmerBox(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ShimmerBox::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, radius_)) return;
  radius_ = radius;
  emit radiusChanged();
  update();
}

void ShimmerBox::componentComplete() {
  QQuickPaintedItem::componentComplete();
  findField();
}

void ShimmerBox::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  // Parent changes during construction are skipped; componentComplete() makes the first search.
  if (change == ItemParentHasChanged && isComponentComplete()) findField();
}

void ShimmerBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  update();
}

void ShimmerBox::findField() {
  if (!parentItem()) {
    // Taken out of the tree, most often by an ancestor being destroyed: the
    // field may be half gone, so it is dropped without being looked at.
    disconnect(phaseConnection_);
    disconnect(colorConnection_);
    field_.clear();
    return;
  }
  ShimmerField* found = nullptr;
  for (QQuickItem* p = parentItem(); p && !found; p = p->parentItem()) found = qobject_cast<ShimmerField*>(p);
  // Staying under the same field keeps the existing connections, so repaints are not doubled.
  if (found == field_) return;
  // Without this, the former field would go on triggering repaints here.
  disconnect(phaseConnection_);
  disconnect(colorConnection_);
  field_ = found;
  if (found) {
    phaseConnection_ = connect(found, &ShimmerField::phaseChanged, this, [this] { update(); });
    colorConnection_ = connect(found, &ShimmerField::colorsChanged, this, [this] { update(); });
  }
  update();
}

void ShimmerBox::paint(QPainter* painter) {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (!field_) {
    // A box outside any field is filled plain white.
    painter->fillPath(shape, Qt::white);
    return;
  }
  // The field's gradient, seen from where this surface sits in the field.
  const QPointF offset = mapToItem(field_, QPointF(0, 0));
  QBrush brush(field_->gradient());
  // Shifts the gradient into the box's coordinates. For a box at (40, 10) in the field the shift
  // is (−40, −10), so its corner shows the field's colour at (40, 10) and the band runs unbroken
  // across neighbouring boxes.
  brush.setTransform(QTransform::fromTranslate(-offset.x(), -offset.y()));
  painter->fillPath(shape, brush);
}

}  // namespace qiro::design
