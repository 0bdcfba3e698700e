#pragma once
// Category templates, product attributes, the photo-upload queue, receipt templates, advisor conversations, store members and the store wipe.
// Members of AppDatabase (it derives from this class).
//
// Times in these tables are epoch milliseconds. Only the store wipe
// announces its changes to watched queries.
#include "core/utils/task.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class MiscQueries {
 public:
  // ---- category templates and product attributes ----

  // By sort order, then most recently updated first.
  Task<std::vector<CategoryTemplateEntry>> loadCategoryTemplates(std::string storeId);
  // Without the update time.
  Task<std::optional<CategoryTemplateEntry>> loadCategoryTemplate(std::string templateId);
  // Inserts the template ("pending_create") or replaces its names, JSON and
  // order ("pending_update"); the write always wins, pulls included.
  Task<> saveCategoryTemplate(std::string templateId, std::string nameEn, std::optional<std::string> nameFr,
                                     std::int64_t sortOrder, std::string storeId, std::string templateJson);
  Task<> deleteCategoryTemplate(std::string templateId);
  // Template id -> number of the store's products in it.
  Task<std::map<std::string, std::int64_t>> countProductsByCategoryTemplate(std::string storeId);
  // Product id -> template id, for the store's products that have one.
  Task<std::map<std::string, std::string>> loadCategoryIdsForStore(std::string storeId);
  // Fails with FormatError when the stored values are not JSON; values that
  // are not an object read as an empty map.
  Task<std::optional<ProductAttributes>> loadProductAttributes(std::string productId);
  // The product's values; an empty object when there are none or they cannot be read.
  Task<Json> productAttributeValues(std::string productId);
  // Replaces the product's whole value map and its template.
  Task<> saveProductAttributes(Json values, std::optional<std::string> templateId, std::string productId,
                                      std::string storeId);
  // The pull's write: skipped for an empty map, kept out of rows with unsent
  // changes. Returns the rows written (0 or 1).
  Task<int> hydrateProductAttributes(std::string storeId, std::string productId,
                                            std::optional<std::string> templateId, Json attributes);

  // ---- photo-upload queue ----

  // One waiting photo per product, field and slot: queueing a waiting slot
  // again keeps its place and takes the new path and unit with no attempts.
  Task<> queuePhotoUpload(std::string fieldKey, std::string localPath, std::string productId,
                                 std::string slot, std::string storeId, std::optional<std::string> unitId);
  // At most 20, oldest first.
  Task<std::vector<PendingPhotoUpload>> pendingPhotoUploads();
  Task<> markPhotoUploadAttempt(std::string id);
  Task<> clearPhotoUpload(std::string id);
  // Writes the uploaded picture's URL under the field and slot of the
  // product's attribute values, when that field holds an object.
  Task<> replacePhotoPath(std::string fieldKey, std::string productId, std::string slot, std::string url);
  // The same in a handset unit's own attribute values.
  Task<> replaceUnitPhotoPath(std::string fieldKey, std::string slot, std::string unitId, std::string url);

  // ---- receipt templates, advisor conversation, store members ----

  Task<std::optional<std::string>> loadReceiptTemplate(std::string storeId);
  // No guard: the last write wins, unsent local templates included.
  Task<> saveReceiptTemplate(std::string storeId, std::string templateJson);
  Task<> deleteReceiptTemplate(std::string storeId);
  Task<> saveAiConversation(std::string storeId, std::vector<Json> messages);
  // The stored messages that are objects, in order.
  Task<std::vector<Json>> loadAiConversation(std::string storeId);
  Task<> clearAiConversation(std::string storeId);
  // Replaces the store's cached members in one transaction; a member that
  // cannot be stored leaves the previous cache as it was.
  Task<> cacheStoreMembers(std::string storeId, std::vector<Json> members);
  // Named members first, by name without regard to ASCII case.
  Task<std::vector<QueryRow>> storeMembers(std::string storeId);

  // ---- store wipe ----

  // Removes everything this device holds of the store, in one transaction:
  // its rows in every table, the queued uploads whose payload names it and
  // the stock history of its products. Other stores' rows and queued work
  // stay. Each delete announces its table.
  Task<> wipeStoreData(std::string storeId);

 private:
  AppDatabase& db();
};

}  // namespace qiro
