#pragma once
// The preview's picture, drawn scaled to the item's width on white paper;
// its implicit height keeps the picture's proportions.
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qiro::settings {

class ReceiptPictureItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

 public:
  explicit ReceiptPictureItem(QQuickItem* parent = nullptr);
  QImage image() const { return image_; }
  void setImage(const QImage& image);
  void paint(QPainter* painter) override;

 signals:
  void imageChanged();

 private:
  void updateImplicitHeight();
  QImage image_;
};

}  // namespace qiro::settings
