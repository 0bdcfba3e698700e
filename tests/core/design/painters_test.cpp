// The painted elements, checked through their geometry and through pixels
// of a rendered image: stock indicator, motif, dot loader, shimmer.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

#include "core/design/dot_loader.h"
#include "core/design/motif.h"
#include "core/design/palette.h"
#include "core/design/shimmer.h"
#include "core/design/stock_indicator.h"

namespace qiro::design {
namespace {

// Checks the painted elements in two ways. The geometry tests call the free functions that return
// a Drawing, a list of strokes and fills, and measure its paths, widths and colours. The pixel
// tests pass a live item through render(), which sets the item's size and paints it on a
// transparent image, so alpha 0 means that nothing was drawn there; near() then compares single
// pixels with a tolerance. Only the test of the motif's contents opens a window, because an item's
// node in the scene can't be seen by calling paint() directly.
QImage render(QQuickPaintedItem& item, QSize size) {
  item.setSize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  item.paint(&painter);
  return image;
}

// Alpha counts as a channel of its own, so a translucent pixel does not pass for an opaque one of
// the same colour. Thin antialiased strokes mix with what lies under them, which is why some
// callers allow 40.
bool near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// ---- Stock indicator ---------------------------------------------------------

TEST(StockIndicator, EachStatusIsItsShapeAtTwentyPercentThenItsMark) {
  struct Case {
    StockStatus status;
    QRgb colour;
    qreal markWidth;
  };
  // At size 18 the low mark is 0.12 × 18 = 2.16 wide, the other two marks are 2.
  const Case cases[] = {{StockStatus::healthy, palette::success, 2},
                        {StockStatus::low, palette::warning, 0.12 * 18},
                        {StockStatus::out, palette::error, 2}};
  for (const Case& c : cases) {
    const Drawing d = stockIndicatorDrawing(c.status, QSizeF(18, 18));
    // At least two, not exactly two: low has a third element, its dot. The assertion also guards
    // the indexing below.
    ASSERT_GE(d.size(), 2u);
    EXPECT_TRUE(d[0].fill);
    // rgb() reports full opacity whatever the alpha is, so this compares the colour alone and the
    // next line the 20 percent.
    EXPECT_EQ(d[0].color.rgb(), QColor::fromRgba(c.colour).rgb());
    EXPECT_NEAR(d[0].color.alphaF(), 0.2, 0.01);
    EXPECT_FALSE(d[1].fill);
    EXPECT_EQ(d[1].color, QColor::fromRgba(c.colour));
    EXPECT_DOUBLE_EQ(d[1].width, c.markWidth);
    EXPECT_EQ(d[1].cap, Qt::RoundCap);
  }
}

TEST(StockIndicator, LowAtSize18HasAStroke216WideAndItsDotBelow) {
  const Drawing d = stockIndicatorDrawing(StockStatus::low, QSizeF(18, 18));
  ASSERT_EQ(d.size(), 3u);
  EXPECT_DOUBLE_EQ(d[1].width, 2.16);
  // With a = c = 9 the base lies at 9 + 0.8 × 9 = 16.2, which is also the height, as the apex is
  // at 0.
  EXPECT_EQ(d[0].path.boundingRect(), QRectF(0, 0, 18, 16.2)) << "apex (9,0), base at c + 0.8a";
  // A vertical line has a box of no width; it runs from y = 6.3 to 10.8.
  EXPECT_EQ(d[1].path.boundingRect(), QRectF(9, 9 - 2.7, 0, 4.5));
  // A dot 2 wide around (9, 13.5), clear of the line's end at 10.8.
  EXPECT_EQ(d[2].path.boundingRect(), QRectF(8, 12.5, 2, 2));
}

TEST(StockIndicator, OutIsAnOctagonAroundTheCentre) {
  const Drawing d = stockIndicatorDrawing(StockStatus::out, QSizeF(20, 20));
  const QRectF box = d[0].path.boundingRect();
  EXPECT_DOUBLE_EQ(box.width(), 18);  // 2 × 0.9 × a
  EXPECT_EQ(box.center(), QPointF(10, 10));
  EXPECT_EQ(d[0].path.elementCount(), 9);  // eight corners, closed
}

TEST(StockIndicator, RendersTheStatusColourAndShowsANewStatus) {
  StockIndicator item;
  item.setSize(18);
  EXPECT_EQ(item.implicitWidth(), 18);
  // At this size a = c = 9, so the tick's middle point is (8.1, 11.7), inside pixel (8, 11).
  const QImage healthy = render(item, QSize(18, 18));
  // The tick's middle point (0.9a, c + 0.3a) is drawn in the full colour.
  EXPECT_TRUE(near(healthy.pixelColor(8, 11), QiroPalette::success(), 40));
  // The same item is painted a second time, so the new status has to reach the next paint and not
  // just a new item.
  item.setStatus(StockIndicator::Out);
  const QImage out = render(item, QSize(18, 18));
  EXPECT_TRUE(near(out.pixelColor(9, 9), QiroPalette::error(), 40)) << "the crossing of the cross";
}

// ---- Motif -----------------------------------------------------------------

TEST(Motif, CoinInTheTopRightOfA200WideCardIsCentredAt196By8WithRadius100) {
  // The circle is far larger than what shows of it: with radius 100 around (196, 8) it reaches 96
  // past the right edge and 92 above the top.
  const Drawing d = motifDrawing(CardMotif::coin, MotifCorner::topRight, QSizeF(200, 120), QiroPalette::accent(),
                                 QiroPalette::navy());
  ASSERT_EQ(d.size(), 1u);
  const QRectF outer = d[0].path.boundingRect();  // the outer ring bounds everything
  EXPECT_NEAR(outer.center().x(), 196, 1e-9);
  EXPECT_NEAR(outer.center().y(), 8, 1e-9);
  EXPECT_NEAR(outer.width() / 2, 100, 1e-9);
  EXPECT_DOUBLE_EQ(d[0].width, 0.7);  // 0.0035 × 200
  EXPECT_EQ(d[0].cap, Qt::RoundCap);
  EXPECT_EQ(d[0].join, Qt::RoundJoin);
  EXPECT_EQ(d[0].color.rgb(), QiroPalette::accent().rgb());
  EXPECT_NEAR(d[0].color.alphaF(), 0.08, 0.005);
}

TEST(Motif, RoundMotifsAndTheBarcodeGoToTheChosenCorner) {
  const QSizeF card(200, 120);
  struct Case {
    MotifCorner corner;
    QPointF centre;
  };
  const Case cases[] = {{MotifCorner::topLeft, {4, 8}},
                        {MotifCorner::topRight, {196, 8}},
                        {MotifCorner::bottomLeft, {4, 112}},
                        {MotifCorner::bottomRight, {196, 112}}};
  for (const Case& c : cases) {
    // (4, 8) is the centre in the top-left corner. The other corners keep the same distances from
    // their own edges: 200 − 4 = 196 and 120 − 8 = 112.
    const QTransform t = motifCornerTransform(CardMotif::bearing, c.corner, card);
    EXPECT_EQ(t.map(QPointF(4, 8)), c.centre);
  }
  // The barcode spans 38 modules of 0.014 W from 0.05 W.
  const Drawing barcode =
      motifDrawing(CardMotif::barcode, MotifCorner::topLeft, card, Qt::white, QiroPalette::navy());
  // The left edge is 0.05 × 200 = 10 and the right one (0.05 + 38 × 0.014) × 200 = 116.4. The bars
  // start 4 above the card and end 28 short of its bottom.
  const QRectF box = barcode[0].path.boundingRect();
  EXPECT_NEAR(box.left(), 10, 1e-9);
  EXPECT_NEAR(box.right(), 0.582 * 200, 1e-9);
  EXPECT_NEAR(box.top(), -4, 1e-9);
  EXPECT_NEAR(box.bottom(), 92, 1e-9);
}

TEST(Motif, ChartAndCratesAlwaysLandAtTheBottomRight) {
  const QSizeF card(200, 120);
  for (CardMotif motif : {CardMotif::growth, CardMotif::crates}) {
    // The drawing is the same kind of bottom-right one whichever of these corners is asked for;
    // 100 is the middle of the card.
    for (MotifCorner corner : {MotifCorner::topLeft, MotifCorner::bottomLeft, MotifCorner::bottomRight}) {
      const Drawing d = motifDrawing(motif, corner, card, Qt::white, QiroPalette::navy());
      ASSERT_EQ(d.size(), 1u);
      const QRectF box = d[0].path.boundingRect();
      EXPECT_GT(box.center().x(), 100) << static_cast<int>(motif);
      EXPECT_GT(box.bottom(), 120) << "reaches past the bottom edge";
    }
  }
  // The tallest bar (bar 0, 0.46 W high) ends up on the right.
  const Drawing growth = motifDrawing(CardMotif::growth, MotifCorner::topLeft, card, Qt::white, QiroPalette::navy());
  const QRectF box = growth[0].path.boundingRect();
  EXPECT_NEAR(box.right(), 200 - 0.04 * 200, 1e-9);
  // A bar 92 high standing on the bottom edge has its top at y = 28. As y grows downwards, a
  // smaller value means higher up.
  EXPECT_LT(box.top(), 120 - 0.46 * 200);  // the polyline rises above the tallest bar
}

TEST(Motif, NothingOnLightCardsOnCardsWithoutAreaOrWithoutMotif) {
  // The answer is an empty list, not strokes of zero opacity, so callers can test for "no motif"
  // with empty(). The card's colour decides: #f0f0f0 already counts as light, #707070 in the last
  // line still as dark.
  EXPECT_TRUE(motifDrawing(CardMotif::coin, MotifCorner::topRight, {200, 120}, Qt::red, Qt::white).empty());
  EXPECT_TRUE(motifDrawing(CardMotif::coin, MotifCorner::topRight, {200, 120}, Qt::red, QColor("#f0f0f0")).empty());
  // One side that is zero or negative is enough to count as no area.
  EXPECT_TRUE(motifDrawing(CardMotif::coin, MotifCorner::topRight, {0, 120}, Qt::red, QiroPalette::navy()).empty());
  EXPECT_TRUE(motifDrawing(CardMotif::coin, MotifCorner::topRight, {200, -1}, Qt::red, QiroPalette::navy()).empty());
  EXPECT_TRUE(motifDrawing(CardMotif::none, MotifCorner::topRight, {200, 120}, Qt::red, QiroPalette::navy()).empty());
  EXPECT_FALSE(motifDrawing(CardMotif::coin, MotifCorner::topRight, {200, 120}, Qt::red, QColor("#707070")).empty());
}

TEST(Motif, PaintsFaintInkClippedToTheRoundedCard) {
  MotifPainter item;
  item.setMotif(MotifPainter::Coin);
  item.setCorner(MotifPainter::TopRight);
  item.setInkColor(Qt::white);
  item.setCardColor(QiroPalette::navy());
  item.setRadius(14);
  const QImage image = render(item, QSize(200, 120));
  // The outer ring crosses the top edge at x = 96: a faint white stroke there.
  const QColor ring = image.pixelColor(96, 1);
  EXPECT_GT(ring.alpha(), 0);
  // Full coverage gives 0.08 × 255 = 20.4; the 2 on top leaves room for rounding.
  EXPECT_LE(ring.alpha(), 0.08 * 255 + 2);
  // The top-right corner is outside the rounded card: clipped.
  EXPECT_EQ(image.pixelColor(199, 0).alpha(), 0);
  // A zero-width card raises nothing and draws nothing.
  EXPECT_NO_THROW(render(item, QSize(0, 0)));
}

// A card that shows no motif has no contents: nothing is painted and no
// transparent texture is drawn over the card in each frame. Under the item a
// navy window; the motif's strokes of faint white show while the card is
// dark and are gone, with the item's node, once it turns light.
TEST(Motif, OnlyACardThatShowsItsMotifHasContents) {
  QQuickWindow window;
  window.setColor(QiroPalette::navy());
  window.setGeometry(0, 0, 200, 120);
  // Creates the platform window without showing it; grabWindow() can render it all the same.
  window.create();
  // Declared after the window, so it is destroyed before the window that holds its parent item.
  MotifPainter item(window.contentItem());
  item.setMotif(MotifPainter::Coin);
  item.setInkColor(Qt::white);
  item.setSize(QSizeF(200, 120));
  // Each call renders a new frame, so it sees what changed since the last one. It counts the
  // pixels that are not exactly navy: a single leftover stroke pixel is enough to fail a light
  // case.
  const auto strokes = [&window] {
    const QImage frame = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    int lighter = 0;
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) lighter += frame.pixelColor(x, y) != QColor(QiroPalette::navy());
    }
    return lighter;
  };

  struct Case {
    const char* card;
    QColor colour;
    bool contents;
  };
  // One item goes through all the cases in this order, so contents are switched off and on again
  // and not only set once. A leftover node from the dark step before would show up in the light
  // one.
  const Case cases[] = {{"dark", QiroPalette::navy(), true},
                        {"light", Qt::white, false},
                        {"dark again", QColor("#707070"), true},
                        {"light again", QColor("#f0f0f0"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    item.setCardColor(c.colour);
    EXPECT_EQ(item.flags().testFlag(QQuickItem::ItemHasContents), c.contents);
    if (c.contents) {
      EXPECT_GT(strokes(), 0);
    } else {
      EXPECT_EQ(strokes(), 0);
    }
  }
  // Without area there is nothing to show either.
  item.setCardColor(QiroPalette::navy());
  // No frame is rendered between the resize and the check, so the flag has to follow the size
  // itself and not the next paint.
  item.setSize(QSizeF(0, 120));
  EXPECT_FALSE(item.flags().testFlag(QQuickItem::ItemHasContents));
  item.setSize(QSizeF(200, 120));
  EXPECT_TRUE(item.flags().testFlag(QQuickItem::ItemHasContents));
}

// ---- Dot loader ----------------------------------------------------------------

TEST(DotLoader, EachDotPulsesOnItsOwnPhase) {
  // The pulse is a sine moved into 0..1, and one cycle is a phase of 1: it starts at 0.5, peaks at
  // a quarter and is lowest at three quarters.
  EXPECT_DOUBLE_EQ(dotPulse(0, 0), 0.5);
  EXPECT_NEAR(dotPulse(0.25, 0), 1.0, 1e-12);
  EXPECT_NEAR(dotPulse(0.75, 0), 0.0, 1e-12);
  // Each further dot is 0.9 radians ahead: dot 1 starts at (sin 0.9 + 1) / 2, about 0.89, where
  // dot 0 starts at 0.5.
  EXPECT_NEAR(dotPulse(0, 1), (std::sin(0.9) + 1) / 2, 1e-12);

  const Drawing d = dotLoaderDrawing(0.25, QiroPalette::accent(), 6, 4);
  ASSERT_EQ(d.size(), 3u);
  // Dot 0 at its peak: scale 1.15, opacity 1, centred in its 10-wide slot.
  EXPECT_NEAR(d[0].path.boundingRect().width(), 6 * 1.15, 1e-9);
  EXPECT_NEAR(d[0].path.boundingRect().center().x(), 5, 1e-9);
  EXPECT_NEAR(d[0].color.alphaF(), 1.0, 0.01);
  // A slot is dot plus spacing, 6 + 4 = 10, so the centre of dot 2 is 2 × 10 + 5 = 25. Dots grow
  // around their centres and never shift.
  EXPECT_NEAR(d[2].path.boundingRect().center().x(), 25, 1e-9);

  const Drawing low = dotLoaderDrawing(0.75, QiroPalette::accent(), 6, 4);
  // At pulse 0 the dot is 4.8 wide at opacity 0.3: it shrinks and fades but does not vanish.
  EXPECT_NEAR(low[0].path.boundingRect().width(), 6 * 0.8, 1e-9);
  EXPECT_NEAR(low[0].color.alphaF(), 0.3, 0.01);

  DotLoader loader;
  loader.setDotSize(9);
  loader.setSpacing(6);
  // Three slots of 9 + 6; the spacing counts for each dot, not just between them.
  EXPECT_DOUBLE_EQ(loader.implicitWidth(), 45);  // as narrow as its dots
}

// ---- Shimmer -------------------------------------------------------------------

TEST(Shimmer, TheGradientSweepsFromLeftToRight) {
  const QSizeF field(400, 100);
  const QLinearGradient start = shimmerGradient(field, 0, Qt::black, Qt::white);
  const QLinearGradient end = shimmerGradient(field, 1, Qt::black, Qt::white);
  // The bright band sits half-way along the gradient line.
  const QPointF bandAtStart = (start.start() + start.finalStop()) / 2;
  const QPointF bandAtEnd = (end.start() + end.finalStop()) / 2;
  EXPECT_LT(bandAtStart.x(), 0) << "left of the field";
  EXPECT_GT(bandAtEnd.x(), 400) << "right of the field";
  const auto stops = start.stops();
  ASSERT_EQ(stops.size(), 5);
  EXPECT_DOUBLE_EQ(stops[2].first, 0.5);
  EXPECT_EQ(stops[2].second, QColor(Qt::white));
  // The band is symmetric, 0.15 to each side of its centre.
  EXPECT_DOUBLE_EQ(stops[1].first, 0.35);
  EXPECT_DOUBLE_EQ(stops[3].first, 0.65);
}

TEST(Shimmer, ABoxOutsideAFieldIsOpaqueWhiteWithRoundedCorners) {
  ShimmerBox box;
  box.setRadius(10);
  const QImage image = render(box, QSize(40, 40));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(Shimmer, BoxesOfOneFieldShowTheSameColourWhereTheyOverlap) {
  // The boxes only get a visual parent, which does not own them. Declared in this order, block and
  // card are destroyed before the field they refer to.
  ShimmerField field;
  field.setSize(QSizeF(400, 200));
  field.setBaseColor(QiroPalette::lightLine());
  field.setHighlightColor(QiroPalette::nearWhite());
  field.setPhase(0.5);  // the band crosses the middle of the field

  // Items built in C++ are complete at once: joining a parent finds the field.
  ShimmerBox card;
  card.setParentItem(&field);
  card.setPosition(QPointF(100, 50));
  ShimmerBox block;
  block.setParentItem(&card);
  block.setPosition(QPointF(60, 20));
  ASSERT_EQ(card.field(), &field);
  // The block's parent is the card, so the search has to go on past the direct parent.
  ASSERT_EQ(block.field(), &field);

  const QImage cardImage = render(card, QSize(200, 100));
  const QImage blockImage = render(block, QSize(40, 20));
  // The block sits at (60, 20) in the card, so its pixel (5, 5) covers the card's (65, 25). Equal
  // colours there mean that both boxes paint their part of one gradient laid over the field, not
  // one each.
  for (QPoint p : {QPoint(5, 5), QPoint(20, 10), QPoint(35, 15)}) {
    EXPECT_TRUE(near(blockImage.pixelColor(p), cardImage.pixelColor(p + QPoint(60, 20)), 2)) << p.x();
  }
  // Far from the band the base colour shows.
  const QImage far = render(card, QSize(200, 100));
  field.setPhase(0.0);
  const QImage baseImage = render(card, QSize(200, 100));
  EXPECT_TRUE(near(baseImage.pixelColor(150, 50), QiroPalette::lightLine(), 2));
  EXPECT_FALSE(near(far.pixelColor(100, 25), baseImage.pixelColor(100, 25), 1)) << "the band moved on";
}

}  // namespace
}  // namespace qiro::design
