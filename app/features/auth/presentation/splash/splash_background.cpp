#include "features/auth/presentation/splash/splash_background.h"

#include <QPainter>
#include <QPolygonF>

#include "core/design/palette.h"

namespace qiro::auth {

namespace {
constexpr double kBlockWidth = 18;
constexpr double kBlockGap = 4;
constexpr double kBlockAlpha = 0.5;
constexpr double kHairlineAlpha = 0.15;
constexpr double kMarkSpacing = 56;
constexpr double kMarkArm = 7;
constexpr double kMarkAlpha = 0.08;
constexpr double kRingRadius = 3;
constexpr double kRingAlpha = 0.22;
constexpr double kDiamondSpacing = 48;
constexpr double kDiamondRadius = 6;
constexpr double kDiamondAlpha = 0.07;
constexpr double kDotRadius = 1.4;
constexpr double kDotAlpha = 0.3;

QColor withAlpha(QRgb rgb, double alpha) {
  QColor c = QColor::fromRgba(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}
}  // namespace

SplashBackground::SplashBackground(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setOpaquePainting(false);
}

void SplashBackground::paint(QPainter* painter) {
  const double w = width();
  const double h = height();
  if (w <= 0 || h <= 0) return;
  painter->setRenderHint(QPainter::Antialiasing, true);

  // The woven band.
  const double weave = h * kWeaveShare;
  const double rowHeight = weave / kRows;
  for (int row = 0; row < kRows; ++row) {
    const double top = row * rowHeight;
    int block = 0;
    for (double x = 0; x < w; x += kBlockWidth + kBlockGap, ++block) {
      painter->fillRect(QRectF(x, top + 2, kBlockWidth, rowHeight - 4),
                        withAlpha(kWeave[static_cast<std::size_t>((row + block) % 5)], kBlockAlpha));
    }
    painter->setPen(QPen(withAlpha(design::palette::accent, kHairlineAlpha), 0.5));
    painter->drawLine(QPointF(0, top), QPointF(w, top));
    painter->drawLine(QPointF(0, top + rowHeight), QPointF(w, top + rowHeight));
  }

  // The line marks.
  const double marksTop = weave;
  const double marksBottom = weave + h * kMarkShare;
  const QPen markPen(withAlpha(design::palette::white, kMarkAlpha), 1);
  const QPen ringPen(withAlpha(design::palette::accent, kRingAlpha), 1);
  int index = 0;
  for (double y = marksTop + kMarkSpacing / 2; y < marksBottom; y += kMarkSpacing) {
    for (double x = kMarkSpacing / 2; x < w; x += kMarkSpacing, ++index) {
      painter->setPen(markPen);
      painter->drawLine(QPointF(x - kMarkArm, y), QPointF(x + kMarkArm, y));
      painter->drawLine(QPointF(x, y - kMarkArm), QPointF(x, y + kMarkArm));
      painter->drawLine(QPointF(x - kMarkArm, y + kMarkArm), QPointF(x + kMarkArm, y - kMarkArm));
      if (index % 2 == 0) {
        painter->setPen(ringPen);
        painter->drawEllipse(QPointF(x, y), kRingRadius, kRingRadius);
      }
    }
  }

  // The diamonds.
  painter->setPen(QPen(withAlpha(design::palette::white, kDiamondAlpha), 1));
  for (double y = marksBottom + kDiamondSpacing / 2; y < h; y += kDiamondSpacing) {
    for (double x = kDiamondSpacing / 2; x < w; x += kDiamondSpacing) {
      const QPolygonF diamond{QPointF(x, y - kDiamondRadius), QPointF(x + kDiamondRadius, y),
                              QPointF(x, y + kDiamondRadius), QPointF(x - kDiamondRadius, y)};
      painter->setBrush(Qt::NoBrush);
      painter->drawPolygon(diamond);
      painter->setBrush(withAlpha(design::palette::accent, kDotAlpha));
      painter->drawEllipse(QPointF(x, y), kDotRadius, kDotRadius);
    }
  }
  painter->setBrush(Qt::NoBrush);
}

}  // namespace qiro::auth
