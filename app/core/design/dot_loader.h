#pragma once
// The three-dot loader of QiroButton and QiroLoading. A phase t runs from 0
// to 1 every 850 ms and restarts (a saw-tooth); dot i (0..2, left to right)
// pulses with s = (sin(2π·t + 0.9·i) + 1) / 2: drawn at scale 0.8 + 0.35·s
// and opacity 0.3 + 0.7·s, a filled circle of diameter dotSize with
// spacing / 2 of room on each side.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "core/design/drawing.h"

namespace qiro::design {

inline constexpr int kDotLoaderPeriodMs = 850;
inline constexpr qreal kDotLoaderMaxScale = 1.15;

double dotPulse(double phase, int index);
// The three dots in a box of width 3 × (dotSize + spacing), height
// dotSize × 1.15 (room for the largest dot), centred vertically.
Drawing dotLoaderDrawing(double phase, const QColor& color, qreal dotSize, qreal spacing);

class DotLoader : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(qreal dotSize READ dotSize WRITE setDotSize NOTIFY changed)
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY changed)
  Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY phaseChanged)
  Q_PROPERTY(int period READ period CONSTANT)

 public:
  explicit DotLoader(QQuickItem* parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal dotSize() const { return dotSize_; }
  void setDotSize(qreal size);
  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  qreal phase() const { return phase_; }
  void setPhase(qreal phase);
  static int period() { return kDotLoaderPeriodMs; }

  void paint(QPainter* painter) override;

 signals:
  void changed();
  void phaseChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void resize();

  QColor color_;
  qreal dotSize_ = 6;
  qreal spacing_ = 4;
  qreal phase_ = 0;
};

}  // namespace qiro::design
