/*
 * Paints three layers whose order matters: the woven rows, the gradient that hides their lower
 * part, and the diamond grid last, so that the fade does not cover it. Everything is computed from
 * the item's current size on each paint, and a new surface colour asks for a repaint.
 */
#include "features/auth/presentation/welcome/welcome_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "core/design/palette.h"

namespace qiro::auth {

namespace {
constexpr double kWelcomeBlockWidth = 22;
constexpr double kWelcomeBlockGap = 4;
constexpr double kWelcomeBlockAlpha = 0.55;
constexpr double kWelcomeHairlineAlpha = 0.18;
constexpr double kWelcomeDiamondRadius = 5;
constexpr double kWelcomeDiamondAlpha = 0.07;
constexpr double kWelcomeDotRadius = 1.2;
}  // namespace

WelcomeBackground::WelcomeBackground(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // Below the band only the diamonds are drawn, so what lies behind the item has to show through.
  setOpaquePainting(false);
}

void WelcomeBackground::setSurface(const QColor& surface) {
  if (surface == surface_) return;
  surface_ = surface;
  emit surfaceChanged();
  update();
}

void WelcomeBackground::paint(QPainter* painter) {
  const double w = width();
  const double h = height();
  if (w <= 0 || h <= 0) return;
  painter->setRenderHint(QPainter::Antialiasing, true);

  // The woven band.
  const double band = h * kBandShare;
  const double rowHeight = band / kRows;
  const QColor accent = QColor::fromRgba(design::palette::accent);
  for (int row = 0; row < kRows; ++row) {
    const double top = row * rowHeight;
    // Odd rows start half a step to the left, (22 + 4) / 2 = 13 pixels, like bricks; starting at
    // -13 leaves no hole at the left edge.
    const double offset = (row % 2) * (kWelcomeBlockWidth + kWelcomeBlockGap) / 2;
    int block = 0;
    for (double x = -offset; x < w; x += kWelcomeBlockWidth + kWelcomeBlockGap, ++block) {
      QColor c = QColor::fromRgba(kWeave[static_cast<std::size_t>((row + block) % 5)]);
      c.setAlphaF(static_cast<float>(kWelcomeBlockAlpha));
      // Two pixels are left free above and below, so rows lie 4 apart, the same as the gap between
      // blocks. At a height of 800 the band is 304, a row about 43.4 and a block about 39.4 high.
      painter->fillRect(QRectF(x, top + 2, kWelcomeBlockWidth, rowHeight - 4), c);
    }
    QColor line = accent;
    line.setAlphaF(static_cast<float>(kWelcomeHairlineAlpha));
    painter->setPen(QPen(line, 0.5));
    painter->drawLine(QPointF(0, top), QPointF(w, top));
  }
  // The band fades into the surface towards its bottom.
  QLinearGradient fade(0, 0, 0, band);
  QColor clear = surface_;
  clear.setAlphaF(0);
  fade.setColorAt(0.0, clear);
  // The upper 45 % of the band stays unfaded: about 137 of 304 pixels.
  fade.setColorAt(0.45, clear);
  fade.setColorAt(1.0, surface_);
  // The extra pixel covers a band edge that falls between two pixels; past its end the gradient
  // keeps the full surface colour.
  painter->fillRect(QRectF(0, 0, w, band + 1), fade);

  // The diamond grid over the whole canvas.
  QColor diamond = QColor::fromRgba(design::palette::white);
  diamond.setAlphaF(static_cast<float>(kWelcomeDiamondAlpha));
  painter->setPen(QPen(diamond, 1));
  // Centres start half a spacing in, at 29, 87, 145 and so on, in both directions.
  for (double y = kDiamondSpacing / 2; y < h; y += kDiamondSpacing) {
    for (double x = kDiamondSpacing / 2; x < w; x += kDiamondSpacing) {
      QPolygonF shape;
      shape << QPointF(x, y - kWelcomeDiamondRadius) << QPointF(x + kWelcomeDiamondRadius, y) << QPointF(x, y + kWelcomeDiamondRadius)
            << QPointF(x - kWelcomeDiamondRadius, y);
      // Reset for each diamond, or the brush of the previous dot would fill it.
      painter->setBrush(Qt::NoBrush);
      painter->drawPolygon(shape);
      painter->setBrush(diamond);
      painter->drawEllipse(QPointF(x, y), kWelcomeDotRadius, kWelcomeDotRadius);
    }
  }
}

}  // namespace qiro::auth
