#include "features/settings/presentation/receipt_layout/receipt_picture_item.h"

#include <QPainter>

namespace qiro::settings {

ReceiptPictureItem::ReceiptPictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &QQuickItem::widthChanged, this, &ReceiptPictureItem::updateImplicitHeight);
}

void ReceiptPictureItem::setImage(const QImage& image) {
  image_ = image;
  updateImplicitHeight();
  update();
  emit imageChanged();
}

void ReceiptPictureItem::updateImplicitHeight() {
  if (image_.isNull() || image_.width() == 0) {
    setImplicitHeight(0);
    return;
  }
  setImplicitHeight(width() * image_.height() / image_.width());
}

void ReceiptPictureItem::paint(QPainter* painter) {
  if (image_.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), image_);
}

}  // namespace qiro::settings
