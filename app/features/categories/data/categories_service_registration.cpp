// The categories' services: the category templates; a save asks the upload
// worker for a pass without waiting for it.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"

namespace qiro {

namespace categories_services_detail {

void registerCategoryServices(ServiceLocator& sl) {
  sl.registerLazySingleton<CategoryTemplateRepository>([](ServiceLocator& sl) {
    return std::make_unique<CategoryTemplateRepository>(sl.get<AppDatabase>(),
                                                        [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace categories_services_detail

const FeatureServiceRegistration kCategoryServices{"categories", &categories_services_detail::registerCategoryServices};

}  // namespace qiro
