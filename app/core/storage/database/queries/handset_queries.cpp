/*
 * Stores handset units, passports keyed by IMEI and swap records, and reads them back for stock,
 * sale and ownership lookups. Device writes go through db::writeLocal and server records through
 * db::mergePulled, both steered by the column lists below, which say where a value comes from and
 * which writer may replace it. The two unit status updates use SQL of their own instead and mark
 * the unit for sync themselves. The stock readers depend on the exact status text 'in_stock'. When
 * a unit's id changes, remapUnitId carries the rows that refer to it over to the new id.
 */
#include "core/storage/database/queries/handset_queries.h"

#include <array>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/utils/clock.h"

namespace qiro {

namespace {

using db::ColumnSource;
using S = db::Source;
// For columns that have no text to fall back on when the row or record lacks a value.
constexpr db::Fallback kNone{};

//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kUnitColumns[] = {
    {"id", "id", S::Text, S::Text, kNone, false, false},
    {"product_id", "productId", S::Text, S::Text, kNone, false, true},
    {"store_id", "storeId", S::Text, S::KeyOrOwner, kNone, false, false},
    {"imei", "imei", S::Text, S::Text, kNone, true, true},
    {"variant_key", "variantKey", S::Text, S::Text, kNone, true, true},
    {"variant_label", "variantLabel", S::Text, S::Text, kNone, true, true},
    {"cost_price", "costPrice", S::Integer, S::Integer, kNone, true, true},
    {"selling_price", "sellingPrice", S::Integer, S::Integer, kNone, true, true},
    {"attributes_json", "attributes", S::Json, S::Json, {"{}"}, true, true},
    {"status", "status", S::Text, S::Text, {"in_stock"}, true, true},
    {"sold_sale_id", "soldSaleId", S::Text, S::Text, kNone, true, true},
    {"acquired_from", "acquiredFrom", S::Text, S::Text, {"new"}, true, true},
    {"note", "note", S::Text, S::Text, kNone, true, true},
    {"created_at", "createdAt", S::MillisOrNow, S::MillisOrNow, kNone, false, false},
    {"updated_at", "updatedAt", S::Now, S::MillisOrNow, kNone, true, true},
};

// The IMEI identifies a passport, so it and the creation time are fixed once stored. Unlike a
// unit, a passport may move to another store, by a device write or by a pull. A device write
// stamps updated_at from the clock, while a pull takes the record's own time when it has one.
constexpr ColumnSource kPassportColumns[] = {
    {"imei", "imei", S::Text, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Text, S::KeyOrOwner, kNone, true, true},
    {"unit_id", "unitId", S::Text, S::Text, kNone, true, true},
    {"product_id", "productId", S::Text, S::Text, kNone, true, true},
    {"model", "model", S::Text, S::Text, kNone, true, true},
    {"variant_label", "variantLabel", S::Text, S::Text, kNone, true, true},
    {"sold_by_store_id", "soldByStoreId", S::Text, S::Text, kNone, true, true},
    {"sold_by_store_name", "soldByStoreName", S::Text, S::Text, kNone, true, true},
    {"sale_id", "saleId", S::Text, S::Text, kNone, true, true},
    {"sale_date", "saleDate", S::Millis, S::Millis, kNone, true, true},
    {"owner_customer_id", "ownerCustomerId", S::Text, S::Text, kNone, true, true},
    {"owner_name", "ownerName", S::Text, S::Text, kNone, true, true},
    {"owner_phone", "ownerPhone", S::Text, S::Text, kNone, true, true},
    {"warranty_months", "warrantyMonths", S::Integer, S::Integer, kNone, true, true},
    {"warranty_until", "warrantyUntil", S::Millis, S::Millis, kNone, true, true},
    {"warranty_source", "warrantySource", S::Text, S::Text, {"none"}, true, true},
    {"status", "status", S::Text, S::Text, {"active"}, true, true},
    {"origin", "origin", S::Text, S::Text, {"in_network"}, true, true},
    {"external_receipt_note", "externalReceiptNote", S::Text, S::Text, kNone, true, true},
    {"condition_json", "condition", S::Json, S::Json, {"{}"}, true, true},
    {"history_json", "history", S::Json, S::Json, {"[]"}, true, true},
    {"created_at", "createdAt", S::MillisOrNow, S::MillisOrNow, kNone, false, false},
    {"updated_at", "updatedAt", S::Now, S::MillisOrNow, kNone, true, true},
};

// A swap is inserted once on the device; only pulls update one. The pull
// does not carry the identity-card and IMEI-check columns.
constexpr ColumnSource kSwapColumns[] = {
    {"id", "id", S::Text, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Text, S::KeyOrOwner, kNone, false, false},
    {"swap_type", "swapType", S::Text, S::Text, {"even", true}, false, true},
    {"incoming_imei", "incomingImei", S::Text, S::Text, kNone, false, true},
    {"incoming_unit_id", "incomingUnitId", S::Text, S::Text, kNone, false, true},
    {"incoming_value", "incomingValue", S::Integer, S::Integer, kNone, false, true},
    {"outgoing_imei", "outgoingImei", S::Text, S::Text, kNone, false, true},
    {"outgoing_unit_id", "outgoingUnitId", S::Text, S::Text, kNone, false, true},
    {"outgoing_price", "outgoingPrice", S::Integer, S::Integer, kNone, false, true},
    {"cash_difference", "cashDifference", S::Integer, S::Integer, kNone, false, true},
    {"direction", "direction", S::Text, S::Text, {"even"}, false, true},
    {"payment_method", "paymentMethod", S::Text, S::Text, kNone, false, true},
    {"customer_id", "customerId", S::Text, S::Text, kNone, false, true},
    {"customer_name", "customerName", S::Text, S::Text, kNone, false, true},
    {"customer_phone", "customerPhone", S::Text, S::Text, kNone, false, true},
    {"valuation_json", "valuation", S::Json, S::Json, {"{}"}, false, true},
    {"note", "note", S::Text, S::Text, kNone, false, true},
    {"customer_cni", "customerCni", S::Text, S::Skip, kNone, false, false},
    {"customer_cni_name", "customerCniName", S::Text, S::Skip, kNone, false, false},
    {"imei_check_note", "imeiCheckNote", S::Text, S::Skip, kNone, false, false},
    {"created_at", "createdAt", S::MillisOrNow, S::IsoOrNow, kNone, false, false},
};

// A device write to a unit already stored keeps its product, store and creation time; only a pull
// may change the product. A row that gives no status is stored as 'in_stock', which makes the unit
// available to the stock readers at once.
constexpr db::RowWrite kLocalUnit{"product_units", "id", kUnitColumns, db::Writer::Local};
constexpr db::RowWrite kLocalPassport{"device_passports", "imei", kPassportColumns, db::Writer::Local};
// A row that names no swap type or direction is stored as 'even'.
constexpr db::RowWrite kLocalSwap{"swap_transactions", "", kSwapColumns, db::Writer::Local};

constexpr db::PulledRecords kPulledUnits{{"product_units", "id", kUnitColumns, db::Writer::Pulled}, "id", "productId"};
// Pulled passports are matched by IMEI, not by an id as units and swaps are.
constexpr db::PulledRecords kPulledPassports{
    {"device_passports", "imei", kPassportColumns, db::Writer::Pulled}, "imei", ""};
// Because the pull skips the identity-card and IMEI-check columns and may not replace them, what
// the device stored there survives a later pull of the same swap. Swap creation times arrive as
// ISO text, where units and passports send milliseconds.
constexpr db::PulledRecords kPulledSwaps{{"swap_transactions", "id", kSwapColumns, db::Writer::Pulled}, "id", ""};

// Every column that names a handset unit by its id.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kUnitReferences{{
    {"device_passports", "unit_id"},
    {"swap_transactions", "incoming_unit_id"},
    {"swap_transactions", "outgoing_unit_id"},
    {"stock_movements", "unit_id"},
    {"stock_movements", "ref_id"},
    {"invoice_items", "unit_id"},
    {"pending_photo_uploads", "unit_id"},
}};

// sellsPhones compares this with category_id as a whole, so it must equal the stored id exactly.
constexpr std::string_view kBuiltInPhonesCategory = "qiro.builtin.phones";

}  // namespace

// The cast is unchecked and holds only because this object is the base part of an AppDatabase; a
// HandsetQueries made on its own would break it.
AppDatabase& HandsetQueries::db() { return static_cast<AppDatabase&>(*this); }

// ---- local writers ----

Task<> HandsetQueries::upsertUnit(RowMap row) {
  co_await db::writeLocal(db(), kLocalUnit, std::move(row));
}

// Sets the status and, when a sale is given, links the unit to it. A null saleId keeps the stored
// link: a unit sold under "s1" and then given another status with no sale still belongs to "s1".
// Use restoreUnitToStock to clear the link. An unknown unitId changes no row and raises no error.
Task<> HandsetQueries::setUnitStatus(std::string unitId, std::string status,
                                            std::optional<std::string> saleId) {
  // The values follow the order of the placeholders: status, sale, time, id.
  const SqlArgs args{status, saleId, clock().nowMillis(), unitId};
  co_await db().customStatement(
      "UPDATE product_units SET status = ?, sold_sale_id = COALESCE(?, sold_sale_id), "
      "sync_status = 'pending_update', updated_at = ? WHERE id = ?",
      args);
}

// Clears the sale link whatever it was, so loadUnitsBySaleId stops returning the unit. The status
// is the caller's choice; the unit counts as available again only if it is 'in_stock'.
Task<> HandsetQueries::restoreUnitToStock(std::string unitId, std::string status) {
  const SqlArgs args{status, clock().nowMillis(), unitId};
  co_await db().customStatement(
      "UPDATE product_units SET status = ?, sold_sale_id = NULL, sync_status = 'pending_update', updated_at = ? "
      "WHERE id = ?",
      args);
}

Task<> HandsetQueries::upsertPassport(RowMap row) {
  co_await db::writeLocal(db(), kLocalPassport, std::move(row));
}

// Writes the swap row only; the units and passports it names need their own calls.
Task<> HandsetQueries::insertSwap(RowMap row) {
  // The transactions ledger watches swaps.
  const TableSet announced{"swap_transactions"};
  co_await db::writeLocal(db(), kLocalSwap, std::move(row), announced);
}

// ---- readers ----

Task<std::optional<QueryRow>> HandsetQueries::loadUnit(std::string unitId) {
  const SqlArgs args{unitId};
  co_return co_await db::selectFirst(db(), "SELECT * FROM product_units WHERE id = ?", args);
}

// With inStockOnly false the bound 0 makes the first half of the OR true, so units of every status
// come back; with true only 'in_stock' ones do. Units of one variant come cheapest first.
Task<std::vector<QueryRow>> HandsetQueries::loadUnitsForProduct(std::string productId, bool inStockOnly) {
  const SqlArgs args{productId, inStockOnly};
  co_return co_await db().customSelect(
      "SELECT * FROM product_units WHERE product_id = ? AND (? = 0 OR status = 'in_stock') "
      "ORDER BY variant_label ASC, selling_price ASC",
      args);
}

// Gives at most the 300 newest units, so the length of the result is not the stock level. With 320
// units in stock this lists 300, while the counts from countAvailableUnitsByProduct add up to 320.
Task<std::vector<QueryRow>> HandsetQueries::loadAvailableUnitsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db().customSelect(
      "SELECT * FROM product_units WHERE store_id = ? AND status = 'in_stock' ORDER BY created_at DESC LIMIT 300",
      args);
}

// A product with no available unit has no entry in the map, not a zero, so callers must treat a
// missing key as none.
Task<std::map<std::string, std::int64_t>> HandsetQueries::countAvailableUnitsByProduct(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db().customSelect(
      "SELECT product_id, COUNT(*) AS n FROM product_units WHERE store_id = ? AND status = 'in_stock' "
      "GROUP BY product_id",
      args);
  std::map<std::string, std::int64_t> counts;
  for (const auto& r : rows) counts[r.readText("product_id")] = r.readInt("n");
  co_return counts;
}

// Finds units through their current sale link, so one put back by restoreUnitToStock is no longer
// part of its old sale here.
Task<std::vector<QueryRow>> HandsetQueries::loadUnitsBySaleId(std::string saleId) {
  const SqlArgs args{saleId};
  co_return co_await db().customSelect("SELECT * FROM product_units WHERE sold_sale_id = ?", args);
}

// Looks across all stores and statuses, so a sold unit also counts as existing. The IMEI must be
// written exactly as it was stored.
Task<bool> HandsetQueries::unitExistsForImei(std::string imei) {
  const SqlArgs args{imei};
  const auto rows = co_await db().customSelect("SELECT 1 AS found FROM product_units WHERE imei = ? LIMIT 1", args);
  co_return !rows.empty();
}

Task<std::optional<QueryRow>> HandsetQueries::loadPassport(std::string imei) {
  const SqlArgs args{imei};
  co_return co_await db::selectFirst(db(), "SELECT * FROM device_passports WHERE imei = ?", args);
}

// Searches by one column only, and the phone wins: given a phone and a sale, the sale is ignored.
// An empty phone string still counts as given. At most 50 passports come back, the latest updated
// first.
Task<std::vector<QueryRow>> HandsetQueries::findPassportsBy(std::optional<std::string> ownerPhone,
                                                                   std::optional<std::string> saleId) {
  // Both null compares sale_id with NULL, which matches nothing.
  const bool byPhone = ownerPhone.has_value();
  const SqlArgs args{byPhone ? SqlValue(ownerPhone) : SqlValue(saleId)};
  // A column name cannot be a bound parameter, so it is picked from two fixed words, while the
  // searched value stays bound.
  const std::string sql = std::string("SELECT * FROM device_passports WHERE ") +
                          (byPhone ? "owner_phone" : "sale_id") + " = ? ORDER BY updated_at DESC LIMIT 50";
  co_return co_await db().customSelect(sql, args);
}

Task<std::optional<QueryRow>> HandsetQueries::loadSwap(std::string swapId) {
  const SqlArgs args{swapId};
  co_return co_await db::selectFirst(db(), "SELECT * FROM swap_transactions WHERE id = ?", args);
}

// Only the 100 newest swaps of the store are returned.
Task<std::vector<QueryRow>> HandsetQueries::loadSwaps(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db().customSelect(
      "SELECT * FROM swap_transactions WHERE store_id = ? ORDER BY created_at DESC LIMIT 100", args);
}

// A store sells phones when at least one of its product attributes is filed under the built-in
// phones category; its actual units are not consulted.
Task<bool> HandsetQueries::sellsPhones(std::string storeId) {
  const SqlArgs args{storeId, kBuiltInPhonesCategory};
  const auto rows = co_await db().customSelect(
      "SELECT 1 AS found FROM product_attributes WHERE store_id = ? AND category_id = ? LIMIT 1", args);
  co_return !rows.empty();
}

// ---- re-keying and pulls ----

Task<> HandsetQueries::remapUnitId(std::string oldId, std::string newId) {
  // Equal ids leave nothing to move, so the updates are skipped.
  if (oldId == newId) co_return;
  // Rewrites each reference from the old id to the new one. The id in product_units itself is not
  // touched here. A new column that holds unit ids must be added to kUnitReferences, or its rows
  // will keep pointing at the old id. A swap appears there twice because its incoming and outgoing
  // units are separate columns.
  for (const auto& [table, column] : kUnitReferences) {
    // Table and column names come from the constant list, never from the caller, which is what
    // allows them to be joined into the SQL text.
    const std::string sql =
        "UPDATE " + std::string(table) + " SET " + std::string(column) + " = ? WHERE " + std::string(column) + " = ?";
    // The new id comes first because SET stands before WHERE; swapped, the update would look for
    // the new id and write the old one.
    const SqlArgs args{newId, oldId};
    co_await db()._safeSql2(sql, args);
  }
}

Task<int> HandsetQueries::hydrateUnits(std::string storeId, std::vector<Json> records) {
  co_return co_await db::mergePulled(db(), kPulledUnits, std::move(storeId), std::move(records));
}

Task<int> HandsetQueries::hydratePassports(std::string storeId, std::vector<Json> records) {
  co_return co_await db::mergePulled(db(), kPulledPassports, std::move(storeId), std::move(records));
}

Task<int> HandsetQueries::hydrateSwaps(std::string storeId, std::vector<Json> records) {
  co_return co_await db::mergePulled(db(), kPulledSwaps, std::move(storeId), std::move(records));
}

std::optional<std::int64_t> HandsetQueries::_epochMillisOrNull(const Json& value) {
  return db::epochMillisOrNull(value);
}

}  // namespace qiro
