// The advisor's repository: one for the process, built on first use.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "features/ai/data/ai_repository.h"

namespace qiro {

namespace ai_services_detail {

void registerAiServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ai::AiRepository>(
      [](ServiceLocator& sl) { return std::make_unique<ai::AiRepository>(sl.get<ApiClient>(), sl.get<AppDatabase>()); });
}

}  // namespace ai_services_detail

const FeatureServiceRegistration kAiServices{"ai", &ai_services_detail::registerAiServices};

}  // namespace qiro
