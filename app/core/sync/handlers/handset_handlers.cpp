// The uploads of handset units ("product_unit"), device passports
// ("device_passport"), swaps ("swap"), product attributes
// ("product_attributes") and category templates ("category_template").
// Each entry names its record by its local id (a passport by its IMEI) and
// carries only the store id; the record is read from its row, and a record
// gone from the device needs no request. JSON columns are decoded before
// sending (a column that is not JSON fails the entry before any request);
// times in these tables, and the swap's "createdAt" and the passport's
// "saleDate" and "warrantyUntil" on the wire, are epoch milliseconds.
//
// Unit: PUT "/stores/{store}/products/{product server id}/units/{unit id}".
// The server answers the unit's id at data.unit.id; when that is another id
// the unit moves to it everywhere (row, passports, swaps, movements, invoice
// lines, queued uploads), but only to an id shaped like a server id. Before
// that move the answered id is kept in the entry's payload under "_remoteId",
// so that a move that fails is retried without sending the unit again (the
// server would take a second PUT under the old id for another unit). An
// answer without an id means the server kept the unit's own id, the one the
// PUT named it by: the unit keeps it and is synced.
//
// Units, passports and swaps are marked synced only when the entry sent is
// still the latest one for the record (finishUpload); a change queued during
// the upload keeps the record pending until it is sent in its turn.
//
// A unit and a passport name the sale that took the phone out by the sale's
// server id, as the other devices hold it, and wait while that sale's own
// upload is still to come. A passport names its owner by the customer's
// server id too, waiting while the customer's create is queued.
//
// Passport: PUT "/stores/{store}/passports/{IMEI}". Swap: POST
// "/stores/{store}/swaps", held back while a unit it names is still to be
// uploaded; the customer's identity-card fields never leave the device.
// Attributes: PUT "/stores/{store}/products/{product server id}/product-attributes".
// Category template: PUT or DELETE "/stores/{store}/categories/{id}"; a
// delete is sent even when the template is gone from the device.
#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/server_ids.h"
#include "core/sync/sync_handler.h"
#include "core/utils/errors.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kProductForUnit = "DEPENDENCY_NOT_READY_PRODUCT_FOR_UNIT";
constexpr std::string_view kProductForPassport = "DEPENDENCY_NOT_READY_PRODUCT_FOR_PASSPORT";
constexpr std::string_view kProductForAttributes = "DEPENDENCY_NOT_READY_PRODUCT_FOR_ATTRIBUTES";
constexpr std::string_view kUnitForSwap = "DEPENDENCY_NOT_READY_UNIT_FOR_SWAP";
constexpr std::string_view kSaleForHandset = "DEPENDENCY_NOT_READY_SALE_FOR_HANDSET";
constexpr std::string_view kOwnerForPassport = "DEPENDENCY_NOT_READY_CUSTOMER_FOR_PASSPORT";
constexpr std::string_view kStrandedProductForUnit = "DEPENDENCY_STRANDED_PRODUCT_FOR_UNIT: ";
constexpr std::string_view kStrandedProductForPassport = "DEPENDENCY_STRANDED_PRODUCT_FOR_PASSPORT: ";
constexpr std::string_view kStrandedProductForAttributes = "DEPENDENCY_STRANDED_PRODUCT_FOR_ATTRIBUTES: ";
constexpr std::string_view kStrandedUnitForSwap = "DEPENDENCY_STRANDED_UNIT_FOR_SWAP: ";
constexpr std::string_view kStrandedSaleForHandset = "DEPENDENCY_STRANDED_SALE_FOR_HANDSET: ";
constexpr std::string_view kStrandedOwnerForPassport = "DEPENDENCY_STRANDED_CUSTOMER_FOR_PASSPORT: ";
constexpr std::string_view kBadUnitServerId = "SERVER_ID_INVALID_FOR_UNIT: ";

// Where a unit's answered server id waits in the entry's payload while the
// unit is moved to it.
constexpr std::string_view kKeptServerId = "_remoteId";

// The unit, from its `product_units` row; "id" is the entry's unit id and
// "attributes" the decoded attributes.
constexpr BodyKey kUnitKeys[] = {
    {"id"},
    {"imei"},
    {"variantKey", "variant_key"},
    {"variantLabel", "variant_label"},
    {"costPrice", "cost_price"},
    {"sellingPrice", "selling_price"},
    {"attributes"},
    {"status"},
    {"soldSaleId", "sold_sale_id"},
    {"acquiredFrom", "acquired_from"},
    {"note"},
};

// The passport, from its `device_passports` row; "productId" is the
// product's server id, "condition" and "history" the decoded columns.
// "saleId" and "ownerCustomerId" are the sale's and the customer's server
// ids; the unit goes out as the device's id.
constexpr BodyKey kPassportKeys[] = {
    {"imei"},
    {"unitId", "unit_id"},
    {"productId"},
    {"model"},
    {"variantLabel", "variant_label"},
    {"soldByStoreId", "sold_by_store_id"},
    {"soldByStoreName", "sold_by_store_name"},
    {"saleId", "sale_id"},
    {"saleDate", "sale_date"},
    {"ownerCustomerId", "owner_customer_id"},
    {"ownerName", "owner_name"},
    {"ownerPhone", "owner_phone"},
    {"warrantyMonths", "warranty_months"},
    {"warrantyUntil", "warranty_until"},
    {"warrantySource", "warranty_source"},
    {"status"},
    {"origin"},
    {"externalReceiptNote", "external_receipt_note"},
    {"condition"},
    {"history"},
};

// The swap, from its `swap_transactions` row; "customerId" is the
// customer's server id when known and "valuation" the decoded column.
constexpr BodyKey kSwapKeys[] = {
    {"id"},
    {"swapType", "swap_type"},
    {"incomingImei", "incoming_imei"},
    {"incomingUnitId", "incoming_unit_id"},
    {"incomingValue", "incoming_value"},
    {"outgoingImei", "outgoing_imei"},
    {"outgoingUnitId", "outgoing_unit_id"},
    {"outgoingPrice", "outgoing_price"},
    {"cashDifference", "cash_difference"},
    {"direction"},
    {"paymentMethod", "payment_method"},
    {"customerId"},
    {"customerName", "customer_name"},
    {"customerPhone", "customer_phone"},
    {"valuation"},
    {"note"},
    // The shop's IMEI check, which the attestation prints, so a reprint
    // elsewhere says the same. The identity card stays on the device.
    {"imeiCheckNote", "imei_check_note"},
    {"createdAt", "created_at"},
};

constexpr BodyKey kAttributeKeys[] = {{"categoryId"}, {"attributes"}};
constexpr BodyKey kCategoryKeys[] = {{"id"}, {"template"}, {"sortOrder"}};

// A JSON column decoded; `empty` when the column is null. Text that is not
// JSON fails the entry.
Json decodedColumn(const QueryRow& row, std::string_view column, Json empty) {
  const std::optional<std::string> text = row.readOptionalText(column);
  if (!text) return empty;
  std::optional<Json> decoded = json::tryParse(*text);
  if (!decoded) throw FormatError("the column " + std::string(column) + " does not hold JSON");
  return std::move(*decoded);
}

// The server id of a product a record needs; holds the entry back while the
// product waits for its create.
Task<std::string> neededProductServerId(AppDatabase& db, const std::string& productId, std::string_view notReady,
                                        std::string_view stranded) {
  const std::optional<std::string> remote = co_await resolveRemoteProductId(db, productId);
  if (remote) co_return *remote;
  SyncError missing = co_await missingDependency(db, EntityType::Product, Operation::Create, productId,
                                                 std::string(notReady), std::string(stranded) + productId);
  throw missing;
}

// The sale named by `column` of a unit or passport row, as the server knows
// it (null when none); holds the entry back while the sale waits for its
// upload.
Task<Json> saleReference(AppDatabase& db, const QueryRow& row, std::string_view column) {
  const std::optional<std::string> stored = row.readOptionalText(column);
  const std::string saleId = text::trimmed(stored.value_or(""));
  if (saleId.empty()) co_return stored ? Json(*stored) : Json(nullptr);
  if (std::optional<std::string> reference = co_await resolveSaleReference(db, saleId)) co_return Json(*reference);
  SyncError missing = co_await missingDependency(db, EntityType::Sale, Operation::Create, saleId,
                                                 std::string(kSaleForHandset),
                                                 std::string(kStrandedSaleForHandset) + saleId);
  throw missing;
}

// The passport's owner as the server knows the customer (null when none);
// holds the entry back while the customer's create is still queued.
Task<Json> ownerReference(AppDatabase& db, const QueryRow& passport) {
  const std::optional<std::string> stored = passport.readOptionalText("owner_customer_id");
  const std::string customerId = text::trimmed(stored.value_or(""));
  if (customerId.empty()) co_return stored ? Json(*stored) : Json(nullptr);
  if (std::optional<std::string> remote = co_await resolveRemoteCustomerId(db, customerId)) co_return Json(*remote);
  SyncError missing = co_await missingDependency(db, EntityType::Customer, Operation::Create, customerId,
                                                 std::string(kOwnerForPassport),
                                                 std::string(kStrandedOwnerForPassport) + customerId);
  throw missing;
}

// The unit's id in a PUT answer: data.unit.id; nullopt when absent or blank.
std::optional<std::string> answeredUnitId(const Json& body) {
  const Json* at = &body;
  for (const char* key : {"data", "unit", "id"}) {
    if (!at->is_object()) return std::nullopt;
    const auto it = at->find(key);
    if (it == at->end()) return std::nullopt;
    at = &*it;
  }
  if (at->is_null()) return std::nullopt;
  if (!at->is_string()) throw TypeError("the server id of a unit is not a text");
  std::string id = at->get<std::string>();
  if (text::trimmedView(id).empty()) return std::nullopt;
  return id;
}

// The server id an earlier answer gave the unit, kept in the payload.
std::optional<std::string> keptServerId(const Json& payload) {
  const auto it = payload.find(kKeptServerId);
  if (it == payload.end() || !it->is_string() || !looksLikeServerId(it->get<std::string>())) return std::nullopt;
  return it->get<std::string>();
}

// Moves the unit to the server's id. The id is first kept in the entry (its
// own commit), so a move that fails is retried without a second PUT; the
// move then puts the payload back as the drain read it and ends the entry
// with it. The unit is marked synced only when no newer change of it was
// queued during the upload.
Task<> moveUnit(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& serverId) {
  HandsetStore& handsets = context.db.handsets();
  if (!keptServerId(payload)) {
    Json kept = payload;
    kept[std::string(kKeptServerId)] = serverId;
    co_await handsets.setQueuedUnitPayload(row.id, json::dump(kept));
  }
  co_await context.db.transaction([&]() -> Task<> {
    co_await handsets.setQueuedUnitPayload(row.id, row.payload);
    UploadWriteBack writeBack = [&](bool current) -> Task<> {
      co_await handsets.moveUnitToServerId(row.localId, serverId, current);
    };
    co_await finishUpload(context, row, std::move(writeBack));
  });
}

Task<> syncProductUnit(SyncContext& context, const SyncQueueData& row, const Json& payload,
                       const std::string& storeId) {
  HandsetStore& handsets = context.db.handsets();
  const std::optional<QueryRow> unit = co_await handsets.loadUnit(row.localId);
  if (!unit) co_return;  // deleted on the device

  if (const std::optional<std::string> kept = keptServerId(payload); kept && *kept != row.localId) {
    co_await moveUnit(context, row, payload, *kept);  // sent before; only the move is left
    co_return;
  }

  const std::string productId = unit->readText("product_id");
  const std::string productServerId =
      co_await neededProductServerId(context.db, productId, kProductForUnit, kStrandedProductForUnit);
  Json own = Json::object();
  own["id"] = row.localId;
  own["attributes"] = decodedColumn(*unit, "attributes_json", Json::object());
  own["sold_sale_id"] = co_await saleReference(context.db, *unit, "sold_sale_id");
  Json body = buildBody(kUnitKeys, rowObject(*unit), own);

  std::string path = apiPath({"stores", storeId, "products", productServerId, "units", row.localId});
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));

  // An answer without an id: the server kept the device's id (the PUT named
  // the unit by it).
  const std::string serverId = answeredUnitId(answer.data).value_or(row.localId);
  if (serverId == row.localId) {
    UploadWriteBack writeBack = [&](bool current) -> Task<> {
      if (current) co_await handsets.markUnitSynced(row.localId);
    };
    co_await finishUpload(context, row, std::move(writeBack));
    co_return;
  }
  if (!looksLikeServerId(serverId)) throw SyncError::plain(std::string(kBadUnitServerId) + serverId);
  co_await moveUnit(context, row, payload, serverId);
}

Task<> syncDevicePassport(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/,
                          const std::string& storeId) {
  HandsetStore& handsets = context.db.handsets();
  const std::optional<QueryRow> passport = co_await handsets.loadPassport(row.localId);
  if (!passport) co_return;

  Json own = Json::object();
  own["productId"] = nullptr;
  const std::string productId = passport->readOptionalText("product_id").value_or("");
  if (!productId.empty()) {
    own["productId"] =
        co_await neededProductServerId(context.db, productId, kProductForPassport, kStrandedProductForPassport);
  }
  own["sale_id"] = co_await saleReference(context.db, *passport, "sale_id");
  own["owner_customer_id"] = co_await ownerReference(context.db, *passport);
  own["condition"] = decodedColumn(*passport, "condition_json", Json::object());
  own["history"] = decodedColumn(*passport, "history_json", Json::array());
  Json body = buildBody(kPassportKeys, rowObject(*passport), own);

  std::string path = apiPath({"stores", storeId, "passports", row.localId});
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await handsets.markPassportSynced(row.localId);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

// Holds the swap back while a unit it names is still to be uploaded; a unit
// the device does not hold is not waited for.
Task<> requireUnitUploaded(AppDatabase& db, const QueryRow& swap, std::string_view column) {
  const std::string unitId = swap.readOptionalText(column).value_or("");
  if (unitId.empty()) co_return;
  if (co_await resolveRemoteUnitId(db, unitId)) co_return;
  SyncError missing = co_await missingDependency(db, EntityType::ProductUnit, Operation::Update, unitId,
                                                 std::string(kUnitForSwap), std::string(kStrandedUnitForSwap) + unitId);
  throw missing;
}

Task<> syncSwap(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/, const std::string& storeId) {
  HandsetStore& handsets = context.db.handsets();
  const std::optional<QueryRow> swap = co_await handsets.loadSwap(row.localId);
  if (!swap) co_return;
  co_await requireUnitUploaded(context.db, *swap, "incoming_unit_id");
  co_await requireUnitUploaded(context.db, *swap, "outgoing_unit_id");

  const Json source = rowObject(*swap);
  Json own = Json::object();
  const std::optional<std::string> customer = co_await remoteCustomerFor(context.db, source.at("customer_id"));
  own["customerId"] = customer ? Json(*customer) : Json(nullptr);
  own["valuation"] = decodedColumn(*swap, "valuation_json", Json::object());
  Json body = buildBody(kSwapKeys, source, own);

  std::string path = apiPath({"stores", storeId, "swaps"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await handsets.markSwapSynced(row.localId);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> syncProductAttributes(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/,
                             const std::string& storeId) {
  // The product first: its attributes wait for it even when they are gone.
  const std::string productServerId =
      co_await neededProductServerId(context.db, row.localId, kProductForAttributes, kStrandedProductForAttributes);
  const std::optional<ProductAttributes> values = co_await context.db.catalogue().loadProductAttributes(row.localId);
  if (!values) co_return;

  Json source = Json::object();
  source["categoryId"] = values->categoryId ? Json(*values->categoryId) : Json(nullptr);
  source["attributes"] = values->attributes;
  Json body = buildBody(kAttributeKeys, source);
  std::string path = apiPath({"stores", storeId, "products", productServerId, "product-attributes"});
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
}

Task<> syncCategoryTemplate(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/,
                            const std::string& storeId) {
  std::string path = apiPath({"stores", storeId, "categories", row.localId});
  if (sync::fromText<Operation>(row.operation) == Operation::Delete) {
    Task<HttpResult> call = context.api.http().del(std::move(path));
    co_await requireOk(std::move(call));
    co_return;
  }
  const std::optional<CategoryTemplateEntry> entry = co_await context.db.catalogue().loadCategoryTemplate(row.localId);
  if (!entry) co_return;
  std::optional<Json> decoded = json::tryParse(entry->templateJson);
  if (!decoded) throw FormatError("the category template " + row.localId + " does not hold JSON");

  Json source = Json::object();
  source["id"] = row.localId;
  source["template"] = std::move(*decoded);
  source["sortOrder"] = entry->sortOrder;
  Json body = buildBody(kCategoryKeys, source);
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
}

}  // namespace

void addHandsetHandlers(SyncHandlerTable& table) {
  table.set(EntityType::ProductUnit, syncProductUnit);
  table.set(EntityType::DevicePassport, syncDevicePassport);
  table.set(EntityType::Swap, syncSwap);
  table.set(EntityType::ProductAttributes, syncProductAttributes);
  table.set(EntityType::CategoryTemplate, syncCategoryTemplate);
}

}  // namespace qiro
