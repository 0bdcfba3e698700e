// The settings' services: each store's receipt layout as the printed
// documents read it, kept once per store for the whole application.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::settings {

namespace settings_services_detail {

void registerSettingsServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ReceiptTemplateRepository>(
      [](ServiceLocator& sl) { return std::make_unique<ReceiptTemplateRepository>(sl.get<AppDatabase>().receiptTemplates()); });
}

}  // namespace settings_services_detail

const FeatureServiceRegistration kSettingsServices{"settings", &settings_services_detail::registerSettingsServices};

}  // namespace qiro::settings
