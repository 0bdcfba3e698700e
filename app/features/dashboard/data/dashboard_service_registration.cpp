// The home screens' services: the user's stores on the backend, the unread
// counter, and the figures each dashboard screen asks for.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/utils/task.h"
#include "features/dashboard/data/notification_cubit.h"
#include "features/dashboard/data/store_repository.h"
#include "features/dashboard/domain/dashboard_cubit.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro {

namespace dashboard_services_detail {

void registerDashboardServices(ServiceLocator& sl) {
  // Listing the stores copies their receipt layouts into the local
  // database; the layout kept for a store whose layout was saved is dropped.
  sl.registerLazySingleton<StoreRepository>([](ServiceLocator& sl) {
    return std::make_unique<StoreRepository>(sl.get<ApiClient>(), &sl.get<AppDatabase>(),
                                             [&sl](const std::string& storeId) {
                                               if (sl.isBuilt<settings::ReceiptTemplateRepository>()) {
                                                 sl.get<settings::ReceiptTemplateRepository>().forget(storeId);
                                               }
                                             });
  });
  // The unread-notification counter counts once when it is first built.
  sl.registerLazySingleton<NotificationCubit>([](ServiceLocator& sl) {
    auto cubit = std::make_unique<NotificationCubit>(sl.get<ApiClient>());
    detach(cubit->loadUnreadCount());
    return cubit;
  });
  // Each dashboard screen owns the figures it asks for.
  sl.registerFactory<dashboard::DashboardCubit>(
      [](ServiceLocator& sl) { return std::make_unique<dashboard::DashboardCubit>(sl.get<AppDatabase>()); });
}

}  // namespace dashboard_services_detail

const FeatureServiceRegistration kDashboardServices{"dashboard", &dashboard_services_detail::registerDashboardServices};

}  // namespace qiro
