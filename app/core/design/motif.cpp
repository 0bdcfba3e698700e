/*
 * Builds each motif as a single path from the card's size, mirrors it into its corner and strokes
 * it in faded ink. The painter's setters and size changes lead to refresh, which decides through
 * motifShown whether the item has contents; paint then rebuilds the drawing from the current
 * fields, and motifDrawing applies the same test. The painter casts its QML enums straight to
 * CardMotif and MotifCorner, so the paired lists must keep the same order.
 */
#include "core/design/motif.h"

#include <QPainter>
#include <QtMath>

#include <array>
#include <cmath>

#include "core/design/palette.h"

namespace qiro::design {

namespace {

void circle(QPainterPath& path, QPointF centre, qreal radius) { path.addEllipse(centre, radius, radius); }

// With y pointing down, angles grow clockwise: 0 degrees is to the right of the centre and 90 is
// below it.
QPointF onCircle(QPointF centre, qreal radius, qreal degrees) {
  const qreal rad = qDegreesToRadians(degrees);
  return centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
}

QPainterPath bearing(qreal w) {
  // The centre sits almost on the card's corner, so about a quarter of the figure is visible: a
  // card 300 wide has it at (6, 12) with radius 150.
  const QPointF centre(0.02 * w, 0.04 * w);
  const qreal r = w / 2;
  QPainterPath p;
  for (qreal k : {1.0, 0.86, 0.58, 0.44}) circle(p, centre, r * k);
  // The balls exactly fill the gap between two rings: 0.72 - 0.14 = 0.58 and 0.72 + 0.14 = 0.86.
  // Changing one of these factors means changing the others.
  for (int i = 0; i < 10; ++i) circle(p, onCircle(centre, 0.72 * r, 36.0 * i), 0.14 * r);
  for (qreal deg : {45.0, 135.0, 225.0, 315.0}) circle(p, onCircle(centre, 0.2288 * r, deg), 0.0484 * r);
  return p;
}

QPainterPath coin(qreal w) {
  const QPointF centre(0.02 * w, 0.04 * w);
  const qreal r = w / 2;
  QPainterPath p;
  for (qreal k : {1.0, 0.88, 0.66, 0.61}) circle(p, centre, r * k);
  for (int i = 0; i < 72; ++i) {  // the milled rim
    p.moveTo(onCircle(centre, 0.91 * r, 5.0 * i));
    p.lineTo(onCircle(centre, 0.97 * r, 5.0 * i));
  }
  // The dots run midway between the rings at 0.66 and 0.88.
  for (int i = 0; i < 24; ++i) circle(p, onCircle(centre, 0.77 * r, 15.0 * i), 0.018 * r);
  return p;
}

// Widths in modules, alternating bar and gap from a bar at index 0. They add up to 38, so x ends
// at 0.05 + 38 * 0.014 = 0.582 of the width; the last entry is a gap, which lets the line below
// run slightly past the last bar.
constexpr std::array<int, 24> kBarcodeModules{2, 1, 1, 2, 3, 1, 1, 1, 2, 2, 1, 3,
                                              1, 1, 2, 1, 1, 2, 3, 1, 2, 1, 1, 2};

QPainterPath barcode(qreal w) {
  QPainterPath p;
  qreal x = 0.05 * w;
  for (std::size_t k = 0; k < kBarcodeModules.size(); ++k) {
    const qreal width = 0.014 * w * kBarcodeModules[k];
    if (k % 2 == 0) p.addRect(QRectF(QPointF(x, -0.02 * w), QPointF(x + width, 0.42 * w)));
    x += width;
  }
  p.moveTo(0.05 * w, 0.46 * w);
  p.lineTo(x, 0.46 * w);
  return p;
}

QPainterPath growth(qreal w, qreal h) {
  constexpr std::array<qreal, 5> kHeights{0.46, 0.37, 0.29, 0.22, 0.16};
  QPainterPath p;
  std::array<QPointF, 5> points;
  for (std::size_t i = 0; i < kHeights.size(); ++i) {
    const qreal left = 0.04 * w + static_cast<qreal>(i) * 0.12 * w;
    // Bar heights are fractions of the width, so the chart keeps its shape on cards of other
    // proportions: at 300 by 200 the first bar's top is 200 - 0.46 * 300 = 62.
    const qreal top = h - kHeights[i] * w;
    p.addRect(QRectF(QPointF(left, top), QPointF(left + 0.085 * w, h + 0.02 * w)));
    points[i] = QPointF(left + 0.0425 * w, top - 0.07 * w);
  }
  // The line runs from the lowest bar to the tallest, bar 0. Mirroring later puts bar 0 on the
  // right, so the finished chart rises from left to right.
  p.moveTo(points[4]);
  for (int i = 3; i >= 0; --i) p.lineTo(points[static_cast<std::size_t>(i)]);
  // The arrowhead at bar 0's point, along the last segment (bar 1 -> bar 0).
  const QPointF d = points[0] - points[1];
  const qreal angle = std::atan2(d.y(), d.x());
  // Turning the line's direction by 150 degrees either way points back from the tip, which leaves
  // each barb 30 degrees off the line.
  for (qreal turn : {qDegreesToRadians(150.0), qDegreesToRadians(-150.0)}) {
    p.moveTo(points[0]);
    p.lineTo(points[0] + 0.045 * w * QPointF(std::cos(angle + turn), std::sin(angle + turn)));
  }
  return p;
}

// Draws a crate from its bottom front corner o: two side faces that share the edge from o to o +
// h, with u and v running back to the right and left and h going up.
void crate(QPainterPath& p, QPointF o, QPointF u, QPointF v, QPointF h, bool withTop) {
  p.moveTo(o);
  p.lineTo(o + v);
  p.lineTo(o + v + h);
  p.lineTo(o + h);
  p.closeSubpath();
  p.moveTo(o);
  p.lineTo(o + u);
  p.lineTo(o + u + h);
  p.lineTo(o + h);
  p.closeSubpath();
  if (!withTop) return;
  p.moveTo(o + h + v);
  p.lineTo(o + h + v + u);
  p.moveTo(o + h + u);
  p.lineTo(o + h + v + u);
  p.moveTo(o + 0.5 * v);  // the strap
  p.lineTo(o + h + 0.5 * v);
  p.lineTo(o + h + 0.5 * v + u);
}

QPainterPath crates(qreal w, qreal height) {
  const qreal c = 0.16 * w;
  // 0.866 and 0.5 are the cosine and sine of 30 degrees, so u, v and h all have length c and the
  // crates look isometric.
  const QPointF u(0.866 * c, -0.5 * c);
  const QPointF v(-0.866 * c, -0.5 * c);
  const QPointF h(0, -c);
  const QPointF base(0.24 * w, height + 0.02 * w);
  QPainterPath p;
  crate(p, base + u, u, v, h, true);
  // This crate has another standing on it, so its top edges and strap are left out; strokes hide
  // nothing behind them.
  crate(p, base, u, v, h, false);
  crate(p, base + h, u, v, h, true);
  return p;
}

}  // namespace

QTransform motifCornerTransform(CardMotif motif, MotifCorner corner, QSizeF card) {
  const qreal w = card.width();
  const qreal h = card.height();
  QTransform t;
  // These two already stand on the bottom edge at the left of their frame, so a horizontal mirror
  // suffices and the requested corner is ignored.
  if (motif == CardMotif::growth || motif == CardMotif::crates) {
    // The call made last acts on points first: x is negated, then shifted by w, so 12 on a card
    // 300 wide becomes 288. Swapping the calls would put the drawing off the card.
    t.translate(w, 0);
    t.scale(-1, 1);
    return t;
  }
  switch (corner) {
    case MotifCorner::topLeft:
      break;
    case MotifCorner::topRight:
      t.translate(w, 0);
      t.scale(-1, 1);
      break;
    case MotifCorner::bottomLeft:
      t.translate(0, h);
      t.scale(1, -1);
      break;
    case MotifCorner::bottomRight:
      t.translate(w, h);
      t.scale(-1, -1);
      break;
  }
  return t;
}

bool motifShown(CardMotif motif, QSizeF card, const QColor& cardColor) {
  return motif != CardMotif::none && card.width() > 0 && card.height() > 0 &&
         QiroPalette::luminance(cardColor) <= kMotifMaxLuminance;
}

Drawing motifDrawing(CardMotif motif, MotifCorner corner, QSizeF card, const QColor& ink, const QColor& cardColor) {
  const qreal w = card.width();
  const qreal h = card.height();
  if (!motifShown(motif, card, cardColor)) return {};
  QPainterPath path;
  switch (motif) {
    case CardMotif::bearing:
      path = bearing(w);
      break;
    case CardMotif::coin:
      path = coin(w);
      break;
    case CardMotif::barcode:
      path = barcode(w);
      break;
    case CardMotif::growth:
      path = growth(w, h);
      break;
    case CardMotif::crates:
      path = crates(w, h);
      break;
    case CardMotif::none:
      return {};
  }
  // The path is mapped before it is stroked, and the pen width follows the card's width: 300 gives
  // 1.05.
  return {DrawStep{motifCornerTransform(motif, corner, card).map(path), QiroPalette::withAlpha(ink, kMotifInkAlpha), false,
                   kMotifStrokeFactor * w, Qt::RoundCap, Qt::RoundJoin}};
}

MotifPainter::MotifPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // A QQuickPaintedItem starts out with contents; with no motif and no size yet, this call clears
  // that flag.
  refresh();
}

void MotifPainter::refresh() {
  const bool shown = motifShown(static_cast<CardMotif>(motif_), QSizeF(width(), height()), card_);
  if (shown) {
    // The flag must come first, because update() has no effect on an item without contents.
    setFlag(ItemHasContents);
    update();
  } else if (flags().testFlag(ItemHasContents)) {
    // Marked for an update while it still has contents, the item's node is
    // taken out at the next sync, when it no longer has any.
    update();
    setFlag(ItemHasContents, false);
  }
}

void MotifPainter::setMotif(Motif motif) {
  if (motif == motif_) return;
  motif_ = motif;
  emit changed();
  refresh();
}

// A new corner repaints too: the drawing moves to another corner.
void MotifPainter::setCorner(Corner corner) {
  if (corner == corner_) return;
  corner_ = corner;
  emit changed();
  refresh();
}

void MotifPainter::setInkColor(const QColor& color) {
  if (color == ink_) return;
  ink_ = color;
  emit changed();
  refresh();
}

void MotifPainter::setCardColor(const QColor& color) {
  if (color == card_) return;
  card_ = color;
  emit changed();
  refresh();
}

void MotifPainter::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, radius_)) return;
  radius_ = radius;
  emit changed();
  refresh();
}

void MotifPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // A mere move keeps the painted texture, since the drawing depends on the size and not on the
  // position.
  if (newGeometry.size() != oldGeometry.size()) refresh();
}

void MotifPainter::paint(QPainter* painter) {
  const QSizeF size(width(), height());
  const Drawing drawing = motifDrawing(static_cast<CardMotif>(motif_), static_cast<MotifCorner>(corner_), size, ink_, card_);
  if (drawing.empty()) return;
  QPainterPath clip;
  // The motifs deliberately run past the card's edges, so this clip is what ends them there and at
  // the rounded corners.
  clip.addRoundedRect(QRectF(QPointF(0, 0), size), radius_, radius_);
  painter->save();
  painter->setClipPath(clip);
  paintDrawing(*painter, drawing);
  painter->restore();
}

}  // namespace qiro::design
