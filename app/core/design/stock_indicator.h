#pragma once
// StockIndicator: a painted badge for a product's stock state: a green tick
// in a disc (healthy), an amber exclamation mark in a triangle (low) or a red
// cross in an octagon (out). It occupies a size × size square (callers use
// 12 and 18); the calling screen decides the status.
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "core/design/drawing.h"

namespace qiro::design {

enum class StockStatus { healthy, low, out };

// healthy #10B981, low #F59E0B, out #EF4444.
QColor stockColor(StockStatus status);

// The badge for a `size` (width W, height H) box: the shape at 20 % alpha,
// then the mark in the full colour.
Drawing stockIndicatorDrawing(StockStatus status, QSizeF size);

class StockIndicator : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)
  Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

 public:
  enum Status { Healthy, Low, Out };
  Q_ENUM(Status)

  explicit StockIndicator(QQuickItem* parent = nullptr);

  Status status() const { return status_; }
  void setStatus(Status status);
  qreal size() const { return size_; }
  void setSize(qreal size);

  void paint(QPainter* painter) override;

 signals:
  void statusChanged();
  void sizeChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  Status status_ = Healthy;
  qreal size_ = 18;
};

}  // namespace qiro::design
