/*
 * Applies edits to an existing product locally and queues each one for the backend. A change first
 * takes an instant, whose microseconds go into its ids, then builds the row fields and the JSON
 * payload, and writes both in one transaction. Pricing, details, deletion and restore share
 * writeProductChange, while restock has a larger transaction of its own because it also records
 * stock. The sync pass is asked for after the commit, so a failed transaction reaches the caller
 * without one. nameTaken is a check for callers; saveDetails does not run it.
 */
#include "features/inventory/data/repositories/product_edit_repository.h"

#include <QString>

#include <chrono>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/stock_movement.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/json.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/domain/pricing/restock_cost.h"

namespace qiro {

namespace product_edit_repository_detail {

constexpr std::string_view kRestockReason = "restock";

// One instant of a change: its time and the microseconds its ids carry,
// later than those of every change made before in this process.
struct ChangeInstant {
  // The clock's own reading, used for row times. It may equal that of an earlier change, while
  // `micros` does not repeat.
  TimePoint at;
  std::int64_t micros = 0;
};

// Keeps `micros` strictly rising even when the clock stands still or steps back. Readings of 1000,
// 1000 and 400 microseconds give 1000, 1001 and 1002, so two quick edits of one product get
// different ids.
ChangeInstant takeChangeInstant() {
  static std::int64_t lastMicros = 0;
  const TimePoint now = clock().now();
  std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  if (micros <= lastMicros) micros = lastMicros + 1;
  lastMicros = micros;
  return {now, micros};
}

// `prefix` + product id + "_" + the change's microseconds: the ids of every
// row and entry a change writes.
std::string changeId(std::string_view prefix, std::string_view productId, std::int64_t micros) {
  // For example, the prefix "stock_", product "p1" and 1001 give "stock_p1_1001".
  std::string id(prefix);
  id += productId;
  id += "_";
  id += std::to_string(micros);
  return id;
}

// Both the wanted and the stored names go through this, so " Phone " and "phone" compare equal.
QString foldedName(const std::string& name) {
  return QString::fromStdString(text::trimmed(name)).toLower();
}

SyncQueueCompanion queueEntry(std::string id, sync::EntityType entity, sync::Operation operation,
                              std::string localId, std::string payload, TimePoint at) {
  SyncQueueCompanion entry;
  entry.id = std::move(id);
  entry.entityType = sync::textOf(entity);
  entry.operation = sync::textOf(operation);
  entry.localId = std::move(localId);
  entry.payload = std::move(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.createdAt = at;
  return entry;
}

// In one transaction: `row` written to the product and its upload entry
// (`operation`, the "sync_product_" id at `micros`).
Task<> writeProductChange(AppDatabase& db, sync::Operation operation, std::string productId, std::int64_t micros,
                          LocalProductsCompanion row, std::string payload) {
  // The id includes the operation and the instant, so each change has an entry of its own and does
  // not share an id with an earlier one.
  const std::string id = ProductEditRepository::productQueueId(sync::textOf(operation), productId, micros);
  // createdAt is rebuilt from `micros`, not from the clock reading, so entries written through
  // here keep the order of their changes even when the clock repeats itself.
  SyncQueueCompanion entry = queueEntry(id, sync::EntityType::Product, operation, productId, std::move(payload),
                                        TimePoint(std::chrono::microseconds(micros)));
  // Row and entry stand or fall together; otherwise an edit could be kept locally and never sent,
  // or sent without being kept.
  co_await db.transaction([&]() -> Task<> {
    co_await db.products().updateProductFields(productId, std::move(row));
    co_await db.sync().enqueueSync(std::move(entry));
  });
}

}  // namespace product_edit_repository_detail

namespace ped = product_edit_repository_detail;

ProductEditRepository::ProductEditRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

std::string ProductEditRepository::productQueueId(std::string_view operation, std::string_view productId,
                                                  std::int64_t micros) {
  // The operation comes before the product id: "update", "p1" and 1001 give
  // "sync_product_update_p1_1001".
  return ped::changeId("sync_product_" + std::string(operation) + "_", productId, micros);
}

void ProductEditRepository::afterCommit() {
  // An empty callback is allowed and means that no pass is asked for; calling it untested would
  // throw.
  if (requestSync_) requestSync_();
}

Task<TimePoint> ProductEditRepository::savePricing(std::string storeId, std::string productId,
                                                   PricingChange change) {
  const ped::ChangeInstant instant = ped::takeChangeInstant();
  LocalProductsCompanion row;
  row.costPrice = change.costPrice;
  row.sellingPrice = change.sellingPrice;
  row.minPrice = change.minPrice;
  row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate);
  row.updatedAt = instant.at;

  Json payload = Json::object();
  // The payload names only the store and the prices, so a pricing edit does not send the product's
  // other fields along.
  payload["storeId"] = storeId;
  payload["costPrice"] = change.costPrice;
  payload["sellingPrice"] = change.sellingPrice;
  if (change.minPrice && *change.minPrice > 0) payload["minPrice"] = *change.minPrice;
  std::string body = json::dump(payload);

  co_await ped::writeProductChange(db_, sync::Operation::Update, std::move(productId), instant.micros, std::move(row),
                                   std::move(body));
  afterCommit();
  co_return instant.at;
}

Task<TimePoint> ProductEditRepository::saveDetails(std::string storeId, std::string productId,
                                                   DetailsChange change) {
  const ped::ChangeInstant instant = ped::takeChangeInstant();
  LocalProductsCompanion row;
  row.customName = std::optional<std::string>(change.customName);
  row.category = change.category;
  row.unit = change.unit;
  row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate);
  row.updatedAt = instant.at;

  Json payload = Json::object();
  payload["storeId"] = storeId;
  payload["customName"] = change.customName;
  // A cleared category or unit is sent as an explicit null, so the payload still says that the
  // field was part of this edit.
  payload["category"] = change.category ? Json(*change.category) : Json(nullptr);
  payload["unit"] = change.unit ? Json(*change.unit) : Json(nullptr);
  std::string body = json::dump(payload);

  co_await ped::writeProductChange(db_, sync::Operation::Update, std::move(productId), instant.micros, std::move(row),
                                   std::move(body));
  afterCommit();
  co_return instant.at;
}

Task<TimePoint> ProductEditRepository::deleteProduct(std::string storeId, std::string productId) {
  // No coroutine of its own: the ids are moved into the parameters of writeDeletedFlag, whose task
  // is returned as it is.
  return writeDeletedFlag(std::move(storeId), std::move(productId), true);
}

Task<TimePoint> ProductEditRepository::restoreProduct(std::string storeId, std::string productId) {
  return writeDeletedFlag(std::move(storeId), std::move(productId), false);
}

// A deletion goes to the backend as a delete; a restore as an update that
// says so.
Task<TimePoint> ProductEditRepository::writeDeletedFlag(std::string storeId, std::string productId, bool deleted) {
  const ped::ChangeInstant instant = ped::takeChangeInstant();
  LocalProductsCompanion row;
  // The row is kept and only marked: a deletion stores its instant, which is also the update time,
  // and a restore assigns an empty one.
  row.deletedAt = deleted ? std::optional<TimePoint>(instant.at) : std::optional<TimePoint>();
  row.updatedAt = instant.at;
  row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate);

  Json payload = Json::object();
  payload["storeId"] = storeId;
  // A restore travels as an ordinary update, and this key is what sets it apart from other edits.
  if (!deleted) payload["restore"] = true;
  std::string body = json::dump(payload);

  co_await ped::writeProductChange(db_, deleted ? sync::Operation::Delete : sync::Operation::Update,
                                   std::move(productId), instant.micros, std::move(row), std::move(body));
  afterCommit();
  co_return instant.at;
}

Task<bool> ProductEditRepository::nameTaken(std::string storeId, std::string productId, std::string name) {
  const QString wanted = ped::foldedName(name);
  const std::vector<LocalProduct> products = co_await db_.products().getProductsForStoreAway(storeId);
  for (const LocalProduct& product : products) {
    // The edited product is left out, so saving it under its own name, or with only the letter
    // case changed, is no clash.
    if (product.id == productId || product.deletedAt || !product.customName) continue;
    if (ped::foldedName(*product.customName) == wanted) co_return true;
  }
  co_return false;
}

// Adds stock to a product and, when a batch cost is given, averages its cost price. Bad input and
// an unknown product come back as error results before anything is written, while database errors
// are thrown to the caller.
Task<Result<RestockDone>> ProductEditRepository::restock(RestockRequest request) {
  if (request.storeId.empty()) co_return fail(ErrorKind::InvalidInput, "no store selected");
  if (request.quantity < 1) co_return fail(ErrorKind::InvalidInput, "the quantity to add is below 1");
  const std::optional<LocalProduct> product = co_await db_.products().getProduct(request.productId);
  if (!product) co_return fail(ErrorKind::NotFound, "the product is not on this device");

  const ped::ChangeInstant instant = ped::takeChangeInstant();
  // Ties the parts together: it is the id of the history record, the refId of the movement and the
  // localId of the queue entry.
  const std::string reference = ped::changeId("stock_", request.productId, instant.micros);

  // The average weighs the count and cost of the row as it is now, not of
  // what the page showed when it opened.
  const bool costChanged = request.batchCost && *request.batchCost > 0;
  // Without a batch cost above 0 the present cost stays, and the result reports it unchanged.
  std::int64_t cost = product->costPrice;
  if (costChanged) {
    // The batch cost covers the whole delivery, so it is brought down to one unit before being
    // averaged with the stock on hand.
    const std::int64_t unitCost = restockUnitCost(*request.batchCost, request.quantity);
    cost = restockAverageCost(product->costPrice, product->quantity, request.quantity, unitCost);
  }

  LocalProductsCompanion costRow;
  costRow.costPrice = cost;
  costRow.updatedAt = instant.at;
  // Only a new cost makes the product row itself pending. A plain restock is uploaded through its
  // own entry and leaves the row's status alone.
  if (costChanged) costRow.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate);

  NewStockMovement movement;
  // The prefix goes in front of the full reference, as in "restock_stock_p1_1001".
  movement.id = "restock_" + reference;
  movement.storeId = product->storeId;
  movement.productId = request.productId;
  movement.delta = request.quantity;
  movement.reason = std::string(ped::kRestockReason);
  movement.refId = reference;
  movement.note = request.note;
  movement.at = instant.at;

  StockHistoryCompanion change;
  change.id = reference;
  change.productId = request.productId;
  change.changeAmount = request.quantity;
  change.reason = std::string(ped::kRestockReason);
  change.note = request.note;
  change.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
  change.recordedAt = instant.at;

  Json restockPayload = Json::object();
  restockPayload["storeId"] = request.storeId;
  restockPayload["productId"] = request.productId;
  // The backend is sent the amount added, not the resulting count.
  restockPayload["quantity"] = request.quantity;
  if (request.note) restockPayload["note"] = *request.note;
  SyncQueueCompanion restockEntry =
      ped::queueEntry(sync::recordQueueId(reference), sync::EntityType::Restock, sync::Operation::Create, reference,
                      json::dump(restockPayload), instant.at);

  // A changed cost needs a second entry because the restock payload carries no cost. Its
  // "sync_price_" prefix keeps its id apart from the restock entry made at the same instant.
  std::optional<SyncQueueCompanion> costEntry;
  if (costChanged) {
    Json costPayload = Json::object();
    costPayload["storeId"] = request.storeId;
    costPayload["costPrice"] = cost;
    costEntry = ped::queueEntry(ped::changeId("sync_price_", request.productId, instant.micros),
                                sync::EntityType::Product,
                                sync::Operation::Update, request.productId, json::dump(costPayload), instant.at);
  }

  // Cost, movement, history record and queue entries commit as one, so none of them can be left
  // behind without the others.
  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(request.productId, std::move(costRow));
    co_await db_.products().recordStockMovement(std::move(movement));
    co_await db_.products().logStockChange(std::move(change));
    co_await db_.sync().enqueueSync(std::move(restockEntry));
    if (costEntry) co_await db_.sync().enqueueSync(std::move(*costEntry));
  });
  afterCommit();
  // The quantity is worked out from the row read at the start, not read back: 7 in stock and 5
  // added report 12.
  co_return RestockDone{.reference = reference,
                        .quantity = product->quantity + request.quantity,
                        .costPrice = cost,
                        .at = instant.at};
}

}  // namespace qiro
