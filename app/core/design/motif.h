#pragma once
// The motif of QiroMotifCard: a faint line drawing (ball bearing, coin,
// barcode, rising bar chart or stack of crates) in a corner of the card,
// stroked in the ink colour at 8 % alpha, 0.0035 × the card's width wide,
// with round caps and joins. Built only from the card's size, so it scales
// with the card. Left out on light cards (luminance above 0.82) and on cards
// without area.
//
// Each motif is drawn in its own frame (origin at the card's top-left, y
// down) and moved to its corner: the round motifs and the barcode go to the
// chosen corner by mirroring; the bar chart and the crates, drawn along the
// bottom edge, always land at the bottom right.
#include <QQuickPaintedItem>
#include <QTransform>
#include <QtQml/qqmlregistration.h>

#include "core/design/drawing.h"

namespace qiro::design {

enum class CardMotif { none, bearing, coin, barcode, growth, crates };
enum class MotifCorner { topLeft, topRight, bottomLeft, bottomRight };

inline constexpr qreal kMotifInkAlpha = 0.08;
inline constexpr qreal kMotifStrokeFactor = 0.0035;
inline constexpr qreal kMotifMaxLuminance = 0.82;

// From the motif's frame to the card.
QTransform motifCornerTransform(CardMotif motif, MotifCorner corner, QSizeF card);

// Whether a card draws its motif: it has one, some area and is not light.
bool motifShown(CardMotif motif, QSizeF card, const QColor& cardColor);

// The strokes in card coordinates; empty when nothing is drawn.
Drawing motifDrawing(CardMotif motif, MotifCorner corner, QSizeF card, const QColor& ink, const QColor& cardColor);

// The painted layer of QiroMotifCard: the motif over the card's area,
// clipped to the card's rounded rectangle of radius `radius`. While no motif
// is shown (a light card) it has no contents: no texture is painted, and
// none is drawn over the card in every frame of its window.
class MotifPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Motif motif READ motif WRITE setMotif NOTIFY changed)
  Q_PROPERTY(Corner corner READ corner WRITE setCorner NOTIFY changed)
  Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor NOTIFY changed)
  Q_PROPERTY(QColor cardColor READ cardColor WRITE setCardColor NOTIFY changed)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)

 public:
  enum Motif { None, Bearing, Coin, Barcode, Growth, Crates };
  Q_ENUM(Motif)
  enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
  Q_ENUM(Corner)

  explicit MotifPainter(QQuickItem* parent = nullptr);

  Motif motif() const { return motif_; }
  void setMotif(Motif motif);
  Corner corner() const { return corner_; }
  void setCorner(Corner corner);
  QColor inkColor() const { return ink_; }
  void setInkColor(const QColor& color);
  QColor cardColor() const { return card_; }
  void setCardColor(const QColor& color);
  qreal radius() const { return radius_; }
  void setRadius(qreal radius);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  // Takes a change of what is drawn: contents only while a motif is shown.
  void refresh();

  Motif motif_ = None;
  Corner corner_ = TopRight;
  QColor ink_;
  QColor card_;
  qreal radius_ = 0;
};

}  // namespace qiro::design
