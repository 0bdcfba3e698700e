#pragma once
// Products and the stock ledger.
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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/records/stock_movement.h"
#include "core/storage/database/sql_value.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/life_token.h"

namespace qiro {

class AppDatabase;

class ProductStore {
 public:
  explicit ProductStore(AppDatabase& db);

  // The employee id that stock movements recorded on this device carry.
  std::optional<std::string> stockLedgerActor;

  // ---- products ----

  // Inserts the product in insert-or-replace mode (absent columns take their
  // defaults, not the old row's values), then, when the companion carries
  // id, store and quantity, brings the product's ledger to that count.
  Task<> insertProduct(LocalProductsCompanion product);

  Task<std::optional<LocalProduct>> getProduct(std::string productId);

  // The store's active products (soft-deleted ones included), most recently
  // updated first.
  Task<std::vector<LocalProduct>> getProductsForStore(std::string storeId);
  // The same, read off the UI thread (see AppDatabase::selectAway).
  Task<std::vector<LocalProduct>> getProductsForStoreAway(std::string storeId);
  // The same list, delivered now and again after every change of local_products.
  Watch<std::vector<LocalProduct>> watchProductsForStore(std::string storeId,
                                                         Watch<std::vector<LocalProduct>>::OnData onData = {},
                                                         Watch<std::vector<LocalProduct>>::OnError onError = {},
                                                         FirstRead first = FirstRead::now);
  // The same rows, shared: a reader that keeps them takes no copy.
  using SharedProducts = std::shared_ptr<const std::vector<LocalProduct>>;
  Watch<SharedProducts> watchSharedProductsForStore(std::string storeId, Watch<SharedProducts>::OnData onData = {},
                                                    Watch<SharedProducts>::OnError onError = {},
                                                    FirstRead first = FirstRead::now);
  // How many rows the last delivery of such a watch of the store gave (none
  // before the first): a hint of how long the next read will take, for a
  // screen that reads the catalogue first where the window waits for it only
  // when it is short.
  std::optional<std::size_t> sharedProductsSeen(const std::string& storeId) const;

  // Writes exactly the companion's present columns on the product with this
  // id; returns the number of rows changed (0 or 1).
  Task<int> updateProductFields(std::string productId, LocalProductsCompanion changes);

  // Id -> name of the store's active products: the custom name, else the
  // English global name, else empty.
  Task<std::map<std::string, std::string>> productNamesForStore(std::string storeId);

  // Every product row of the store: active, inactive and deleted.
  Task<std::int64_t> countProductsForStore(std::string storeId);

  // Writes pulled products (insert-or-replace, one transaction), then brings
  // each product's ledger to its pulled count, in list order.
  Task<> syncProducts(std::vector<LocalProduct> products);

  // Writes products read from the server for the store (each row under its
  // server id, remote id set) over the local rows standing for them, then
  // brings the ledgers as syncProducts does. A pulled row meets the store's
  // rows whose id or trimmed remote id is its id; the canonical one among
  // them (pickCanonicalProduct) is merged with it (mergePulledProduct), so a
  // row with unsent changes keeps them. Rows of other stores are never met.
  Task<> mergePulledProducts(std::string storeId, std::vector<LocalProduct> pulled);

  // Points everything that refers to the old product id at the new one, in
  // one transaction (joining the caller's): the rows of every table that
  // holds product ids and the stock history, each a statement of its own (a
  // table whose rows cannot move, a key of the new id already taken, stays
  // as it was; the rest still move); then the queued and parked uploads
  // (`SyncQueueStore::rekeyQueueEntries`: local ids, exact id values in
  // payloads, and entries keyed entity type + "_" + id, merged into one that
  // already holds the new id). The product row itself is the caller's to
  // re-key. Equal ids do nothing.
  Task<> remapProductId(std::string oldId, std::string newId);

  // Moves a product made on the device to the id the server gave it, in one
  // transaction (joining the caller's): a copy of the row under the new id
  // (insert-or-replace; remote_id = the new id, "synced", the global names
  // left empty, every other column kept; no opening movement, since the
  // product's own movements follow it), then `remapProductId`, then the old
  // row is deleted. False, changing nothing, when there is no row under the
  // old id. Equal ids do nothing (true when the row exists).
  Task<bool> moveProductToServerId(std::string oldId, std::string newId);

  // ---- the stock ledger and the stock history ----

  // Records the movement: the `stock_movements` row (created_by = the
  // stock-ledger actor, "pending_create"), the product's count moved by the
  // delta but never below 0 (notifies local_products) and, unless present,
  // the queue entry "stock_movement_" + id. False, with nothing written, when
  // the delta is 0 or a movement with this id exists. Any error rolls the
  // whole movement back and reaches the caller.
  Task<bool> recordStockMovement(NewStockMovement movement);

  // Takes back a movement that should not have been: one not sent yet goes
  // (its row and its queue entry) and the count moves back by its delta,
  // never below 0; one the server may have applied stays, and a movement of
  // the opposite delta, id "void_" + its id with `note`, is recorded after it
  // (recordStockMovement). False when there is no such movement or it was
  // taken back already. Joins the caller's transaction.
  Task<bool> revokeStockMovement(std::string movementId, std::string note);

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

  // Sets the count of the store's product to its ledger balance (never below
  // 0) and returns the balance itself, in one transaction: a ledger-only
  // "reconcile" of what moved the count outside the ledger, then the
  // correction as a "reconcile" movement "count_" + product id + "_" + epoch
  // ms (pending, queued for upload like any movement, so a pull before its
  // upload keeps it) with its change-log row under the same id. The balance
  // stays as it was. Nothing is written when the count already equals the
  // target or the store has no such product.
  Task<std::int64_t> rebuildStockFromLedger(std::string storeId, std::string productId);

  // The product's newest 100 movements, newest first, by column name.
  Task<std::vector<QueryRow>> stockMovementsFor(std::string productId);

  // The movement with this id (whatever its status), as at most one row.
  Task<std::vector<QueryRow>> pendingStockMovements(std::string movementId);

  // Also settles a change-log row kept under the movement's id.
  Task<> markStockMovementSynced(std::string movementId);
  // A movement that went out without an answer: the server may have
  // applied it. It is sent again, but no pull adds it to the server's count.
  Task<> markStockMovementUnconfirmed(std::string movementId);
  // The product's count becomes the server's (after an upload that gave it)
  // plus the movements not sent yet; announces the products. What moved the
  // count on the server meanwhile (another device's sale) enters the stock
  // ledger as a reconcile, as after a product pull, so that the ledger still
  // sums to the count and offers no correction that would undo it.
  Task<> takeServerCount(std::string productId, std::int64_t serverQuantity);
  // Product id -> the sum of the store's stock movements not uploaded yet
  // (sales, refunds, restocks, write-offs, counts the server has not seen).
  // A movement sent without an answer is left out: the server's count may
  // hold it already.
  Task<std::map<std::string, std::int64_t>> unsentStockDeltas(std::string storeId);
  Task<> abandonStockMovement(std::string movementId);

  // Repairs the movement's product id from its handset unit and returns it;
  // nullopt, changing nothing, when the movement has no unit or the unit is gone.
  Task<std::optional<std::string>> recoverMovementProductId(std::string movementId);

  // Inserts one `stock_history` row; returns its SQLite row id.
  Task<std::int64_t> logStockChange(StockHistoryCompanion entry);

 private:
  AppDatabase& db_;
  // A merge waits for worker threads and turns of the event loop, which do
  // not end with the database: it checks this before it goes on.
  LifeToken life_;
  // By store, the size of the last shared catalogue delivered (UI thread).
  std::map<std::string, std::size_t, std::less<>> sharedSeen_;
};

}  // namespace qiro
