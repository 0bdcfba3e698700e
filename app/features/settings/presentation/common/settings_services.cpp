/*
 * Collects the services the settings screens use into one bundle of borrowed pointers, and offers
 * two navigation helpers. inForce() takes what is registered at the moment of the call, so a
 * bundle does not notice services registered later.
 */
#include "features/settings/presentation/common/settings_services.h"

#include <exception>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/bloc/theme_cubit.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/network/api_client.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/sync/pull_health.h"
#include "core/sync/sync_status_cubit.h"
#include "core/sync/sync_worker.h"
#include "core/utils/log.h"
#include "features/auth/presentation/bloc/auth_bloc.h"

namespace qiro::settings {

namespace settings_services_detail {

// Looked up for each navigation, so the helpers follow the registry's current navigator.
Navigator* settingsNavigator() { return ServiceRegistry::current().find<Navigator>(); }

}  // namespace settings_services_detail

SettingsServices SettingsServices::inForce() {
  SettingsServices s;
  s.auth = serviceInForce<auth::AuthBloc>();
  s.stores = serviceInForce<StoreBloc>();
  s.sync = serviceInForce<SyncStatusCubit>();
  s.theme = serviceInForce<ThemeCubit>();
  s.locale = serviceInForce<LocaleCubit>();
  s.pulls = serviceInForce<PullHealth>();
  // The queue belongs to the database and the client below to the API service, so both owners must
  // outlive the bundle.
  if (AppDatabase* db = serviceInForce<AppDatabase>()) s.queue = &db->sync();
  if (ApiClient* api = serviceInForce<ApiClient>()) s.http = &api->http();
  if (SyncWorker* worker = serviceInForce<SyncWorker>()) {
    // The callbacks hold the worker by plain pointer, and are set just when there is one, so
    // callers have to test them first.
    s.forceRetryAll = [worker]() { return worker->forceRetryAll(); };
    s.backupPendingToRecovery = [worker]() { return worker->backupPendingToRecovery(); };
  }
  return s;
}

void settingsPush(std::string_view location, const QVariant& extra) {
  Navigator* nav = settings_services_detail::settingsNavigator();
  if (!nav) return;
  // The view is copied into a string because the detached push may outlast the caller's text.
  detach(nav->push(std::string(location), extra));
}

void settingsGo(std::string_view location) {
  if (Navigator* nav = settings_services_detail::settingsNavigator()) nav->go(std::string(location));
}

}  // namespace qiro::settings
