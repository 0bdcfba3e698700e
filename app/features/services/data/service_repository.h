#pragma once
// The store's service catalogue. Reads go to the backend first and fall back
// to the local copy (`local_services`) when the backend cannot be reached
// and the copy holds a service of the store (inactive ones included, as the
// backend lists them); changes are written to
// the local table together with their sync-queue entry ("service_" + id) in
// one transaction, and reach the backend through the sync worker. Every
// operation answers an either-value with the user-facing message on the left.
//
// A fetched list replaces the store's cached rows, except rows whose create
// or update is still queued (the device's version stays) and rows whose
// delete is queued (they do not come back).
//
// The commission report (one line per worker with the worker's rate, the
// number of services, their revenue and the commission) is read from the
// backend only, never cached: without the server there is no report.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"
#include "features/services/domain/store_service_model.h"

namespace qiro {
class ApiClient;
class AppDatabase;
}  // namespace qiro

namespace qiro::services {

// One worker's line of the commission report.
struct CommissionRow {
  std::string name = "Unassigned";  // the same word in both languages
  double commissionRate = 0;        // percent
  std::int64_t serviceCount = 0;
  std::int64_t revenue = 0;     // whole currency units
  std::int64_t commission = 0;  // whole currency units

  // Absent or null members take the defaults; numbers are truncated; a
  // member of another type (a number sent as text) throws TypeError; a
  // revenue or commission below 0 or beyond the money bound throws
  // money::AmountOutOfBounds (the report leaves that line out).
  // "workerId" (a text or null) is read and dropped.
  static CommissionRow fromJson(const Json& json);
  bool operator==(const CommissionRow&) const = default;
};

class ServiceRepository {
 public:
  // `triggerSync` asks the sync worker for a pass without waiting for it.
  ServiceRepository(ApiClient& api, AppDatabase& db, std::function<void()> triggerSync = {});

  // "Name is required", in English in both languages.
  static constexpr const char* kNameRequired = "Name is required";

  // The server's list (with the device's queued services in it, and without
  // those it lists as deleted), or the cached active services when the
  // backend cannot be reached.
  Task<Either<std::vector<StoreServiceModel>>> getServices(std::string storeId);
  // Fields: "id" (kept when not blank), "name", "description", "price",
  // "durationMinutes", "category", "isActive".
  Task<Either<StoreServiceModel>> createService(std::string storeId, Json fields);
  // Merges the given fields over the stored service (active or not): a null
  // description, category or duration clears it, a null price keeps it.
  Task<Either<StoreServiceModel>> updateService(std::string storeId, std::string serviceId, Json fields);
  Task<Either<void>> deleteService(std::string storeId, std::string serviceId);

  // GET /stores/<store>/commissions: `data.commissions` (absent: none), every
  // element an object, in the server's order. Any failure (transport, status,
  // conversion) answers ApiException::safeMessage of the error on the left.
  Task<Either<std::vector<CommissionRow>>> getCommissions(std::string storeId);

 private:
  Task<std::vector<StoreServiceModel>> readCachedServices(std::string storeId);
  Task<> writeAndQueue(std::string storeId, StoreServiceModel service, bool create);
  void kickSync() const;

  ApiClient& api_;
  AppDatabase& db_;
  std::function<void()> triggerSync_;
};

}  // namespace qiro::services
