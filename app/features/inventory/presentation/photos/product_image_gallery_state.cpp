/*
 * Holds the gallery's pictures and selection, and derives the large picture, badge and thumbnail
 * row from them at each read. Lists from QML pass through `setImages` into `setGalleryImages`, the
 * one place that replaces the list. It and `select` keep `selected_` inside the list, or at 0 when
 * the list is empty, and the getters index on that basis.
 */
#include "features/inventory/presentation/photos/product_image_gallery_state.h"

#include <QVariantMap>

namespace qiro {
namespace product_image_gallery_detail {

QVariantMap galleryImageMap(const GalleryImage& image) {
  QVariantMap map;
  map.insert(QStringLiteral("url"), QString::fromStdString(image.url));
  map.insert(QStringLiteral("label"), image.label ? QString::fromStdString(*image.label) : QString());
  return map;
}

}  // namespace product_image_gallery_detail

using product_image_gallery_detail::galleryImageMap;

QVariantList ProductImageGalleryState::images() const {
  QVariantList out;
  for (const GalleryImage& image : images_) out.push_back(galleryImageMap(image));
  return out;
}

void ProductImageGalleryState::setImages(const QVariantList& images) {
  std::vector<GalleryImage> next;
  for (const QVariant& entry : images) {
    GalleryImage image;
    // Bare text is kept out of this branch explicitly, whatever conversions the variant offers.
    if (entry.canConvert<QVariantMap>() && entry.typeId() != QMetaType::QString) {
      const QVariantMap map = entry.toMap();
      image.url = map.value(QStringLiteral("url")).toString().toStdString();
      const QVariant label = map.value(QStringLiteral("label"));
      if (label.isValid() && !label.isNull()) image.label = label.toString().toStdString();
    } else {
      image.url = entry.toString().toStdString();
    }
    next.push_back(std::move(image));
  }
  setGalleryImages(std::move(next));
}

void ProductImageGalleryState::setGalleryImages(std::vector<GalleryImage> images) {
  // An equal list is ignored, so a binding that delivers the same pictures again causes no redraw.
  if (images == images_) return;
  images_ = std::move(images);
  // With index 3 selected, a new list of three pictures resets to 0, while one of four keeps the
  // selection.
  if (static_cast<int>(images_.size()) <= selected_) selected_ = 0;
  emit imagesChanged();
  // Emitted even when the index stays, because the url, label, badge and thumbnails also depend on
  // the list.
  emit selectionChanged();
}

QString ProductImageGalleryState::selectedUrl() const {
  // An empty list still has index 0 selected, hence the test before indexing.
  return images_.empty() ? QString() : QString::fromStdString(images_[static_cast<std::size_t>(selected_)].url);
}

QString ProductImageGalleryState::selectedLabel() const {
  if (images_.empty()) return {};
  const auto& label = images_[static_cast<std::size_t>(selected_)].label;
  return label ? QString::fromStdString(*label) : QString();
}

QString ProductImageGalleryState::positionText(int index) const {
  return QString::number(index + 1) + QLatin1Char('/') + QString::number(count());
}

QString ProductImageGalleryState::badgeText() const { return count() > 1 ? positionText(selected_) : QString(); }

QVariantList ProductImageGalleryState::thumbnails() const {
  std::vector<int> others;
  for (int i = 0; i < count(); ++i) {
    if (i != selected_) others.push_back(i);
  }
  // Negative when slots stay empty. With six pictures and the first selected, the others are 1 to
  // 5, `hidden` is 2, and the third slot carries index 3 with `more` 2.
  const int hidden = static_cast<int>(others.size()) - kThumbnailSlots;
  QVariantList thumbnailSlots;
  for (int slot = 0; slot < kThumbnailSlots; ++slot) {
    QVariantMap thumb;
    if (slot < static_cast<int>(others.size())) {
      const int index = others[static_cast<std::size_t>(slot)];
      thumb = galleryImageMap(images_[static_cast<std::size_t>(index)]);
      thumb.insert(QStringLiteral("index"), index);
      thumb.insert(QStringLiteral("more"), slot == kThumbnailSlots - 1 && hidden > 0 ? hidden : 0);
    } else {
      // Empty slots carry the same keys as filled ones, so the view can read each slot alike.
      thumb.insert(QStringLiteral("index"), -1);
      thumb.insert(QStringLiteral("url"), QString());
      thumb.insert(QStringLiteral("label"), QString());
      thumb.insert(QStringLiteral("more"), 0);
    }
    thumbnailSlots.push_back(thumb);
  }
  return thumbnailSlots;
}

bool ProductImageGalleryState::select(int index) {
  if (index < 0 || index >= count() || index == selected_) return false;
  selected_ = index;
  emit selectionChanged();
  return true;
}

}  // namespace qiro
