// The point of sale's services: the carts, one per store, for the life of the
// process, and what their checkouts write through (the database, the handset
// units, the signed-in user for the salesperson, and a sync pass asked for
// after each commit without waiting for it).
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/pos/data/cart_book.h"

namespace qiro::pos {

namespace pos_services_detail {

void registerPosServices(ServiceLocator& sl) {
  sl.registerLazySingleton<CartBook>([](ServiceLocator&) { return std::make_unique<CartBook>(); });
  sl.registerLazySingleton<CheckoutServices>([](ServiceLocator& sl) {
    auto services = std::make_unique<CheckoutServices>();
    services->db = &sl.get<AppDatabase>();
    services->units = &sl.get<ProductUnitRepository>();
    services->secure = &sl.get<SecureStorageService>();
    services->requestSync = [&sl] { detach(sl.get<SyncWorker>().triggerSync()); };
    return services;
  });
}

}  // namespace pos_services_detail

const FeatureServiceRegistration kPosServices{"pos", &pos_services_detail::registerPosServices};

}  // namespace qiro::pos
