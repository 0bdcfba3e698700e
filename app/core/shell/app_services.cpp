#include "core/shell/app_services.h"

#include <optional>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/bloc/theme_cubit.h"
#include "core/config/settings.h"
#include "core/design/motion.h"
#include "core/design/qt_translations.h"
#include "core/design/texts.h"
#include "core/di/feature_services.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/api_client_wiring.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/app_lifecycle.h"
#include "core/sync/connectivity_cubit.h"
#include "core/sync/connectivity_source.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/pull_health.h"
#include "core/sync/sync_counts_source.h"
#include "core/sync/sync_status_cubit.h"
#include "core/sync/sync_worker.h"
#include "core/update/app_update.h"

namespace qiro {

namespace app_services_detail {

// The photos waiting for upload go through the drain their feature gave,
// when one did.
Task<int> drainWaitingPhotos(ServiceLocator& sl) {
  if (!sl.isRegistered<PhotoUploadDrain>()) co_return 0;
  co_return co_await sl.get<PhotoUploadDrain>().run();
}

}  // namespace app_services_detail

using app_services_detail::drainWaitingPhotos;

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
  // What the store pull last failed at, shown with the queue's health.
  sl.registerLazySingleton<PullHealth>([](ServiceLocator&) { return std::make_unique<PullHealth>(); });
  sl.registerLazySingleton<SyncStatusCubit>([](ServiceLocator& sl) {
    return std::make_unique<SyncStatusCubit>(syncCountsSourceOf(sl.get<AppDatabase>(), &sl.get<PullHealth>()));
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
  // Qt's own windows (its file window) follow the user's language too; made
  // once the first frame is drawn.
  sl.registerLazySingleton<design::QtTranslations>([](ServiceLocator& sl) {
    auto qtTexts = std::make_unique<design::QtTranslations>();
    LocaleCubit& locale = sl.get<LocaleCubit>();
    qtTexts->setLanguage(locale.languageCode());
    QObject::connect(&locale, &LocaleCubit::localeChanged, qtTexts.get(),
                     [&locale, follower = qtTexts.get()] { follower->setLanguage(locale.languageCode()); });
    return qtTexts;
  });
  sl.registerLazySingleton<design::Motion>([](ServiceLocator&) { return std::make_unique<design::Motion>(nullptr); });

  // The upload worker, with a connectivity source of its own (a source
  // serves one listener; the connectivity state holder has the other).
  // Start-up initialises it; building it starts nothing.
  sl.registerLazySingleton<SyncWorker>([](ServiceLocator& sl) {
    SyncWorkerServices services{.db = sl.get<AppDatabase>(),
                                .api = sl.get<ApiClient>(),
                                .storage = sl.get<SecureStorageService>(),
                                .connectivity = makePlatformConnectivitySource(),
                                .lifecycle = makeApplicationLifecycleSource(),
                                .drainPhotoUploads = [&sl] { return drainWaitingPhotos(sl); }};
    return std::make_unique<SyncWorker>(std::move(services));
  });
  // The store pull; building it does no input or output.
  sl.registerLazySingleton<InitialSyncService>([](ServiceLocator& sl) {
    return std::make_unique<InitialSyncService>(sl.get<ApiClient>(), sl.get<AppDatabase>(), &sl.get<PullHealth>());
  });

  // Then each feature's own services (authentication, inventory, ...).
  registerFeatureServices(sl);
}

ServiceLocator& sl() {
  auto* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator) throw std::logic_error("no service locator is installed");
  return *locator;
}

}  // namespace qiro
