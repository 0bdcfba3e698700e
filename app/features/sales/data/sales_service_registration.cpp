// The sales feature's services: what the documents of a recorded sale are
// made with (the database, the backend for items the device lacks, the
// receipt counters, the store's receipt layout, its logo and its receipt
// phone).
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/services/store_logo.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/cache/receipt_counter_box.h"
#include "core/storage/database/app_database.h"
#include "core/utils/receipt_id_generator.h"
#include "features/sales/data/sale_documents.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::sales {

namespace sales_services_detail {

void registerSalesServices(ServiceLocator& sl) {
  sl.registerLazySingleton<BoxReceiptCounterStore>([](ServiceLocator&) { return std::make_unique<BoxReceiptCounterStore>(); });
  sl.registerLazySingleton<StoreLogo>([](ServiceLocator&) { return std::make_unique<StoreLogo>(); });
  sl.registerLazySingleton<SaleDocumentServices>([](ServiceLocator& sl) {
    auto services = std::make_unique<SaleDocumentServices>();
    services->db = &sl.get<AppDatabase>();
    services->api = &sl.get<ApiClient>();
    services->counters = &sl.get<BoxReceiptCounterStore>();
    services->templates = &sl.get<settings::ReceiptTemplateRepository>();
    services->logos = &sl.get<StoreLogo>();
    services->receiptPhone = [](const StoreModel& store) {
      return receiptPhone(ReceiptPhoneSource{.showReceiptPhone = HiveCache::getShowReceiptPhone(store.id()),
                                             .storeOwnerPhone = store.ownerPhone(),
                                             .signedInRole = std::nullopt,
                                             .signedInPhone = std::nullopt});
    };
    return services;
  });
}

}  // namespace sales_services_detail

const FeatureServiceRegistration kSalesServices{"sales", &sales_services_detail::registerSalesServices};

}  // namespace qiro::sales
