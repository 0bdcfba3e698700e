#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "features/auth/presentation/splash/splash_background.h"

namespace qiro::auth {
namespace {

QImage painted(const QSize& size, const QRect& area) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setClipRect(area);
  SplashBackground::paint(&painter, size.width(), size.height(), QRectF(area));
  return image;
}

// The software renderer redraws the bands only where the window changes:
// what is painted there must be what the whole picture has there, whichever
// band (or band edge) the area falls on.
TEST(SplashBackgroundTest, PaintingAnAreaGivesTheWholePicturesPixelsThere) {
  const QSize size(1280, 720);
  const QImage whole = painted(size, QRect(QPoint(0, 0), size));
  const struct {
    const char* what;
    QRect area;
  } cases[] = {
      {"the centre, over the band edge", QRect(540, 200, 200, 200)},
      {"a woven block's edge", QRect(17, 40, 6, 30)},
      {"a mark's arm only", QRect(30, 307, 4, 3)},
      {"the diamonds, at the right edge", QRect(1200, 600, 80, 120)},
      {"a hairline between rows", QRect(300, 80, 50, 5)},
  };
  for (const auto& c : cases) {
    const QImage part = painted(size, c.area);
    int differing = 0;
    for (int y = c.area.top(); y <= c.area.bottom(); ++y) {
      for (int x = c.area.left(); x <= c.area.right(); ++x) {
        if (part.pixel(x, y) != whole.pixel(x, y)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << c.what;
  }
}

}  // namespace
}  // namespace qiro::auth
