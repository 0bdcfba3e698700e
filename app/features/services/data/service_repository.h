#pragma once
// The store's service catalogue. Reads go to the backend first and fall back
// to the local copy (`local_services`) when the backend cannot be reached
// and the copy holds an active service of the store; changes are written to
// the local table together with their sync-queue entry ("service_" + id) in
// one transaction, and reach the backend through the sync worker. Every
// operation answers an either-value with the user-facing message on the left.
//
// A fetched list replaces the store's cached rows, except rows whose create
// or update is still queued (the device's version stays) and rows whose
// delete is queued (they do not come back).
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

class ServiceRepository {
 public:
  // `triggerSync` asks the sync worker for a pass without waiting for it.
  ServiceRepository(ApiClient& api, AppDatabase& db, std::function<void()> triggerSync = {});

  // "Name is required", in English in both languages.
  static constexpr const char* kNameRequired = "Name is required";

  // The server's list (with the device's queued services in it), or the
  // cached active services when the backend cannot be reached.
  Task<Either<std::vector<StoreServiceModel>>> getServices(std::string storeId);
  // Fields: "id" (kept when not blank), "name", "description", "price",
  // "durationMinutes", "category", "isActive".
  Task<Either<StoreServiceModel>> createService(std::string storeId, Json fields);
  // Merges the given fields over the stored service (active or not): a null
  // description or category clears it, a null price or duration keeps it.
  Task<Either<StoreServiceModel>> updateService(std::string storeId, std::string serviceId, Json fields);
  Task<Either<void>> deleteService(std::string storeId, std::string serviceId);

 private:
  Task<std::vector<StoreServiceModel>> readCachedServices(std::string storeId);
  Task<> writeAndQueue(std::string storeId, StoreServiceModel service, bool create);
  void kickSync() const;

  ApiClient& api_;
  AppDatabase& db_;
  std::function<void()> triggerSync_;
};

}  // namespace qiro::services
