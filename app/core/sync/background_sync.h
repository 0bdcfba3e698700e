#pragma once
// The background drain task of platforms with a background-task scheduler:
// a periodic task that drains the upload queue while the application is not
// running, in a context that shares nothing with a running application (its
// own secure store, database connection, API client and worker, without
// timers or listeners), one pass, the database closed again.
//
// The desktop has no such scheduler: registration does nothing and the task
// never runs there, but the entry point works and is tested.
//
// Log lines carry the tag "[BackgroundSync]".
#include <memory>
#include <string>
#include <string_view>

#include "core/storage/database/app_database.h"
#include "core/utils/task.h"

namespace qiro {

class SecureStore;

// What one run opens for itself; the defaults are the application's own.
struct BackgroundDrainSetup {
  // Null: the platform's credential store.
  std::shared_ptr<SecureStore> secureStore;
  // Empty: the application's database file.
  ConnectionOpener openDatabase;
  // Empty: the configured API base URL.
  std::string apiBaseUrl;
};

class BackgroundSync {
 public:
  static constexpr std::string_view kTaskName = "qiro.sync.drain";

  // Whether this platform runs background tasks (never on the desktop).
  static bool platformSupported() { return false; }

  // Registers the periodic drain task where the platform supports one;
  // nothing on the desktop.
  static void registerTask();

  // One drain with connections of its own: true without any request when no
  // access token is stored, or when nothing is due (the database is then
  // opened and closed again); otherwise the worker's drainForBackground. The
  // database is closed in every case; a failure reaches the caller.
  static Task<bool> drainOnce(BackgroundDrainSetup setup = {});
};

// The task handler the scheduler calls: any other task name succeeds at once;
// the drain task gives drainOnce's result. Never fails: a failure is logged
// ("[BackgroundSync] task failed: " + error) and gives false.
Task<bool> backgroundSyncDispatcher(std::string taskName, BackgroundDrainSetup setup = {});

}  // namespace qiro
