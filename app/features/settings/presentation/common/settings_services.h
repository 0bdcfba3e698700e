#pragma once
// What the settings screens' state classes work with, found once when a
// state class is created: the application's state holders, the sync queue's
// store, the HTTP client and the sync worker's two actions. Tests hand in
// their own; a view shown without services gets nulls and empty actions,
// and every step then does nothing.
#include <functional>
#include <string_view>

#include <QVariant>

#include "core/utils/task.h"

namespace qiro {
class HttpClient;
class LocaleCubit;
class PullHealth;
class StoreBloc;
class SyncQueueStore;
class SyncStatusCubit;
class ThemeCubit;
namespace auth {
class AuthBloc;
}
}  // namespace qiro

namespace qiro::settings {

struct SettingsServices {
  auth::AuthBloc* auth = nullptr;
  StoreBloc* stores = nullptr;
  SyncStatusCubit* sync = nullptr;
  ThemeCubit* theme = nullptr;
  LocaleCubit* locale = nullptr;
  SyncQueueStore* queue = nullptr;  // sync health, queue diagnostics, rejected items
  PullHealth* pulls = nullptr;      // the store pull's failures
  HttpClient* http = nullptr;       // the owner's notification preferences
  // SyncWorker::forceRetryAll and SyncWorker::backupPendingToRecovery.
  std::function<Task<int>()> forceRetryAll;
  std::function<Task<int>()> backupPendingToRecovery;

  // The registry's services (a test's ScopedService first, else the service
  // locator's singletons); null for what neither has.
  static SettingsServices inForce();
};

// Navigation that does nothing without a navigator (a view shown on its own).
void settingsPush(std::string_view location, const QVariant& extra = {});
void settingsGo(std::string_view location);

}  // namespace qiro::settings
