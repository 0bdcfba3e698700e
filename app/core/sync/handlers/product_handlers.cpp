// Uploads of the inventory: products (entity "product": create, update,
// delete), restocks (entity "restock": a `stock_history` row) and stock
// movements (entity "stock_movement": one row of the stock ledger).
// A movement that went out without an answer is marked unconfirmed until
// its retry is answered (no pull adds it to the server's count meanwhile);
// an answer that gives the product's count on the server makes it the
// device's, plus what is not sent yet.
//
// A product made on the device may be given another id by the server. Its
// create then stores the server's id on the local row first and moves the
// product and everything that names it to that id afterwards, so that a move
// that fails is finished by the next attempt without a second create (which
// would leave the product twice on the server); the create carries the local
// id as `localId`, so that the server answers a repeat whose first answer was
// lost with the product it already made. An accepted edit marks the product
// synced only when no newer edit was queued meanwhile. Only an id shaped like a
// server id is accepted; a create answered without one is a counted failure
// and the product stays "pending_create".
//
// The restock of a refund goes up once the server has accepted the refund:
// a refund it refuses (the sale was refunded on another device first) takes
// its restock back before the server counted it.
//
// Updates, deletes, restocks and movements name the product by its server id
// (`productServerId`). While the product's create is queued they wait
// without counting an attempt; when it is not (given up, or the product is
// gone from the device) waiting cannot help, and the entry fails counted so
// that it ends among the rejected items instead of waiting for ever.
#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/server_ids.h"
#include "core/sync/sync_handler.h"
#include "core/utils/date_time.h"
#include "core/utils/errors.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kProductIdNotReady = "DEPENDENCY_NOT_READY_PRODUCT_REMOTE_ID";
constexpr std::string_view kProductIdStranded = "DEPENDENCY_STRANDED_PRODUCT_REMOTE_ID: ";
constexpr std::string_view kTempIdNotReady = "DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID";
constexpr std::string_view kTempIdStranded = "DEPENDENCY_STRANDED_PRODUCT_TEMP_ID: ";
constexpr std::string_view kNoProductServerId = "SERVER_ID_MISSING_FOR_PRODUCT";
constexpr std::string_view kBadServerId = "SERVER_ID_INVALID_FOR_PRODUCT: ";
constexpr std::string_view kRefundNotReady = "DEPENDENCY_NOT_READY_REFUND_FOR_MOVEMENT";
constexpr std::string_view kRefundStranded = "DEPENDENCY_STRANDED_REFUND_FOR_MOVEMENT: ";
constexpr std::string_view kRefundReason = "refund";

// Payload keys that stay on the device.
constexpr std::string_view kStoreIdKey = "storeId";
constexpr std::string_view kRemoteIdKey = "_remoteId";

// A restock: the quantity added and, when there is one, the note.
constexpr BodyKey kRestockKeys[] = {
    {"addQuantity", "quantity"},
    {"note", {}, ValueForm::AsIs, KeyPresence::OmitWhenNull},
};

// A stock movement, from its `stock_movements` row; `productId` is the
// product's server id. Times are epoch milliseconds on the device.
constexpr BodyKey kMovementKeys[] = {
    {"id"},
    {"productId"},
    {"unitId", "unit_id"},
    {"delta"},
    {"reason"},
    {"refId", "ref_id"},
    {"note"},
    {"createdBy", "created_by"},
    {"createdAt", "created_at", ValueForm::IsoUtcFromMillis, KeyPresence::OmitWhenNull},
};

// The `_remoteId` of a payload: nullopt when absent or null; any other
// value than a text is a fault of the queued record.
std::optional<std::string> payloadRemoteId(const Json& payload) {
  const auto it = payload.find(kRemoteIdKey);
  if (it == payload.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw TypeError("the payload's _remoteId is not a text");
  return it->get<std::string>();
}

// The product's id in the create's answer, trimmed: `data.product.id` and
// nothing else; nullopt unless it is a text that is not blank.
std::optional<std::string> answeredProductId(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return std::nullopt;
  const auto product = data->find("product");
  if (product == data->end() || !product->is_object()) return std::nullopt;
  const auto id = product->find("id");
  if (id == product->end() || !id->is_string()) return std::nullopt;
  std::string trimmed = text::trimmed(id->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// The server's change time of the product an update answer returns
// (`data.product.updatedAt`, ISO-8601), when it names one.
std::optional<TimePoint> answeredProductTime(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return std::nullopt;
  const auto product = data->find("product");
  if (product == data->end() || !product->is_object()) return std::nullopt;
  const auto time = product->find("updatedAt");
  if (time == product->end() || !time->is_string()) return std::nullopt;
  const auto parsed = DateTime::tryParse(time->get_ref<const std::string&>());
  if (!parsed) return std::nullopt;
  return parsed->toTimePoint();
}

// The text form of a value read from a row: a text as it is, null as "".
std::string rowText(const Json& value) {
  if (value.is_null()) return {};
  return value.is_string() ? value.get<std::string>() : json::dump(value);
}

// True when the entry no longer reads as the drain's copy of it: the re-key
// of a product created earlier in the same batch rewrote (or moved) it after
// the batch was read. Its new content is read at the next pass.
Task<bool> rewrittenSinceRead(AppDatabase& db, const SyncQueueData& row) {
  Expr where = AppDatabase::syncQueue.id.equals(row.id);
  const auto current = co_await db.selectSingle(AppDatabase::syncQueue, std::move(where));
  co_return !current || current->localId != row.localId || current->payload != row.payload;
}

// The failure for a product without a usable server id (see the file head).
Task<SyncError> productNotReady(AppDatabase& db, const SyncQueueData& row, const std::string& productId,
                                std::string_view notReady, std::string_view stranded) {
  if (co_await rewrittenSinceRead(db, row)) co_return SyncError::plain(std::string(notReady));
  // Awaited apart from the co_return: GCC 12 leaks the awaited task's frame
  // of `co_return co_await f(temporaries)`.
  SyncError missing = co_await missingDependency(db, EntityType::Product, Operation::Create, productId,
                                                 std::string(notReady), std::string(stranded) + productId);
  co_return missing;
}

Task<> markProductSynced(AppDatabase& db, const std::string& productId, std::optional<std::string> remoteId,
                         std::optional<TimePoint> serverTime = std::nullopt) {
  LocalProductsCompanion synced;
  if (remoteId) synced.remoteId = std::optional<std::string>(std::move(*remoteId));
  if (serverTime) synced.updatedAt = *serverTime;
  synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  co_await db.products().updateProductFields(productId, std::move(synced));
}

// ---- products ----

Task<> createProduct(SyncContext& context, const SyncQueueData& row, const Json& payload,
                     const std::string& storeId) {
  AppDatabase& db = context.db;
  const std::string& localId = row.localId;

  // A create answered before (its server id is on the row) is finished, not sent again.
  std::optional<std::string> serverId;
  if (const auto product = co_await db.products().getProduct(localId); product && product->remoteId) {
    const std::string remote = text::trimmed(*product->remoteId);
    if (looksLikeServerId(remote)) serverId = remote;
  }

  if (!serverId) {
    // The device's id lets the server answer a repeated create (a retry
    // after an answer that was lost) with the product it already made.
    Json own = Json::object();
    own["localId"] = localId;
    Json body = forwardedBody(payload, {kStoreIdKey, kRemoteIdKey}, own);
    std::string path = apiPath({"stores", storeId, "products"});
    Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
    const ApiResponse answer = co_await requireOk(std::move(call));
    serverId = answeredProductId(answer.data);
    if (!serverId) throw SyncError::plain(std::string(kNoProductServerId));
    if (*serverId != localId && !looksLikeServerId(*serverId)) {
      throw SyncError::plain(std::string(kBadServerId) + *serverId);
    }
    if (*serverId != localId) {
      // Kept on the row before the move, so that a failed move is retried
      // without a second create. The row stays "pending_create" until moved.
      LocalProductsCompanion answered;
      answered.remoteId = std::optional<std::string>(*serverId);
      const int changed = co_await db.products().updateProductFields(localId, std::move(answered));
      if (changed == 0) co_return;  // deleted on the device meanwhile
    }
  }

  if (*serverId == localId) {
    co_await markProductSynced(db, localId, *serverId);
    co_return;
  }
  co_await db.products().moveProductToServerId(localId, *serverId);
}

Task<> updateProduct(SyncContext& context, const SyncQueueData& row, const Json& payload,
                     const std::string& storeId) {
  AppDatabase& db = context.db;
  const std::optional<std::string> given = payloadRemoteId(payload);
  const auto product = co_await db.products().getProduct(row.localId);

  Json extra = Json::object();
  if (product) extra["baseUpdatedAt"] = DateTime::fromTimePoint(product->updatedAt, true).toIso8601();
  Json body = forwardedBody(payload, {kStoreIdKey, kRemoteIdKey}, extra);

  std::optional<std::string> target;
  if (given && !text::trimmedView(*given).empty()) {
    target = given;  // as queued, untrimmed
  } else {
    target = co_await productServerId(db, row.localId);
  }
  if (!target) {
    SyncError missing = co_await productNotReady(db, row, row.localId, kProductIdNotReady, kProductIdStranded);
    throw missing;
  }

  std::string path = apiPath({"stores", storeId, "products", *target});
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));
  // The next edit's base is the server's time of this one: a second edit
  // made offline would otherwise carry a base older than the server's copy
  // of the first and be refused as a conflict. The product is synced only
  // when no newer edit was queued during this one.
  const std::optional<TimePoint> serverTime = answeredProductTime(answer.data);
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) {
      co_await markProductSynced(db, row.localId, std::nullopt, serverTime);
    } else if (serverTime) {
      LocalProductsCompanion based;
      based.updatedAt = *serverTime;
      co_await db.products().updateProductFields(row.localId, std::move(based));
    }
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> deleteProduct(SyncContext& context, const SyncQueueData& row, const Json& payload,
                     const std::string& storeId) {
  AppDatabase& db = context.db;
  std::optional<std::string> target;
  if (const auto given = payloadRemoteId(payload)) {
    std::string trimmed = text::trimmed(*given);
    if (!trimmed.empty()) target = std::move(trimmed);
  }
  if (!target) target = co_await productServerId(db, row.localId);
  if (!target) {
    // Never reached the server: nothing to delete there, unless its create
    // is still on its way (it would bring the product back after this).
    const bool createQueued = co_await db.sync().hasQueuedUpload(EntityType::Product, Operation::Create, row.localId);
    if (createQueued || co_await rewrittenSinceRead(db, row)) throw SyncError::plain(std::string(kProductIdNotReady));
    co_return;
  }
  std::string path = apiPath({"stores", storeId, "products", *target});
  Task<HttpResult> call = context.api.http().del(std::move(path));
  co_await requireOk(std::move(call));
  // The row was marked as holding an unsent change; it is settled unless a
  // newer edit was queued meanwhile.
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await markProductSynced(db, row.localId, std::nullopt);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> syncProduct(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const auto operation = sync::fromText<Operation>(row.operation);
  if (operation == Operation::Create) {
    co_await createProduct(context, row, payload, storeId);
  } else if (operation == Operation::Update) {
    co_await updateProduct(context, row, payload, storeId);
  } else if (operation == Operation::Delete) {
    co_await deleteProduct(context, row, payload, storeId);
  }
}

// ---- restocks ----

Task<> syncRestock(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  AppDatabase& db = context.db;
  const auto productIt = payload.find("productId");
  if (productIt == payload.end() || !productIt->is_string()) throw TypeError("the restock names no product");
  const auto quantityIt = payload.find("quantity");
  if (quantityIt == payload.end() || !quantityIt->is_number_integer()) {
    throw TypeError("the restock's quantity is not a whole number");
  }
  const std::string productId = productIt->get<std::string>();

  const std::optional<std::string> serverId = co_await productServerId(db, productId);
  if (!serverId) {
    SyncError missing = co_await productNotReady(db, row, productId, kProductIdNotReady, kProductIdStranded);
    throw missing;
  }

  Json body = buildBody(kRestockKeys, payload);
  std::string path = apiPath({"stores", storeId, "products", *serverId, "restock"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  co_await requireOk(std::move(call));

  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    StockHistoryCompanion synced;
    synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
    std::optional<Expr> where = AppDatabase::stockHistory.id.equals(row.localId);
    co_await db.update(synced, std::move(where));
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

// ---- stock movements ----

// The product's count on the server after the movement, when the answer
// gives it (`data.quantities.<server id>`, a whole number).
std::optional<std::int64_t> serverCount(const Json& body, const std::string& serverId) {
  const Json* data = body.is_object() && body.contains("data") ? &body["data"] : nullptr;
  if (!data || !data->is_object() || !data->contains("quantities")) return std::nullopt;
  const Json& quantities = (*data)["quantities"];
  if (!quantities.is_object() || !quantities.contains(serverId)) return std::nullopt;
  const Json& count = quantities[serverId];
  if (!count.is_number_integer()) return std::nullopt;
  return count.get<std::int64_t>();
}

Task<> syncStockMovement(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/,
                         const std::string& storeId) {
  AppDatabase& db = context.db;
  ProductStore& products = db.products();
  const std::vector<QueryRow> found = co_await products.pendingStockMovements(row.localId);
  if (found.empty()) co_return;  // gone: nothing left to send
  Json movement = rowObject(found.front());

  const std::string productId = rowText(movement.value("product_id", Json()));
  std::optional<LocalProduct> product = co_await products.getProduct(productId);
  if (!product) {
    const std::optional<std::string> recovered = co_await products.recoverMovementProductId(row.localId);
    if (recovered) product = co_await products.getProduct(*recovered);
    if (!product) {
      // Neither its product nor its unit's product is on the device any more.
      co_await products.abandonStockMovement(row.localId);
      co_return;
    }
  }

  const std::optional<std::string> serverId = co_await productServerId(db, product->id);
  if (!serverId || serverId->empty()) {
    SyncError missing = co_await productNotReady(db, row, product->id, kProductIdNotReady, kProductIdStranded);
    throw missing;
  }
  if (!looksLikeServerId(*serverId)) {
    SyncError missing = co_await productNotReady(db, row, product->id, kTempIdNotReady, kTempIdStranded);
    throw missing;
  }

  if (rowText(movement.value("reason", Json())) == kRefundReason) {
    const std::string saleId = rowText(movement.value("ref_id", Json()));
    if (const std::optional<std::string> refundId = co_await db.sales().unsentRefundOf(saleId)) {
      SyncError waiting = co_await missingDependency(db, EntityType::Refund, Operation::Create, *refundId,
                                                     std::string(kRefundNotReady),
                                                     std::string(kRefundStranded) + *refundId);
      throw waiting;
    }
  }

  Json overrides = Json::object();
  overrides["productId"] = *serverId;
  Json body = Json::object();
  body["movements"] = Json::array({buildBody(kMovementKeys, movement, overrides)});
  std::string path = apiPath({"stores", storeId, "stock-movements"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  const HttpResult answer = co_await std::move(call);
  if (!answer) {
    // Gone out without an answer: the server may have applied it already.
    if (!answer.error().response()) co_await products.markStockMovementUnconfirmed(row.localId);
    throw answer.error();
  }
  const std::optional<std::int64_t> count = serverCount(answer->data, *serverId);
  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    co_await products.markStockMovementSynced(row.localId);
    if (count) co_await products.takeServerCount(product->id, *count);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

}  // namespace

void addProductHandlers(SyncHandlerTable& table) {
  table.set(EntityType::Product, syncProduct);
  table.set(EntityType::Restock, syncRestock);
  table.set(EntityType::StockMovement, syncStockMovement);
}

}  // namespace qiro
