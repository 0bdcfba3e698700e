// The stock ledger and the stock history: members of ProductStore.
#include <algorithm>
#include <chrono>
#include <string_view>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

namespace {

namespace table = db::table;
using sync::RowSyncStatus;

constexpr auto kFindMovement = QIRO_SQL("SELECT id FROM ", table::kStockMovements, " WHERE id = ? LIMIT 1");

// Takes ten values in the order in which recordStockMovement lists them; the status is part of the
// text. This is a plain insert, so the id has to be looked up first.
constexpr auto kInsertMovement =
    QIRO_SQL("INSERT INTO ", table::kStockMovements,
             " (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, created_by, sync_status) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ",
             sync::sql(RowSyncStatus::PendingCreate), ")");

// Opening movements and the ledger's own reconciles (a count that moved
// outside the ledger): never uploaded, so born "synced", no actor.
constexpr auto kInsertLedgerSeed =
    QIRO_SQL("INSERT OR IGNORE INTO ", table::kStockMovements,
             " (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, sync_status) "
             "VALUES (?, ?, ?, NULL, ?, ?, NULL, ?, ?, ",
             sync::sql(RowSyncStatus::Synced), ")");

// A count of 3 and a delta of -5 give 0, not -2. updated_at is in seconds here, while a movement's
// created_at is in milliseconds.
constexpr auto kMoveCount =
    QIRO_SQL("UPDATE ", table::kLocalProducts,
             " SET quantity = MAX(quantity + ?, 0), updated_at = ? WHERE id = ? AND store_id = ?");
constexpr auto kCountOfProduct =
    QIRO_SQL("SELECT quantity, store_id FROM ", table::kLocalProducts, " WHERE id = ? LIMIT 1");
constexpr auto kCountOfStoreProduct =
    QIRO_SQL("SELECT quantity FROM ", table::kLocalProducts, " WHERE id = ? AND store_id = ? LIMIT 1");

constexpr auto kCountMovements =
    QIRO_SQL("SELECT COUNT(*) AS n FROM ", table::kStockMovements, " WHERE product_id = ?");
// Sums the movements whatever their sync status, so abandoned and unconfirmed ones still count.
// COALESCE turns the NULL that SUM gives for no rows into 0.
constexpr auto kBalance =
    QIRO_SQL("SELECT COALESCE(SUM(delta), 0) AS n FROM ", table::kStockMovements, " WHERE product_id = ?");
constexpr auto kMovementsOfProduct = QIRO_SQL("SELECT * FROM ", table::kStockMovements,
                                              " WHERE product_id = ? ORDER BY created_at DESC LIMIT ?");
constexpr auto kMovementById = QIRO_SQL("SELECT * FROM ", table::kStockMovements, " WHERE id = ? LIMIT 1");
// Only "pending create" movements are summed. A product without any forms no group and so yields
// no row.
constexpr auto kUnsentDeltas =
    QIRO_SQL("SELECT product_id, COALESCE(SUM(delta), 0) AS n FROM ", table::kStockMovements,
             " WHERE store_id = ? AND sync_status = ", sync::sql(RowSyncStatus::PendingCreate), " GROUP BY product_id");
// The product's count as the server gave it, plus what the device has not
// sent yet; never below 0, as on the server.
constexpr auto kTakeServerCount =
    QIRO_SQL("UPDATE ", table::kLocalProducts, " SET quantity = MAX(0, ? + (SELECT COALESCE(SUM(delta), 0) FROM ",
             table::kStockMovements, " WHERE product_id = ? AND sync_status = ",
             sync::sql(RowSyncStatus::PendingCreate), ")) WHERE id = ?");
constexpr auto kDeleteMovement = QIRO_SQL("DELETE FROM ", table::kStockMovements, " WHERE id = ?");
constexpr std::string_view kRevokedPrefix = "void_";
constexpr auto kSetMovementStatus = QIRO_SQL("UPDATE ", table::kStockMovements, " SET sync_status = ? WHERE id = ?");
constexpr auto kSetChangeLogStatus = QIRO_SQL("UPDATE ", table::kStockHistory, " SET sync_status = ? WHERE id = ?");
// The inner join yields no row when the movement has no unit or the unit is no longer in the
// table.
constexpr auto kUnitProductOfMovement =
    QIRO_SQL("SELECT pu.product_id AS pid FROM ", table::kStockMovements, " sm JOIN ", table::kProductUnits,
             " pu ON pu.id = sm.unit_id WHERE sm.id = ? LIMIT 1");
constexpr auto kSetMovementProduct =
    QIRO_SQL("UPDATE ", table::kStockMovements, " SET product_id = ? WHERE id = ?");

constexpr std::int64_t kMovementListLimit = 100;
constexpr std::string_view kReconcileReason = "reconcile";

// A ledger-only reconcile of `delta` at `atMs` (see kInsertLedgerSeed). A
// second one within the same millisecond must not be dropped, or the ledger
// would stop agreeing with the count: it takes a suffix.
Task<> insertLedgerReconcile(AppDatabase& db, const std::string& storeId, const std::string& productId,
                             std::int64_t delta, const std::string& note, std::int64_t atMs) {
  const std::string baseId = "reconcile_" + productId + "_" + std::to_string(atMs);
  // A taken id makes INSERT OR IGNORE write 0 rows, which sends the loop on to the next suffix:
  // "reconcile_p1_1000", then "reconcile_p1_1000_2". There is no upper bound, so the loop relies
  // on a taken id being the only reason for a row to be ignored.
  for (int n = 1;; ++n) {
    const std::string id = n == 1 ? baseId : baseId + "_" + std::to_string(n);
    const SqlArgs row{id, storeId, productId, static_cast<long long>(delta), std::string(kReconcileReason), note,
                      static_cast<long long>(atMs)};
    // customUpdate is called for its row count; the set of changed tables stays empty because the
    // product's row is not touched here.
    TableSet none;
    const int written = co_await db.customUpdate(kInsertLedgerSeed.str(), row, std::move(none));
    if (written > 0) co_return;
  }
}

std::string outsideLedgerNote(std::int64_t quantity) {
  return "count set to " + std::to_string(quantity) + " from outside the ledger";
}

// No row and a NULL value both read as 0, so a caller that must tell a missing product from a
// count of 0 checks for empty rows first.
std::int64_t firstInt(const std::vector<QueryRow>& rows, std::string_view column) {
  if (rows.empty()) return 0;
  return rows.front().readOptionalInt(column).value_or(0);
}

}  // namespace

// The common way in for movements that are to be uploaded: the ledger row, the product's count and
// the queue entry are written in one transaction, so none exists without the others. Returns
// false, with nothing written, for a delta of 0 or an id already in the ledger, which lets callers
// repeat a call under the same id.
Task<bool> ProductStore::recordStockMovement(NewStockMovement movement) {
  if (movement.delta == 0) co_return false;
  const auto& m = movement;
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs idArg{m.id};
    const auto existing = co_await db_.customSelect(kFindMovement.str(), idArg);
    if (!existing.empty()) co_return false;

    // `at` only dates the ledger row; the product's updated_at and the queue entry take the
    // current time in any case.
    const std::int64_t at = m.at ? db::toEpochMillis(*m.at) : clock().nowMillis();
    const SqlArgs row{m.id,     m.storeId, m.productId, m.unitId, static_cast<long long>(m.delta), m.reason,
                      m.refId,  m.note,    static_cast<long long>(at), stockLedgerActor};
    co_await db_.customStatement(kInsertMovement.str(), row);

    // The count keeps at 0 while the movement keeps the full delta.
    const SqlArgs count{static_cast<long long>(m.delta), static_cast<long long>(clock().nowSeconds()), m.productId,
                        m.storeId};
    TableSet products{std::string(table::kLocalProducts)};
    // The number of rows updated is not looked at: if the store has no such product, the movement
    // is still recorded and queued.
    co_await db_.customUpdate(kMoveCount.str(), count, std::move(products));

    // An entry already queued under this id stays as it is.
    Json payload = Json::object();
    // Only the store goes into the payload. The entry points to the movement through localId, so
    // the ledger row has to stay for as long as the entry is queued.
    payload["storeId"] = m.storeId;
    SyncQueueCompanion entry;
    entry.id = sync::entityQueueId(sync::EntityType::StockMovement, m.id);
    entry.entityType = sync::textOf(sync::EntityType::StockMovement);
    entry.operation = sync::textOf(sync::Operation::Create);
    entry.localId = m.id;
    entry.payload = json::dump(payload);
    entry.status = sync::textOf(sync::QueueStatus::Pending);
    entry.createdAt = db::fromUnixSeconds(clock().nowSeconds());
    co_await db_.insert(entry, InsertMode::InsertOrIgnore);
    co_return true;
  });
}

// Takes a movement back in one of two ways. While it is still "pending create", its row and queue
// entry are removed and the count is moved back; in any other status the row stays and an opposite
// movement is recorded. Returns false when the movement is unknown or has already been undone by
// an opposite one.
Task<bool> ProductStore::revokeStockMovement(std::string movementId, std::string note) {
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs idArg{movementId};
    const auto rows = co_await db_.customSelect(kMovementById.str(), idArg);
    if (rows.empty()) co_return false;
    const QueryRow& m = rows.front();
    const std::string storeId = m.readText("store_id");
    const std::string productId = m.readText("product_id");
    const std::int64_t delta = m.readOptionalInt("delta").value_or(0);
    if (m.readOptionalText("sync_status") == sync::toText(RowSyncStatus::PendingCreate)) {
      co_await db_.customStatement(kDeleteMovement.str(), idArg);
      // The entry has to go together with the row, or the queue would point to a movement that no
      // longer exists.
      co_await db_.sync().deleteSyncItem(sync::entityQueueId(sync::EntityType::StockMovement, movementId));
      const SqlArgs count{static_cast<long long>(-delta), static_cast<long long>(clock().nowSeconds()), productId,
                          storeId};
      TableSet products{std::string(table::kLocalProducts)};
      co_await db_.customUpdate(kMoveCount.str(), count, std::move(products));
      co_return true;
    }
    // The undo's id is derived from the movement's, so a second revoke finds it in the ledger and
    // changes nothing. Revoking a synced "sale_9_p1" of -2 records "void_sale_9_p1" of +2.
    NewStockMovement undo{.id = std::string(kRevokedPrefix) + movementId,
                          .storeId = storeId,
                          .productId = productId,
                          .delta = -delta,
                          .reason = m.readOptionalText("reason").value_or(std::string(kReconcileReason)),
                          .refId = m.readOptionalText("ref_id"),
                          .unitId = m.readOptionalText("unit_id"),
                          .note = std::move(note)};
    // recordStockMovement opens a transaction inside this one, so this relies on transactions
    // being allowed to nest.
    co_return co_await recordStockMovement(std::move(undo));
  });
}

Task<> ProductStore::decrementProductQuantities(std::string storeId, ProductQuantities quantities,
                                                std::string saleId) {
  // One entry per product, first-seen order, quantities of repeated ids summed.
  ProductQuantities summed;
  // Repeated products must be merged because a movement's id is made of sale and product: a second
  // one would be taken for a repeat and dropped. (p1, 2), (p2, 1), (p1, 3) become p1 with 5 and p2
  // with 1, so the movements are -5 and -1.
  for (const auto& [productId, quantity] : quantities) {
    auto it = std::find_if(summed.begin(), summed.end(), [&](const auto& e) { return e.first == productId; });
    if (it == summed.end()) {
      summed.emplace_back(productId, quantity);
    } else {
      it->second += quantity;
    }
  }
  for (const auto& [productId, quantity] : summed) {
    // A sum of 0 or less is passed over, so this method cannot raise a count.
    if (quantity <= 0) continue;
    NewStockMovement movement;
    movement.id = "sale_" + saleId + "_" + productId;
    movement.storeId = storeId;
    movement.productId = productId;
    movement.delta = -quantity;
    movement.reason = "sale";
    movement.refId = saleId;
    // Each product has its own transaction here. If one fails midway, running the same sale again
    // skips the movements already written and adds the rest.
    co_await recordStockMovement(std::move(movement));
  }
}

// Makes the ledger's sum agree with `quantity` without touching the product's count. A product
// without movements gets an opening row; otherwise the difference is added as a reconcile: a
// ledger of 7 and a quantity of 10 give +3.
Task<> ProductStore::seedOpeningBalance(std::string productId, std::int64_t quantity, std::string storeId) {
  const SqlArgs productArg{productId};
  const auto counted = co_await db_.customSelect(kCountMovements.str(), productArg);
  const std::int64_t nowMs = clock().nowMillis();

  // Asks for rows, not for a balance: movements of +5 and -5 sum to 0, yet the ledger has been
  // started and needs a reconcile, not an opening.
  if (firstInt(counted, "n") > 0) {
    const std::int64_t balance = co_await ledgerBalance(productId);
    if (quantity == balance) co_return;
    co_await insertLedgerReconcile(db_, storeId, productId, quantity - balance, outsideLedgerNote(quantity), nowMs);
    co_return;
  }
  // An empty ledger already sums to 0, so no row is needed.
  if (quantity == 0) co_return;
  // The id allows one opening per product; a second insert under it is ignored.
  const SqlArgs row{"opening_" + productId, storeId, productId, static_cast<long long>(quantity), "opening",
                    std::nullopt, static_cast<long long>(nowMs)};
  co_await db_.customStatement(kInsertLedgerSeed.str(), row);
}

// Can be below 0, because movements keep their full delta while the count stops at 0: an opening
// of 3 and a sale of 5 give -2.
Task<std::int64_t> ProductStore::ledgerBalance(std::string productId) {
  const SqlArgs args{productId};
  const auto rows = co_await db_.customSelect(kBalance.str(), args);
  co_return firstInt(rows, "n");
}

// Sets the count to what the ledger says and returns the ledger's balance, even a negative one.
// With a balance of 8 and a count of 5, delta is 3: the reconcile of -3 takes the ledger to 5, and
// the correction of +3 brings both ledger and count to 8.
Task<std::int64_t> ProductStore::rebuildStockFromLedger(std::string storeId, std::string productId) {
  co_return co_await db_.transaction([&]() -> Task<std::int64_t> {
    const std::int64_t balance = co_await ledgerBalance(productId);
    const SqlArgs key{productId, storeId};
    const auto rows = co_await db_.customSelect(kCountOfStoreProduct.str(), key);
    // The store has no such product, so there is no count to correct.
    if (rows.empty()) co_return balance;
    const std::int64_t current = firstInt(rows, "quantity");
    // A count cannot be negative: a balance of -2 and a count of 4 give a delta of -4, which
    // leaves the count at 0 and the ledger at -2.
    const std::int64_t counted = std::max<std::int64_t>(balance, 0);
    const std::int64_t delta = counted - current;
    if (delta == 0) co_return balance;

    // The ledger first learns what moved the count outside it, so that the
    // correction below leaves its sum where it was and the count agrees.
    const std::int64_t nowMs = clock().nowMillis();
    // Dated one millisecond earlier, so that ordering by created_at puts it before the correction.
    co_await insertLedgerReconcile(db_, storeId, productId, -delta, outsideLedgerNote(current), nowMs - 1);

    // The correction itself is a movement like a restock's: it moves the
    // count, goes to the server and counts on top of a pulled count until then.
    const std::string note = "count corrected to " + std::to_string(counted);
    const std::string baseId = "count_" + productId + "_" + std::to_string(nowMs);
    std::string id;
    for (int n = 1;; ++n) {
      id = n == 1 ? baseId : baseId + "_" + std::to_string(n);
      NewStockMovement correction{.id = id,
                                  .storeId = storeId,
                                  .productId = productId,
                                  .delta = delta,
                                  .reason = std::string(kReconcileReason),
                                  .note = note,
                                  .at = TimePoint(std::chrono::milliseconds(nowMs))};
      // delta is not 0 here, so false can only mean that the id is taken, and the next suffix is
      // tried.
      if (co_await recordStockMovement(std::move(correction))) break;
    }
    StockHistoryCompanion change;
    // The change-log row shares the movement's id; markStockMovementSynced relies on this to mark
    // both.
    change.id = id;
    change.productId = productId;
    change.changeAmount = delta;
    change.reason = std::string(kReconcileReason);
    change.note = note;
    change.syncStatus = sync::textOf(RowSyncStatus::PendingCreate);
    change.recordedAt = TimePoint(std::chrono::milliseconds(nowMs));
    co_await logStockChange(std::move(change));
    co_return balance;
  });
}

// Newest first and cut at 100 rows, so this list must not be summed for a balance; ledgerBalance
// does that.
Task<std::vector<QueryRow>> ProductStore::stockMovementsFor(std::string productId) {
  const SqlArgs args{productId, kMovementListLimit};
  co_return co_await db_.customSelect(kMovementsOfProduct.str(), args);
}

// Returns the one movement under this id, or nothing; its sync status is not checked.
Task<std::vector<QueryRow>> ProductStore::pendingStockMovements(std::string movementId) {
  const SqlArgs args{movementId};
  co_return co_await db_.customSelect(kMovementById.str(), args);
}

// A product with nothing unsent is missing from the map, while one whose unsent deltas cancel out
// is there with 0.
Task<std::map<std::string, std::int64_t>> ProductStore::unsentStockDeltas(std::string storeId) {
  const SqlArgs args{std::move(storeId)};
  std::map<std::string, std::int64_t> deltas;
  for (const QueryRow& row : co_await db_.customSelect(kUnsentDeltas.str(), args)) {
    deltas[row.readText("product_id")] = row.readOptionalInt("n").value_or(0);
  }
  co_return deltas;
}

Task<> ProductStore::markStockMovementSynced(std::string movementId) {
  const SqlArgs args{sync::toText(RowSyncStatus::Synced), movementId};
  co_await db_.customStatement(kSetMovementStatus.str(), args);
  // A change-log row under the movement's id (a count correction's) went up with it.
  co_await db_.customStatement(kSetChangeLogStatus.str(), args);
}

// From here on the movement is no longer added on top of a server count, and revoking it records
// an opposite movement. It still counts in ledgerBalance.
Task<> ProductStore::markStockMovementUnconfirmed(std::string movementId) {
  const SqlArgs args{sync::toText(RowSyncStatus::PendingConfirm), movementId};
  co_await db_.customStatement(kSetMovementStatus.str(), args);
}

// With 10 from the server and unsent deltas of -3 and +1 the count becomes 8; with 2 and -5 it
// becomes 0. The update moves the count outside the ledger, so the count is read back and
// seedOpeningBalance brings the ledger into line within the same transaction.
Task<> ProductStore::takeServerCount(std::string productId, std::int64_t serverQuantity) {
  co_await db_.transaction([&]() -> Task<> {
    // The product is bound twice: once for the sum of unsent deltas, once for the row to update.
    const SqlArgs args{static_cast<long long>(serverQuantity), productId, productId};
    TableSet products{std::string(table::kLocalProducts)};
    co_await db_.customUpdate(kTakeServerCount.str(), args, std::move(products));
    const SqlArgs key{productId};
    const auto rows = co_await db_.customSelect(kCountOfProduct.str(), key);
    if (rows.empty()) co_return;
    co_await seedOpeningBalance(productId, firstInt(rows, "quantity"), rows.front().readText("store_id"));
  });
}

// Changes the status only: the row, the count and the ledger's balance stay, but the delta drops
// out of the unsent sums.
Task<> ProductStore::abandonStockMovement(std::string movementId) {
  const SqlArgs args{sync::toText(RowSyncStatus::Abandoned), movementId};
  co_await db_.customStatement(kSetMovementStatus.str(), args);
}

// Finds the product through the movement's unit and writes it into the movement. Returns nothing,
// and leaves the row as it is, when no unit matches or the unit names no product. The product's
// count is not moved.
Task<std::optional<std::string>> ProductStore::recoverMovementProductId(std::string movementId) {
  const SqlArgs args{movementId};
  const auto rows = co_await db_.customSelect(kUnitProductOfMovement.str(), args);
  const auto productId = rows.empty() ? std::nullopt : rows.front().readOptionalText("pid");
  if (!productId || productId->empty()) co_return std::nullopt;
  const SqlArgs update{*productId, movementId};
  co_await db_.customStatement(kSetMovementProduct.str(), update);
  co_return productId;
}

// Adds a change-log row only; neither the count nor the ledger moves.
Task<std::int64_t> ProductStore::logStockChange(StockHistoryCompanion entry) {
  co_return co_await db_.insert(entry);
}

}  // namespace qiro
