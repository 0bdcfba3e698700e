#pragma once
// The gallery's rules: which picture is large, the "2/5" badge, and the row
// of thumbnails under it: the pictures other than the selected one, in
// order, the first three of them, in three slots of one third of the width
// each (slots without a picture stay empty). With more than three others the
// last thumbnail carries "+N" (the others not shown) and opens the viewer
// instead of selecting. A new list no longer reaching the selected index
// returns the selection to the first picture.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "features/inventory/domain/models/gallery_image.h"

namespace qiro {

class ProductImageGalleryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Maps of {url, label} (a bare text is taken as a url without label).
  Q_PROPERTY(QVariantList images READ images WRITE setImages NOTIFY imagesChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(int count READ count NOTIFY imagesChanged)
  Q_PROPERTY(QString selectedUrl READ selectedUrl NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY selectionChanged)
  // "" with fewer than two pictures.
  Q_PROPERTY(QString badgeText READ badgeText NOTIFY selectionChanged)
  // Three slots: {index, url, label, more} each, index -1 for an empty
  // slot; `more` > 0 on the veiled last one.
  Q_PROPERTY(QVariantList thumbnails READ thumbnails NOTIFY selectionChanged)
  Q_PROPERTY(bool hasThumbnails READ hasThumbnails NOTIFY selectionChanged)

 public:
  static constexpr int kThumbnailSlots = 3;

  using QObject::QObject;

  QVariantList images() const;
  void setImages(const QVariantList& images);
  void setGalleryImages(std::vector<GalleryImage> images);
  const std::vector<GalleryImage>& galleryImages() const { return images_; }

  int selectedIndex() const { return selected_; }
  int count() const { return static_cast<int>(images_.size()); }
  QString selectedUrl() const;
  QString selectedLabel() const;
  QString badgeText() const;
  QVariantList thumbnails() const;
  bool hasThumbnails() const { return images_.size() > 1; }

  // A tap on a thumbnail: true when the selection changed (the view gives
  // its selection click then).
  Q_INVOKABLE bool select(int index);
  // Position text "<n>/<count>" for a picture index (from 0).
  Q_INVOKABLE QString positionText(int index) const;

 signals:
  void imagesChanged();
  void selectionChanged();

 private:
  std::vector<GalleryImage> images_;
  int selected_ = 0;
};

}  // namespace qiro
