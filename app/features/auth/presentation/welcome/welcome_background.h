#pragma once
// The welcome screen's painted background. The top 38 % of the height is
// woven as 7 rows of small dim blocks in five colours (dark blues, a wine red
// and an ochre), the colour of block b in row r being (r + b) mod 5, with
// faint accent hairlines along the row edges; the band fades into the
// surface towards its bottom. The whole canvas carries a sparse grid of faint
// diamonds with a dot at their centre, every 58 pixels. What it paints
// depends on its size only.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace qiro::auth {

class WelcomeBackground : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The surface the band fades into.
  Q_PROPERTY(QColor surface READ surface WRITE setSurface NOTIFY surfaceChanged)

 public:
  static constexpr double kBandShare = 0.38;
  static constexpr int kRows = 7;
  static constexpr double kDiamondSpacing = 58;
  // The weave's colours, in cycle order.
  static constexpr std::array<QRgb, 5> kWeave{0xFF16213E, 0xFF0F3460, 0xFF3A1C32, 0xFF1B2A4A, 0xFF4A3B1C};

  explicit WelcomeBackground(QQuickItem* parent = nullptr);

  QColor surface() const { return surface_; }
  void setSurface(const QColor& surface);

  void paint(QPainter* painter) override;

 signals:
  void surfaceChanged();

 private:
  QColor surface_{0xFF0D0D1A};
};

}  // namespace qiro::auth
