#pragma once
// The maintenance screen's painted background: #0A0A0F, with a grid of
// 64-pixel cells whose first cell starts 8 px from the left and 12 px from
// the top. Every cell whose start lies inside the area holds, around the
// point 32 px right and down from its start, a diamond of half-diagonals
// 10 px drawn as a 1 px outline in white of alpha 0x0E, and a dot of radius
// 1.8 in the accent colour of alpha 0x0C. It depends on the size only, so it
// is painted again only when the size changes.
#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qiro {

struct MaintenanceBackdropGeometry {
  static constexpr double kCell = 64;
  static constexpr double kLeft = 8;
  static constexpr double kTop = 12;
  static constexpr double kCentre = 32;        // from a cell's start, both ways
  static constexpr double kHalfDiagonal = 10;
  static constexpr double kOutlineWidth = 1;
  static constexpr double kDotRadius = 1.8;
  static constexpr int kOutlineAlpha = 0x0E;
  static constexpr int kDotAlpha = 0x0C;

  std::vector<QPolygonF> diamonds;  // closed: the first corner repeats last
  std::vector<QPointF> dots;        // the diamonds' centres

  static MaintenanceBackdropGeometry forSize(QSizeF size);
  static QColor background();
  static QColor outlineColor();
  static QColor dotColor();
};

class MaintenanceBackdrop : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MaintenanceBackdrop(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;
};

}  // namespace qiro
