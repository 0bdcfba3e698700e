// The uploads of the store's service catalogue (entity "service"), its
// repair and service jobs ("job"), its settings ("store_settings") and its
// receipt layout ("receipt_template").
//
// Service: the payload carries the whole service. A create and an update are
// the same request, POST "/stores/{store}/services" with the service under
// its id, so the server keeps the device's id; a delete is DELETE
// "/stores/{store}/services/{id}", and a 404 to it means the service is
// already gone, which is what the delete wanted. Nothing is written back.
//
// Job: the job is read from its rows (every change of a job rewrites the one
// queue entry, which always uploads the whole job with its lines and
// payments): POST "/stores/{store}/jobs", then the job is marked "synced"
// under its device id. A line's product is named by its server id; while one
// is not on the server the job waits, before any request. The sale that
// paid the job is named by its server id too, the job waiting while that
// sale's upload is still to come; the customer goes out as the device's id.
// Times: ISO-8601 in UTC with milliseconds.
//
// Store settings and receipt template: PATCH "/stores/{store}" with the
// queued values only ("currency", "businessType"; "receiptTemplate"); an
// entry that carries none sends nothing.
#include <map>
#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/server_ids.h"
#include "core/sync/sync_handler.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kProductForJob = "DEPENDENCY_NOT_READY_PRODUCT_FOR_JOB";
constexpr std::string_view kStrandedProductForJob = "DEPENDENCY_STRANDED_PRODUCT_FOR_JOB: ";
constexpr std::string_view kSaleForJob = "DEPENDENCY_NOT_READY_SALE_FOR_JOB";
constexpr std::string_view kStrandedSaleForJob = "DEPENDENCY_STRANDED_SALE_FOR_JOB: ";

constexpr int kServiceNotFound = 404;

// The service as queued; "id" is the trimmed local id.
constexpr BodyKey kServiceKeys[] = {
    {"id"}, {"name"}, {"description"}, {"price"}, {"durationMinutes"}, {"category"}, {"isActive"},
};

// The job, its lines and its payments, from their records' JSON form (field
// names, times in epoch milliseconds); "items", "payments" and each line's
// "storeProductId" are the handler's own values.
constexpr BodyKey kJobKeys[] = {
    {"id"},
    {"customerId"},
    {"customerName"},
    {"customerPhone"},
    {"label"},
    {"status"},
    {"discountAmount"},
    {"discountType"},
    {"saleId"},
    {"completedAt", {}, ValueForm::IsoUtcFromMillis},
    {"items"},
    {"payments"},
};
constexpr BodyKey kJobLineKeys[] = {
    {"id"},       {"itemType"},  {"storeServiceId"}, {"storeProductId"}, {"itemName"},
    {"quantity"}, {"unitPrice"}, {"totalPrice"},     {"performedBy"},
};
constexpr BodyKey kJobPaymentKeys[] = {
    {"id"}, {"amount"}, {"method"}, {"note"}, {"paidAt", {}, ValueForm::IsoUtcFromMillis},
};

// The settings a store-settings entry may carry; only those queued are sent.
constexpr BodyKey kStoreSettingsKeys[] = {
    {"currency", {}, ValueForm::AsIs, KeyPresence::OmitWhenNull},
    {"businessType", {}, ValueForm::AsIs, KeyPresence::OmitWhenNull},
};
constexpr BodyKey kReceiptTemplateKeys[] = {
    {"receiptTemplate", {}, ValueForm::AsIs, KeyPresence::OmitWhenNull},
};

bool isNotFound(const HttpFailure& failure) {
  return failure.response() && failure.response()->statusCode == kServiceNotFound;
}

Task<> syncService(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const std::string serviceId = text::trimmed(row.localId);
  if (serviceId.empty()) co_return;  // names no service

  if (sync::fromText<Operation>(row.operation) == Operation::Delete) {
    std::string path = apiPath({"stores", storeId, "services", serviceId});
    Task<HttpResult> call = context.api.http().del(std::move(path));
    const HttpResult answer = co_await std::move(call);
    if (!answer && !isNotFound(answer.error())) throw answer.error();
    co_return;
  }

  Json own = Json::object();
  own["id"] = serviceId;
  Json body = buildBody(kServiceKeys, payload, own);
  std::string path = apiPath({"stores", storeId, "services"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
}

// Local product id -> server id, for every line that names a product; a
// product without a usable server id holds the job back.
Task<std::map<std::string, std::string>> jobProductServerIds(AppDatabase& db,
                                                              const std::vector<LocalServiceJobItem>& lines) {
  std::map<std::string, std::string> serverIds;
  for (const LocalServiceJobItem& line : lines) {
    const std::string productId = text::trimmed(line.productId.value_or(""));
    if (productId.empty() || serverIds.contains(productId)) continue;
    const std::optional<std::string> remote = co_await resolveRemoteProductId(db, productId);
    if (remote && looksLikeServerId(*remote)) {
      serverIds.emplace(productId, text::trimmed(*remote));
      continue;
    }
    SyncError missing = co_await missingDependency(db, EntityType::Product, Operation::Create, productId,
                                                   std::string(kProductForJob),
                                                   std::string(kStrandedProductForJob) + productId);
    throw missing;
  }
  co_return serverIds;
}

// The sale that paid the job as the server knows it (null when none); holds
// the job back while that sale's upload is still to come.
Task<Json> jobSaleReference(AppDatabase& db, const LocalServiceJob& job) {
  const std::string saleId = text::trimmed(job.saleId.value_or(""));
  if (saleId.empty()) co_return job.saleId ? Json(*job.saleId) : Json(nullptr);
  if (std::optional<std::string> reference = co_await resolveSaleReference(db, saleId)) co_return Json(*reference);
  SyncError missing = co_await missingDependency(db, EntityType::Sale, Operation::Create, saleId,
                                                 std::string(kSaleForJob), std::string(kStrandedSaleForJob) + saleId);
  throw missing;
}

Task<> syncJob(SyncContext& context, const SyncQueueData& row, const Json& /*payload*/, const std::string& storeId) {
  ServiceJobStore& jobs = context.db.serviceJobs();
  const std::optional<LocalServiceJob> job = co_await jobs.getJob(row.localId);
  if (!job) co_return;  // deleted on the device
  const std::vector<LocalServiceJobItem> lines = co_await jobs.getJobItems(row.localId);
  const std::vector<LocalServiceJobPayment> payments = co_await jobs.getJobPayments(row.localId);
  const std::map<std::string, std::string> serverIds = co_await jobProductServerIds(context.db, lines);

  Json items = Json::array();
  for (const LocalServiceJobItem& line : lines) {
    Json own = Json::object();
    own["storeProductId"] = nullptr;
    const std::string productId = text::trimmed(line.productId.value_or(""));
    if (!productId.empty()) own["storeProductId"] = serverIds.at(productId);
    items.push_back(buildBody(kJobLineKeys, line.toJson(), own));
  }
  Json paid = Json::array();
  for (const LocalServiceJobPayment& payment : payments) paid.push_back(buildBody(kJobPaymentKeys, payment.toJson()));

  Json own = Json::object();
  own["items"] = std::move(items);
  own["payments"] = std::move(paid);
  own["saleId"] = co_await jobSaleReference(context.db, *job);
  Json body = buildBody(kJobKeys, job->toJson(), own);
  std::string path = apiPath({"stores", storeId, "jobs"});
  Task<HttpResult> call = context.api.http().post(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
  // Synced only when no newer change of the job was queued meanwhile.
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await jobs.markJobSynced(row.localId);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

// PATCH of the store with the body, unless the entry carried nothing to send.
Task<> patchStore(SyncContext& context, const std::string& storeId, Json body) {
  if (body.empty()) co_return;
  std::string path = apiPath({"stores", storeId});
  Task<HttpResult> call = context.api.http().patch(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
}

Task<> syncStoreSettings(SyncContext& context, const SyncQueueData& /*row*/, const Json& payload,
                         const std::string& storeId) {
  co_await patchStore(context, storeId, buildBody(kStoreSettingsKeys, payload));
}

Task<> syncReceiptTemplate(SyncContext& context, const SyncQueueData& /*row*/, const Json& payload,
                           const std::string& storeId) {
  co_await patchStore(context, storeId, buildBody(kReceiptTemplateKeys, payload));
}

}  // namespace

void addServiceHandlers(SyncHandlerTable& table) {
  table.set(EntityType::Service, syncService);
  table.set(EntityType::Job, syncJob);
  table.set(EntityType::StoreSettings, syncStoreSettings);
  table.set(EntityType::ReceiptTemplate, syncReceiptTemplate);
}

}  // namespace qiro
