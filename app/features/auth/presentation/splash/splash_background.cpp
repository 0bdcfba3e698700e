/*
 * Draws the splash pattern in three bands from top to bottom: woven blocks, line marks and
 * diamonds. updatePaintNode() picks one of two routes. Under the software renderer a PaintedBands
 * node paints into the window at each redraw; otherwise the pattern is painted once into an image,
 * which is reused as a texture until its pixel size changes. Both routes end in the same paint(),
 * which works in item coordinates and skips shapes outside the given area, so a partial redraw
 * must place and colour shapes exactly as a full one does.
 */
#include "features/auth/presentation/splash/splash_background.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <cmath>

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

// Any alpha already in rgb is replaced, not multiplied.
QColor withAlpha(QRgb rgb, double alpha) {
  QColor c = QColor::fromRgba(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// With the software renderer the bands are painted straight into the
// window's own buffer, limited to the part being redrawn: a picture of the
// window's size would be a second buffer to fill and blend before the first
// frame.
class PaintedBands final : public QSGRenderNode {
 public:
  explicit PaintedBands(QQuickWindow* window) : window_(window) {}

  void setSize(const QSizeF& size) {
    // An unchanged size marks nothing dirty, so a repeated sync causes no redraw by itself.
    if (size == size_) return;
    size_ = size;
    markDirty(DirtyGeometry);
  }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(
        window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
    if (!painter) return;
    // An empty region is not applied, since as a clip it would hide everything.
    const QRegion* clip = state->clipRegion();
    if (clip && !clip->isEmpty()) painter->setClipRegion(*clip, Qt::ReplaceClip);
    // The clip is set before this transform and its bounds are read after it: clipBoundingRect()
    // answers in the painter's current coordinates, which gives the area in item units.
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    const QRectF area = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(QPointF(0, 0), size_);
    SplashBackground::paint(painter, size_.width(), size_.height(), area);
  }
  StateFlags changedStates() const override { return {}; }
  // With this flag Qt takes rect() as the limits of the drawing, so size_ has to follow the item's
  // size.
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return QRectF(QPointF(0, 0), size_); }

 private:
  QQuickWindow* window_;
  QSizeF size_;
};

// Decides the node type in updatePaintNode(). PaintedBands needs this renderer, because it asks
// for the QPainter that only the software backend provides.
bool paintsInWindowBuffer(const QQuickWindow* window) {
  return window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}
}  // namespace

SplashBackground::SplashBackground(QQuickItem* parent) : QQuickItem(parent) {
  // Without this flag Qt never calls updatePaintNode().
  setFlag(ItemHasContents, true);
  setAntialiasing(true);
}

void SplashBackground::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A move alone needs no new picture; the scene graph shifts the existing node.
  if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* SplashBackground::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* win = window();
  const double ratio = win ? win->effectiveDevicePixelRatio() : 1.0;
  // Rounded up to whole device pixels: a width of 100.5 at ratio 1.5 is 150.75, so the picture is
  // 151 wide.
  const QSize size(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  if (!win || size.isEmpty()) {
    // The old node belongs to this function once it returns null, so it is deleted here.
    delete old;
    paintedSize_ = QSize();
    return nullptr;
  }
  if (paintsInWindowBuffer(win)) {
    auto* bands = static_cast<PaintedBands*>(old);
    if (!bands) bands = new PaintedBands(win);
    bands->setSize(QSizeF(width(), height()));
    paintedSize_ = size;
    return bands;
  }
  // The window's kind of renderer does not change, so `old` is the image
  // node made below (cast only here: in the window's buffer it is the bands).
  auto* node = static_cast<QSGImageNode*>(old);
  if (!node || size != paintedSize_) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Lets paint() work in item units while the picture holds device pixels.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
      // The inner block ends the painter before the picture is turned into a texture.
      QPainter painter(&picture);
      paint(&painter, width(), height());
    }
    QSGTexture* texture = win->createTextureFromImage(picture, QQuickWindow::TextureHasAlphaChannel);
    if (!texture) {
      delete node;
      paintedSize_ = QSize();
      return nullptr;
    }
    if (!node) {
      node = win->createImageNode();
      node->setOwnsTexture(true);
      node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(texture);  // the node owns it and deletes the one before
    paintedSize_ = size;
  }
  // Set on every call, because the item's size can change slightly while the rounded pixel size
  // stays the same.
  node->setRect(QRectF(0, 0, width(), height()));
  return node;
}

void SplashBackground::paint(QPainter* painter, double w, double h) {
  paint(painter, w, h, QRectF(0, 0, w, h));
}

void SplashBackground::paint(QPainter* painter, double w, double h, const QRectF& area) {
  if (w <= 0 || h <= 0 || area.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing, true);
  // Shapes outside the area are skipped; the margin covers the pens and the
  // antialiased edges.
  const QRectF reach = area.adjusted(-2, -2, 2, 2);
  const auto around = [&reach](double x, double y, double radius) {
    return reach.intersects(QRectF(x - radius, y - radius, 2 * radius, 2 * radius));
  };

  // The woven band.
  const double weave = h * kWeaveShare;
  const double rowHeight = weave / kRows;
  for (int row = 0; row < kRows; ++row) {
    const double top = row * rowHeight;
    // Touching the edge counts as inside. Neighbouring rows each draw the hairline they share, so
    // it is blended twice, to about 0.28 instead of 0.15; both rows must take part in a partial
    // redraw or the line would come out fainter.
    if (top > reach.bottom() || top + rowHeight < reach.top()) continue;
    int block = 0;
    // Blocks start every 22 units. block advances even when one is skipped, which keeps its colour
    // independent of the redrawn area. Adding row shifts the colours by one per row, so they run
    // diagonally.
    for (double x = 0; x < w; x += kBlockWidth + kBlockGap, ++block) {
      const QRectF rect(x, top + 2, kBlockWidth, rowHeight - 4);
      if (!reach.intersects(rect)) continue;
      painter->fillRect(rect, withAlpha(kWeave[static_cast<std::size_t>((row + block) % 5)], kBlockAlpha));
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
    // index also counts skipped marks and runs on from row to row. At a width of 360 there are 6
    // marks per row, so rings fall in the same columns each time; at 392 there are 7, and they
    // alternate.
    for (double x = kMarkSpacing / 2; x < w; x += kMarkSpacing, ++index) {
      if (!around(x, y, kMarkArm)) continue;
      painter->setPen(markPen);
      painter->drawLine(QPointF(x - kMarkArm, y), QPointF(x + kMarkArm, y));
      painter->drawLine(QPointF(x, y - kMarkArm), QPointF(x, y + kMarkArm));
      // One diagonal only, rising to the right.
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
      if (!around(x, y, kDiamondRadius)) continue;
      const QPolygonF diamond{QPointF(x, y - kDiamondRadius), QPointF(x + kDiamondRadius, y),
                              QPointF(x, y + kDiamondRadius), QPointF(x - kDiamondRadius, y)};
      // Clears the fill left by the previous dot, so the diamond stays an outline.
      painter->setBrush(Qt::NoBrush);
      painter->drawPolygon(diamond);
      painter->setBrush(withAlpha(design::palette::accent, kDotAlpha));
      painter->drawEllipse(QPointF(x, y), kDotRadius, kDotRadius);
    }
  }
  // Leaves the painter without the dots' fill for whatever is drawn next.
  painter->setBrush(Qt::NoBrush);
}

}  // namespace qiro::auth
