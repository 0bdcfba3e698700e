#pragma once
// SyncWorker: the one process-wide uploader of the sync queue. Features write
// their rows, queue the change and call triggerSync(); the worker drains the
// queue oldest first through the entity handlers (sync_handler.h), retries
// with back-off, parks entries whose dependencies have no server id yet,
// moves hopeless entries to the dead letters and copies stuck ones to the
// server's recovery endpoint (sync_failure.h). The shell's service locator
// owns it; it gets its collaborators injected and must outlive its passes.
//
// Requesting a pass (triggerSync): ignored before initialize(); during a pass
// it only asks for one more pass, which follows 300 ms after the running one
// ends; unforced, it does nothing in the background, and within 6 s of the
// last pass's start it becomes a forced pass 6 s later. Forced requests come
// from the follow-up timer and the return to the foreground.
//
// One pass: nothing without a non-blank `access_token`. At most every 900 s
// it first returns exhausted entries to the queue. Then, while in the
// foreground and for at most 8 s of wall-clock time, it reads the due entries
// and works through them (before each: the token must still be there, and the
// budget not spent; the entry in flight when the budget runs out is
// finished), pausing 12 ms between batches. A batch is marked started in one
// commit (what the pass does not reach goes back afterwards); each entry is
// handed to its handler and then removed, together with the record's
// write-back where the handler has one, unless it was queued again during
// its upload: that newer version stays and is due at once, and the record
// stays pending. The first pass of a process first frees the entries an
// earlier run left in progress (killed mid-upload): they are due at once. Afterwards, still
// in the foreground: a follow-up pass in 2 s when the budget ran out with due
// entries left, else at the earliest retry time plus 1 s (1 s when past).
// After each pass the photo-upload queue is drained. At most one follow-up
// timer exists: the last one scheduled wins.
//
// Timers and times run on the injected clock (qiro::clock() by default).
// Everything runs on the UI thread; a plain flag keeps passes from overlapping.
//
// Log lines carry the tag "[SyncWorker]".
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/storage/database/tables.h"
#include "core/sync/app_lifecycle.h"
#include "core/sync/connectivity_source.h"
#include "core/sync/sync_failure.h"
#include "core/sync/sync_handler.h"
#include "core/utils/clock.h"
#include "core/utils/life_token.h"
#include "core/utils/task.h"

namespace qiro {

class AppDatabase;
class ApiClient;
class SecureStorageService;

// The drain of the photos waiting for upload, given by the feature that keeps
// them (a service of the locator; the shell's worker runs it when present).
struct PhotoUploadDrain {
  std::function<Task<int>()> run;
};

struct SyncWorkerServices {
  AppDatabase& db;
  ApiClient& api;
  SecureStorageService& storage;
  // The platform's connectivity monitor (an instance of the worker's own:
  // a source has one listener); null: connectivity changes trigger nothing.
  std::shared_ptr<ConnectivitySource> connectivity;
  // The application state; null: unknown, taken as the foreground.
  std::shared_ptr<AppLifecycleSource> lifecycle;
  // Uploads the pending condition photos and returns how many went; empty: none.
  std::function<Task<int>()> drainPhotoUploads;
  // The clock of every time and timer; null: qiro::clock() at each use.
  Clock* clock = nullptr;
};

struct SyncRequest {
  // Skips the 6 s spacing and the background test (not the pass's own
  // foreground test).
  bool force = false;
};

class SyncWorker {
 public:
  static constexpr std::chrono::seconds kForegroundInterval{30};
  static constexpr std::chrono::seconds kMinimumSpacing{6};
  static constexpr Millis kRerunDelay{300};
  static constexpr std::chrono::seconds kPassBudget{8};
  static constexpr Millis kBatchPause{12};
  static constexpr std::chrono::seconds kBudgetFollowUp{2};
  static constexpr std::chrono::seconds kRetryFollowUpMargin{1};
  static constexpr std::chrono::seconds kExhaustedRequeueInterval{900};
  static constexpr std::size_t kRecoveryBackupLimit = 500;

  explicit SyncWorker(SyncWorkerServices services, SyncHandlerTable handlers = defaultSyncHandlers());
  ~SyncWorker();
  SyncWorker(const SyncWorker&) = delete;
  SyncWorker& operator=(const SyncWorker&) = delete;

  // Once per process (later calls do nothing): the foreground flag from the
  // current application state (unknown counts as the foreground); a forced
  // pass at every return to the foreground; an unforced one at every
  // connectivity change (a list differing from the previous one) that names
  // a connection other than none; an unforced one every 30 s in the
  // foreground. Runs no pass itself.
  void initialize();
  // For a short-lived background run: initialised and in the foreground,
  // without timers or listeners. Does nothing once initialised.
  void initializeForBackground();

  // Requests a pass (see the head of this file). Never fails; errors of the
  // pass are logged. Callers need not wait for it: qiro::detach(...).
  Task<> triggerSync(SyncRequest request = {});

  // Every pending, failed, deferred or in-progress entry becomes due with 0
  // attempts, then an unforced pass is requested (not awaited). Returns the
  // number of entries reset. Fails before initialisation.
  Task<int> forceRetryAll();

  // Copies up to 500 queued entries, oldest first, to the recovery endpoint
  // with their stored attempts, each at most once per process. Returns how
  // many were newly copied; never fails (a failure ends the run with the
  // count so far; before initialisation: 0).
  Task<int> backupPendingToRecovery();

  // One pass for the background runner, recovery copies included: true when
  // not initialised or when no due entry is left afterwards; false while
  // another pass runs, when due entries remain, or when the pass failed
  // (logged). Arms no follow-up.
  Task<bool> drainForBackground();

  // The dispatch table; further handlers are installed before the first pass.
  SyncHandlerTable& handlers() { return handlers_; }

  bool isInitialized() const { return initialized_; }
  bool isForeground() const { return foreground_; }
  bool isSyncing() const { return syncing_; }
  bool hasFollowUp() const { return followUp_.isSet(); }
  // No pass running and no recovery copy in flight.
  bool isIdle() const { return !syncing_ && recoveryInFlight_.empty(); }

 private:
  Clock& clk() const;
  Task<bool> hasAccessToken();
  void scheduleFollowUp(Millis delay);
  void onForegroundChanged(bool resumed);
  void onConnectivityChanged(const ConnectionKinds& kinds);

  Task<> drainQueue();
  Task<> processItem(const SyncQueueData& row);
  Task<> handleFailure(const SyncQueueData& row, std::exception_ptr error);
  Task<> giveUp(const SyncQueueData& row, const std::string& error, std::optional<std::int64_t> statusCode);
  Task<> markLocalSyncFailed(const SyncQueueData& row);
  Task<> backupToRecovery(SyncQueueData row, std::int64_t attempts);
  // Completes once no recovery copy is in flight.
  Task<> recoveryCopiesDone();

  SyncWorkerServices services_;
  SyncContext context_;
  SyncHandlerTable handlers_;

  bool initialized_ = false;
  bool foreground_ = true;
  bool syncing_ = false;
  bool rerunRequested_ = false;
  bool interruptedReleased_ = false;  // the first pass frees what an earlier run left in flight
  std::optional<TimePoint> lastSyncStartedAt_;
  std::optional<TimePoint> lastExhaustedRequeueAt_;
  std::optional<ConnectionKinds> lastConnectionKinds_;
  Timer followUp_;
  Timer foregroundTimer_;
  std::set<std::string, std::less<>> recoveryBackedUp_;  // never cleared
  std::set<std::string, std::less<>> recoveryInFlight_;
  std::vector<Completion<bool>> recoveryWaiters_;
  // A pass waits for the credential store, the network and timers, whose
  // answers may come after the worker went with the application's
  // services: each resumption checks it before touching the worker.
  LifeToken life_;
};

}  // namespace qiro
