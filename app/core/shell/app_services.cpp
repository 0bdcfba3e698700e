#include "core/shell/app_services.h"

#include <optional>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/bloc/theme_cubit.h"
#include "core/config/settings.h"
#include "core/design/motion.h"
#include "core/design/texts.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/api_client_wiring.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/app_lifecycle.h"
#include "core/sync/connectivity_cubit.h"
#include "core/sync/connectivity_source.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/sync_counts_source.h"
#include "core/sync/sync_status_cubit.h"
#include "core/sync/sync_worker.h"
#include "core/update/app_update.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "core/network/http_client.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "features/inventory/data/photo_upload_queue.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/product_photo_services.h"
#include "features/inventory/data/repositories/device_passport_repository.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/data/repositories/product_unit_repository.h"

namespace qiro {

void initDependencies(ServiceLocator& sl) {
  sl.registerLazySingleton<SecureStorageService>(
      [](ServiceLocator&) { return std::make_unique<SecureStorageService>(); });
  sl.registerLazySingleton<ApiClient>([](ServiceLocator& sl) {
    ApiClientHooks hooks;
    // The store header follows the store state once it exists; the client
    // never builds it just to send a request.
    hooks.currentStoreId = [&sl]() -> std::optional<std::string> {
      if (!sl.isBuilt<StoreBloc>()) return std::nullopt;
      const auto& current = sl.get<StoreBloc>().state().currentStore;
      return current ? std::optional(current->id()) : std::nullopt;
    };
    hooks.enterMaintenance = [&sl] { sl.get<MaintenanceCubit>().enterMaintenance(); };
    return makeApiClient(sl.get<SecureStorageService>(), std::move(hooks));
  });
  // The file opens with the first query, not here.
  sl.registerLazySingleton<AppDatabase>([](ServiceLocator&) { return std::make_unique<AppDatabase>(); });
  sl.registerLazySingleton<ConnectivityCubit>([](ServiceLocator&) {
    auto cubit = makeConnectivityCubit();
    cubit->start();
    return cubit;
  });
  sl.registerLazySingleton<SyncStatusCubit>([](ServiceLocator& sl) {
    return std::make_unique<SyncStatusCubit>(syncCountsSourceOf(sl.get<AppDatabase>()));
  });
  sl.registerLazySingleton<MaintenanceCubit>([](ServiceLocator&) { return std::make_unique<MaintenanceCubit>(nullptr); });
  sl.registerLazySingleton<AppUpdateService>([](ServiceLocator&) { return std::make_unique<AppUpdateService>(); });
  sl.registerLazySingleton<AppUpdateCubit>(
      [](ServiceLocator& sl) { return std::make_unique<AppUpdateCubit>(&sl.get<AppUpdateService>()); });
  sl.registerLazySingleton<StoreBloc>([](ServiceLocator& sl) {
    return std::make_unique<StoreBloc>(&sl.get<AppDatabase>().sync(), &sl.get<SecureStorageService>());
  });
  // The root's language and theme state: built with the first view and
  // loading from the `settings` box at once.
  sl.registerLazySingleton<ThemeCubit>([](ServiceLocator&) { return std::make_unique<ThemeCubit>(SettingsSources{}); });
  sl.registerLazySingleton<LocaleCubit>([](ServiceLocator&) { return std::make_unique<LocaleCubit>(SettingsSources{}); });
  // The design system's texts follow the user's language from the start and
  // on every change; its motion scale reads the reduced-motion choice once.
  sl.registerLazySingleton<design::Texts>([](ServiceLocator& sl) {
    auto texts = std::make_unique<design::Texts>(nullptr);
    LocaleCubit& locale = sl.get<LocaleCubit>();
    texts->setLanguage(locale.languageCode());
    QObject::connect(&locale, &LocaleCubit::localeChanged, texts.get(),
                     [&locale, follower = texts.get()] { follower->setLanguage(locale.languageCode()); });
    return texts;
  });
  sl.registerLazySingleton<design::Motion>([](ServiceLocator&) { return std::make_unique<design::Motion>(nullptr); });

  // Authentication: the repository, the phone verifier the settings choose,
  // the launch decision and the signed-in user. The user holder restores the
  // stored user as soon as it is built.
  sl.registerLazySingleton<auth::AuthRepository>(
      [](ServiceLocator& sl) { return std::make_unique<auth::AuthRepositoryImpl>(sl.get<ApiClient>()); });
  sl.registerLazySingleton<auth::PhoneVerifier>(
      [](ServiceLocator& sl) { return auth::makePhoneVerifier(settings().phoneVerifier, sl.get<ApiClient>()); });
  sl.registerLazySingleton<auth::AppStartCubit>([](ServiceLocator& sl) {
    auth::AppStartServices services{
        .storage = sl.get<SecureStorageService>(),
        .repository = sl.get<auth::AuthRepository>(),
        .sharedRefresh = [&api = sl.get<ApiClient>()] { return api.refreshSession(); },
        .stores = &sl.get<StoreBloc>(),
        .database = &sl.get<AppDatabase>(),
        .myStores = auth::myStoresFrom(sl.get<ApiClient>()),
        .hasNetwork = auth::makeNetworkCheck(makePlatformConnectivitySource(), settings().probeEndpoints)};
    return std::make_unique<auth::AppStartCubit>(std::move(services));
  });
  sl.registerLazySingleton<auth::AuthBloc>([](ServiceLocator& sl) {
    auth::AuthBlocServices services{.repository = sl.get<auth::AuthRepository>(),
                                    .storage = sl.get<SecureStorageService>(),
                                    .verifier = &sl.get<auth::PhoneVerifier>(),
                                    .appStart = &sl.get<auth::AppStartCubit>(),
                                    .stores = &sl.get<StoreBloc>(),
                                    .database = &sl.get<AppDatabase>()};
    auto bloc = std::make_unique<auth::AuthBloc>(services);
    bloc->add(auth::AuthCheckRequested{});
    return bloc;
  });

  // The upload worker, with a connectivity source of its own (a source
  // serves one listener; the connectivity state holder has the other).
  // Start-up initialises it; building it starts nothing.
  sl.registerLazySingleton<SyncWorker>([](ServiceLocator& sl) {
    SyncWorkerServices services{.db = sl.get<AppDatabase>(),
                                .api = sl.get<ApiClient>(),
                                .storage = sl.get<SecureStorageService>(),
                                .connectivity = makePlatformConnectivitySource(),
                                .lifecycle = makeApplicationLifecycleSource(),
                                .drainPhotoUploads = [&sl] { return sl.get<PhotoUploadQueue>().drain(); }};
    return std::make_unique<SyncWorker>(std::move(services));
  });
  // Product and condition photos: the signed upload (parameters from the
  // backend, the file straight to the image host through a client of its
  // own) and the queue of photos waiting for it, drained after each pass.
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
  // Handset passports and units. A unit write asks the upload worker for a
  // pass once it is committed, without waiting for it.
  sl.registerLazySingleton<DevicePassportRepository>(
      [](ServiceLocator& sl) { return std::make_unique<DevicePassportRepository>(sl.get<AppDatabase>()); });
  sl.registerLazySingleton<ProductUnitRepository>([](ServiceLocator& sl) {
    return std::make_unique<ProductUnitRepository>(sl.get<AppDatabase>(), sl.get<DevicePassportRepository>(),
                                                   [&sl] { detach(sl.get<SyncWorker>().triggerSync()); });
  });
  // The product calls to the backend outside the upload queue.
  sl.registerLazySingleton<InventoryRepository>(
      [](ServiceLocator& sl) { return std::make_unique<InventoryRepository>(sl.get<ApiClient>()); });
  // The store pull; building it does no input or output.
  sl.registerLazySingleton<InitialSyncService>([](ServiceLocator& sl) {
    return std::make_unique<InitialSyncService>(sl.get<ApiClient>(), sl.get<AppDatabase>());
  });
}

ServiceLocator& sl() {
  auto* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator) throw std::logic_error("no service locator is installed");
  return *locator;
}

}  // namespace qiro
