// Uploads of the customer book and what hangs on it: customers (create,
// update), credits, credit payments, change IOUs (create, settlement) and
// refunds of sales.
//
// A change-IOU settlement is sent to the IOU's own store, whichever store is
// current when the queue drains. An IOU's create names the sale it was
// issued at by the sale's server id, waiting while that sale's upload is
// still to come. A credit names its sale by the device's id, which the
// server matches with the `localId` the sale was uploaded with.
//
// A sale has one full refund. A refund the server refuses because the sale
// already has one (409 SALE_ALREADY_REFUNDED: another device refunded it
// before this one learnt of it) is void: the device takes the server's
// refund, which the answer carries, in place of its own, and takes its own
// restock back (handset units it put back in stock are sold again when the
// server's refund kept them sold); the entry is done. Its credit note was
// printed already: the sale's details say that it is void.
//
// These records keep their local id for good; the server's id goes into the
// row's `remote_id` and later requests use it. Every create carries that
// local id as `localId`, so that the server answers a repeated create (a
// retry after a lost answer) with the record it made the first time. An edit
// (customer update, IOU settlement) marks the row synced only when no newer
// change of it was queued during the upload. A create is accepted only when
// its answer names the record (`data.id`, else the nested record's id): an
// answer without one is a counted failure and the row stays pending, since a
// row marked synced without a server id would leave its dependents (payments
// of a credit) waiting for an id that never comes.
//
// Related records are named by their server ids. While the record's own
// create is queued the entry waits without counting an attempt
// ("DEPENDENCY_NOT_READY: customer " + id and the like); once it is not
// (given up, or never queued) waiting cannot help, and the entry fails
// counted ("DEPENDENCY_STRANDED: ...") so that it ends among the rejected
// items rather than waiting for ever.
#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/pull/pull_support.h"
#include "core/sync/server_ids.h"
#include "core/sync/sync_handler.h"
#include "core/utils/errors.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kCustomerNotReady = "DEPENDENCY_NOT_READY: customer ";
constexpr std::string_view kCustomerStranded = "DEPENDENCY_STRANDED: customer ";
constexpr std::string_view kCreditNotReady = "DEPENDENCY_NOT_READY: credit ";
constexpr std::string_view kCreditStranded = "DEPENDENCY_STRANDED: credit ";
constexpr std::string_view kSaleNotReady = "DEPENDENCY_NOT_READY: sale ";
constexpr std::string_view kSaleStranded = "DEPENDENCY_STRANDED: sale ";
constexpr std::string_view kCustomerIdMissing = "CUSTOMER_ID_MISSING";
constexpr std::string_view kRefundMissingSaleId = "REFUND_MISSING_SALE_ID";
constexpr std::string_view kAlreadyRefundedCode = "SALE_ALREADY_REFUNDED";
constexpr int kRefundConflict = 409;
constexpr std::string_view kRefundSaleNotFound = "REFUND_SALE_NOT_FOUND";
constexpr std::string_view kNoServerIdFor = "SERVER_ID_MISSING_FOR_";

// A refund of a sale: the store, the refund's own id, then the payload's
// values; `restock` is true unless the payload says otherwise. The refund
// time is queued as the device's local time; the server gets it in UTC.
constexpr BodyKey kRefundKeys[] = {
    {"storeId"},
    {"refundId"},
    {"reason"},
    {"restock", {}, ValueForm::AsIs, KeyPresence::Always, true},
    {"refundedAt", {}, ValueForm::IsoUtcFromText},
};

// The server's id of a created record (`data.id`, else `data.<nested>.id`);
// a counted failure naming the record's kind when there is none.
std::string requireServerId(const Json& answer, std::string_view nested, std::string_view kind) {
  std::optional<std::string> id = createdServerId(answer, nested);
  if (!id) throw SyncError::plain(std::string(kNoServerIdFor) + std::string(kind));
  return std::move(*id);
}

// `localId`: the device's id of the record a create sends, so that the
// server answers a repeat (a retry after a lost answer, or a request the
// network layer sent again) with the record it made the first time.
Json ownId(const SyncQueueData& row) {
  Json own = Json::object();
  own["localId"] = row.localId;
  return own;
}

// A text member of the payload; nullopt when absent, null or blank. Another
// kind of value is a fault of the queued record.
std::optional<std::string> payloadText(const Json& payload, std::string_view key) {
  const auto it = payload.find(key);
  if (it == payload.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw TypeError("the payload's " + std::string(key) + " is not a text");
  std::string value = it->get<std::string>();
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> nonBlankText(const std::optional<std::string>& text) {
  if (!text || text::trimmedView(*text).empty()) return std::nullopt;
  return text;
}

// The customer's server id for a credit or payment, or the failure that
// holds the entry back.
Task<std::string> customerServerId(AppDatabase& db, const Json& payload) {
  const std::optional<std::string> customerId = payloadText(payload, "customerId");
  if (!customerId) throw SyncError::plain(std::string(kCustomerIdMissing));
  std::optional<std::string> remote = co_await resolveRemoteCustomerId(db, *customerId);
  if (!remote) {
    SyncError missing = co_await missingDependency(db, EntityType::Customer, Operation::Create, *customerId,
                                                   std::string(kCustomerNotReady) + *customerId,
                                                   std::string(kCustomerStranded) + *customerId);
    throw missing;
  }
  co_return std::move(*remote);
}

// ---- customers ----

Task<> markCustomer(AppDatabase& db, const std::string& id, std::optional<std::string> remoteId) {
  CustomersTableCompanion synced;
  if (remoteId) synced.remoteId = std::optional<std::string>(std::move(*remoteId));
  synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  std::optional<Expr> where = AppDatabase::customersTable.id.equals(id);
  co_await db.update(synced, std::move(where));
}

Task<> syncCustomer(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  AppDatabase& db = context.db;
  const auto operation = sync::fromText<Operation>(row.operation);
  if (operation == Operation::Create) {
    Json body = forwardedBody(payload, {}, ownId(row));
    std::string path = apiPath({"stores", storeId, "customers"});
    Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
    const ApiResponse answer = co_await requireOk(std::move(call));
    std::string serverId = requireServerId(answer.data, "customer", "CUSTOMER");
    UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
      co_await markCustomer(db, row.localId, std::move(serverId));
    };
    co_await finishUpload(context, row, std::move(writeBack));
  } else if (operation == Operation::Update) {
    Expr where = AppDatabase::customersTable.id.equals(row.localId);
    const auto customer = co_await db.selectSingle(AppDatabase::customersTable, std::move(where));
    // Before its create was answered the customer is named by its local id.
    const std::string target = customer ? nonBlankText(customer->remoteId).value_or(row.localId) : row.localId;
    Json body = forwardedBody(payload, {});
    std::string path = apiPath({"stores", storeId, "customers", target});
    Task<HttpResult> call = context.api.http().patch(std::move(path), std::move(body));
    co_await requireOk(std::move(call));
    UploadWriteBack writeBack = [&](bool current) -> Task<> {
      if (current) co_await markCustomer(db, row.localId, std::nullopt);
    };
    co_await finishUpload(context, row, std::move(writeBack));
  }
}

// ---- credits and their payments ----

// A record the server created, synced under the server's id.
template <class Companion, class IdColumn>
Task<> markCreated(AppDatabase& db, const IdColumn& id, const std::string& localId, std::string serverId) {
  Companion synced;
  synced.remoteId = std::optional<std::string>(std::move(serverId));
  synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  std::optional<Expr> where = id.equals(localId);
  co_await db.update(synced, std::move(where));
}

Task<> syncCredit(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  AppDatabase& db = context.db;
  const std::string customerId = co_await customerServerId(db, payload);

  Json replaced = ownId(row);
  replaced["customerId"] = customerId;
  Json body = forwardedBody(payload, {}, replaced);
  std::string path = apiPath({"stores", storeId, "credits"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));
  std::string serverId = requireServerId(answer.data, "credit", "CREDIT");

  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    co_await markCreated<CreditTransactionsTableCompanion>(db, AppDatabase::creditTransactionsTable.id, row.localId,
                                                           std::move(serverId));
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> syncCreditPayment(SyncContext& context, const SyncQueueData& row, const Json& payload,
                         const std::string& storeId) {
  AppDatabase& db = context.db;
  const auto creditIt = payload.find("creditTransactionId");
  if (creditIt == payload.end() || !creditIt->is_string()) throw TypeError("the payment names no credit");
  const std::string creditId = creditIt->get<std::string>();
  const std::optional<std::string> creditServerId = co_await resolveRemoteCreditId(db, creditId);
  if (!creditServerId) {
    SyncError missing =
        co_await missingDependency(db, EntityType::Credit, Operation::Create, creditId,
                                   std::string(kCreditNotReady) + creditId, std::string(kCreditStranded) + creditId);
    throw missing;
  }
  const std::string customerId = co_await customerServerId(db, payload);

  // `creditTransactionId` keeps the local credit id: the path names the credit.
  Json replaced = ownId(row);
  replaced["customerId"] = customerId;
  Json body = forwardedBody(payload, {}, replaced);
  std::string path = apiPath({"stores", storeId, "credits", *creditServerId, "payments"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));
  std::string serverId = requireServerId(answer.data, "payment", "PAYMENT");

  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    co_await markCreated<CreditPaymentsTableCompanion>(db, AppDatabase::creditPaymentsTable.id, row.localId,
                                                       std::move(serverId));
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

// ---- change IOUs ----

Task<> markChangeIou(AppDatabase& db, const std::string& id, std::optional<std::string> remoteId) {
  ChangeIousTableCompanion synced;
  if (remoteId) synced.remoteId = std::optional<std::string>(std::move(*remoteId));
  synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  std::optional<Expr> where = AppDatabase::changeIousTable.id.equals(id);
  co_await db.update(synced, std::move(where));
}

// The sale an IOU was issued at, as the server knows it; holds the entry
// back while that sale's upload is still to come.
Task<std::string> iouSaleServerId(AppDatabase& db, const std::string& saleId) {
  if (std::optional<std::string> reference = co_await resolveSaleReference(db, saleId)) co_return *reference;
  SyncError missing = co_await missingDependency(db, EntityType::Sale, Operation::Create, saleId,
                                                 std::string(kSaleNotReady) + saleId,
                                                 std::string(kSaleStranded) + saleId);
  throw missing;
}

Task<> syncChangeIou(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  AppDatabase& db = context.db;
  const auto operation = sync::fromText<Operation>(row.operation);
  if (operation == Operation::Create) {
    Json replaced = ownId(row);
    if (const std::optional<std::string> saleId = payloadText(payload, "saleId")) {
      replaced["saleId"] = co_await iouSaleServerId(db, *saleId);
    }
    Json body = forwardedBody(payload, {}, replaced);
    std::string path = apiPath({"stores", storeId, "change-ious"});
    Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
    const ApiResponse answer = co_await requireOk(std::move(call));
    std::string serverId = requireServerId(answer.data, "changeIou", "CHANGE_IOU");
    UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
      co_await markChangeIou(db, row.localId, std::move(serverId));
    };
    co_await finishUpload(context, row, std::move(writeBack));
  } else if (operation == Operation::Update) {
    // A settlement goes to its IOU's store: the payload's `storeId` (which
    // the worker passed in), else, for an entry queued without one, the
    // row's store; the current store only when neither is known. The body
    // is the settlement alone.
    Expr where = AppDatabase::changeIousTable.id.equals(row.localId);
    const auto iou = co_await db.selectSingle(AppDatabase::changeIousTable, std::move(where));
    const std::string target = iou ? nonBlankText(iou->remoteId).value_or(row.localId) : row.localId;
    std::string iouStore = storeId;
    if (!payloadText(payload, "storeId") && iou && nonBlankText(iou->storeId)) iouStore = iou->storeId;
    Json body = forwardedBody(payload, {"storeId"});
    std::string path = apiPath({"stores", iouStore, "change-ious", target, "settle"});
    Task<HttpResult> call = context.api.http().patch(std::move(path), std::move(body));
    co_await requireOk(std::move(call));
    UploadWriteBack writeBack = [&](bool current) -> Task<> {
      if (current) co_await markChangeIou(db, row.localId, std::nullopt);
    };
    co_await finishUpload(context, row, std::move(writeBack));
  }
}

// ---- refunds ----

// `data.refund.id` of the answer in its text form; nullopt when there is none.
std::optional<std::string> answeredRefundId(const Json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_object()) return std::nullopt;
  const auto refund = data->find("refund");
  if (refund == data->end() || !refund->is_object()) return std::nullopt;
  const auto id = refund->find("id");
  if (id == refund->end() || id->is_null()) return std::nullopt;
  return id->is_string() ? id->get<std::string>() : json::dump(*id);
}

// The refund the server holds for the sale, as its refusal carries it
// ({"error": {"refund": {...}}}); none when the answer does not say, and the
// next sale pull brings it.
std::optional<SaleRefund> refundOfRefusal(const HttpFailure& failure, const std::string& saleServerId) {
  const Json& body = failure.response()->body;
  const auto error = body.is_object() ? body.find("error") : body.end();
  if (!body.is_object() || error == body.end() || !error->is_object() || !error->contains("refund")) {
    return std::nullopt;
  }
  try {
    return pulledRefund(PullRecord(*error, saleServerId), std::string(), std::string());
  } catch (const std::exception& e) {
    logLine("SyncWorker", std::string("the server's refund could not be read: ") + e.what());
    return std::nullopt;
  }
}

Task<> takeServerRefund(AppDatabase& db, const std::string& refundId, const std::string& saleId,
                        const std::string& saleServerId, const HttpFailure& refusal) {
  const std::string note = "refund " + refundId + " void: the sale was refunded on another device first";
  co_await db.sales().takeServerRefund(refundId, refundOfRefusal(refusal, saleServerId), note);
  logLine("SyncWorker", "refund " + refundId + " of sale " + saleId +
                            " is void (its credit note too): the sale was refunded on another device first");
}

Task<> syncRefund(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  AppDatabase& db = context.db;
  if (sync::fromText<Operation>(row.operation) != Operation::Create) {
    logLine("SyncWorker", "refund only supports create; got " + row.operation);
    co_return;
  }
  const auto saleIt = payload.find("saleId");
  if (saleIt == payload.end() || !saleIt->is_string() || saleIt->get_ref<const std::string&>().empty()) {
    throw SyncError::plain(std::string(kRefundMissingSaleId));
  }
  const std::string saleId = saleIt->get<std::string>();
  Expr where = AppDatabase::localSales.id.equals(saleId);
  const auto sale = co_await db.selectSingle(AppDatabase::localSales, std::move(where));
  if (!sale) throw SyncError::plain(std::string(kRefundSaleNotFound));
  const bool onServer = sale->syncStatus == sync::toText(sync::RowSyncStatus::Synced) && sale->remoteId &&
                        !sale->remoteId->empty();
  if (!onServer) {
    SyncError missing =
        co_await missingDependency(db, EntityType::Sale, Operation::Create, saleId,
                                   std::string(kSaleNotReady) + saleId, std::string(kSaleStranded) + saleId);
    throw missing;
  }

  Json own = Json::object();
  own["storeId"] = storeId;
  own["refundId"] = row.localId;
  Json body = buildBody(kRefundKeys, payload, own);
  std::string path = apiPath({"sales", *sale->remoteId, "refund"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  const HttpResult answer = co_await std::move(call);
  if (!answer) {
    const HttpFailure& failure = answer.error();
    if (failure.statusCode() != kRefundConflict || failure.errorCode() != kAlreadyRefundedCode) throw failure;
    co_await takeServerRefund(db, row.localId, saleId, *sale->remoteId, failure);
    co_return;
  }
  std::string serverId = answeredRefundId(answer->data).value_or(row.localId);
  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    co_await db.sales().markRefundSynced(row.localId, std::move(serverId));
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

}  // namespace

void addCustomerHandlers(SyncHandlerTable& table) {
  table.set(EntityType::Customer, syncCustomer);
  table.set(EntityType::Credit, syncCredit);
  table.set(EntityType::CreditPayment, syncCreditPayment);
  table.set(EntityType::ChangeIou, syncChangeIou);
  table.set(EntityType::Refund, syncRefund);
}

}  // namespace qiro
