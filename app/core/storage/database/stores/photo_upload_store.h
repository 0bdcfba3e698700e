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
  // Writes the uploaded picture's URL under the field and slot of the
  // product's attribute values, when that field holds an object.
  Task<> replacePhotoPath(std::string fieldKey, std::string productId, std::string slot, std::string url);
  // The same in a handset unit's own attribute values.
  Task<> replaceUnitPhotoPath(std::string fieldKey, std::string slot, std::string unitId, std::string url);
  // The write-back of one uploaded queue row: the URL takes the place of the
  // row's local path in the unit's values (row with a unit; its slot there is
  // the part after "u" + unit id without "-" + "_") or the product's, only
  // while that slot still holds exactly the local path. A photo removed or
  // replaced since it was queued stays away. True when the slot was filled;
  // either way the caller drops the row.
  Task<bool> fillUploadedPhoto(PendingPhotoUpload row, std::string url);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
