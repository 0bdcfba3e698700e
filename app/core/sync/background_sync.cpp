/*
 * Runs one upload pass with everything opened for that pass. backgroundSyncDispatcher filters the
 * task name and turns exceptions into false, drainOnce looks for a stored token before it opens
 * the database, and drainWith builds the client and the worker only when queue items are due.
 * Storage and database live in drainOnce's frame and drainWith borrows them by reference, so they
 * must stay there until it has been awaited.
 */
#include "core/sync/background_sync.h"

#include "core/network/api_client.h"
#include "core/network/api_client_wiring.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_worker.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

// The database, the client and the worker of one run.
Task<bool> drainWith(AppDatabase& db, SecureStorageService& storage, const BackgroundDrainSetup& setup) {
  const auto due = co_await db.sync().getPendingSyncItems();
  if (due.empty()) co_return true;
  std::unique_ptr<ApiClient> api = setup.apiBaseUrl.empty()
                                       ? makeApiClient(storage)
                                       : std::make_unique<ApiClient>(storage, setup.apiBaseUrl);
  SyncWorker worker(SyncWorkerServices{db, *api, storage});
  worker.initializeForBackground();
  co_return co_await worker.drainForBackground();
}

}  // namespace

// The desktop has no background-task scheduler to register with.
void BackgroundSync::registerTask() {}

Task<bool> BackgroundSync::drainOnce(BackgroundDrainSetup setup) {
  SecureStorageService storage(setup.secureStore);
  const auto token = co_await storage.read(std::string(SecureStorageService::kAccessToken));
  // A token of blanks counts as none: "  " trims to an empty view, and the run ends as a success
  // with no database opened.
  if (!token || text::trimmedView(*token).empty()) co_return true;

  AppDatabase db(setup.openDatabase ? setup.openDatabase : AppDatabase::_openConnection());
  bool drained = false;
  // C++ allows no co_await inside a catch handler, so the exception is kept here and raised again
  // once the close has been awaited.
  std::exception_ptr error;
  try {
    drained = co_await drainWith(db, storage, setup);
  } catch (...) {
    error = std::current_exception();
  }
  co_await db.close();
  if (error) std::rethrow_exception(error);
  co_return drained;
}

Task<bool> backgroundSyncDispatcher(std::string taskName, BackgroundDrainSetup setup) {
  if (taskName != BackgroundSync::kTaskName) co_return true;
  std::exception_ptr error;
  bool result = false;
  try {
    result = co_await BackgroundSync::drainOnce(std::move(setup));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logLine("BackgroundSync", "task failed: " + describeError(error));
    co_return false;
  }
  co_return result;
}

}  // namespace qiro
