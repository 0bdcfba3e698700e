/*
 * Keeps a store's service catalogue in step between the backend and the local database, and reads
 * the commission report. A catalogue read converts the server's entries to models, writes them as
 * rows through replaceServicesForStore and answers with what the table then holds. Create, update
 * and delete instead change the table and the sync queue inside one transaction and call kickSync
 * afterwards, so they make no request of their own. Exceptions raised while converting or storing
 * are caught in the public operations and come back as a left message, or as a fallback list in
 * getServices.
 */
#include "features/services/data/service_repository.h"

#include <QUuid>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/pull/pull_support.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro::services {

namespace service_repository_detail {

// A random UUID in the 36-character hyphenated form. It lets createService name a service on the
// device before the backend has heard of it.
std::string newServiceId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Reverse of rowOfService, except that the store id is dropped: the model has no such field, so
// callers pass the store along separately.
StoreServiceModel serviceOfRow(const LocalService& row) {
  return StoreServiceModel{.id = row.id,
                           .name = row.name,
                           .description = row.description,
                           .price = row.price,
                           .durationMinutes = row.durationMinutes,
                           .category = row.category,
                           .isActive = row.isActive};
}

// The store id comes in as an argument because StoreServiceModel carries none; readCachedServices
// and updateService later filter on that column.
LocalServicesCompanion rowOfService(const StoreServiceModel& s, const std::string& storeId) {
  LocalServicesCompanion row;
  row.id = s.id;
  row.storeId = storeId;
  row.name = s.name;
  row.description = s.description;
  row.price = s.price;
  row.durationMinutes = s.durationMinutes;
  row.category = s.category;
  row.isActive = s.isActive;
  return row;
}

// The fields map must be an object; "isActive" a boolean when present.
std::optional<bool> flagAt(const Json& fields, const char* key) {
  const auto it = fields.find(key);
  // Absent and null both become nullopt, so the caller's value_or picks the default: true in
  // createService, the stored flag in updateService.
  if (it == fields.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
  return it->get<bool>();
}

// The commission report's member when it is present and not null.
const Json* memberOf(const Json& json, const char* key) {
  const auto found = json.find(key);
  return found == json.end() || found->is_null() ? nullptr : &*found;
}

double numberOf(const Json& json, const char* key) {
  const Json* value = memberOf(json, key);
  if (!value) return 0;
  if (!value->is_number()) throw TypeError(std::string(key) + " is not a number");
  return value->get<double>();
}

std::int64_t truncatedOf(const Json& json, const char* key) {
  const Json* value = memberOf(json, key);
  if (!value) return 0;
  if (!value->is_number()) throw TypeError(std::string(key) + " is not a number");
  return JsonField(value, key).truncatedNumber().value_or(0);  // a real beyond 64 bits is held at its end
}

// An amount of the report: a number (anything else throws TypeError) within
// `range`; money::AmountOutOfBounds beyond it, which leaves the line out.
std::int64_t amountOf(const Json& json, const char* key, money::AmountRange range) {
  const Json* value = memberOf(json, key);
  if (!value) return 0;
  if (!value->is_number()) throw TypeError(std::string(key) + " is not a number");
  return JsonField(value, key).amount(range).value_or(0);
}

std::string commissionsPath(const std::string& storeId) { return apiPath({"stores", storeId, "commissions"}); }

}  // namespace service_repository_detail

namespace srd = service_repository_detail;

ServiceRepository::ServiceRepository(ApiClient& api, AppDatabase& db, std::function<void()> triggerSync)
    : api_(api), db_(db), triggerSync_(std::move(triggerSync)) {}

void ServiceRepository::kickSync() const {
  // The trigger is optional, and calling an empty std::function would throw std::bad_function_call
  // after the change was already stored.
  if (triggerSync_) triggerSync_();
}

// A database failure is answered as an empty list, which getServices cannot tell from an empty
// cache: in both cases it reports the network error.
Task<std::vector<StoreServiceModel>> ServiceRepository::readCachedServices(std::string storeId) {
  std::vector<StoreServiceModel> out;
  try {
    // Inactive services too: the catalogue lists them, marked, as it does
    // what the backend answers.
    const auto& table = AppDatabase::localServices;
    SelectSpec spec{.where = table.storeId.equals(storeId)};
    const std::vector<LocalService> rows = co_await db_.select(table, std::move(spec));
    for (const LocalService& row : rows) out.push_back(srd::serviceOfRow(row));
  } catch (const std::exception&) {
    out.clear();
  }
  co_return out;
}

Task<Either<std::vector<StoreServiceModel>>> ServiceRepository::getServices(std::string storeId) {
  std::string path = apiPath({"stores", storeId, "services"});
  const HttpResult answer = co_await api_.http().get(std::move(path));
  // The cache is consulted only when the request fails. An empty cache yields the request's error
  // rather than an empty catalogue, which would look like a store without services.
  if (!answer) {
    std::vector<StoreServiceModel> cached = co_await readCachedServices(storeId);
    if (!cached.empty()) co_return cached;
    co_return left(ApiException::safeMessage(answer.error()));
  }
  std::vector<StoreServiceModel> fetched;
  // A body of the wrong shape ends in a left before the cache is touched, so the stored rows
  // survive it. One malformed entry is enough to reject the whole list.
  try {
    const Json& body = answer->data;
    // Stays null when "data" or "services" is absent or null; that is read as an empty list, and
    // the cache replacement below still runs with no rows.
    const Json* list = nullptr;
    if (body.is_object()) {
      const auto data = body.find("data");
      if (data != body.end() && data->is_object()) {
        const auto services = data->find("services");
        if (services != data->end() && !services->is_null()) {
          if (!services->is_array()) throw std::invalid_argument("\"services\" is not a list");
          list = &*services;
        }
      } else if (data != body.end() && !data->is_null()) {
        throw std::invalid_argument("\"data\" is not an object");
      }
    } else {
      throw std::invalid_argument("the services answer is not an object");
    }
    if (list) {
      for (const Json& entry : *list) {
        StoreServiceModel service = StoreServiceModel::fromJson(entry);
        // A deleted service is gone, not inactive: it is neither answered nor kept.
        if (!listedAsDeleted(entry)) fetched.push_back(std::move(service));
      }
    }
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }

  // The cache follows the server, keeping what the device still has to send;
  // the answer is what the cache then holds for the store.
  try {
    std::vector<LocalServicesCompanion> rows;
    rows.reserve(fetched.size());
    for (const StoreServiceModel& s : fetched) rows.push_back(srd::rowOfService(s, storeId));
    co_await db_.serviceJobs().replaceServicesForStore(storeId, std::move(rows));
    const auto& table = AppDatabase::localServices;
    SelectSpec spec{.where = table.storeId.equals(storeId)};
    // Read back instead of answering with `fetched`, because the replacement keeps rows with
    // queued changes: a price edited on the device to 700 is shown as 700 although the server
    // still says 500.
    const std::vector<LocalService> kept = co_await db_.select(table, std::move(spec));
    std::vector<StoreServiceModel> shown;
    shown.reserve(kept.size());
    for (const LocalService& row : kept) shown.push_back(srd::serviceOfRow(row));
    co_return shown;
  } catch (const std::exception&) {
    // The server's list is still usable when the cache cannot be written or read, so it is
    // answered as fetched, without the device's queued changes.
    co_return fetched;
  }
}

// Stores the row and its queue entry together, so a change is neither shown without being sent nor
// sent without being stored. Exceptions pass through to createService and updateService, which
// then return before kickSync.
Task<> ServiceRepository::writeAndQueue(std::string storeId, StoreServiceModel service, bool create) {
  const auto operation = create ? sync::Operation::Create : sync::Operation::Update;
  // Capturing by reference works because this coroutine awaits the transaction: the by-value
  // parameters stay in its frame until the lambda has finished.
  co_await db_.transaction([&]() -> Task<> {
    std::vector<LocalServicesCompanion> rows{srd::rowOfService(service, storeId)};
    co_await db_.serviceJobs().upsertServices(std::move(rows));
    co_await db_.sync().enqueueEntity(sync::EntityType::Service, service.id, operation, service.toPayload(storeId));
  });
}

Task<Either<StoreServiceModel>> ServiceRepository::createService(std::string storeId, Json fields) {
  StoreServiceModel service;
  try {
    if (!fields.is_object()) throw std::invalid_argument("the fields are not an object");
    const auto givenId = fields.find("id");
    // A usable id is kept exactly as given, spaces included; a missing, blank or non-text one is
    // replaced by a fresh UUID instead of being rejected.
    if (givenId != fields.end() && givenId->is_string() && !text::trimmed(givenId->get<std::string>()).empty()) {
      service.id = givenId->get<std::string>();
    } else {
      service.id = srd::newServiceId();
    }
    service.name = text::trimmed(textAt(fields, "name").value_or(""));
    service.description = textAt(fields, "description");
    service.category = textAt(fields, "category");
    service.price = wholeNumberAt(fields, "price").value_or(0);
    service.durationMinutes = wholeNumberAt(fields, "durationMinutes");
    service.isActive = srd::flagAt(fields, "isActive").value_or(true);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  if (service.name.empty()) co_return left(std::string(kNameRequired));
  try {
    co_await writeAndQueue(storeId, service, true);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  // Called once the transaction has ended, so the worker's pass can find the new queue entry.
  kickSync();
  co_return service;
}

Task<Either<StoreServiceModel>> ServiceRepository::updateService(std::string storeId, std::string serviceId,
                                                                 Json fields) {
  std::optional<StoreServiceModel> stored;
  try {
    const auto& table = AppDatabase::localServices;
    // Matches the id and the store together, so a row of another store never supplies values for
    // the merge.
    const std::optional<LocalService> row =
        co_await db_.selectSingle(table, table.id.equals(serviceId) && table.storeId.equals(storeId));
    if (row) stored = srd::serviceOfRow(*row);
  } catch (const std::exception&) {
    stored.reset();
  }
  StoreServiceModel service;
  try {
    if (!fields.is_object()) throw std::invalid_argument("the fields are not an object");
    service.id = serviceId;
    const std::string name = text::trimmed(textAt(fields, "name").value_or(""));
    // A blank name cannot clear the stored one; with neither, the check below answers
    // kNameRequired.
    service.name = !name.empty() ? name : (stored ? stored->name : std::string());
    // contains() separates a given null, which clears the text, from a missing key, which keeps
    // the stored one; textAt alone answers nullopt for both.
    service.description = fields.contains("description") ? textAt(fields, "description")
                                                          : (stored ? stored->description : std::nullopt);
    service.category =
        fields.contains("category") ? textAt(fields, "category") : (stored ? stored->category : std::nullopt);
    // With 500 stored, a null or missing price stays 500, while a given 0 does replace it.
    service.price = wholeNumberAt(fields, "price").value_or(stored ? stored->price : 0);
    // A given null clears the duration; only a missing key keeps the stored one.
    service.durationMinutes = fields.contains("durationMinutes") ? wholeNumberAt(fields, "durationMinutes")
                                                                 : (stored ? stored->durationMinutes : std::nullopt);
    service.isActive = srd::flagAt(fields, "isActive").value_or(stored ? stored->isActive : true);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  if (service.name.empty()) co_return left(std::string(kNameRequired));
  try {
    co_await writeAndQueue(storeId, service, false);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  kickSync();
  co_return service;
}

Task<Either<void>> ServiceRepository::deleteService(std::string storeId, std::string serviceId) {
  try {
    // Removal and queue entry share a transaction, since once the row is gone the entry is what
    // still carries the deletion to the backend.
    co_await db_.transaction([&]() -> Task<> {
      co_await db_.serviceJobs().deleteServiceLocally(serviceId);
      Json payload = Json::object();
      payload["storeId"] = storeId;
      co_await db_.sync().enqueueEntity(sync::EntityType::Service, serviceId, sync::Operation::Delete,
                                        std::move(payload));
    });
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  kickSync();
  co_return Either<void>{};
}

CommissionRow CommissionRow::fromJson(const Json& json) {
  if (!json.is_object()) throw TypeError("a commission line is not an object");
  CommissionRow row;
  // A null or missing name leaves the default "Unassigned"; an empty text is taken as it is.
  if (const Json* name = srd::memberOf(json, "name")) {
    if (!name->is_string()) throw TypeError("name is not a text");
    row.name = name->get<std::string>();
  }
  if (const Json* worker = srd::memberOf(json, "workerId"); worker && !worker->is_string()) {
    throw TypeError("workerId is not a text");
  }
  row.commissionRate = srd::numberOf(json, "commissionRate");
  row.serviceCount = srd::truncatedOf(json, "serviceCount");
  // These two can raise AmountOutOfBounds, which drops the one line in getCommissions; a TypeError
  // from any field here ends the whole report instead.
  row.revenue = srd::amountOf(json, "revenue", money::kNotNegative);
  row.commission = srd::amountOf(json, "commission", money::kNotNegative);
  return row;
}

Task<Either<std::vector<CommissionRow>>> ServiceRepository::getCommissions(std::string storeId) {
  const HttpResult result = co_await api_.http().get(srd::commissionsPath(storeId));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    std::vector<CommissionRow> rows;
    const Json& body = result->data;
    if (!body.is_object()) throw TypeError("the answer is not an object");
    const Json* data = srd::memberOf(body, "data");
    // No data or no commissions member gives an empty report, not an error.
    if (data) {
      if (!data->is_object()) throw TypeError("the answer's data is not an object");
      if (const Json* list = srd::memberOf(*data, "commissions")) {
        if (!list->is_array()) throw TypeError("commissions is not a list");
        // A line with an amount out of its range is left out, the others kept.
        forEachAmountRecord(*list, "Commissions", "line",
                            [&](const Json& element) { rows.push_back(CommissionRow::fromJson(element)); });
      }
    }
    co_return rows;
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

}  // namespace qiro::services
