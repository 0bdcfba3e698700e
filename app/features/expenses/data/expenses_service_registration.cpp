// The expense book: one per process, over the app's database, asking for a
// sync pass after every change without waiting for it.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/expenses/data/expense_repository.h"

namespace qiro::expenses {

namespace expenses_services_detail {

void registerExpenseServices(ServiceLocator& sl) {
  sl.registerLazySingleton<ExpenseRepository>([](ServiceLocator& sl) {
    return std::make_unique<ExpenseRepository>(sl.get<AppDatabase>(),
                                               [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace expenses_services_detail

const FeatureServiceRegistration kExpenseServices{"expenses", &expenses_services_detail::registerExpenseServices};

}  // namespace qiro::expenses
