#pragma once
// The state of the product image box: the picked file being uploaded (or the
// last one whose upload failed), the upload in progress and the address the
// last upload got. The view shows, in this order: the upload spinner; the
// picked file with its close button; the placeholder when no address is
// shown (or an empty one); else the picture at the shown address with
// "Change". The shown address is the uploaded one, else `currentImageUrl`.
//
// Picking: pickFile() asks the view for a file (chooseFileRequested); the
// view's dialog answers with fileChosen(), nothing on a cancel. The choice
// is copied as a JPEG (photo_files.h) and the copy is uploaded at once
// through the signed upload, without a slot. Only an answer of exactly 200
// succeeds: the parent then hears imageChanged(secure_url, public_id);
// removing the image tells it imageChanged(null, null). Failures leave the
// parent's address alone and are reported through errorOccurred with the
// user's text. Results arriving after the box is gone are dropped.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <optional>

#include "core/l10n/snack_text.h"
#include "core/utils/task_fwd.h"

namespace qiro {

struct ProductPhotoServices;

class ProductImagePickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY changed)
  // The product's address: null (none) or a text, possibly empty.
  Q_PROPERTY(QVariant currentImageUrl READ currentImageUrl WRITE setCurrentImageUrl NOTIFY changed)
  // "uploading", "local", "placeholder" or "image".
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
  Q_PROPERTY(QUrl localFileUrl READ localFileUrl NOTIFY changed)
  Q_PROPERTY(QString shownUrl READ shownUrl NOTIFY changed)
  // The sheet offers "Remove Image" (an empty address counts).
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)

 public:
  // Takes the services in force (null without any: nothing uploads).
  explicit ProductImagePickerState(QObject* parent = nullptr);
  ProductImagePickerState(ProductPhotoServices* services, QObject* parent);
  ~ProductImagePickerState() override;

  QString productId() const { return productId_; }
  void setProductId(const QString& id);
  QVariant currentImageUrl() const { return currentImageUrl_; }
  void setCurrentImageUrl(const QVariant& url);
  QString mode() const;
  bool uploading() const { return uploads_ > 0; }
  QUrl localFileUrl() const;
  QString shownUrl() const;
  bool canRemove() const;
  std::optional<std::filesystem::path> localFile() const { return localFile_; }

  // "Choose file".
  Q_INVOKABLE void pickFile();
  // The dialog's answer: a file URL or a path; empty: nothing chosen.
  Q_INVOKABLE void fileChosen(const QVariant& file);
  // "Remove Image".
  Q_INVOKABLE void removeImage();
  // The close button on the picked file.
  Q_INVOKABLE void clearLocalFile();

  // Uploads `file` as it is (the copy already made).
  Task<> upload(std::filesystem::path file);

 signals:
  void changed();
  void chooseFileRequested();
  void imageChanged(const QVariant& url, const QVariant& publicId);
  void errorOccurred(const qiro::l10n::SnackText& message);

 private:
  Task<> uploadGuarded(std::filesystem::path file);

  ProductPhotoServices* services_;
  QString productId_;
  QVariant currentImageUrl_;
  std::optional<std::filesystem::path> localFile_;
  std::optional<QString> uploadedUrl_;
  int uploads_ = 0;
};

}  // namespace qiro
