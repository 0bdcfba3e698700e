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
  TimePoint at;
  std::int64_t micros = 0;
};

ChangeInstant takeChangeInstant() {
  static std::int64_t lastMicros = 0;
  const TimePoint now = clock().now();
  std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  if (micros <= lastMicros) micros = lastMicros + 1;
  lastMicros = micros;
  return {now, micros};
}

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

}  // namespace product_edit_repository_detail

namespace ped = product_edit_repository_detail;

ProductEditRepository::ProductEditRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

std::string ProductEditRepository::productQueueId(std::string_view operation, std::string_view productId,
                                                  std::int64_t micros) {
  std::string id = "sync_product_";
  id += operation;
  id += "_";
  id += productId;
  id += "_";
  id += std::to_string(micros);
  return id;
}

void ProductEditRepository::afterCommit() {
  if (requestSync_) requestSync_();
}

Task<> ProductEditRepository::enqueueProductChange(std::string_view operation, const std::string& productId,
                                                   std::int64_t micros, std::string payload) {
  const auto op = sync::fromText<sync::Operation>(operation).value_or(sync::Operation::Update);
  SyncQueueCompanion entry = ped::queueEntry(productQueueId(operation, productId, micros), sync::EntityType::Product,
                                             op, productId, std::move(payload),
                                             TimePoint(std::chrono::microseconds(micros)));
  co_await db_.sync().enqueueSync(std::move(entry));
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
  payload["storeId"] = storeId;
  payload["costPrice"] = change.costPrice;
  payload["sellingPrice"] = change.sellingPrice;
  if (change.minPrice && *change.minPrice > 0) payload["minPrice"] = *change.minPrice;
  std::string body = json::dump(payload);

  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(productId, std::move(row));
    co_await enqueueProductChange("update", productId, instant.micros, std::move(body));
  });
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
  payload["category"] = change.category ? Json(*change.category) : Json(nullptr);
  payload["unit"] = change.unit ? Json(*change.unit) : Json(nullptr);
  std::string body = json::dump(payload);

  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(productId, std::move(row));
    co_await enqueueProductChange("update", productId, instant.micros, std::move(body));
  });
  afterCommit();
  co_return instant.at;
}

Task<TimePoint> ProductEditRepository::deleteProduct(std::string storeId, std::string productId) {
  const ped::ChangeInstant instant = ped::takeChangeInstant();
  LocalProductsCompanion row;
  row.deletedAt = std::optional<TimePoint>(instant.at);
  row.updatedAt = instant.at;

  Json payload = Json::object();
  payload["storeId"] = storeId;
  std::string body = json::dump(payload);

  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(productId, std::move(row));
    co_await enqueueProductChange("delete", productId, instant.micros, std::move(body));
  });
  afterCommit();
  co_return instant.at;
}

Task<TimePoint> ProductEditRepository::restoreProduct(std::string storeId, std::string productId) {
  const ped::ChangeInstant instant = ped::takeChangeInstant();
  LocalProductsCompanion row;
  row.deletedAt = std::optional<TimePoint>();
  row.updatedAt = instant.at;

  Json payload = Json::object();
  payload["storeId"] = storeId;
  payload["restore"] = true;
  std::string body = json::dump(payload);

  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(productId, std::move(row));
    co_await enqueueProductChange("update", productId, instant.micros, std::move(body));
  });
  afterCommit();
  co_return instant.at;
}

Task<bool> ProductEditRepository::nameTaken(std::string storeId, std::string productId, std::string name) {
  const QString wanted = ped::foldedName(name);
  const std::vector<LocalProduct> products = co_await db_.products().getProductsForStore(storeId);
  for (const LocalProduct& product : products) {
    if (product.id == productId || product.deletedAt || !product.customName) continue;
    if (ped::foldedName(*product.customName) == wanted) co_return true;
  }
  co_return false;
}

Task<Result<RestockDone>> ProductEditRepository::restock(RestockRequest request) {
  if (request.storeId.empty()) co_return fail(ErrorKind::InvalidInput, "no store selected");
  if (request.quantity < 1) co_return fail(ErrorKind::InvalidInput, "the quantity to add is below 1");
  const std::optional<LocalProduct> product = co_await db_.products().getProduct(request.productId);
  if (!product) co_return fail(ErrorKind::NotFound, "the product is not on this device");

  const ped::ChangeInstant instant = ped::takeChangeInstant();
  const std::string micros = std::to_string(instant.micros);
  const std::string reference = "stock_" + request.productId + "_" + micros;

  // The average weighs the count and cost of the row as it is now, not of
  // what the page showed when it opened.
  const bool costChanged = request.batchCost && *request.batchCost > 0;
  std::int64_t cost = product->costPrice;
  if (costChanged) {
    const std::int64_t unitCost = restockUnitCost(*request.batchCost, request.quantity);
    cost = restockAverageCost(product->costPrice, product->quantity, request.quantity, unitCost);
  }

  LocalProductsCompanion costRow;
  costRow.costPrice = cost;
  costRow.updatedAt = instant.at;

  NewStockMovement movement;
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
  restockPayload["quantity"] = request.quantity;
  if (request.note) restockPayload["note"] = *request.note;
  SyncQueueCompanion restockEntry =
      ped::queueEntry(sync::recordQueueId(reference), sync::EntityType::Restock, sync::Operation::Create, reference,
                      json::dump(restockPayload), instant.at);

  std::optional<SyncQueueCompanion> costEntry;
  if (costChanged) {
    Json costPayload = Json::object();
    costPayload["storeId"] = request.storeId;
    costPayload["costPrice"] = cost;
    costEntry = ped::queueEntry("sync_price_" + request.productId + "_" + micros, sync::EntityType::Product,
                                sync::Operation::Update, request.productId, json::dump(costPayload), instant.at);
  }

  co_await db_.transaction([&]() -> Task<> {
    co_await db_.products().updateProductFields(request.productId, std::move(costRow));
    co_await db_.products().recordStockMovement(std::move(movement));
    co_await db_.products().logStockChange(std::move(change));
    co_await db_.sync().enqueueSync(std::move(restockEntry));
    if (costEntry) co_await db_.sync().enqueueSync(std::move(*costEntry));
  });
  afterCommit();
  co_return RestockDone{.reference = reference,
                        .quantity = product->quantity + request.quantity,
                        .costPrice = cost,
                        .at = instant.at};
}

}  // namespace qiro
