#pragma once
// Category templates and product attributes. Times in these tables are epoch
// milliseconds; no operation announces its changes to watches.
#include "core/utils/task.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/records/local_rows.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class CatalogueStore {
 public:
  explicit CatalogueStore(AppDatabase& db);

  // By sort order, then most recently updated first; rows whose id or order
  // cannot be read are left out.
  Task<std::vector<CategoryTemplateEntry>> loadCategoryTemplates(std::string storeId);
  // Without the update time.
  Task<std::optional<CategoryTemplateEntry>> loadCategoryTemplate(std::string templateId);
  // Inserts the template ("pending_create") or replaces its names, JSON and
  // order ("pending_update"); the write always wins, pulls included.
  Task<> saveCategoryTemplate(std::string templateId, std::string nameEn, std::optional<std::string> nameFr,
                              std::int64_t sortOrder, std::string storeId, std::string templateJson);
  // The pull's write of a store template: a new row is stored "synced"; an
  // existing row takes the names, JSON, order and update time only while it is
  // "synced" itself, so a template with unsent local changes keeps them (its
  // store, built-in flag and creation time never change). Returns the rows
  // written (0 or 1).
  Task<int> hydrateCategoryTemplate(std::string templateId, std::string nameEn, std::optional<std::string> nameFr,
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
  Task<int> hydrateProductAttributes(std::string storeId, std::string productId, std::optional<std::string> templateId,
                                     Json attributes);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
