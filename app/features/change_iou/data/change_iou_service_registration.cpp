// The change-IOU book: one per process, over the app's database, asking for
// a sync pass after every write without waiting for it.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/change_iou/data/change_iou_repository.h"

namespace qiro::change_iou {

namespace change_iou_services_detail {

void registerChangeIouServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ChangeIouRepository>([](ServiceLocator& sl) {
    return std::make_unique<ChangeIouRepository>(sl.get<AppDatabase>(),
                                                 [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace change_iou_services_detail

const FeatureServiceRegistration kChangeIouServices{"change_iou", &change_iou_services_detail::registerChangeIouServices};

}  // namespace qiro::change_iou
