#include "core/storage/database/stores/photo_upload_store.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"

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
constexpr db::RowWrite kQueuePhoto{table::kPendingPhotoUploads, "product_id, field_key, slot", kPhotoColumns,
                                   db::Writer::Local, false};

constexpr auto kWaitingPhotos =
    QIRO_SQL("SELECT id, store_id, product_id, field_key, slot, local_path, attempts, unit_id FROM ",
             table::kPendingPhotoUploads, " ORDER BY created_at ASC, rowid ASC LIMIT 20");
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
// to write when the field holds no object.
std::optional<std::string> withPhotoUrl(const std::string& stored, const std::string& fieldKey,
                                        const std::string& slot, const std::string& url) {
  Json values = db::decodeStored(stored, "attribute values");
  if (!values.is_object()) return std::nullopt;
  const auto field = values.find(fieldKey);
  if (field == values.end() || !field->is_object()) return std::nullopt;
  (*field)[slot] = url;
  return json::dump(values);
}

// The values with `url` in place of `localPath` under the field's slot, or
// nothing to write when the slot no longer holds that path.
std::optional<std::string> withUploadedPhoto(const std::string& stored, const std::string& fieldKey,
                                             const std::string& slot, const std::string& localPath,
                                             const std::string& url) {
  Json values = db::decodeStored(stored, "attribute values");
  if (!values.is_object()) return std::nullopt;
  const auto field = values.find(fieldKey);
  if (field == values.end() || !field->is_object()) return std::nullopt;
  const auto held = field->find(slot);
  if (held == field->end() || !held->is_string() || held->get_ref<const std::string&>() != localPath) {
    return std::nullopt;
  }
  *held = url;
  return json::dump(values);
}

// A unit row's slot in the unit's own values: what follows "u<unit>_".
std::string unitSlotOf(const std::string& slot, const std::string& unitId) {
  std::string prefix = "u";
  for (char c : unitId) {
    if (c != '-') prefix += c;
  }
  prefix += '_';
  return slot.starts_with(prefix) ? slot.substr(prefix.size()) : slot;
}

}  // namespace

PhotoUploadStore::PhotoUploadStore(AppDatabase& db) : db_(db) {}

Task<> PhotoUploadStore::queuePhotoUpload(std::string fieldKey, std::string localPath, std::string productId,
                                          std::string slot, std::string storeId, std::optional<std::string> unitId) {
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
  co_await db::deleteByKey(db_, table::kPendingPhotoUploads, "id", std::move(id));
}

Task<> PhotoUploadStore::replacePhotoPath(std::string fieldKey, std::string productId, std::string slot,
                                          std::string url) {
  const SqlArgs key{productId};
  const auto row = co_await db::selectFirst(db_, kProductValues.str(), key);
  if (!row) co_return;
  const auto values = withPhotoUrl(row->readText("attributes_json"), fieldKey, slot, url);
  if (!values) co_return;
  const SqlArgs args{*values, productId};
  co_await db_.customStatement(kWriteProductValues.str(), args);
}

Task<> PhotoUploadStore::replaceUnitPhotoPath(std::string fieldKey, std::string slot, std::string unitId,
                                              std::string url) {
  const SqlArgs key{unitId};
  const auto row = co_await db::selectFirst(db_, kUnitValues.str(), key);
  if (!row) co_return;
  const auto values = withPhotoUrl(row->readText("attributes_json"), fieldKey, slot, url);
  if (!values) co_return;
  const SqlArgs args{*values, clock().nowMillis(), unitId};
  co_await db_.customStatement(kWriteUnitValues.str(), args);
}

Task<bool> PhotoUploadStore::fillUploadedPhoto(PendingPhotoUpload row, std::string url) {
  if (row.unitId) {
    const SqlArgs key{*row.unitId};
    const auto unit = co_await db::selectFirst(db_, kUnitValues.str(), key);
    if (!unit) co_return false;
    const auto values = withUploadedPhoto(unit->readText("attributes_json"), row.fieldKey,
                                          unitSlotOf(row.slot, *row.unitId), row.localPath, url);
    if (!values) co_return false;
    const SqlArgs args{*values, clock().nowMillis(), *row.unitId};
    co_await db_.customStatement(kWriteUnitValues.str(), args);
    co_return true;
  }
  const SqlArgs key{row.productId};
  const auto product = co_await db::selectFirst(db_, kProductValues.str(), key);
  if (!product) co_return false;
  const auto values =
      withUploadedPhoto(product->readText("attributes_json"), row.fieldKey, row.slot, row.localPath, url);
  if (!values) co_return false;
  const SqlArgs args{*values, row.productId};
  co_await db_.customStatement(kWriteProductValues.str(), args);
  co_return true;
}

}  // namespace qiro
