#pragma once
// The splash screen's painted background, in three bands of the height:
//   - the top 40 %: a woven band of 7 rows of small blocks in five colours
//     (dark blues, a wine red, an ochre), block b of row r in colour
//     (r + b) mod 5, with faint accent hairlines along the row edges;
//   - the middle 35 %: a grid of faint line marks (a cross with a diagonal),
//     every other mark with a small accent ring;
//   - the bottom 25 %: a grid of faint diamonds with an accent dot at their
//     centre.
// What it paints depends on its size only: it is painted once into a
// texture of its own and again only when its size changes, never for the
// animation above it. The picture goes to the scene graph as one image, so
// the first frame costs a single window-sized buffer. With the software
// renderer (no GPU) even that buffer would be a second one to fill and blend
// before the first frame: there the bands are painted straight into the
// window's buffer, and where the animation redraws, only the shapes in the
// redrawn part are painted again.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>

class QPainter;

namespace qiro::auth {

class SplashBackground : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr double kWeaveShare = 0.40;
  static constexpr double kMarkShare = 0.35;  // the rest, 25 %, holds the diamonds
  static constexpr int kRows = 7;
  static constexpr std::array<QRgb, 5> kWeave{0xFF16213E, 0xFF0F3460, 0xFF3A1C32, 0xFF1B2A4A, 0xFF4A3B1C};

  explicit SplashBackground(QQuickItem* parent = nullptr);

  // Paints the three bands over a `width` x `height` area (logical pixels).
  static void paint(QPainter* painter, double width, double height);
  // The same, leaving out the shapes that fall outside `area`.
  static void paint(QPainter* painter, double width, double height, const QRectF& area);

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QSize paintedSize_;  // device pixels of the texture on screen; empty before the first paint
};

}  // namespace qiro::auth
