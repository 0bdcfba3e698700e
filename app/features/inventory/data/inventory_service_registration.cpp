// The inventory's services: the products repository, product attributes,
// product creation and product photos. Category templates and the handset
// services, the handset units that product creation writes among them, are
// registered by their own features.
#include "core/bloc/store_bloc.h"
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"
#include "features/inventory/data/photo_upload_queue.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/product_photo_services.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/data/products/product_creation.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"

namespace qiro {

namespace inventory_services_detail {

void registerInventoryServices(ServiceLocator& sl) {
  // Product attributes; a save asks the upload worker for a pass without
  // waiting for it.
  sl.registerLazySingleton<ProductAttributesRepository>([](ServiceLocator& sl) {
    return std::make_unique<ProductAttributesRepository>(sl.get<AppDatabase>(),
                                                         [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  // Products created on this device: row, attributes and create entry in
  // one transaction, then the first handset of an IMEI, then a sync pass.
  sl.registerLazySingleton<ProductCreation>([](ServiceLocator& sl) {
    return std::make_unique<ProductCreation>(sl.get<AppDatabase>(), sl.get<ProductAttributesRepository>(),
                                             sl.get<HandsetUnits>(),
                                             [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  // The product calls to the backend outside the upload queue.
  sl.registerLazySingleton<InventoryRepository>(
      [](ServiceLocator& sl) { return std::make_unique<InventoryRepository>(sl.get<ApiClient>()); });
  // Product and condition photos: the signed upload (parameters from the
  // backend, the file straight to the image host through a client of its
  // own) and the queue of photos waiting for it, which the upload worker
  // drains after each pass.
  sl.registerLazySingleton<ProductPhotoServices>([](ServiceLocator& sl) {
    auto services = std::make_unique<ProductPhotoServices>();
    services->uploadParams = imageUploadParamsFrom(sl.get<InventoryRepository>());
    services->currentStoreId = [&sl]() -> std::string {
      const auto& current = sl.get<StoreBloc>().state().currentStore;
      return current ? current->id() : std::string();
    };
    services->imageHostOwner = image_host::makeClient();
    services->imageHost = services->imageHostOwner.get();
    services->cacheFolder = photo_files::cacheFolder();
    return services;
  });
  sl.registerLazySingleton<PhotoUploadQueue>([](ServiceLocator& sl) {
    ProductPhotoServices& photos = sl.get<ProductPhotoServices>();
    return std::make_unique<PhotoUploadQueue>(sl.get<AppDatabase>().photoUploads(), photos.uploadParams,
                                              *photos.imageHost);
  });
  sl.registerLazySingleton<PhotoUploadDrain>([](ServiceLocator& sl) {
    return std::make_unique<PhotoUploadDrain>(PhotoUploadDrain{[&sl] { return sl.get<PhotoUploadQueue>().drain(); }});
  });
}

}  // namespace inventory_services_detail

const FeatureServiceRegistration kInventoryServices{"inventory", &inventory_services_detail::registerInventoryServices};

}  // namespace qiro
