#pragma once
// Loading placeholders. A ShimmerField is the area of one skeleton; its
// phase runs 0 -> 1 once every 1.2 s (the QML ShimmerWrap animates it). Every
// ShimmerBox below a field (the blocks and the cards that hold them) is
// filled with the same moving gradient, laid out in the field's coordinates,
// so a card and the blocks inside it show as one shape. A surface outside any
// field is plain opaque white.
//
// The gradient runs from the field's top-left towards its centre-right in
// base, base, highlight, base, base at 0, 35, 50, 65 and 100 %, and slides
// from one field width left of its place (phase 0) to one width right of it
// (phase 1), so the bright band enters on the left and leaves on the right.
#include <QColor>
#include <QLinearGradient>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qiro::design {

inline constexpr int kShimmerPeriodMs = 1200;

// In field coordinates, for a field of `size`.
QLinearGradient shimmerGradient(QSizeF size, qreal phase, const QColor& base, const QColor& highlight);

class ShimmerField : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY phaseChanged)
  Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY colorsChanged)
  Q_PROPERTY(int period READ period CONSTANT)

 public:
  using QQuickItem::QQuickItem;

  qreal phase() const { return phase_; }
  void setPhase(qreal phase);
  QColor baseColor() const { return base_; }
  void setBaseColor(const QColor& color);
  QColor highlightColor() const { return highlight_; }
  void setHighlightColor(const QColor& color);
  static int period() { return kShimmerPeriodMs; }

  QLinearGradient gradient() const;

 signals:
  void phaseChanged();
  void colorsChanged();

 private:
  qreal phase_ = 0;
  QColor base_ = Qt::lightGray;
  QColor highlight_ = Qt::white;
};

class ShimmerBox : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

 public:
  explicit ShimmerBox(QQuickItem* parent = nullptr);

  qreal radius() const { return radius_; }
  void setRadius(qreal radius);
  // The nearest field above this surface, or nullptr.
  ShimmerField* field() const { return field_; }

  void paint(QPainter* painter) override;

 signals:
  void radiusChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void findField();

  qreal radius_ = 0;
  QPointer<ShimmerField> field_;
  QMetaObject::Connection phaseConnection_;
  QMetaObject::Connection colorConnection_;
};

}  // namespace qiro::design
