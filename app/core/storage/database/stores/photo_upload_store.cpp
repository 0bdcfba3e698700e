/*
 * Keeps a table of photos waiting for upload and, once a photo has a URL, swaps that URL for the
 * local path inside stored attribute JSON. A photo enters through queuePhotoUpload, comes back in
 * batches from pendingPhotoUploads, and leaves when clearPhotoUpload deletes its row. The two
 * replace methods share withPhotoUrl for the JSON edit and differ in the table they write and the
 * slot name they look up. Neither deletes the waiting row, so the caller clears it separately,
 * whether the result was true or false.
 */
#include "core/storage/database/stores/photo_upload_store.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/utils/clock.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

using namespace db::column_terms;
using sync::RowSyncStatus;

// A slot queued again keeps its id, store and place in the queue.
//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kPhotoColumns[] = {
    {"id", "", S::Text, S::Skip, kNone, false, false},
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"product_id", "", S::Text, S::Skip, kNone, false, false},
    {"field_key", "", S::Text, S::Skip, kNone, false, false},
    {"slot", "", S::Text, S::Skip, kNone, false, false},
    {"local_path", "", S::Text, S::Skip, kNone, true, false},
    {"attempts", "", S::Integer, S::Skip, kNone, true, false},
    {"created_at", "", S::Now, S::Skip, kNone, false, false},
    {"unit_id", "", S::Text, S::Skip, kNone, true, false},
};
// The three key columns decide whether a write adds a row or meets a waiting one. On a meeting,
// only local_path, attempts and unit_id are replaced; created_at stays, which is what keeps the
// photo's place in the reading order.
constexpr db::RowWrite kQueuePhoto{table::kPendingPhotoUploads, "product_id, field_key, slot", kPhotoColumns,
                                   db::Writer::Local, false};

// rowid settles the order of photos queued in the same millisecond. The attempt count is returned
// but not filtered on, so a photo is offered again until its row is deleted.
constexpr auto kWaitingPhotos =
    QIRO_SQL("SELECT id, store_id, product_id, field_key, slot, local_path, attempts, unit_id FROM ",
             table::kPendingPhotoUploads, " ORDER BY created_at ASC, rowid ASC LIMIT 20");
// The database does the addition, so the caller's copy of attempts, which may be out of date, is
// never written back.
constexpr auto kCountAttempt =
    QIRO_SQL("UPDATE ", table::kPendingPhotoUploads, " SET attempts = attempts + 1 WHERE id = ?");
constexpr auto kProductValues =
    QIRO_SQL("SELECT attributes_json FROM ", table::kProductAttributes, " WHERE product_id = ?");
constexpr auto kWriteProductValues =
    QIRO_SQL("UPDATE ", table::kProductAttributes, " SET attributes_json = ?, sync_status = ",
             sync::sql(RowSyncStatus::PendingUpdate), " WHERE product_id = ?");
constexpr auto kUnitValues = QIRO_SQL("SELECT attributes_json FROM ", table::kProductUnits, " WHERE id = ?");
// A unit never uploaded stays a create.
constexpr auto kWriteUnitValues =
    QIRO_SQL("UPDATE ", table::kProductUnits, " SET attributes_json = ?, updated_at = ?, sync_status = CASE sync_status WHEN ",
             sync::sql(RowSyncStatus::PendingCreate), " THEN ", sync::sql(RowSyncStatus::PendingCreate), " ELSE ",
             sync::sql(RowSyncStatus::PendingUpdate), " END WHERE id = ?");

// The attribute values with `url` under the photos field's slot, or nothing
// to write when the field holds no object or the slot no longer holds the
// photo's local path (removed or replaced since it was queued).
std::optional<std::string> withPhotoUrl(const std::string& stored, const std::string& fieldKey,
                                        const std::string& slot, const std::string& localPath,
                                        const std::string& url) {
  Json values = db::decodeStored(stored, "attribute values");
  if (!values.is_object()) return std::nullopt;
  const auto field = values.find(fieldKey);
  if (field == values.end() || !field->is_object()) return std::nullopt;
  // This iterator points into `values`, so the assignment below changes the document that is then
  // dumped.
  const auto current = field->find(slot);
  // Example: the slot was queued with "/p/1.jpg" and the user retook the photo as "/p/2.jpg". The
  // paths differ, so nothing is written and the newer photo keeps its place.
  if (current == field->end() || !current->is_string() || current->get<std::string>() != localPath) {
    return std::nullopt;
  }
  *current = url;
  // The whole document is written out again, so the other fields and slots are carried over with
  // their values.
  return json::dump(values);
}

// The payload names the store only; the changed attribute values are not in it.
Json photoQueuePayload(const std::string& storeId) {
  Json payload = Json::object();
  payload["storeId"] = storeId;
  return payload;
}

}  // namespace

// Only a reference is kept, so the database must outlive this store.
PhotoUploadStore::PhotoUploadStore(AppDatabase& db) : db_(db) {}

Task<> PhotoUploadStore::queuePhotoUpload(std::string fieldKey, std::string localPath, std::string productId,
                                          std::string slot, std::string storeId, std::optional<std::string> unitId) {
  // Product "p1", field "photos" and slot "front" give the id "p1_photos_front", so queueing the
  // same slot again builds the same id. attempts and created_at are left out here and filled in
  // from the column table.
  const RowMap row{{"id", productId + "_" + fieldKey + "_" + slot},
                   {"store_id", storeId},
                   {"product_id", productId},
                   {"field_key", fieldKey},
                   {"slot", slot},
                   {"local_path", localPath},
                   {"unit_id", unitId}};
  co_await db::writeLocal(db_, kQueuePhoto, row);
}

Task<std::vector<PendingPhotoUpload>> PhotoUploadStore::pendingPhotoUploads() {
  const auto rows = co_await db_.customSelect(kWaitingPhotos.str());
  std::vector<PendingPhotoUpload> photos;
  for (const auto& r : rows) {
    photos.push_back(PendingPhotoUpload{.id = r.readText("id"),
                                        .storeId = r.readText("store_id"),
                                        .productId = r.readText("product_id"),
                                        .fieldKey = r.readText("field_key"),
                                        .slot = r.readText("slot"),
                                        .localPath = r.readText("local_path"),
                                        .attempts = r.readInt("attempts"),
                                        .unitId = r.readOptionalText("unit_id")});
  }
  co_return photos;
}

Task<> PhotoUploadStore::markPhotoUploadAttempt(std::string id) {
  const SqlArgs args{id};
  co_await db_.customStatement(kCountAttempt.str(), args);
}

Task<> PhotoUploadStore::clearPhotoUpload(std::string id) {
  // Deletes the waiting row only; the attribute values are not touched.
  co_await db::deleteByKey(db_, table::kPendingPhotoUploads, "id", std::move(id));
}

Task<bool> PhotoUploadStore::replacePhotoPath(PendingPhotoUpload photo, std::string url) {
  // Reading, comparing and writing share one transaction, so the path that was checked is still
  // the one being overwritten. Either early false leaves before anything is written or queued.
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs key{photo.productId};
    const auto row = co_await db::selectFirst(db_, kProductValues.str(), key);
    if (!row) co_return false;
    const auto values = withPhotoUrl(row->readText("attributes_json"), photo.fieldKey, photo.slot, photo.localPath, url);
    if (!values) co_return false;
    const SqlArgs args{*values, photo.productId};
    co_await db_.customStatement(kWriteProductValues.str(), args);
    Json payload = photoQueuePayload(photo.storeId);
    // Queued inside the transaction, so the pending status and its queue entry are committed
    // together.
    co_await db_.sync().enqueueEntity(sync::EntityType::ProductAttributes, photo.productId, sync::Operation::Update, std::move(payload));
    co_return true;
  });
}

Task<bool> PhotoUploadStore::replaceUnitPhotoPath(PendingPhotoUpload photo, std::string url) {
  const std::string unitId = text::trimmed(photo.unitId.value_or(""));
  // Uses the trimmed id, the same one the row is looked up by; stray spaces would otherwise end up
  // in the prefix and keep it from matching.
  const std::string slot = unitSlotOf(photo.slot, unitId);
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs key{unitId};
    const auto row = co_await db::selectFirst(db_, kUnitValues.str(), key);
    if (!row) co_return false;
    // Takes the shortened slot, not photo.slot, because the unit's own values are keyed without
    // the prefix.
    const auto values = withPhotoUrl(row->readText("attributes_json"), photo.fieldKey, slot, photo.localPath, url);
    if (!values) co_return false;
    // The order follows the statement's placeholders: values, updated_at, id.
    const SqlArgs args{*values, clock().nowMillis(), unitId};
    co_await db_.customStatement(kWriteUnitValues.str(), args);
    Json payload = photoQueuePayload(photo.storeId);
    co_await db_.sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update, std::move(payload));
    co_return true;
  });
}

std::string PhotoUploadStore::unitSlotOf(const std::string& slot, const std::string& unitId) {
  std::string prefix = "u";
  for (char c : unitId) {
    if (c != '-') prefix += c;
  }
  prefix += '_';
  // Unit "ab-12" gives the prefix "uab12_", so "uab12_front" becomes "front". A slot without the
  // prefix is returned unchanged, and so is one that is nothing but the prefix, so stripping never
  // leaves an empty name.
  if (slot.size() > prefix.size() && slot.starts_with(prefix)) return slot.substr(prefix.size());
  return slot;
}


}  // namespace qiro
