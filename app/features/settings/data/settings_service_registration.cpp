// The settings' services: each store's receipt layout as the printed
// documents read it and the editor writes it, kept once per store for the
// whole application (a write asks the sync worker for a pass), and the
// forgetting of a deleted account's stores that the authentication holder
// runs.

#include <memory>

#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/data_folder.h"
#include "core/utils/task.h"
#include "features/auth/presentation/bloc/account_store_eraser.h"
#include "features/inventory/data/import/import_template.h"
#include "features/settings/data/account/account_forgetting.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::settings {

namespace settings_services_detail {

void registerSettingsServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ReceiptTemplateRepository>([](ServiceLocator& sl) {
    return std::make_unique<ReceiptTemplateRepository>(sl.get<AppDatabase>(),
                                                       [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  sl.registerLazySingleton<auth::AccountStoreEraser>([](ServiceLocator& sl) {
    // The logos' folder is the one the store logos are cached in by default;
    // export files are written to the process's private folder.
    auto forgetting = std::make_shared<AccountForgetting>(AccountForgettingPlaces{
        .database = &sl.get<AppDatabase>(),
        .boxes = &boxes(),
        .logoFolder = applicationDataFolder(),
        .exportFolders = [] {
          auto folder = processPrivateFolder();
          return folder ? std::vector<std::filesystem::path>{*folder} : std::vector<std::filesystem::path>{};
        }});
    return std::make_unique<auth::AccountStoreEraser>(auth::AccountStoreEraser{
        .forget = [forgetting](std::vector<StoreModel> stores) { return forgetting->forget(std::move(stores)); }});
  });
}

}  // namespace settings_services_detail

const FeatureServiceRegistration kSettingsServices{"settings", &settings_services_detail::registerSettingsServices};

}  // namespace qiro::settings
