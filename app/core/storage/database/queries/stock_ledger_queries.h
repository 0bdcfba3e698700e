#pragma once
// Stock history and the stock ledger.
// Members of AppDatabase (it derives from this class).
//
// Every stock change made on the device is one movement of the ledger
// (`stock_movements`, times in epoch milliseconds). A movement, the product's
// count change and the movement's queue entry "stock_movement_" + id commit
// together; called inside a running transaction (a sale's, a refund's), the
// write joins it and commits or rolls back with it.
//
// As with every database call: build the argument records in a statement of
// their own, then co_await the call (see app_database.h).
#include "core/utils/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/storage/database/tables.h"
#include "core/utils/clock.h"

namespace qiro {

class AppDatabase;

// One movement to record. The id is the idempotence key chosen by the writer:
//   "sale_" + sale id + "_" + product id       reason "sale",      ref = sale id
//   "refund_" + sale id + "_" + product id     reason "refund",    ref = sale id
//   "intake_" + unit id                        reason "intake",    ref = unit id, unit set
//   "writeoff_" + unit id                      reason "write_off", ref = unit id, unit set
//   "swapout_" + unit id                       reason "swap_out",  ref = swap id, unit set
//   "restock_" + restock id                    reason "restock",   ref = restock id
struct NewStockMovement {
  std::string id;
  std::string storeId;
  std::string productId;
  std::int64_t delta = 0;  // signed change of the count
  std::string reason;
  std::optional<std::string> refId;
  std::optional<std::string> unitId;
  std::optional<std::string> note;
  std::optional<TimePoint> at;  // the movement's time; now when absent
};

// Product id -> quantity, in the caller's order. An id listed twice counts
// with the sum of its quantities.
using ProductQuantities = std::vector<std::pair<std::string, std::int64_t>>;

class StockLedgerQueries {
 public:
  // Records the movement: the `stock_movements` row (created_by = the
  // stock-ledger actor, "pending_create"), the product's count moved by the
  // delta but never below 0 (notifies local_products) and, unless present,
  // the queue entry "stock_movement_" + id. False, with nothing written, when
  // the delta is 0 or a movement with this id exists. Any error rolls the
  // whole movement back and reaches the caller.
  Task<bool> recordStockMovement(NewStockMovement movement);

  // One "sale" movement per product whose quantity is above 0, with id
  // "sale_" + sale id + "_" + product id and delta minus the quantity. A
  // product already decremented for this sale is skipped, so a repeated call
  // changes nothing. Stops at the first error; movements recorded before it
  // stay unless an enclosing transaction rolls back.
  Task<> decrementProductQuantities(std::string storeId, ProductQuantities quantities, std::string saleId);

  // Brings the product's ledger to a count set from outside it: an "opening"
  // movement of the whole count for a product without movements (none for 0),
  // else a "reconcile" movement of the difference. Both are born "synced" and
  // are never queued. Not a transaction of its own.
  Task<> seedOpeningBalance(std::string productId, std::int64_t quantity, std::string storeId);

  // The sum of the product's movement deltas (any store, any status); 0 when none.
  Task<std::int64_t> ledgerBalance(std::string productId);

  // Sets the product's count to its ledger balance (never below 0), notifies
  // local_products and returns the balance itself. Queues nothing.
  Task<std::int64_t> rebuildStockFromLedger(std::string storeId, std::string productId);

  // The product's newest 100 movements, newest first, by column name.
  Task<std::vector<QueryRow>> stockMovementsFor(std::string productId);

  // The movement with this id (whatever its status), as at most one row.
  Task<std::vector<QueryRow>> pendingStockMovements(std::string movementId);

  Task<> markStockMovementSynced(std::string movementId);
  Task<> abandonStockMovement(std::string movementId);

  // Repairs the movement's product id from its handset unit and returns it;
  // nullopt, changing nothing, when the movement has no unit or the unit is gone.
  Task<std::optional<std::string>> recoverMovementProductId(std::string movementId);

  // Inserts one `stock_history` row; returns its SQLite row id.
  Task<std::int64_t> logStockChange(StockHistoryCompanion entry);

 private:
  AppDatabase& db();
};

}  // namespace qiro
