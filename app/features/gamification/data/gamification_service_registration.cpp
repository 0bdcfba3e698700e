// The achievements' repository: one for the process, built on first use.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "features/gamification/data/gamification_repository.h"

namespace qiro {

namespace gamification_services_detail {

void registerGamificationServices(ServiceLocator& sl) {
  sl.registerLazySingleton<gamification::GamificationRepository>([](ServiceLocator& sl) {
    return std::make_unique<gamification::GamificationRepository>(sl.get<ApiClient>());
  });
}

}  // namespace gamification_services_detail

const FeatureServiceRegistration kGamificationServices{
    "gamification", &gamification_services_detail::registerGamificationServices};

}  // namespace qiro
