// The handsets' services: device passports and units, the swap attestation
// printer. A unit write asks the upload worker for a pass once it is
// committed, without waiting for it.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_handset_units.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/data/swaps/attestation_printer.h"

namespace qiro {

namespace handsets_services_detail {

void registerHandsetServices(ServiceLocator& sl) {
  sl.registerLazySingleton<DevicePassportRepository>(
      [](ServiceLocator& sl) { return std::make_unique<DevicePassportRepository>(sl.get<AppDatabase>()); });
  sl.registerLazySingleton<ProductUnitRepository>([](ServiceLocator& sl) {
    return std::make_unique<ProductUnitRepository>(sl.get<AppDatabase>(), sl.get<DevicePassportRepository>(),
                                                   [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  // The units as the inventory and the category forms reach them.
  sl.registerLazySingleton<HandsetUnits>(
      [](ServiceLocator& sl) { return std::make_unique<ProductHandsetUnits>(sl.get<ProductUnitRepository>()); });
  // Swap attestations outlive the screen that asks for them.
  sl.registerLazySingleton<AttestationPrinter>([](ServiceLocator&) { return std::make_unique<AttestationPrinter>(); });
}

}  // namespace handsets_services_detail

const FeatureServiceRegistration kHandsetServices{"handsets", &handsets_services_detail::registerHandsetServices};

}  // namespace qiro
