// The settings' services: each store's receipt layout as the printed
// documents read it and the editor writes it, kept once per store for the
// whole application; a write asks the sync worker for a pass.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::settings {

namespace settings_services_detail {

void registerSettingsServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ReceiptTemplateRepository>([](ServiceLocator& sl) {
    return std::make_unique<ReceiptTemplateRepository>(sl.get<AppDatabase>(),
                                                       [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace settings_services_detail

const FeatureServiceRegistration kSettingsServices{"settings", &settings_services_detail::registerSettingsServices};

}  // namespace qiro::settings
