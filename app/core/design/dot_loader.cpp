/*
 * Turns a phase into three pulsing dots and paints them as a Qt Quick item. The item runs no
 * timer: its phase has to be set from outside, and each new value requests a repaint. Colour, dot
 * size and spacing feed the same drawing, and the last two also set the implicit size.
 */
#include "core/design/dot_loader.h"

#include <QtMath>

#include <cmath>

#include "core/design/palette.h"

namespace qiro::design {

// Dot 0 gives 0.5 at phase 0 and 1 at phase 0.25. Phases 0 and 1 give equal values, so the restart
// shows no jump.
double dotPulse(double phase, int index) { return (std::sin(2 * M_PI * phase + 0.9 * index) + 1) / 2; }

Drawing dotLoaderDrawing(double phase, const QColor& color, qreal dotSize, qreal spacing) {
  Drawing d;
  const qreal cy = dotSize * kDotLoaderMaxScale / 2;
  for (int i = 0; i < 3; ++i) {
    const double s = dotPulse(phase, i);
    const qreal radius = dotSize / 2 * (0.8 + 0.35 * s);
    // With dotSize 6 and spacing 4 the centres lie at 5, 15 and 25 in a width of 30, and the
    // radius runs from 2.4 to 3.45.
    const qreal cx = i * (dotSize + spacing) + spacing / 2 + dotSize / 2;
    QPainterPath dot;
    dot.addEllipse(QPointF(cx, cy), radius, radius);
    d.push_back({dot, QiroPalette::withAlpha(color, color.alphaF() * (0.3 + 0.7 * s)), true});
  }
  return d;
}

DotLoader::DotLoader(QQuickItem* parent) : QQuickPaintedItem(parent), color_(QColor::fromRgba(palette::accent)) {
  setAntialiasing(true);
  resize();
}

void DotLoader::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit changed();
  update();
}

void DotLoader::setDotSize(qreal size) {
  if (qFuzzyCompare(size, dotSize_)) return;
  dotSize_ = size;
  resize();
  emit changed();
  update();
}

void DotLoader::setSpacing(qreal spacing) {
  if (qFuzzyCompare(spacing, spacing_)) return;
  spacing_ = spacing;
  resize();
  emit changed();
  update();
}

void DotLoader::setPhase(qreal phase) {
  if (phase == phase_) return;
  phase_ = phase;
  emit phaseChanged();
  update();
}

void DotLoader::resize() { setImplicitSize(3 * (dotSize_ + spacing_), dotSize_ * kDotLoaderMaxScale); }

void DotLoader::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) update();
}

void DotLoader::paint(QPainter* painter) { paintDrawing(*painter, dotLoaderDrawing(phase_, color_, dotSize_, spacing_)); }

}  // namespace qiro::design
