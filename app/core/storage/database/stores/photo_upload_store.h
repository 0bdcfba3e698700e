#pragma once
// The photo-upload queue: condition photos whose upload failed wait here,
// one per product, field and slot, until the queue's drain uploads them and
// writes each picture's URL into the attribute values it belongs to. Times
// are epoch milliseconds; no operation announces its changes to watches.
#include "core/utils/task.h"

#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/records/local_rows.h"

namespace qiro {

class AppDatabase;

class PhotoUploadStore {
 public:
  explicit PhotoUploadStore(AppDatabase& db);

  // One waiting photo per product, field and slot: queueing a waiting slot
  // again keeps its place and takes the new path and unit with no attempts.
  Task<> queuePhotoUpload(std::string fieldKey, std::string localPath, std::string productId, std::string slot,
                          std::string storeId, std::optional<std::string> unitId);
  // At most 20, oldest first.
  Task<std::vector<PendingPhotoUpload>> pendingPhotoUploads();
  Task<> markPhotoUploadAttempt(std::string id);
  Task<> clearPhotoUpload(std::string id);
  // Writes the uploaded picture's URL over the waiting photo's local path in
  // the product's attribute values and queues the attributes' upload
  // ({"storeId"}), in one transaction. Only a slot that still holds that
  // local path is filled: a photo removed or replaced meanwhile stays as the
  // user left it. True when written.
  Task<bool> replacePhotoPath(PendingPhotoUpload photo, std::string url);
  // The same in the handset unit's own attribute values (the unit's slot is
  // the waiting slot without its "u<unit id>_" prefix), queueing the unit's
  // update; a unit never uploaded stays a create.
  Task<bool> replaceUnitPhotoPath(PendingPhotoUpload photo, std::string url);

  // The unit's own slot of a waiting unit photo: `slot` without the
  // "u" + unit id (dashes removed) + "_" prefix it was queued under.
  static std::string unitSlotOf(const std::string& slot, const std::string& unitId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
