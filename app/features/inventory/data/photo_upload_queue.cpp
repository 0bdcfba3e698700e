/*
 * Sends the waiting photos one at a time: takes the rows from the store, posts each file, then
 * writes the returned address back. Progress between drains lives in the store's rows, where the
 * try count decides whether a photo is still sent. A failed upload ends the loop, so one drain
 * spends at most one try.
 */
#include "features/inventory/data/photo_upload_queue.h"

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro {

PhotoUploadQueue::PhotoUploadQueue(PhotoUploadStore& store, ImageUploadParamsSource uploadParams,
                                   HttpClient& imageHost)
    : store_(store), uploadParams_(std::move(uploadParams)), imageHost_(imageHost) {}

Task<int> PhotoUploadQueue::drain() {
  const std::vector<PendingPhotoUpload> waiting = co_await store_.pendingPhotoUploads();
  int uploaded = 0;
  for (const PendingPhotoUpload& photo : waiting) {
    const std::filesystem::path file(photo.localPath);
    // A row at 5 tries is sent once more; if that fails it stands at 6, and the next drain to
    // reach it clears it unsent.
    if (photo.attempts < kMaxAttempts && std::filesystem::exists(file)) {
      const std::optional<std::string> url = co_await upload(file, photo.productId, photo.slot, photo.storeId);
      if (!url) {
        co_await store_.markPhotoUploadAttempt(photo.id);
        // Returns before the clear below, so the photo keeps its row for a later drain.
        co_return uploaded;
      }
      // A missing or blank unit id counts as none, and the address goes to the product.
      if (!text::trimmed(photo.unitId.value_or("")).empty()) {
        co_await store_.replaceUnitPhotoPath(photo, *url);
      } else {
        co_await store_.replacePhotoPath(photo, *url);
      }
      ++uploaded;
    }
    co_await store_.clearPhotoUpload(photo.id);
  }
  co_return uploaded;
}

Task<std::optional<std::string>> PhotoUploadQueue::upload(std::filesystem::path file, std::string productId,
                                                          std::string slot, std::string storeId) {
  if (!uploadParams_) co_return std::nullopt;
  try {
    const Either<ImageUploadParams> params = co_await uploadParams_(std::move(storeId), std::move(productId), std::move(slot));
    if (!params) co_return std::nullopt;
    const Result<ImageHostAnswer> answer = co_await image_host::post(imageHost_, params->data, file);
    if (!answer || !answer->body.is_object()) co_return std::nullopt;
    const auto address = answer->body.find("secure_url");
    if (address == answer->body.end() || !address->is_string() || address->get_ref<const std::string&>().empty()) {
      co_return std::nullopt;
    }
    co_return address->get<std::string>();
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace qiro
