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
  // The page is drawn on white paper whatever the theme: the rendered page
  // leaves its background transparent.
  const QRectF page(0, 0, width(), height());
  painter->fillRect(page, Qt::white);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(page, image_);
}

}  // namespace qiro::settings
