// The customers feature's services: the one customer book of the process.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"

namespace qiro::customers {

namespace customers_services_detail {

// Once registered, the book is built only at its first look-up. Its callback fetches the
// SyncWorker on each call, so building the book doesn't need the worker yet. The locator is
// captured by reference and must outlive the book; the sync is detached, so no caller waits for
// it.
void registerCustomersServices(ServiceLocator& sl) {
  sl.registerLazySingleton<CustomerRepository>([](ServiceLocator& sl) {
    return std::make_unique<CustomerRepository>(sl.get<AppDatabase>(),
                                                [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace customers_services_detail

const FeatureServiceRegistration kCustomersServices{"customers", &customers_services_detail::registerCustomersServices};

}  // namespace qiro::customers
