/*
 * Reads and writes a device's local SQLite rows for category templates, product attributes, queued
 * photos, receipt templates, advisor conversations and store members, and wipes a store's data.
 * Saves and pulls are driven by constexpr column tables: a method fills a RowMap for
 * db::writeLocal, or a JSON record for db::pulledArgs, and the matching RowWrite decides which
 * columns an existing row gives up. Reads run plain SELECTs and turn the rows into records or
 * JSON. The photo methods form a cycle: a photo is queued, listed, counted per attempt, its URL
 * written into the attribute values, and its queue row cleared by id. Member caching and the wipe
 * run several statements inside one transaction.
 */
#include "core/storage/database/queries/misc_queries.h"

#include <set>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

using db::ColumnSource;
using S = db::Source;
// Stands for "no substitute text" in the column tables below; the member role and status name a
// real one instead.
constexpr db::Fallback kNone{};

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
// Conflicts are matched on id. Saving a template again therefore leaves store_id, is_built_in and
// created_at as first inserted, since their replace flags are false.
constexpr db::RowWrite kSaveTemplate{"category_templates", "id", kTemplateColumns, db::Writer::Local};

// A product's row keeps its store; the pull writes the time of the pull.
constexpr ColumnSource kAttributeColumns[] = {
    {"product_id", "productId", S::Text, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Text, S::Text, kNone, false, false},
    {"category_id", "categoryId", S::Text, S::Text, kNone, true, true},
    {"attributes_json", "attributes", S::Json, S::Json, kNone, true, true},
    {"updated_at", "updatedAt", S::Now, S::Now, kNone, true, true},
};
// The device's write and the pull share one column table, so a column added there reaches both and
// needs a server key as well as a device source.
constexpr db::RowWrite kSaveAttributes{"product_attributes", "product_id", kAttributeColumns, db::Writer::Local};
// Same table and key as kSaveAttributes, but values are looked up by server key, so
// hydrateProductAttributes must build its record with names such as productId and categoryId.
constexpr db::RowWrite kPulledAttributes{"product_attributes", "product_id", kAttributeColumns,
                                          db::Writer::Pulled};

// A slot queued again keeps its id, store and place in the queue.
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
// The conflict key is the product, field and slot rather than id. attempts is marked as replaced
// although queuePhotoUpload supplies no value for it, which is how queueing a slot again starts
// its count over.
constexpr db::RowWrite kQueuePhoto{"pending_photo_uploads", "product_id, field_key, slot", kPhotoColumns,
                                    db::Writer::Local, false};

// One JSON document per store.
constexpr ColumnSource kReceiptTemplateColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"template_json", "", S::Json, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
// With store_id as the key, a second save for a store overwrites template_json instead of adding a
// row.
constexpr db::RowWrite kSaveReceiptTemplate{"receipt_templates", "store_id", kReceiptTemplateColumns,
                                             db::Writer::Local};
constexpr ColumnSource kConversationColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"messages_json", "", S::Json, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
// Keyed like the receipt template, so saving a conversation replaces the store's whole message
// list and appends nothing.
constexpr db::RowWrite kSaveConversation{"ai_conversations_cache", "store_id", kConversationColumns,
                                          db::Writer::Local, false};

// Members as the server lists them; every row of one refresh carries its time.
constexpr ColumnSource kMemberColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Skip, S::Owner, kNone, false, false},
    {"full_name", "fullName", S::Skip, S::Text, kNone, false, false},
    {"email", "email", S::Skip, S::Text, kNone, false, false},
    {"role", "role", S::Skip, S::Text, {"salesperson"}, false, false},
    {"status", "status", S::Skip, S::Text, {"active"}, false, false},
    {"salesperson_code", "salespersonCode", S::Skip, S::Text, kNone, false, false},
    {"commission_rate", "commissionRate", S::Skip, S::Real, kNone, false, false},
    {"cached_at", "cachedAt", S::Skip, S::Now, kNone, false, false},
};
// There is no conflict key because cacheStoreMembers deletes the store's rows before it inserts. A
// member listed without a role or status is stored as "salesperson" and "active".
constexpr db::RowWrite kCacheMember{"store_members", "", kMemberColumns, db::Writer::Pulled, false, true};

// What the wipe of a store deletes, in order: rows that belong to the store
// through another row go before that row.
struct WipeStep {
  // Compared with the names in sqlite_master and pasted into the DELETE text, so it must be the
  // exact table name.
  std::string_view table;
  std::string_view where;  // one parameter: the store id
};
// The condition for tables that carry the store id themselves.
constexpr std::string_view kOwnRows = "store_id = ?";
// The subselects read parent tables, so local_sale_items has to precede local_sales: once the
// sales are gone the subselect finds no ids and the items would stay behind. In the sync_queue
// step json_valid is tested first because json_extract raises an error on malformed text, which
// would end the wipe; such a payload yields NULL, matches no store and is kept. A new table that
// reaches the store through another one belongs above that one.
constexpr WipeStep kWipeSteps[] = {
    {"local_sale_items", "sale_id IN (SELECT id FROM local_sales WHERE store_id = ?)"},
    {"local_service_job_items", "job_id IN (SELECT id FROM local_service_jobs WHERE store_id = ?)"},
    {"local_service_job_payments", "job_id IN (SELECT id FROM local_service_jobs WHERE store_id = ?)"},
    {"stock_history", "product_id IN (SELECT id FROM local_products WHERE store_id = ?)"},
    // Queued work names its store in the payload; other stores' entries stay.
    {"sync_queue", "CASE WHEN json_valid(payload) THEN json_extract(payload, '$.storeId') END = ?"},
    {"invoice_items", "invoice_id IN (SELECT id FROM invoices WHERE store_id = ?)"},
    {"voice_draft_lines", "draft_id IN (SELECT id FROM voice_drafts WHERE store_id = ?)"},
    {"local_sales", kOwnRows},
    {"local_service_jobs", kOwnRows},
    {"local_products", kOwnRows},
    {"local_services", kOwnRows},
    {"local_expenses", kOwnRows},
    {"pending_sales", kOwnRows},
    {"customers_table", kOwnRows},
    {"credit_transactions_table", kOwnRows},
    {"credit_payments_table", kOwnRows},
    {"change_ious_table", kOwnRows},
    {"sale_refunds_table", kOwnRows},
    {"stock_movements", kOwnRows},
    {"category_templates", kOwnRows},
    {"product_attributes", kOwnRows},
    {"product_units", kOwnRows},
    {"device_passports", kOwnRows},
    {"swap_transactions", kOwnRows},
    {"pending_photo_uploads", kOwnRows},
    {"receipt_templates", kOwnRows},
    {"ai_conversations_cache", kOwnRows},
    {"invoices", kOwnRows},
    {"invoice_payment_details", kOwnRows},
    {"voice_drafts", kOwnRows},
    {"store_members", kOwnRows},
    {"sync_dead_letter", kOwnRows},
    {"sync_cursors", kOwnRows},
};

// Decodes stored JSON text; text that is not JSON fails.
Json decodeStored(const std::string& text, std::string_view what) {
  // tryParse reports bad text through an empty result, which is turned into an exception here so
  // that callers can't mistake damaged data for missing data.
  auto decoded = json::tryParse(text);
  // `what` completes the sentence and should be plural, as in "The stored attribute values are not
  // JSON".
  if (!decoded) throw FormatError("The stored " + std::string(what) + " are not JSON");
  return std::move(*decoded);
}

// The attribute values with `url` under the photos field's slot, or nothing
// to write when the field holds no object.
std::optional<std::string> withPhotoUrl(const std::string& stored, const std::string& fieldKey,
                                        const std::string& slot, const std::string& url) {
  // Text that is not JSON throws, while JSON of another shape returns nullopt, so a caller sees
  // "nothing to write" only for readable values.
  Json values = decodeStored(stored, "attribute values");
  if (!values.is_object()) return std::nullopt;
  // The iterator points into `values`, so the assignment below changes the document that is dumped
  // at the end. With field "photos" and slot "front", {"photos":{"front":"a","back":"b"}} becomes
  // {"photos":{"front":<url>,"back":"b"}}; a slot not there yet is added.
  const auto field = values.find(fieldKey);
  // A field that is absent or holds plain text or a list is left alone; assigning a slot into it
  // would fail or change its type.
  if (field == values.end() || !field->is_object()) return std::nullopt;
  (*field)[slot] = url;
  return json::dump(values);
}

// Table and column go into the SQL as text because SQLite can't bind identifiers, so callers pass
// literals and only the key is bound. The strings are taken by value so that the coroutine frame
// owns them while the statement is awaited. A key with no row deletes nothing.
Task<> deleteByKey(AppDatabase& db, std::string table, std::string column, std::string key) {
  const SqlArgs args{key};
  co_await db.customStatement("DELETE FROM " + table + " WHERE " + column + " = ?", args);
}

// Shared by the list and the single read. The single read doesn't select updated_at, hence the
// has() test before that column is touched.
CategoryTemplateEntry templateEntry(const QueryRow& r) {
  return CategoryTemplateEntry{.id = r.readText("id"),
                               .templateJson = r.readText("template_json"),
                               .sortOrder = r.readInt("sort_order"),
                               .updatedAt = r.has("updated_at") ? r.readOptionalInt("updated_at") : std::nullopt};
}

}  // namespace

// The downcast is valid only while this object is the base part of an AppDatabase; a MiscQueries
// created alone would make it undefined behaviour. It is defined here because static_cast needs
// the complete AppDatabase type, which the header only declares.
AppDatabase& MiscQueries::db() { return static_cast<AppDatabase&>(*this); }

// ---- category templates and product attributes ----

Task<std::vector<CategoryTemplateEntry>> MiscQueries::loadCategoryTemplates(std::string storeId) {
  const SqlArgs args{storeId};
  // updated_at settles equal sort orders: of two templates at order 3, the one saved later comes
  // first.
  const auto rows = co_await db().customSelect(
      "SELECT id, template_json, sort_order, updated_at FROM category_templates WHERE store_id = ? "
      "ORDER BY sort_order ASC, updated_at DESC",
      args);
  std::vector<CategoryTemplateEntry> entries;
  for (const auto& r : rows) entries.push_back(templateEntry(r));
  co_return entries;
}

Task<std::optional<CategoryTemplateEntry>> MiscQueries::loadCategoryTemplate(std::string templateId) {
  const SqlArgs args{templateId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT id, template_json, sort_order FROM category_templates WHERE id = ?", args);
  if (!row) co_return std::nullopt;
  co_return templateEntry(*row);
}

Task<> MiscQueries::saveCategoryTemplate(std::string templateId, std::string nameEn,
                                                std::optional<std::string> nameFr, std::int64_t sortOrder,
                                                std::string storeId, std::string templateJson) {
  // is_built_in is 0 for a newly inserted template and is not replaced on an existing one. The two
  // time columns are missing here because their source is the clock. sort_order is cast since
  // std::int64_t may be long, a distinct type from long long.
  const RowMap row{{"id", templateId},           {"store_id", storeId},        {"name_en", nameEn},
                   {"name_fr", nameFr},          {"template_json", templateJson}, {"is_built_in", 0},
                   {"sort_order", static_cast<long long>(sortOrder)}};
  co_await db::writeLocal(db(), kSaveTemplate, row);
}

Task<> MiscQueries::deleteCategoryTemplate(std::string templateId) {
  co_await deleteByKey(db(), "category_templates", "id", std::move(templateId));
}

Task<std::map<std::string, std::int64_t>> MiscQueries::countProductsByCategoryTemplate(std::string storeId) {
  const SqlArgs args{storeId};
  // Products without a template are filtered out, as NULL would otherwise form a group of its own.
  // A template with no products has no entry in the result rather than a zero: products in A, A
  // and B give A=2, B=1.
  const auto rows = co_await db().customSelect(
      "SELECT category_id, COUNT(*) AS n FROM product_attributes WHERE store_id = ? AND category_id IS NOT NULL "
      "GROUP BY category_id",
      args);
  std::map<std::string, std::int64_t> counts;
  for (const auto& r : rows) counts[r.readText("category_id")] = r.readInt("n");
  co_return counts;
}

Task<std::map<std::string, std::string>> MiscQueries::loadCategoryIdsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db().customSelect(
      "SELECT product_id, category_id FROM product_attributes WHERE store_id = ? AND category_id IS NOT NULL", args);
  std::map<std::string, std::string> ids;
  // product_id is the key the attribute writes conflict on, so a product contributes one entry.
  for (const auto& r : rows) ids[r.readText("product_id")] = r.readText("category_id");
  co_return ids;
}

Task<std::optional<ProductAttributes>> MiscQueries::loadProductAttributes(std::string productId) {
  const SqlArgs args{productId};
  const auto row = co_await db::selectFirst(
      db(), "SELECT category_id, attributes_json FROM product_attributes WHERE product_id = ?", args);
  // nullopt means the product has no attributes row; a row without a template still returns a
  // result, with categoryId empty.
  if (!row) co_return std::nullopt;
  ProductAttributes result{.categoryId = row->readOptionalText("category_id")};
  Json values = decodeStored(row->readText("attributes_json"), "attribute values");
  // Readable JSON that is not an object leaves attributes at its default, and the template id is
  // still returned.
  if (values.is_object()) result.attributes = std::move(values);
  co_return result;
}

Task<Json> MiscQueries::productAttributeValues(std::string productId) {
  const SqlArgs args{productId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT attributes_json FROM product_attributes WHERE product_id = ?", args);
  if (!row) co_return Json::object();
  // Unlike loadProductAttributes, unreadable text ends in an empty object here and not in
  // FormatError. A caller that must tell damaged values from missing ones needs the other method.
  auto values = json::tryParse(row->readOptionalText("attributes_json").value_or(""));
  if (!values || !values->is_object()) co_return Json::object();
  co_return std::move(*values);
}

Task<> MiscQueries::saveProductAttributes(Json values, std::optional<std::string> templateId,
                                                 std::string productId, std::string storeId) {
  // The values are written whole and not merged, so a caller changing one field must pass the
  // others too. templateId is replaced as well: passing none drops the product's link to its
  // template.
  const RowMap row{{"product_id", productId},
                   {"store_id", storeId},
                   {"category_id", templateId},
                   {"attributes_json", json::dump(values)}};
  co_await db::writeLocal(db(), kSaveAttributes, row);
}

Task<int> MiscQueries::hydrateProductAttributes(std::string storeId, std::string productId,
                                                       std::optional<std::string> templateId, Json attributes) {
  // Returning before any SQL keeps a pull that brings no attributes from blanking the values
  // already stored.
  if (!attributes.is_object() || attributes.empty()) co_return 0;
  // Rebuilt under the server keys listed in kAttributeColumns, because pulledArgs finds its values
  // by those names.
  Json record = Json::object();
  record["productId"] = productId;
  record["storeId"] = storeId;
  // Both branches need the type Json for the conditional to compile; a missing template becomes an
  // explicit JSON null.
  record["categoryId"] = templateId ? Json(*templateId) : Json(nullptr);
  record["attributes"] = std::move(attributes);
  const std::string sql = db::writeSql(kPulledAttributes);
  // The arguments must come from the same RowWrite as the SQL above, since they are bound by
  // position.
  const SqlArgs args = db::pulledArgs(kPulledAttributes, record, storeId, clock().nowMillis());
  const TableSet announced;  // a pull re-runs no watched query
  // The count is 0 when the existing row has unsent changes and the write is held back, so 0 is a
  // normal result and not a failure.
  co_return co_await db().customUpdate(sql, args, announced);
}

// ---- photo-upload queue ----

Task<> MiscQueries::queuePhotoUpload(std::string fieldKey, std::string localPath, std::string productId,
                                            std::string slot, std::string storeId,
                                            std::optional<std::string> unitId) {
  // The id is built from the same three values as the conflict key, so a slot queued again
  // produces the id it already has: product p1, field photos and slot front give
  // "p1_photos_front".
  const RowMap row{{"id", productId + "_" + fieldKey + "_" + slot},
                   {"store_id", storeId},
                   {"product_id", productId},
                   {"field_key", fieldKey},
                   {"slot", slot},
                   {"local_path", localPath},
                   {"unit_id", unitId}};
  co_await db::writeLocal(db(), kQueuePhoto, row);
}

Task<std::vector<PendingPhotoUpload>> MiscQueries::pendingPhotoUploads() {
  // rowid orders photos queued within the same millisecond. Reading takes nothing off the queue: a
  // row keeps coming back until clearPhotoUpload deletes it.
  const auto rows = co_await db().customSelect(
      "SELECT id, store_id, product_id, field_key, slot, local_path, attempts, unit_id FROM pending_photo_uploads "
      "ORDER BY created_at ASC, rowid ASC LIMIT 20");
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

Task<> MiscQueries::markPhotoUploadAttempt(std::string id) {
  // The addition happens inside the UPDATE, so no earlier read of the count is needed. An id no
  // longer queued changes nothing.
  const SqlArgs args{id};
  co_await db().customStatement("UPDATE pending_photo_uploads SET attempts = attempts + 1 WHERE id = ?", args);
}

Task<> MiscQueries::clearPhotoUpload(std::string id) {
  co_await deleteByKey(db(), "pending_photo_uploads", "id", std::move(id));
}

Task<> MiscQueries::replacePhotoPath(std::string fieldKey, std::string productId, std::string slot,
                                            std::string url) {
  const SqlArgs key{productId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT attributes_json FROM product_attributes WHERE product_id = ?", key);
  if (!row) co_return;
  // Throws FormatError on stored text that is not JSON, before anything is written.
  const auto values = withPhotoUrl(row->readText("attributes_json"), fieldKey, slot, url);
  // The field is missing or not an object; leaving here also avoids marking an unchanged row as
  // pending.
  if (!values) co_return;
  const SqlArgs args{*values, productId};
  // The status marks the new URL as an unsent change, which also keeps a later pull from
  // overwriting it.
  co_await db().customStatement(
      "UPDATE product_attributes SET attributes_json = ?, sync_status = 'pending_update' WHERE product_id = ?", args);
}

Task<> MiscQueries::replaceUnitPhotoPath(std::string fieldKey, std::string slot, std::string unitId,
                                                std::string url) {
  const SqlArgs key{unitId};
  // Units hold their attribute values in their own table, so the lookup goes by unit id and the
  // product's row is not touched.
  const auto row = co_await db::selectFirst(db(), "SELECT attributes_json FROM product_units WHERE id = ?", key);
  if (!row) co_return;
  const auto values = withPhotoUrl(row->readText("attributes_json"), fieldKey, slot, url);
  if (!values) co_return;
  // A unit never uploaded stays a create.
  const SqlArgs args{*values, clock().nowMillis(), unitId};
  // The CASE looks at the status before the update: pending_create is kept, and any other value,
  // NULL included, becomes pending_update. The arguments follow the placeholders: values, time,
  // unit id.
  co_await db().customStatement(
      "UPDATE product_units SET attributes_json = ?, updated_at = ?, sync_status = CASE sync_status "
      "WHEN 'pending_create' THEN 'pending_create' ELSE 'pending_update' END WHERE id = ?",
      args);
}

// ---- receipt templates, advisor conversation, store members ----

Task<std::optional<std::string>> MiscQueries::loadReceiptTemplate(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT template_json FROM receipt_templates WHERE store_id = ?", args);
  if (!row) co_return std::nullopt;
  // A NULL column gives the same nullopt as a missing row, so callers can't tell the two apart.
  co_return row->readOptionalText("template_json");
}

Task<> MiscQueries::saveReceiptTemplate(std::string storeId, std::string templateJson) {
  const RowMap row{{"store_id", storeId}, {"template_json", templateJson}};
  co_await db::writeLocal(db(), kSaveReceiptTemplate, row);
}

Task<> MiscQueries::deleteReceiptTemplate(std::string storeId) {
  co_await deleteByKey(db(), "receipt_templates", "store_id", std::move(storeId));
}

Task<> MiscQueries::saveAiConversation(std::string storeId, std::vector<Json> messages) {
  // Starting from an explicit array makes an empty conversation store as [] and not as null, which
  // loadAiConversation reads back as an empty list.
  Json list = Json::array();
  for (auto& m : messages) list.push_back(std::move(m));
  const RowMap row{{"store_id", storeId}, {"messages_json", json::dump(list)}};
  co_await db::writeLocal(db(), kSaveConversation, row);
}

Task<std::vector<Json>> MiscQueries::loadAiConversation(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT messages_json FROM ai_conversations_cache WHERE store_id = ?", args);
  std::vector<Json> messages;
  if (!row) co_return messages;
  // Text that is not JSON throws, while the other mismatches are tolerated: a document that is not
  // an array gives an empty list, and entries that are not objects are dropped.
  const Json stored = decodeStored(row->readText("messages_json"), "advisor messages");
  if (!stored.is_array()) co_return messages;
  for (const auto& m : stored) {
    if (m.is_object()) messages.push_back(m);
  }
  co_return messages;
}

Task<> MiscQueries::clearAiConversation(std::string storeId) {
  co_await deleteByKey(db(), "ai_conversations_cache", "store_id", std::move(storeId));
}

Task<> MiscQueries::cacheStoreMembers(std::string storeId, std::vector<Json> members) {
  // Read once, before the loop, so that the rows of one refresh share the same time.
  const std::int64_t cachedAt = clock().nowMillis();
  // The text is the same for each member, so it is built once and only the arguments change.
  const std::string insert = db::writeSql(kCacheMember);
  AppDatabase& database = db();
  // The lambda captures locals by reference, which holds because this coroutine awaits the
  // transaction and keeps them alive. Delete and inserts belong together: outside a transaction a
  // failing insert would leave the store with part of its list. An empty `members` simply clears
  // the cache.
  co_await database.transaction([&]() -> Task<> {
    const SqlArgs store{storeId};
    co_await database.customStatement("DELETE FROM store_members WHERE store_id = ?", store);
    for (const auto& member : members) {
      // Entries that are not objects, or whose id is missing or blank, are skipped and don't fail
      // the refresh.
      if (!member.is_object()) continue;
      const auto id = JsonReader(member)["id"].textForm();
      const std::string trimmedId = id ? text::trimmed(*id) : std::string();
      if (trimmedId.empty()) continue;
      // Copied because the loop sees the members as const. The trimmed id replaces the original,
      // so " m7 " is stored as "m7".
      Json row = member;
      row["id"] = trimmedId;
      const SqlArgs args = db::pulledArgs(kCacheMember, row, storeId, cachedAt);
      co_await database.customStatement(insert, args);
    }
  });
}

Task<std::vector<QueryRow>> MiscQueries::storeMembers(std::string storeId) {
  const SqlArgs args{storeId};
  // `full_name IS NULL` evaluates to 0 for named members and 1 for the others, which puts the
  // unnamed last; SQLite would otherwise sort NULL first.
  co_return co_await db().customSelect(
      "SELECT * FROM store_members WHERE store_id = ? ORDER BY full_name IS NULL, full_name COLLATE NOCASE ASC", args);
}

// ---- store wipe ----

Task<> MiscQueries::wipeStoreData(std::string storeId) {
  // A table whose creation step failed on this file holds nothing to wipe
  // and must not stop the wipe of the others.
  const auto tables = co_await db().customSelect("SELECT name FROM sqlite_master WHERE type = 'table'");
  // std::less<> allows lookups by string_view, the type of WipeStep::table, without building a
  // string each time.
  std::set<std::string, std::less<>> present;
  for (const auto& t : tables) present.insert(t.readText("name"));
  AppDatabase& database = db();
  // One transaction covers the whole list, so a failing delete undoes the earlier ones and the
  // store is not left half wiped.
  co_await database.transaction([&]() -> Task<> {
    for (const auto& step : kWipeSteps) {
      if (!present.contains(step.table)) continue;
      // Both parts come from the constants in kWipeSteps and the store id is bound. Each condition
      // must hold exactly one placeholder to match the single argument.
      const std::string sql = "DELETE FROM " + std::string(step.table) + " WHERE " + std::string(step.where);
      const SqlArgs args{storeId};
      const TableSet announced{std::string(step.table)};
      // customUpdate is used in place of customStatement because it takes the table set to
      // announce, which lets watched queries on that table run again.
      co_await database.customUpdate(sql, args, announced, UpdateKind::Delete);
    }
  });
}

}  // namespace qiro
