/*
 * Stores handset units, device passports and phone swaps in the local database, with one set of
 * rules for the device's own writes and another for pulled records. The column tables at the top
 * feed both writers, and the SQL constants below them serve the status changes, lookups and id
 * moves. A local status change marks its row "pending_update" but queues no upload itself;
 * returnRestoredUnitsToSale shows the full pattern of row, history and queue entry in one
 * transaction. When a unit takes its server id, its row, the references to it and its queue
 * entries move together. Pulled units and passports first have server sale and customer ids
 * swapped for local ones, then go to the merge.
 */
#include "core/storage/database/stores/handset_store.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/phone_number.h"
#include "core/utils/clock.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

using namespace db::column_terms;
using sync::RowSyncStatus;

//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kUnitColumns[] = {
    {"id", "id", S::Text, S::Text, kNone, false, false},
    {"product_id", "productId", S::Text, S::Text, kNone, false, true},
    {"store_id", "storeId", S::Text, S::KeyOrOwner, kNone, false, false},
    {"imei", "imei", S::Text, S::Text, kNone, true, true},
    {"variant_key", "variantKey", S::Text, S::Text, kNone, true, true},
    {"variant_label", "variantLabel", S::Text, S::Text, kNone, true, true},
    {"cost_price", "costPrice", S::Amount, S::Amount, kNone, true, true},
    {"selling_price", "sellingPrice", S::Amount, S::Amount, kNone, true, true},
    {"attributes_json", "attributes", S::Json, S::Json, {"{}"}, true, true},
    {"status", "status", S::Text, S::Text, {"in_stock"}, true, true},
    {"sold_sale_id", "soldSaleId", S::Text, S::Text, kNone, true, true},
    {"acquired_from", "acquiredFrom", S::Text, S::Text, {"new"}, true, true},
    {"note", "note", S::Text, S::Text, kNone, true, true},
    {"created_at", "createdAt", S::MillisOrNow, S::MillisOrNow, kNone, false, false},
    {"updated_at", "updatedAt", S::Now, S::MillisOrNow, kNone, true, true},
};

// Keyed by IMEI, so imei and created_at are the two columns neither writer may replace. Unlike a
// unit, whose store_id is fixed at insertion, a passport can change store through either writer.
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
// carries the IMEI check (the attestation prints it), never the identity
// card, which stays on the device that recorded it.
constexpr ColumnSource kSwapColumns[] = {
    {"id", "id", S::Text, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Text, S::KeyOrOwner, kNone, false, false},
    {"swap_type", "swapType", S::Text, S::Text, {"even", true}, false, true},
    {"incoming_imei", "incomingImei", S::Text, S::Text, kNone, false, true},
    {"incoming_unit_id", "incomingUnitId", S::Text, S::Text, kNone, false, true},
    {"incoming_value", "incomingValue", S::Price, S::Price, kNone, false, true},
    {"outgoing_imei", "outgoingImei", S::Text, S::Text, kNone, false, true},
    {"outgoing_unit_id", "outgoingUnitId", S::Text, S::Text, kNone, false, true},
    {"outgoing_price", "outgoingPrice", S::Price, S::Price, kNone, false, true},
    {"cash_difference", "cashDifference", S::Amount, S::Amount, kNone, false, true},
    {"direction", "direction", S::Text, S::Text, {"even"}, false, true},
    {"payment_method", "paymentMethod", S::Text, S::Text, kNone, false, true},
    {"customer_id", "customerId", S::Text, S::Text, kNone, false, true},
    {"customer_name", "customerName", S::Text, S::Text, kNone, false, true},
    {"customer_phone", "customerPhone", S::Text, S::Text, kNone, false, true},
    {"valuation_json", "valuation", S::Json, S::Json, {"{}"}, false, true},
    {"note", "note", S::Text, S::Text, kNone, false, true},
    {"customer_cni", "customerCni", S::Text, S::Skip, kNone, false, false},
    {"customer_cni_name", "customerCniName", S::Text, S::Skip, kNone, false, false},
    {"imei_check_note", "imeiCheckNote", S::Text, S::Text, kNone, false, true},
    {"created_at", "createdAt", S::MillisOrNow, S::IsoOrNow, kNone, false, false},
};

constexpr db::RowWrite kLocalUnit{table::kProductUnits, "id", kUnitColumns, db::Writer::Local};
constexpr db::RowWrite kLocalPassport{table::kDevicePassports, "imei", kPassportColumns, db::Writer::Local};
// The key is empty because no swap column has its device replace flag on: there is nothing a
// second local write of the same swap could update. The pulled writer below does name "id" as its
// key.
constexpr db::RowWrite kLocalSwap{table::kSwapTransactions, "", kSwapColumns, db::Writer::Local};

// The pulled writers use the same column tables as the local ones, but through the pull source and
// pull replace entries. A change to a column's row therefore has to be right for both directions;
// product_id of a unit, for instance, is fixed for the device but replaceable by a pull.
constexpr db::PulledRecords kPulledUnits{{table::kProductUnits, "id", kUnitColumns, db::Writer::Pulled}, "id",
                                         "productId"};
constexpr db::PulledRecords kPulledPassports{
    {table::kDevicePassports, "imei", kPassportColumns, db::Writer::Pulled}, "imei", ""};
constexpr db::PulledRecords kPulledSwaps{{table::kSwapTransactions, "id", kSwapColumns, db::Writer::Pulled}, "id",
                                         ""};

// Every column that names a handset unit by its id, besides the stock
// movements' unit and reference (kMoveMovements), which move together.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kUnitReferences{{
    {table::kDevicePassports, "unit_id"},
    {table::kSwapTransactions, "incoming_unit_id"},
    {table::kSwapTransactions, "outgoing_unit_id"},
    {table::kInvoiceItems, "unit_id"},
    {table::kPendingPhotoUploads, "unit_id"},
}};

// One statement handles both columns because a movement can name the unit in either or both, and
// each CASE keeps a value that is something else. With ?1 = U1 and ?2 = U2, a row with unit_id U1
// and ref_id S9 becomes U2 and S9. The parameters are numbered, old id first, because each is used
// several times.
constexpr auto kMoveMovements =
    QIRO_SQL("UPDATE ", table::kStockMovements,
             " SET unit_id = CASE WHEN unit_id = ?1 THEN ?2 ELSE unit_id END, "
             "ref_id = CASE WHEN ref_id = ?1 THEN ?2 ELSE ref_id END WHERE unit_id = ?1 OR ref_id = ?1");

// COALESCE keeps the recorded sale when the bound sale id is NULL, so this statement can set or
// replace the link but cannot clear it; kRestoreUnit does that.
constexpr auto kSetUnitStatus =
    QIRO_SQL("UPDATE ", table::kProductUnits,
             " SET status = ?, sold_sale_id = COALESCE(?, sold_sale_id), sync_status = ",
             sync::sql(RowSyncStatus::PendingUpdate), ", updated_at = ? WHERE id = ?");
// Clearing sold_sale_id matters beyond the unit itself: kRestoredUnitsOfSale recognises a refunded
// unit by that NULL together with the "in_stock" status.
constexpr auto kRestoreUnit =
    QIRO_SQL("UPDATE ", table::kProductUnits, " SET status = ?, sold_sale_id = NULL, sync_status = ",
             sync::sql(RowSyncStatus::PendingUpdate), ", updated_at = ? WHERE id = ?");
// Like the passport and swap versions below, this writes sync_status alone, so updated_at still
// tells when the row's content last changed. It has no condition on the present status, so a row
// that is "pending_update" becomes "synced" too.
constexpr auto kMarkUnitSynced =
    QIRO_SQL("UPDATE ", table::kProductUnits, " SET sync_status = ", sync::sql(RowSyncStatus::Synced), " WHERE id = ?");
constexpr auto kMarkPassportSynced = QIRO_SQL("UPDATE ", table::kDevicePassports, " SET sync_status = ",
                                              sync::sql(RowSyncStatus::Synced), " WHERE imei = ?");
constexpr auto kMarkSwapSynced = QIRO_SQL("UPDATE ", table::kSwapTransactions, " SET sync_status = ",
                                          sync::sql(RowSyncStatus::Synced), " WHERE id = ?");
// ?1 old id, ?2 new id.
constexpr auto kDropUnitCopy = QIRO_SQL("DELETE FROM ", table::kProductUnits, " WHERE id = ?1 AND EXISTS (SELECT 1 FROM ",
                                        table::kProductUnits, " WHERE id = ?2)");
// Runs after kDropUnitCopy. If a row with the new id existed, the old row is already gone and this
// matches nothing; otherwise it renames the old row, so two rows never compete for the new id.
constexpr auto kRenameUnit = QIRO_SQL("UPDATE ", table::kProductUnits, " SET id = ?2 WHERE id = ?1");
// The local sale standing for a server sale: a row made here that took the
// server's id as its remote id before a pulled copy named by it.
constexpr auto kLocalSaleOfServerId = QIRO_SQL("SELECT id FROM ", table::kLocalSales,
                                               " WHERE store_id = ? AND remote_id = ? ORDER BY id = remote_id LIMIT 1");
// Likewise the local customer standing for a server customer.
constexpr auto kLocalCustomerOfServerId =
    QIRO_SQL("SELECT id FROM ", table::kCustomers,
             " WHERE store_id = ? AND remote_id = ? ORDER BY id = remote_id LIMIT 1");
constexpr auto kSetQueuePayload = QIRO_SQL("UPDATE ", table::kSyncQueue, " SET payload = ? WHERE id = ?");
constexpr auto kUnitById = QIRO_SQL("SELECT * FROM ", table::kProductUnits, " WHERE id = ?");
// The second parameter is a switch: bound as 0 it makes the condition true for every row of the
// product, bound as 1 it leaves only the units in stock.
constexpr auto kUnitsOfProduct =
    QIRO_SQL("SELECT * FROM ", table::kProductUnits,
             " WHERE product_id = ? AND (? = 0 OR status = 'in_stock') ORDER BY variant_label ASC, selling_price ASC");
// Its columns are read by position, in the order of HandsetUnitRow.
constexpr auto kAvailableUnits =
    QIRO_SQL("SELECT id, product_id, store_id, imei, variant_key, variant_label, cost_price, selling_price, "
             "attributes_json, status, sold_sale_id, acquired_from, note, created_at, updated_at FROM ",
             table::kProductUnits, " WHERE store_id = ? AND status = 'in_stock' ORDER BY created_at DESC LIMIT 300");
// A product without any unit in stock yields no group, so it is missing from the result instead of
// counted as 0.
constexpr auto kAvailableByProduct =
    QIRO_SQL("SELECT product_id, COUNT(*) AS n FROM ", table::kProductUnits,
             " WHERE store_id = ? AND status = 'in_stock' GROUP BY product_id");
constexpr auto kUnitsOfSale = QIRO_SQL("SELECT * FROM ", table::kProductUnits, " WHERE sold_sale_id = ?");
constexpr auto kUnitWithImei = QIRO_SQL("SELECT 1 AS found FROM ", table::kProductUnits, " WHERE imei = ? LIMIT 1");
constexpr auto kStoreUnitWithImei =
    QIRO_SQL("SELECT 1 AS found FROM ", table::kProductUnits, " WHERE store_id = ? AND imei = ? LIMIT 1");
// The excluded id lets a unit be checked against the rest of the store without finding itself.
// Units with another status, such as sold ones, do not count.
constexpr auto kOtherInStockWithImei =
    QIRO_SQL("SELECT id FROM ", table::kProductUnits,
             " WHERE store_id = ? AND imei = ? AND status = 'in_stock' AND id <> ? LIMIT 1");
constexpr auto kPassportByImei = QIRO_SQL("SELECT * FROM ", table::kDevicePassports, " WHERE imei = ?");
// There is no LIMIT here because the phone numbers are compared in findPassportsBy, after the rows
// are read; a limit in the SQL would cut off rows before they were compared.
constexpr auto kPassportsWithPhone = QIRO_SQL("SELECT * FROM ", table::kDevicePassports,
                                              " WHERE owner_phone IS NOT NULL AND owner_phone != '' "
                                              "ORDER BY updated_at DESC");
// Counts matching passports, not rows read. kPassportsBySale has the same ceiling written into its
// SQL, so change the two together.
constexpr std::size_t kPassportSearchLimit = 50;
constexpr auto kPassportsBySale =
    QIRO_SQL("SELECT * FROM ", table::kDevicePassports, " WHERE sale_id = ? ORDER BY updated_at DESC LIMIT 50");
// The units a refund of the sale put back in stock, with their passports
// (returnRestoredUnitsToSale).
constexpr auto kRestoredUnitsOfSale =
    QIRO_SQL("SELECT u.id AS unit_id, p.imei AS imei, p.store_id AS passport_store, p.origin AS origin, "
             "p.history_json AS history FROM ", table::kProductUnits, " u JOIN ", table::kDevicePassports,
             " p ON p.unit_id = u.id WHERE p.sale_id = ?1 AND p.status = 'in_stock' AND u.status = 'in_stock' "
             "AND u.sold_sale_id IS NULL ORDER BY u.id");
// The history column is overwritten whole, so the bound text must already hold the earlier events,
// as historyWith returns it. The passport's sale_id is left as it is.
constexpr auto kSetPassportStatus =
    QIRO_SQL("UPDATE ", table::kDevicePassports, " SET status = ?, history_json = ?, sync_status = ",
             sync::sql(RowSyncStatus::PendingUpdate), ", updated_at = ? WHERE imei = ?");
constexpr std::string_view kSoldUnit = "sold";
constexpr std::string_view kInStockUnit = "in_stock";
constexpr std::string_view kExternalOrigin = "external";
// A sold phone is worded differently in the two tables: its unit is "sold", while its passport is
// "active", or "resold" when the passport's origin is "external".
constexpr std::string_view kNetworkPhoneSold = "active";
constexpr std::string_view kOutsidePhoneSold = "resold";

// A passport's history (its JSON text) with one more event; an unreadable
// history starts again from the event.
std::string historyWith(const std::optional<std::string>& history, Json event) {
  // A NULL history and text that does not parse both give no value here, and the next line also
  // replaces valid JSON that is not an array, such as {}.
  std::optional<Json> events = history ? json::tryParse(*history) : std::nullopt;
  if (!events || !events->is_array()) events = Json::array();
  // The store's name as the latest event at that store gave it.
  for (auto it = events->rbegin(); it != events->rend(); ++it) {
    // The object test has to come first, since value() throws on a JSON element that is not an
    // object. The event passed in must already carry its storeId for this comparison to mean
    // anything.
    if (!it->is_object() || it->value("storeId", Json()) != event["storeId"]) continue;
    const auto name = it->find("storeName");
    // An event of the same store with a missing or empty name does not end the search; the loop
    // goes on to older ones. For a history of A named "Nord" followed by A without a name, a new
    // event at A gets "Nord". If no event gives a name, the new one has no storeName.
    if (name != it->end() && name->is_string() && !name->get_ref<const std::string&>().empty()) {
      event["storeName"] = *name;
      break;
    }
  }
  // The event is moved from, so this must stay after the loop that reads its storeId and fills in
  // its storeName.
  events->push_back(std::move(event));
  return json::dump(*events);
}

constexpr auto kSwapById = QIRO_SQL("SELECT * FROM ", table::kSwapTransactions, " WHERE id = ?");
constexpr auto kSwapsOfStore = QIRO_SQL("SELECT * FROM ", table::kSwapTransactions,
                                        " WHERE store_id = ? ORDER BY created_at DESC LIMIT 100");
// Looks at the store's product attributes, not at its units, so a store whose phones are all sold
// still has a match while one such product remains.
constexpr auto kSellsPhones = QIRO_SQL("SELECT 1 AS found FROM ", table::kProductAttributes,
                                       " WHERE store_id = ? AND category_id = ? LIMIT 1");

constexpr std::string_view kBuiltInPhonesCategory = "qiro.builtin.phones";

// A row of kAvailableUnits.
HandsetUnitRow unitRowOf(const db::Statement& row) {
  // The indexes are positions in the SELECT list of kAvailableUnits; inserting a column there
  // shifts every index after it. Both lambdas give an empty optional for a NULL cell.
  const auto text = [&row](int i) { return db::readCell<std::string>(row, i); };
  const auto integer = [&row](int i) { return db::readCell<std::int64_t>(row, i); };
  // Only the id, product and store are required cells. A NULL price becomes 0, so it cannot be
  // told from a real price of 0, while NULL times and texts stay empty.
  return HandsetUnitRow{.id = db::requiredCell<std::string>(row, 0),
                        .productId = db::requiredCell<std::string>(row, 1),
                        .storeId = db::requiredCell<std::string>(row, 2),
                        .imei = text(3),
                        .variantKey = text(4),
                        .variantLabel = text(5),
                        .costPrice = integer(6).value_or(0),
                        .sellingPrice = integer(7).value_or(0),
                        .attributesJson = text(8),
                        .status = text(9),
                        .soldSaleId = text(10),
                        .acquiredFrom = text(11),
                        .note = text(12),
                        .createdAt = integer(13),
                        .updatedAt = integer(14)};
}

}  // namespace

HandsetStore::HandsetStore(AppDatabase& db) : db_(db) {}

// ---- local writers ----

// The device's own unit writes wake the watched unit lists (a product's
// units panel); pulls and upload write-backs stay silent.
TableSet HandsetStore::unitTables() { return TableSet{std::string(table::kProductUnits)}; }

// Which columns an existing row gives up is decided by kUnitColumns: a second write under the same
// id leaves product_id, store_id and created_at as first stored.
Task<> HandsetStore::upsertUnit(RowMap row) {
  co_await db::writeLocal(db_, kLocalUnit, std::move(row), unitTables());
}

// Passing no saleId changes the status and keeps any sale link already there. Nothing is queued
// for upload here, so the caller has to enqueue the unit as well, and an unknown unitId simply
// updates no row.
Task<> HandsetStore::setUnitStatus(std::string unitId, std::string status,
                                            std::optional<std::string> saleId) {
  const SqlArgs args{status, saleId, clock().nowMillis(), unitId};
  co_await db_.customUpdate(kSetUnitStatus.str(), args, unitTables());
}

// The caller chooses the status, but only "in_stock" lets returnRestoredUnitsToSale find the unit
// again later. The passport is not touched here.
Task<> HandsetStore::restoreUnitToStock(std::string unitId, std::string status) {
  const SqlArgs args{status, clock().nowMillis(), unitId};
  co_await db_.customUpdate(kRestoreUnit.str(), args, unitTables());
}

// Undoes what a refund did to the sale's units, in two passes: first the units found through a
// passport that still names the sale, then those from restoredUnitIds that have no IMEI. The
// result lists the units really put back on the sale, which can be fewer than the ids passed in.
Task<std::vector<std::string>> HandsetStore::returnRestoredUnitsToSale(std::string saleId, std::string storeId,
                                                                     std::string note,
                                                                     std::vector<std::string> restoredUnitIds) {
  // Units, passports and queue entries are written in one transaction, so a failure part way
  // leaves no unit marked sold without its upload queued.
  co_return co_await db_.transaction([&]() -> Task<std::vector<std::string>> {
    const SqlArgs sale{saleId};
    // The whole list is read before the first update, because setUnitStatus changes the very
    // columns this query filters on.
    const std::vector<QueryRow> restored = co_await db_.customSelect(kRestoredUnitsOfSale.str(), sale);
    std::vector<std::string> unitIds;
    const std::int64_t now = clock().nowMillis();
    for (const QueryRow& row : restored) {
      const std::string unitId = row.readText("unit_id");
      const std::string imei = row.readText("imei");
      // Sets the sale link again as well as the status, since the refund had cleared sold_sale_id.
      co_await setUnitStatus(unitId, std::string(kSoldUnit), saleId);
      Json unitPayload = Json::object();
      unitPayload["storeId"] = storeId;
      co_await db_.sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update,
                                        std::move(unitPayload));

      // A NULL origin does not equal "external", so such a phone is treated as one sold in the
      // network and its passport becomes "active".
      const bool outside = row.readOptionalText("origin") == kExternalOrigin;
      const std::string status(outside ? kOutsidePhoneSold : kNetworkPhoneSold);
      Json event = Json::object();
      event["type"] = status;
      event["at"] = now;
      event["storeId"] = storeId;
      event["note"] = note;
      // The event's type is the same word as the new status. The event is moved into historyWith,
      // so it cannot be used after this line.
      const SqlArgs passport{status, historyWith(row.readOptionalText("history"), std::move(event)),
                             static_cast<long long>(now), imei};
      co_await db_.customStatement(kSetPassportStatus.str(), passport);
      Json passportPayload = Json::object();
      // The passport may belong to another store than the one undoing the refund, so its upload
      // names the passport's own store and falls back to storeId only when that is NULL.
      passportPayload["storeId"] = row.readOptionalText("passport_store").value_or(storeId);
      // The queue entry's entity id is the IMEI, because that is the passport table's key; the
      // unit's entry above uses the unit id.
      co_await db_.sync().enqueueEntity(sync::EntityType::DevicePassport, imei, sync::Operation::Update,
                                        std::move(passportPayload));
      unitIds.push_back(unitId);
    }
    // The units without an IMEI (so without a passport), as the refund noted them.
    for (const std::string& unitId : restoredUnitIds) {
      // Skips units handled in the first pass and also ids repeated in restoredUnitIds, since each
      // unit is added to unitIds once it is done.
      if (std::find(unitIds.begin(), unitIds.end(), unitId) != unitIds.end()) continue;
      const std::optional<QueryRow> unit = co_await loadUnit(unitId);
      // The unit must still be as the refund left it: present, with a blank IMEI, in stock and
      // without a sale. One that has since been sold to someone else has status "sold" and a sale
      // id, and is left with its new sale. A unit with an IMEI that the first pass did not pick up
      // is also left alone.
      if (!unit || !text::trimmedView(unit->readOptionalText("imei").value_or("")).empty() ||
          unit->readOptionalText("status") != std::optional<std::string>(kInStockUnit) ||
          unit->readOptionalText("sold_sale_id")) {
        continue;
      }
      co_await setUnitStatus(unitId, std::string(kSoldUnit), saleId);
      Json unitPayload = Json::object();
      unitPayload["storeId"] = storeId;
      co_await db_.sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update,
                                        std::move(unitPayload));
      unitIds.push_back(unitId);
    }
    co_return unitIds;
  });
}

// Matched on the IMEI, so writing the same phone again updates its single passport instead of
// adding another.
Task<> HandsetStore::upsertPassport(RowMap row) {
  co_await db::writeLocal(db_, kLocalPassport, std::move(row));
}

Task<> HandsetStore::insertSwap(RowMap row) {
  // The transactions ledger watches swaps.
  const TableSet announced{std::string(table::kSwapTransactions)};
  co_await db::writeLocal(db_, kLocalSwap, std::move(row), announced);
}

// ---- readers ----

Task<std::optional<QueryRow>> HandsetStore::loadUnit(std::string unitId) {
  const SqlArgs args{unitId};
  co_return co_await db::selectFirst(db_, kUnitById.str(), args);
}

Task<std::vector<QueryRow>> HandsetStore::loadUnitsForProduct(std::string productId, bool inStockOnly) {
  const SqlArgs args{productId, inStockOnly};
  co_return co_await db_.customSelect(kUnitsOfProduct.str(), args);
}

// Uses the same SQL as loadUnitsForProduct, so both give the same rows and order. The watch
// depends on the units table, which the unit writes above announce through unitTables().
Watch<std::vector<QueryRow>> HandsetStore::watchUnitsForProduct(std::string productId, bool inStockOnly) {
  SqlArgs args{std::move(productId), inStockOnly};
  return db_.watchCustomSelect(kUnitsOfProduct.str(), std::move(args), unitTables());
}

// Capped by its SQL at the 300 most recently created units, so its size is not the store's stock
// count; countAvailableUnitsByProduct has no such cap.
Task<std::vector<HandsetUnitRow>> HandsetStore::loadAvailableUnitsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db_.customSelectRecords(kAvailableUnits.str(), args, unitRowOf);
}

// Products with nothing in stock have no entry, so a caller should read a missing key as 0.
Task<std::map<std::string, std::int64_t>> HandsetStore::countAvailableUnitsByProduct(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kAvailableByProduct.str(), args);
  std::map<std::string, std::int64_t> counts;
  for (const auto& r : rows) counts[r.readText("product_id")] = r.readInt("n");
  co_return counts;
}

Task<std::vector<QueryRow>> HandsetStore::loadUnitsBySaleId(std::string saleId) {
  const SqlArgs args{saleId};
  co_return co_await db_.customSelect(kUnitsOfSale.str(), args);
}

// Searches every store and every status, so a unit sold long ago still counts.
// storeUnitExistsForImei narrows this to one store, again whatever the status.
Task<bool> HandsetStore::unitExistsForImei(std::string imei) {
  const SqlArgs args{imei};
  const auto rows = co_await db_.customSelect(kUnitWithImei.str(), args);
  co_return !rows.empty();
}

Task<bool> HandsetStore::storeUnitExistsForImei(std::string storeId, std::string imei) {
  const SqlArgs args{storeId, imei};
  const auto rows = co_await db_.customSelect(kStoreUnitWithImei.str(), args);
  co_return !rows.empty();
}

Task<std::optional<std::string>> HandsetStore::otherInStockUnitWithImei(std::string storeId, std::string imei,
                                                                         std::string exceptUnitId) {
  const SqlArgs args{storeId, imei, exceptUnitId};
  const std::optional<QueryRow> row = co_await db::selectFirst(db_, kOtherInStockWithImei.str(), args);
  if (!row) co_return std::nullopt;
  co_return row->readText("id");
}

Task<std::optional<QueryRow>> HandsetStore::loadPassport(std::string imei) {
  const SqlArgs args{imei};
  co_return co_await db::selectFirst(db_, kPassportByImei.str(), args);
}

// The phone number takes precedence: when ownerPhone is given, saleId is ignored, even if no
// passport matches the phone. Both paths return the most recently updated passports first, at most
// 50.
Task<std::vector<QueryRow>> HandsetStore::findPassportsBy(std::optional<std::string> ownerPhone,
                                                                   std::optional<std::string> saleId) {
  if (ownerPhone) {
    // Numbers are kept as typed ("+237 677 11 22 33", "677112233"): they
    // match when their E.164 forms do.
    const std::string wanted = PhoneNumber::e164(PhoneNumber::defaultDialCode, *ownerPhone);
    std::vector<QueryRow> found;
    // Input without a national number, such as text with no usable digits, finds nothing and the
    // table is not read.
    if (PhoneNumber::national(PhoneNumber::defaultDialCode, *ownerPhone).empty()) co_return found;
    // Reads every passport that has an owner phone, because normalising a number happens in C++
    // and cannot be part of the SQL condition.
    for (QueryRow& row : co_await db_.customSelect(kPassportsWithPhone.str(), {})) {
      const std::optional<std::string> phone = row.readOptionalText("owner_phone");
      if (!phone || PhoneNumber::e164(PhoneNumber::defaultDialCode, *phone) != wanted) continue;
      found.push_back(std::move(row));
      // Stopping early keeps the right rows, since they arrive newest first: the first 50 matches
      // are the 50 most recently updated.
      if (found.size() == kPassportSearchLimit) break;
    }
    co_return found;
  }
  // A null sale id compares with NULL, which matches nothing.
  const SqlArgs args{SqlValue(saleId)};
  co_return co_await db_.customSelect(kPassportsBySale.str(), args);
}

Task<std::optional<QueryRow>> HandsetStore::loadSwap(std::string swapId) {
  const SqlArgs args{swapId};
  co_return co_await db::selectFirst(db_, kSwapById.str(), args);
}

Task<std::vector<QueryRow>> HandsetStore::loadSwaps(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db_.customSelect(kSwapsOfStore.str(), args);
}

Task<bool> HandsetStore::sellsPhones(std::string storeId) {
  const SqlArgs args{storeId, kBuiltInPhonesCategory};
  const auto rows = co_await db_.customSelect(kSellsPhones.str(), args);
  co_return !rows.empty();
}

// ---- re-keying and pulls ----

Task<> HandsetStore::remapUnitId(std::string oldId, std::string newId) {
  // Moves only what points at the unit; the row in the units table keeps its id, which
  // moveUnitToServerId changes first. Equal ids leave nothing to do.
  if (oldId == newId) co_return;
  co_await db_.transaction([&]() -> Task<> {
    // The plain placeholders bind in the order they appear, so the new id comes first here, while
    // movementArgs below has the old id first for the numbered ?1 and ?2.
    const SqlArgs args{newId, oldId};
    for (const auto& [name, column] : kUnitReferences) {
      // Table and column names cannot be bound as parameters, so they are joined into the text;
      // they come only from the constant kUnitReferences. A new column that holds a unit id must
      // be added to that list, or its rows would keep pointing at the old id.
      const std::string sql =
          "UPDATE " + std::string(name) + " SET " + std::string(column) + " = ? WHERE " + std::string(column) + " = ?";
      co_await db_.customStatement(sql, args);
    }
    const SqlArgs movementArgs{oldId, newId};
    co_await db_.customStatement(kMoveMovements.str(), movementArgs);
    // Entries still waiting in the sync queue follow as well, in the same transaction, so none is
    // left naming an id that has no unit.
    co_await db_.sync().rekeyQueueEntries(oldId, newId);
  });
}

// Overwrites any sync status, so call it only when the server has the row's present content;
// otherwise an unsent change would no longer be marked as pending.
Task<> HandsetStore::markUnitSynced(std::string unitId) {
  const SqlArgs args{unitId};
  co_await db_.customStatement(kMarkUnitSynced.str(), args);
}

Task<> HandsetStore::markPassportSynced(std::string imei) {
  const SqlArgs args{imei};
  co_await db_.customStatement(kMarkPassportSynced.str(), args);
}

Task<> HandsetStore::markSwapSynced(std::string swapId) {
  const SqlArgs args{swapId};
  co_await db_.customStatement(kMarkSwapSynced.str(), args);
}

// Gives a unit its server id and, if asked, marks it synced. With markSynced false the row keeps
// its sync status, so changes still to be sent stay marked. When the ids are equal only the
// marking remains.
Task<> HandsetStore::moveUnitToServerId(std::string oldId, std::string newId, bool markSynced) {
  co_await db_.transaction([&]() -> Task<> {
    if (oldId != newId) {
      const SqlArgs ids{oldId, newId};
      // Moving L1 to S1: if a row S1 is already there, L1 is deleted, the rename matches nothing
      // and S1's values stand; if not, L1 becomes S1. Reversing the two statements could leave
      // both rows claiming S1.
      co_await db_.customStatement(kDropUnitCopy.str(), ids);
      co_await db_.customStatement(kRenameUnit.str(), ids);
      // Needed whether the old row was renamed or dropped, since passports, swaps, movements and
      // queue entries may still name the old id.
      co_await remapUnitId(oldId, newId);
    }
    // Returns from the lambda only, so the transaction still completes with the moves made above.
    if (!markSynced) co_return;
    const SqlArgs unit{newId};
    co_await db_.customStatement(kMarkUnitSynced.str(), unit);
  });
}

Task<> HandsetStore::setQueuedUnitPayload(std::string queueId, std::string payload) {
  const SqlArgs args{payload, queueId};
  co_await db_.customStatement(kSetQueuePayload.str(), args);
}

// Rewrites one field of each record in place from a server id to the local row's id. The SQL must
// take the store id and server id in that order and select a column named id. The text, store id
// and records are held by reference while the coroutine is suspended, so the caller must await it
// while they are alive.
Task<> HandsetStore::localReferences(std::string_view sql, const std::string& storeId, std::vector<Json>& records,
                                     std::string_view key) {
  // Remembers misses as well as hits, so each server id is looked up once per call. If S7 is the
  // remote id of local sale L3, every record with S7 gets L3; an S8 with no local row is stored as
  // S8 and stays unchanged.
  std::map<std::string, std::string, std::less<>> known;  // server id -> local id
  const std::string name(key);
  for (Json& record : records) {
    const auto it = record.find(name);
    // A record whose field is missing, null, not a string or empty is passed on untouched.
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
    // Refers to the string inside the record itself, so it must not be read once the record has
    // been given its local id.
    const std::string& serverId = it->get_ref<const std::string&>();
    auto found = known.find(serverId);
    if (found == known.end()) {
      const SqlArgs args{storeId, serverId};
      const std::optional<QueryRow> local = co_await db::selectFirst(db_, std::string(sql), args);
      found = known.emplace(serverId, local ? local->readText("id") : serverId).first;
    }
    *it = found->second;
  }
}

// The lookup and the merge share a transaction, so the local sale found for a server id cannot
// change before the unit that refers to it is written.
Task<int> HandsetStore::hydrateUnits(std::string storeId, std::vector<Json> records) {
  co_return co_await db_.transaction([&]() -> Task<int> {
    co_await localReferences(kLocalSaleOfServerId.view(), storeId, records, "soldSaleId");
    co_return co_await db::mergePulled(db_, kPulledUnits, storeId, std::move(records), {}, unitTables());
  });
}

// Both the sale and the owner are translated before the merge; otherwise kPassportsBySale,
// searched with a local sale id, would miss a pulled passport that carries the server's id.
Task<int> HandsetStore::hydratePassports(std::string storeId, std::vector<Json> records) {
  co_return co_await db_.transaction([&]() -> Task<int> {
    co_await localReferences(kLocalSaleOfServerId.view(), storeId, records, "saleId");
    co_await localReferences(kLocalCustomerOfServerId.view(), storeId, records, "ownerCustomerId");
    co_return co_await db::mergePulled(db_, kPulledPassports, storeId, std::move(records));
  });
}

// No ids are looked up beforehand, so the merge is the only database step and no surrounding
// transaction is opened here.
Task<int> HandsetStore::hydrateSwaps(std::string storeId, std::vector<Json> records) {
  co_return co_await db::mergePulled(db_, kPulledSwaps, std::move(storeId), std::move(records));
}

std::optional<std::int64_t> HandsetStore::_epochMillisOrNull(const Json& value) {
  return db::epochMillisOrNull(value);
}

}  // namespace qiro
