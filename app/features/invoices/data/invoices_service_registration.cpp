// The invoices feature's services: the one invoice book of the process.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/invoices/data/invoice_repository.h"

namespace qiro::invoices {

namespace invoices_services_detail {

void registerInvoicesServices(ServiceLocator& sl) {
  sl.registerLazySingleton<InvoiceRepository>([](ServiceLocator& sl) {
    // The book keeps references to the database and the unit repository, so both must outlive it.
    // The sync worker is looked up on each upload request, not while the book is built, and
    // `detach` starts the pass without waiting; `sl` must therefore outlive the book too.
    return std::make_unique<InvoiceRepository>(sl.get<AppDatabase>(), sl.get<ProductUnitRepository>(),
                                               [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
}

}  // namespace invoices_services_detail

const FeatureServiceRegistration kInvoicesServices{"invoices", &invoices_services_detail::registerInvoicesServices};

}  // namespace qiro::invoices
