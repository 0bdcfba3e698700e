/*
 * Carries a picked photo from file to uploaded address, writing the slot map once with the local
 * copy's path and again when the address is known. fileChosen makes the copy and starts
 * captureFile, which awaits upload and turns to queueForLater only when there is neither an
 * address nor a refusal. Captures and removals both change the map through write(), which tells
 * the owner. The services are plain functions and pointers that may be unset; an unset one makes
 * its step yield an empty result instead of an error.
 */
#include "features/categories/presentation/categories/condition_photo_slots_state.h"

#include <QUrl>

#include <utility>

#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/network/http_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/presentation/categories/category_colors.h"
#include "features/categories/presentation/categories/category_texts.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/product_photo_services.h"
#include "features/inventory/data/photos/signed_image_upload.h"

namespace qiro {

namespace condition_photo_slots_detail {

inline constexpr QRgb kQueuedGrey = 0xFF6B7280;

std::optional<std::filesystem::path> chosenPhotoPath(const QVariant& file) {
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

}  // namespace condition_photo_slots_detail

// A service missing from the registry leaves its members unset, which upload and queueForLater
// test before use. The functions hold raw pointers, so the repository and the database must
// outlive any capture still running.
ConditionPhotoServices ConditionPhotoServices::fromRegistry() {
  ConditionPhotoServices services;
  if (ProductPhotoServices* photos = serviceInForce<ProductPhotoServices>()) {
    services.currentStoreId = photos->currentStoreId;
    services.imageHost = photos->imageHost;
    services.cacheFolder = photos->cacheFolder;
  }
  if (InventoryRepository* inventory = serviceInForce<InventoryRepository>()) {
    services.sign = [inventory](std::string storeId, std::string productId, std::string slot) {
      return inventory->signedPhotoParams(std::move(storeId), std::move(productId), std::move(slot));
    };
  }
  if (AppDatabase* db = serviceInForce<AppDatabase>()) {
    // This lambda is itself a coroutine and reaches db through its closure, so the function object
    // has to stay alive until the task ends.
    services.queue = [db](std::string fieldKey, std::string localPath, std::string productId, std::string slot,
                          std::string storeId, std::optional<std::string> unitId) -> Task<> {
      co_await db->photoUploads().queuePhotoUpload(std::move(fieldKey), std::move(localPath), std::move(productId),
                                                   std::move(slot), std::move(storeId), std::move(unitId));
    };
  }
  return services;
}

ConditionPhotoSlotsState::ConditionPhotoSlotsState(QObject* parent)
    : ConditionPhotoSlotsState(ConditionPhotoServices::fromRegistry(), parent) {}

ConditionPhotoSlotsState::ConditionPhotoSlotsState(ConditionPhotoServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

ConditionPhotoSlotsState::~ConditionPhotoSlotsState() = default;

void ConditionPhotoSlotsState::setFieldKey(const QString& key) {
  if (fieldKey_ == key) return;
  fieldKey_ = key;
  emit changed();
}

void ConditionPhotoSlotsState::setProductId(const QString& id) {
  if (productId_ == id) return;
  productId_ = id;
  emit changed();
}

void ConditionPhotoSlotsState::setUnitId(const QString& id) {
  if (unitId_ == id) return;
  unitId_ = id;
  emit changed();
}

// Emits changed but not mapWritten: a map handed in by the owner is not sent back to it. The
// equality test also absorbs the owner's echo of a map that write() has just sent.
void ConditionPhotoSlotsState::setSlotMap(const QVariantMap& map) {
  if (slotMap_ == map) return;
  slotMap_ = map;
  emit changed();
}

void ConditionPhotoSlotsState::setFrench(bool french) {
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

// Puts the unit into the name so that two units of one product do not share a slot. Unit "
// 12ab-34cd " with slot "front" gives "u12ab34cd_front"; a blank unit gives "front".
QString ConditionPhotoSlotsState::storageSlot(const QString& slot) const {
  const QString unit = unitId_.trimmed();
  if (unit.isEmpty()) return slot;
  QString compact = unit;
  compact.remove(QLatin1Char('-'));
  return QStringLiteral("u") + compact + QLatin1Char('_') + slot;
}

// Anything without one of these two prefixes counts as a local path, including an empty reference.
bool ConditionPhotoSlotsState::isRemote(const QString& reference) {
  return reference.startsWith(QStringLiteral("http://")) || reference.startsWith(QStringLiteral("https://"));
}

QString ConditionPhotoSlotsState::sourceOf(const QString& reference) {
  if (reference.isEmpty() || isRemote(reference)) return reference;
  return QUrl::fromLocalFile(reference).toString();
}

void ConditionPhotoSlotsState::capture(const QString& slot) {
  design::haptics().perform(design::HapticKind::light);
  emit sourceRequested(slot);
}

void ConditionPhotoSlotsState::fileChosen(const QString& slot, const QVariant& file) {
  const auto chosen = condition_photo_slots_detail::chosenPhotoPath(file);
  if (!chosen) return;
  // An empty configured folder means the default photo cache folder.
  const std::filesystem::path folder =
      services_.cacheFolder.empty() ? photo_files::cacheFolder() : services_.cacheFolder;
  const Result<std::filesystem::path> copy = photo_files::writeJpegCopy(*chosen, folder);
  if (!copy) return;  // not a readable picture: nothing changes, as for a cancelled pick
  detach(captureFile(slot.toStdString(), *copy));
}

void ConditionPhotoSlotsState::remove(const QString& slot) {
  QVariantMap map = slotMap_;
  map.remove(slot);
  write(std::move(map));
}

// The member is set before the signals, so handlers that read slotMap see the new map. mapWritten
// comes first, giving the owner the map before bindings on changed are re-evaluated.
void ConditionPhotoSlotsState::write(QVariantMap map) {
  slotMap_ = map;
  emit mapWritten(map);
  emit changed();
}

Task<> ConditionPhotoSlotsState::captureFile(std::string slot, std::filesystem::path file) {
  const auto alive = life_.watch();
  const QString key = QString::fromStdString(slot);
  {
    // The path goes in before the upload starts, so the picture shows at once and queueForLater
    // later finds it in the map.
    QVariantMap map = slotMap_;
    map.insert(key, QString::fromStdString(file.string()));
    write(std::move(map));
  }
  // The storage slot is worked out before the wait, from the unit id in force at the capture.
  const ConditionPhotoUpload result = co_await upload(file, storageSlot(key).toStdString());
  if (!alive) co_return;
  if (result.url) {
    // Starts from the map as it is now, not as it was before the upload. If "back" was captured
    // while "front" was uploading, reusing the older map would drop "back".
    QVariantMap map = slotMap_;
    map.insert(key, QString::fromStdString(*result.url));
    write(std::move(map));
    co_return;
  }
  // A refusal ends the capture here without queueing; the slot keeps its local path.
  if (result.refusal) {
    emit message(l10n::SnackText::failure(*result.refusal), QColor::fromRgba(kCategoryWarning));
    co_return;
  }
  const bool queued = co_await queueForLater(slot);
  if (!alive) co_return;
  if (queued) {
    emit message(l10n::SnackText::key("catPhotoQueued"),
                 QColor::fromRgba(condition_photo_slots_detail::kQueuedGrey));
  } else {
    emit message(l10n::SnackText::key("catPhotoDeviceOnly"),
                 QColor::fromRgba(kCategoryWarning));
  }
}

// An empty result means that no upload took place or that it failed without a refusal, and
// captureFile answers it by trying the queue. Only a refusal from the signing step prevents that.
Task<ConditionPhotoUpload> ConditionPhotoSlotsState::upload(std::filesystem::path file, std::string storageSlot) {
  const std::string productId = text::trimmed(productId_.toStdString());
  if (productId.empty() || !services_.currentStoreId || !services_.sign) co_return ConditionPhotoUpload{};
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty()) co_return ConditionPhotoUpload{};
  // Nothing of the state is read after the first wait: the slots may be gone.
  HttpClient* imageHost = services_.imageHost;
  // Copied into the coroutine, so the function outlives the state while the signing is awaited.
  const auto sign = services_.sign;
  const SignedPhotoParams signedParams = co_await sign(storeId, productId, std::move(storageSlot));
  // Without parameters the refusal is passed on as it is; if that is unset too, the result is
  // empty and the photo goes to the queue.
  if (!signedParams.params) co_return ConditionPhotoUpload{.refusal = signedParams.refusal, .url = std::nullopt};
  if (!imageHost) co_return ConditionPhotoUpload{};
  const Result<ImageHostAnswer> answer = co_await image_host::post(*imageHost, *signedParams.params, file);
  if (!answer) co_return ConditionPhotoUpload{};
  const Json& body = answer->body;
  if (!body.is_object()) co_return ConditionPhotoUpload{};
  // An answer without a text under this key counts as a failed upload, even though the request
  // itself went through.
  const auto url = body.find("secure_url");
  if (url == body.end() || !url->is_string()) co_return ConditionPhotoUpload{};
  co_return ConditionPhotoUpload{.refusal = std::nullopt, .url = url->get<std::string>()};
}

Task<bool> ConditionPhotoSlotsState::queueForLater(std::string slot) {
  const std::string productId = text::trimmed(productId_.toStdString());
  const QString key = QString::fromStdString(slot);
  // The slot must still be in the map: one removed during the upload is not queued.
  if (productId.empty() || !slotMap_.contains(key) || !services_.queue || !services_.currentStoreId) co_return false;
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty()) co_return false;
  const std::string localPath = slotMap_.value(key).toString().toStdString();
  const std::string unit = unitId_.trimmed().toStdString();
  // A blank unit id is handed on as no value, not as an empty text.
  std::optional<std::string> unitId;
  if (!unit.empty()) unitId = unit;
  // The local copy keeps the closure alive for the whole wait, even if the state and its services
  // go away.
  const auto queue = services_.queue;
  // An exception from the queue becomes false, so captureFile reports the photo as kept on the
  // device only instead of ending without a message.
  try {
    co_await queue(fieldKey_.toStdString(), localPath, productId, storageSlot(key).toStdString(), storeId,
                   std::move(unitId));
  } catch (const std::exception&) {
    co_return false;
  }
  co_return true;
}

}  // namespace qiro
