/*
 * Takes a picked image from the view, copies it as a JPEG, uploads the copy to the image host and
 * tells the parent the resulting address. fileChosen() makes the copy and starts upload(), which
 * keeps the count of running uploads around uploadGuarded(), where the steps and their failures
 * are handled. The view follows through changed() and reads mode(), which is derived from that
 * count, the local file and the two addresses. Each coroutine checks that the object still exists
 * after an await before it touches a member.
 */
#include "features/inventory/presentation/photos/product_image_picker_state.h"

#include <QPointer>

#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/utils/task.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/product_photo_services.h"
#include "features/inventory/data/photos/signed_image_upload.h"
#include "features/inventory/presentation/photos/photo_texts.h"

namespace qiro {
namespace product_image_picker_detail {

QString photoText(std::string_view key) {
  // Without a locale service the texts come out in English.
  const LocaleCubit* locale = serviceInForce<LocaleCubit>();
  return l10n::featureText(kProductPhotoTexts, key, locale ? locale->language() : Language::english);
}

std::optional<std::filesystem::path> chosenPath(const QVariant& file) {
  QString text;
  if (file.canConvert<QUrl>() && file.toUrl().isLocalFile()) {
    text = file.toUrl().toLocalFile();
  } else {
    text = file.toString();
    if (text.startsWith(QStringLiteral("file:"))) text = QUrl(text).toLocalFile();
  }
  if (text.isEmpty()) return std::nullopt;
  return std::filesystem::path(text.toStdString());
}

}  // namespace product_image_picker_detail

using namespace product_image_picker_detail;

ProductImagePickerState::ProductImagePickerState(QObject* parent)
    : ProductImagePickerState(serviceInForce<ProductPhotoServices>(), parent) {}

ProductImagePickerState::ProductImagePickerState(ProductPhotoServices* services, QObject* parent)
    : QObject(parent), services_(services) {}

ProductImagePickerState::~ProductImagePickerState() = default;

void ProductImagePickerState::setProductId(const QString& id) {
  if (id == productId_) return;
  productId_ = id;
  emit changed();
}

void ProductImagePickerState::setCurrentImageUrl(const QVariant& url) {
  // Null and an empty text both read as "" through toString(), so the comparison below looks at
  // isNull() as well; going from null to "" is a change, because canRemove() tells them apart.
  const QVariant next = (url.isValid() && !url.isNull()) ? QVariant(url.toString()) : QVariant();
  if (next.isNull() == currentImageUrl_.isNull() && next.toString() == currentImageUrl_.toString()) return;
  currentImageUrl_ = next;
  emit changed();
}

QString ProductImagePickerState::shownUrl() const {
  if (uploadedUrl_) return *uploadedUrl_;
  return currentImageUrl_.isNull() ? QString() : currentImageUrl_.toString();
}

bool ProductImagePickerState::canRemove() const { return uploadedUrl_.has_value() || !currentImageUrl_.isNull(); }

QString ProductImagePickerState::mode() const {
  if (uploading()) return QStringLiteral("uploading");
  if (localFile_ && !uploadedUrl_) return QStringLiteral("local");
  if (shownUrl().isEmpty()) return QStringLiteral("placeholder");
  return QStringLiteral("image");
}

QUrl ProductImagePickerState::localFileUrl() const {
  return localFile_ ? QUrl::fromLocalFile(QString::fromStdString(localFile_->string())) : QUrl();
}

void ProductImagePickerState::pickFile() { emit chooseFileRequested(); }

void ProductImagePickerState::fileChosen(const QVariant& file) {
  const std::optional<std::filesystem::path> chosen = chosenPath(file);
  if (!chosen) return;
  const std::filesystem::path folder =
      services_ && !services_->cacheFolder.empty() ? services_->cacheFolder : photo_files::cacheFolder();
  const Result<std::filesystem::path> copy = photo_files::writeJpegCopy(*chosen, folder);
  if (!copy) {
    emit errorOccurred(l10n::SnackText::key("photoPickFailed"));
    return;
  }
  detach(upload(*copy));
}

void ProductImagePickerState::removeImage() {
  // currentImageUrl_ is left as it is, so shownUrl() falls back to it until the parent sets a new
  // one on hearing imageChanged.
  uploadedUrl_.reset();
  localFile_.reset();
  emit changed();
  emit imageChanged(QVariant(), QVariant());
}

void ProductImagePickerState::clearLocalFile() {
  localFile_.reset();
  emit changed();
  emit imageChanged(QVariant(), QVariant());
}

// The path is taken by value because the coroutine can outlive the local copy in fileChosen().
Task<> ProductImagePickerState::upload(std::filesystem::path file) {
  localFile_ = file;
  // A count rather than a flag: with two uploads running, the first to end brings it from 2 to 1
  // and the box still shows "uploading".
  ++uploads_;
  emit changed();
  QPointer<ProductImagePickerState> self(this);
  co_await uploadGuarded(std::move(file));
  if (!self) co_return;
  --uploads_;
  emit changed();
}

Task<> ProductImagePickerState::uploadGuarded(std::filesystem::path file) {
  QPointer<ProductImagePickerState> self(this);
  const std::string storeId = services_ && services_->currentStoreId ? services_->currentStoreId() : std::string();
  if (storeId.empty()) {
    emit errorOccurred(l10n::SnackText::key("photoNoActiveStore"));
    co_return;
  }
  // services_ is not null here, since a null one gave an empty store id and returned above.
  if (!services_->uploadParams || !services_->imageHost) {
    emit errorOccurred(l10n::SnackText::key("photoUploadFailed"));
    co_return;
  }
  HttpClient& host = *services_->imageHost;
  const Either<ImageUploadParams> params = co_await services_->uploadParams(storeId, productId_.toStdString(), std::string());
  if (!self) co_return;
  if (!params) {
    emit errorOccurred(l10n::SnackText::failure(params.error()));
    co_return;
  }
  const Result<ImageHostAnswer> answer = co_await image_host::post(host, params->data, file);
  if (!self) co_return;
  if (!answer) {
    emit errorOccurred(l10n::SnackText::key("photoUploadFailed"));
    co_return;
  }
  if (answer->status != 200) {
    emit errorOccurred(l10n::SnackText::key("photoUploadRefused"));
    co_return;
  }
  const Json& body = answer->body;
  const auto secureUrl = body.is_object() ? body.find("secure_url") : body.end();
  const auto publicId = body.is_object() ? body.find("public_id") : body.end();
  // Both fields must be there as texts before anything is changed, so a malformed answer leaves
  // the previous address and the picked file in place.
  if (!body.is_object() || secureUrl == body.end() || !secureUrl->is_string() || publicId == body.end() ||
      !publicId->is_string()) {
    emit errorOccurred(l10n::SnackText::key("photoUploadFailed"));
    co_return;
  }
  uploadedUrl_ = QString::fromStdString(secureUrl->get<std::string>());
  // The upload is still counted at this point, so mode() stays "uploading" until upload() resumes,
  // lowers the count and emits changed() again.
  localFile_.reset();
  emit changed();
  emit imageChanged(*uploadedUrl_, QString::fromStdString(publicId->get<std::string>()));
}

}  // namespace qiro
