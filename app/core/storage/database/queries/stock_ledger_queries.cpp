/*
 * Keeps each product's count in local_products in step with a ledger of signed deltas in
 * stock_movements. Sales are summed per product and passed to recordStockMovement, which writes
 * the movement, shifts the count and queues an upload entry in one transaction. A count set
 * elsewhere enters through seedOpeningBalance, which writes ledger rows only, while
 * rebuildStockFromLedger goes the other way and overwrites the count with the ledger's sum. The
 * smaller methods read movements or change the status or product of a single one.
 */
#include "core/storage/database/queries/stock_ledger_queries.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

#include "core/storage/database/app_database.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

namespace {

// A plain INSERT, unlike the seed below: recordStockMovement looks the id up first, so a repeated
// id does not get this far.
constexpr std::string_view kInsertMovement =
    "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, "
    "created_by, sync_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending_create')";

// Opening and reconcile movements: never uploaded, so born "synced", no actor.
constexpr std::string_view kInsertLedgerSeed =
    "INSERT OR IGNORE INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, "
    "created_at, sync_status) VALUES (?, ?, ?, NULL, ?, ?, NULL, ?, ?, 'synced')";

std::int64_t firstInt(const std::vector<QueryRow>& rows, std::string_view column) {
  if (rows.empty()) return 0;
  return rows.front().readOptionalInt(column).value_or(0);
}

}  // namespace

// The downcast is valid only while the object really is an AppDatabase; this class cannot be used
// on its own.
AppDatabase& StockLedgerQueries::db() { return static_cast<AppDatabase&>(*this); }

Task<bool> StockLedgerQueries::recordStockMovement(NewStockMovement movement) {
  if (movement.delta == 0) co_return false;
  bool recorded = false;
  // The body holds references to this coroutine's locals. They stay alive because the coroutine is
  // suspended on the transaction until the body has finished.
  const auto& m = movement;
  std::function<Task<>()> body = [this, &m, &recorded]() -> Task<> {
    auto& d = db();
    const SqlArgs idArg{m.id};
    const auto existing = co_await d.customSelect("SELECT id FROM stock_movements WHERE id = ? LIMIT 1", idArg);
    // Ends the body normally, so the transaction closes with nothing written and recorded stays
    // false. The lookup shares the transaction with the insert it guards.
    if (!existing.empty()) co_return;

    // Movement times are milliseconds, whereas the product's updated_at below is in seconds and
    // takes the current time even when the movement brings its own.
    const std::int64_t at = m.at ? db::toEpochMillis(*m.at) : clock().nowMillis();
    const SqlArgs row{m.id, m.storeId, m.productId, m.unitId, static_cast<long long>(m.delta), m.reason,
                      m.refId,  m.note,    static_cast<long long>(at), d.stockLedgerActor};
    co_await d.customStatement(std::string(kInsertMovement), row);

    // The count keeps at 0 while the movement keeps the full delta.
    const SqlArgs count{static_cast<long long>(m.delta), static_cast<long long>(clock().nowSeconds()), m.productId,
                        m.storeId};
    // With a count of 3 and a delta of -5, the movement stores -5 and the count becomes MAX(-2, 0)
    // = 0. The row count of the update is not checked, so a product missing from this store still
    // gets its movement and queue entry.
    TableSet products{std::string(AppDatabase::localProducts.kName)};
    co_await d.customUpdate(
        "UPDATE local_products SET quantity = MAX(quantity + ?, 0), updated_at = ? WHERE id = ? AND store_id = ?",
        count, std::move(products));

    // An entry already queued under this id stays as it is.
    Json payload = Json::object();
    // The payload carries just the store id. The movement's own values stay in its row, which
    // pendingStockMovements can fetch by localId.
    payload["storeId"] = m.storeId;
    SyncQueueCompanion entry;
    entry.id = "stock_movement_" + m.id;
    entry.entityType = std::string("stock_movement");
    entry.operation = std::string("create");
    entry.localId = m.id;
    entry.payload = json::dump(payload);
    entry.status = std::string("pending");
    entry.createdAt = db::fromUnixSeconds(clock().nowSeconds());
    co_await d.insert(entry, InsertMode::InsertOrIgnore);
    recorded = true;
  };
  co_await db().transaction(std::move(body));
  co_return recorded;
}

Task<> StockLedgerQueries::decrementProductQuantities(std::string storeId, ProductQuantities quantities,
                                                             std::string saleId) {
  // One entry per product, first-seen order, quantities of repeated ids summed.
  ProductQuantities summed;
  // Repeated ids must be merged first, because they would share one movement id and the second
  // would be dropped as a duplicate: (a,2), (b,1), (a,3) becomes (a,5), (b,1).
  for (const auto& [productId, quantity] : quantities) {
    auto it = std::find_if(summed.begin(), summed.end(), [&](const auto& e) { return e.first == productId; });
    if (it == summed.end()) {
      summed.emplace_back(productId, quantity);
    } else {
      it->second += quantity;
    }
  }
  for (const auto& [productId, quantity] : summed) {
    if (quantity <= 0) continue;
    NewStockMovement movement;
    movement.id = "sale_" + saleId + "_" + productId;
    movement.storeId = storeId;
    movement.productId = productId;
    movement.delta = -quantity;
    movement.reason = "sale";
    movement.refId = saleId;
    // The delta is never 0 here, so a false result means this sale already recorded the product,
    // and it can be ignored.
    co_await recordStockMovement(std::move(movement));
  }
}

Task<> StockLedgerQueries::seedOpeningBalance(std::string productId, std::int64_t quantity,
                                                     std::string storeId) {
  auto& d = db();
  const SqlArgs productArg{productId};
  // Counts rows instead of testing the sum: movements of +5 and -5 balance to 0, yet the product
  // has a history and needs a reconcile, not an opening.
  const auto counted =
      co_await d.customSelect("SELECT COUNT(*) AS n FROM stock_movements WHERE product_id = ?", productArg);
  const std::int64_t nowMs = clock().nowMillis();

  if (firstInt(counted, "n") > 0) {
    const std::int64_t balance = co_await ledgerBalance(productId);
    if (quantity == balance) co_return;
    const std::string note = "count set to " + std::to_string(quantity) + " from outside the ledger";
    const std::string baseId = "reconcile_" + productId + "_" + std::to_string(nowMs);
    // A second reconcile within the same millisecond must not be dropped, or
    // the ledger would stop agreeing with the count: it takes a suffix.
    for (int n = 1;; ++n) {
      const std::string id = n == 1 ? baseId : baseId + "_" + std::to_string(n);
      // The delta is the gap to close: with a ledger sum of 7 and a count set to 10 it is 3, after
      // which the ledger sums to 10.
      const SqlArgs row{id, storeId, productId, static_cast<long long>(quantity - balance), "reconcile", note,
                        static_cast<long long>(nowMs)};
      TableSet none;
      // The number of rows written shows whether INSERT OR IGNORE took effect. 0 means the id is
      // taken, so the loop goes on to the suffixes "_2", "_3" and so on.
      const int written = co_await d.customUpdate(std::string(kInsertLedgerSeed), row, std::move(none));
      if (written > 0) co_return;
    }
  }
  // An empty ledger already sums to 0, so a zero count needs no row.
  if (quantity == 0) co_return;
  const SqlArgs row{"opening_" + productId, storeId, productId, static_cast<long long>(quantity), "opening",
                    std::nullopt, static_cast<long long>(nowMs)};
  co_await d.customStatement(std::string(kInsertLedgerSeed), row);
}

Task<std::int64_t> StockLedgerQueries::ledgerBalance(std::string productId) {
  const SqlArgs args{productId};
  const auto rows =
      co_await db().customSelect("SELECT COALESCE(SUM(delta), 0) AS n FROM stock_movements WHERE product_id = ?", args);
  co_return firstInt(rows, "n");
}

// The result can differ from a count kept step by step, because the floor at 0 is applied once, to
// the sum. Opening 3, then -5, then +4 leaves a running count of 4, but the ledger sums to 2 and
// that is what gets stored.
Task<std::int64_t> StockLedgerQueries::rebuildStockFromLedger(std::string storeId, std::string productId) {
  const std::int64_t balance = co_await ledgerBalance(productId);
  const SqlArgs args{static_cast<long long>(balance), static_cast<long long>(clock().nowSeconds()), productId,
                     storeId};
  TableSet products{std::string(AppDatabase::localProducts.kName)};
  co_await db().customUpdate(
      "UPDATE local_products SET quantity = MAX(?, 0), updated_at = ? WHERE id = ? AND store_id = ?", args,
      std::move(products));
  co_return balance;
}

Task<std::vector<QueryRow>> StockLedgerQueries::stockMovementsFor(std::string productId) {
  const SqlArgs args{productId, 100};
  co_return co_await db().customSelect(
      "SELECT * FROM stock_movements WHERE product_id = ? ORDER BY created_at DESC LIMIT ?", args);
}

Task<std::vector<QueryRow>> StockLedgerQueries::pendingStockMovements(std::string movementId) {
  const SqlArgs args{movementId};
  co_return co_await db().customSelect("SELECT * FROM stock_movements WHERE id = ? LIMIT 1", args);
}

Task<> StockLedgerQueries::markStockMovementSynced(std::string movementId) {
  const SqlArgs args{movementId};
  co_await db().customStatement("UPDATE stock_movements SET sync_status = 'synced' WHERE id = ?", args);
}

// Changes the status alone: ledgerBalance ignores status, so an abandoned delta still counts.
Task<> StockLedgerQueries::abandonStockMovement(std::string movementId) {
  const SqlArgs args{movementId};
  co_await db().customStatement("UPDATE stock_movements SET sync_status = 'abandoned' WHERE id = ?", args);
}

Task<std::optional<std::string>> StockLedgerQueries::recoverMovementProductId(std::string movementId) {
  auto& d = db();
  const SqlArgs args{movementId};
  const auto rows = co_await d.customSelect(
      "SELECT pu.product_id AS pid FROM stock_movements sm JOIN product_units pu ON pu.id = sm.unit_id "
      "WHERE sm.id = ? LIMIT 1",
      args);
  // The inner join gives no row when the movement has no unit or the unit is gone; an empty
  // product id is treated the same way.
  const auto productId = rows.empty() ? std::nullopt : rows.front().readOptionalText("pid");
  if (!productId || productId->empty()) co_return std::nullopt;
  const SqlArgs update{*productId, movementId};
  // From here on the delta belongs to the other product's ledger sum. No count in local_products
  // is moved.
  co_await d.customStatement("UPDATE stock_movements SET product_id = ? WHERE id = ?", update);
  co_return productId;
}

Task<std::int64_t> StockLedgerQueries::logStockChange(StockHistoryCompanion entry) {
  co_return co_await db().insert(entry);
}

}  // namespace qiro
