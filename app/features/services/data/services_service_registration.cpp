// The services feature's services: the catalogue over the backend and the
// database, and the job book over the database. A write asks the sync
// worker for a pass without waiting for it.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/services/data/job_repository.h"
#include "features/services/data/service_repository.h"

namespace qiro::services {

namespace services_services_detail {

void registerServicesServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ServiceRepository>([](ServiceLocator& sl) {
    return std::make_unique<ServiceRepository>(sl.get<ApiClient>(), sl.get<AppDatabase>(),
                                               [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  sl.registerLazySingleton<JobRepository>([](ServiceLocator& sl) {
    return std::make_unique<JobRepository>(sl.get<AppDatabase>(),
                                           [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace services_services_detail

const FeatureServiceRegistration kServicesServices{"services", &services_services_detail::registerServicesServices};

}  // namespace qiro::services
