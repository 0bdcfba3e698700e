/*
 * Stores category templates and the attribute values of products, and answers lookups on both.
 * Each table has two write paths: device saves go through writeLocal, while pulled data is first
 * shaped into a record with server keys and then run as an update that announces no tables. Both
 * paths take their columns from the tables below, which say where a value comes from and whether
 * it replaces the one in an existing row. The two tables meet in category_id, which holds the
 * template id given when attributes are saved.
 */
#include "core/storage/database/stores/catalogue_store.h"

#include <exception>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"

namespace qiro {

namespace {

using namespace db::column_terms;

//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kTemplateColumns[] = {
    {"id", "", S::Text, S::Skip, kNone, false, false},
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"name_en", "", S::Text, S::Skip, kNone, true, false},
    {"name_fr", "", S::Text, S::Skip, kNone, true, false},
    {"template_json", "", S::Json, S::Skip, kNone, true, false},
    {"is_built_in", "", S::Integer, S::Skip, kNone, false, false},
    {"sort_order", "", S::Integer, S::Skip, kNone, true, false},
    {"created_at", "", S::Now, S::Skip, kNone, false, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
// On an existing id, a device save replaces the names, the JSON, the order and updated_at. The
// store, the built-in mark and created_at stay as first written.
constexpr db::RowWrite kSaveTemplate{table::kCategoryTemplates, "id", kTemplateColumns, db::Writer::Local};

// A pulled template; the record is the one `hydrateCategoryTemplate` builds.
constexpr ColumnSource kPulledTemplateColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Skip, S::Owner, kNone, false, false},
    {"name_en", "nameEn", S::Skip, S::Text, kNone, false, true},
    {"name_fr", "nameFr", S::Skip, S::Text, kNone, false, true},
    {"template_json", "templateJson", S::Skip, S::Text, kNone, false, true},
    {"is_built_in", "isBuiltIn", S::Skip, S::Integer, kNone, false, false},
    {"sort_order", "sortOrder", S::Skip, S::Integer, kNone, false, true},
    {"created_at", "createdAt", S::Skip, S::Now, kNone, false, false},
    {"updated_at", "updatedAt", S::Skip, S::Now, kNone, false, true},
};
// Writes the same table and key as the device save, but takes its values from a record and the
// store from the owner passed beside it. The columns it replaces are the same ones a device save
// replaces.
constexpr db::RowWrite kPulledTemplate{table::kCategoryTemplates, "id", kPulledTemplateColumns, db::Writer::Pulled};

// A product's row keeps its store; the pull writes the time of the pull.
constexpr ColumnSource kAttributeColumns[] = {
    {"product_id", "productId", S::Text, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Text, S::Text, kNone, false, false},
    {"category_id", "categoryId", S::Text, S::Text, kNone, true, true},
    {"attributes_json", "attributes", S::Json, S::Json, kNone, true, true},
    {"updated_at", "updatedAt", S::Now, S::Now, kNone, true, true},
};
// Device and pull share one column table here, as both replace the same three columns: category,
// attributes and time. A change to that table therefore alters both writes.
constexpr db::RowWrite kSaveAttributes{table::kProductAttributes, "product_id", kAttributeColumns, db::Writer::Local};
constexpr db::RowWrite kPulledAttributes{table::kProductAttributes, "product_id", kAttributeColumns,
                                         db::Writer::Pulled};

// Templates with the same sort_order come newest first: orders and times (1, 50), (1, 90), (0, 10)
// load as (0, 10), (1, 90), (1, 50).
constexpr auto kTemplatesOfStore =
    QIRO_SQL("SELECT id, template_json, sort_order, updated_at FROM ", table::kCategoryTemplates,
             " WHERE store_id = ? ORDER BY sort_order ASC, updated_at DESC");
// Leaves out updated_at, so an entry loaded by id has an empty updatedAt.
constexpr auto kTemplateById =
    QIRO_SQL("SELECT id, template_json, sort_order FROM ", table::kCategoryTemplates, " WHERE id = ?");
// Products without a category are filtered out; otherwise they would form a NULL group, and
// reading its category_id as text would throw.
constexpr auto kCountByTemplate =
    QIRO_SQL("SELECT category_id, COUNT(*) AS n FROM ", table::kProductAttributes,
             " WHERE store_id = ? AND category_id IS NOT NULL GROUP BY category_id");
// The column order matters: loadCategoryIdsForStore reads these cells by position, product first
// and category second.
constexpr auto kCategoryIdsOfStore = QIRO_SQL("SELECT product_id, category_id FROM ", table::kProductAttributes,
                                              " WHERE store_id = ? AND category_id IS NOT NULL");
constexpr auto kAttributesOfProduct =
    QIRO_SQL("SELECT category_id, attributes_json FROM ", table::kProductAttributes, " WHERE product_id = ?");
constexpr auto kValuesOfProduct =
    QIRO_SQL("SELECT attributes_json FROM ", table::kProductAttributes, " WHERE product_id = ?");

// Serves both template queries. A NULL in id, template_json or sort_order throws, while a missing
// or NULL updated_at only leaves that field empty.
CategoryTemplateEntry templateEntry(const QueryRow& r) {
  return CategoryTemplateEntry{.id = r.readText("id"),
                               .templateJson = r.readText("template_json"),
                               .sortOrder = r.readInt("sort_order"),
                               .updatedAt = r.has("updated_at") ? r.readOptionalInt("updated_at") : std::nullopt};
}

}  // namespace

CatalogueStore::CatalogueStore(AppDatabase& db) : db_(db) {}

Task<std::vector<CategoryTemplateEntry>> CatalogueStore::loadCategoryTemplates(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kTemplatesOfStore.str(), args);
  std::vector<CategoryTemplateEntry> entries;
  for (const auto& r : rows) {
    // A row whose id or order cannot be read is left out; the others still load.
    try {
      // A NULL template_json also makes this throw, so such a row is skipped too.
      entries.push_back(templateEntry(r));
    } catch (const std::exception&) {
      continue;
    }
  }
  co_return entries;
}

Task<std::optional<CategoryTemplateEntry>> CatalogueStore::loadCategoryTemplate(std::string templateId) {
  const SqlArgs args{templateId};
  const auto row = co_await db::selectFirst(db_, kTemplateById.str(), args);
  if (!row) co_return std::nullopt;
  // Unlike the list load, nothing is caught here: an unreadable row throws to the caller, and
  // nullopt means only that no row has this id.
  co_return templateEntry(*row);
}

Task<> CatalogueStore::saveCategoryTemplate(std::string templateId, std::string nameEn,
                                            std::optional<std::string> nameFr, std::int64_t sortOrder,
                                            std::string storeId, std::string templateJson) {
  // The two time columns are not in the row, because their source is the current time. The
  // built-in mark is 0 for a new template and is not replaced on an existing one.
  const RowMap row{{"id", templateId},           {"store_id", storeId},        {"name_en", nameEn},
                   {"name_fr", nameFr},          {"template_json", templateJson}, {"is_built_in", 0},
                   {"sort_order", static_cast<long long>(sortOrder)}};
  co_await db::writeLocal(db_, kSaveTemplate, row);
}

Task<int> CatalogueStore::hydrateCategoryTemplate(std::string templateId, std::string nameEn,
                                                  std::optional<std::string> nameFr, std::int64_t sortOrder,
                                                  std::string storeId, std::string templateJson) {
  Json record = Json::object();
  record["id"] = std::move(templateId);
  record["nameEn"] = std::move(nameEn);
  // An absent French name is written as an explicit null, so the record has the same keys for each
  // template.
  record["nameFr"] = nameFr ? Json(*nameFr) : Json(nullptr);
  record["templateJson"] = std::move(templateJson);
  record["isBuiltIn"] = 0;
  record["sortOrder"] = sortOrder;
  const std::string sql = db::writeSql(kPulledTemplate);
  // The SQL and its arguments must come from the same RowWrite, or the values would not line up
  // with the placeholders. The store id is passed separately because the record has no storeId
  // key.
  const SqlArgs args = db::pulledArgs(kPulledTemplate, record, storeId, clock().nowMillis());
  const TableSet announced;  // a pull re-runs no watch
  co_return co_await db_.customUpdate(sql, args, announced);
}

Task<> CatalogueStore::deleteCategoryTemplate(std::string templateId) {
  // Deletes by id alone, so the caller needs no store id.
  co_await db::deleteByKey(db_, table::kCategoryTemplates, "id", std::move(templateId));
}

Task<std::map<std::string, std::int64_t>> CatalogueStore::countProductsByCategoryTemplate(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kCountByTemplate.str(), args);
  std::map<std::string, std::int64_t> counts;
  // Products in categories a, a, b and one without a category give {a: 2, b: 1}. A template no
  // product uses is absent from the map, not listed with 0.
  for (const auto& r : rows) counts[r.readText("category_id")] = r.readInt("n");
  co_return counts;
}

Task<std::map<std::string, std::string>> CatalogueStore::loadCategoryIdsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  std::map<std::string, std::string> ids;
  // Rows are read straight from the statement as they come, without building a QueryRow for each.
  // The callback holds a reference to the local map, which stays alive in the coroutine until the
  // awaited select has finished.
  auto read = [&ids](const db::Statement& row) {
    ids[db::requiredCell<std::string>(row, 0)] = db::requiredCell<std::string>(row, 1);
  };
  co_await db_.customSelectEach(kCategoryIdsOfStore.str(), args, read);
  co_return ids;
}

Task<std::optional<ProductAttributes>> CatalogueStore::loadProductAttributes(std::string productId) {
  const SqlArgs args{productId};
  const auto row = co_await db::selectFirst(db_, kAttributesOfProduct.str(), args);
  if (!row) co_return std::nullopt;
  ProductAttributes result{.categoryId = row->readOptionalText("category_id")};
  Json values = db::decodeStored(row->readText("attributes_json"), "attribute values");
  // Stored JSON that is not an object leaves the attributes at their default, but the category is
  // still returned. A caller can so tell a product without a row (nullopt) from one without usable
  // values.
  if (values.is_object()) result.attributes = std::move(values);
  co_return result;
}

Task<Json> CatalogueStore::productAttributeValues(std::string productId) {
  const SqlArgs args{productId};
  const auto row = co_await db::selectFirst(db_, kValuesOfProduct.str(), args);
  if (!row) co_return Json::object();
  // More lenient than loadProductAttributes: a missing row, a NULL cell, text that does not parse
  // and JSON that is not an object all end as an empty object, so the caller can read keys without
  // checking first.
  auto values = json::tryParse(row->readOptionalText("attributes_json").value_or(""));
  if (!values || !values->is_object()) co_return Json::object();
  co_return std::move(*values);
}

Task<> CatalogueStore::saveProductAttributes(Json values, std::optional<std::string> templateId,
                                             std::string productId, std::string storeId) {
  // The template id goes into category_id and replaces the earlier one. Saved without a template,
  // the product no longer appears in the category counts or in the category map of its store.
  const RowMap row{{"product_id", productId},
                   {"store_id", storeId},
                   {"category_id", templateId},
                   {"attributes_json", json::dump(values)}};
  co_await db::writeLocal(db_, kSaveAttributes, row);
}

Task<int> CatalogueStore::hydrateProductAttributes(std::string storeId, std::string productId,
                                                   std::optional<std::string> templateId, Json attributes) {
  // An empty or non-object value writes nothing and reports 0, so a pull without attributes cannot
  // wipe the ones already stored. The category is not updated in that case either.
  if (!attributes.is_object() || attributes.empty()) co_return 0;
  Json record = Json::object();
  record["productId"] = productId;
  record["storeId"] = storeId;
  // With attributes present, a missing template is written as null and replaces the stored
  // category.
  record["categoryId"] = templateId ? Json(*templateId) : Json(nullptr);
  record["attributes"] = std::move(attributes);
  const std::string sql = db::writeSql(kPulledAttributes);
  // The time passed here fills updated_at; an updatedAt from the server is not part of the record.
  const SqlArgs args = db::pulledArgs(kPulledAttributes, record, storeId, clock().nowMillis());
  const TableSet announced;  // a pull re-runs no watch
  co_return co_await db_.customUpdate(sql, args, announced);
}

}  // namespace qiro
