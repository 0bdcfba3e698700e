/*
 * Sends queued local changes to the server in passes that a flag keeps from overlapping. Timers, a
 * return to the foreground, connectivity changes and callers ask for a pass. It reads due entries
 * in batches, runs the handler for the entry's type and then removes the entry; an exception goes
 * to the failure path instead, which reschedules the entry or moves it to the dead letters, and
 * may copy it to the recovery endpoint. A pass may end by arming the single follow-up timer. One
 * of the two initialize methods must come first, and a life token tells resumed coroutines whether
 * the worker still exists.
 */
#include "core/sync/sync_worker.h"

#include <span>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_error.h"
#include "core/utils/errors.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::QueueStatus;

constexpr std::string_view kTag = "SyncWorker";
constexpr std::string_view kRecoveryPath = "/sync/recovery";

void log(std::string_view message) { logLine(kTag, message); }

// The payload's `storeId` as a text; nothing when the payload is not a JSON
// object, or the value is absent, null or not a text.
std::optional<std::string> storeIdOf(const SyncQueueData& row) {
  // Unlike processItem, this does not throw on a malformed payload: it serves the dead letter and
  // the recovery copy, which must work for just such entries.
  const auto payload = json::tryParse(row.payload);
  if (!payload || !payload->is_object()) return std::nullopt;
  const auto it = payload->find("storeId");
  if (it == payload->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string kindAndOperation(const SyncQueueData& row) { return row.entityType + "/" + row.operation; }

// True when the entry is no longer under the id and local id the drain read:
// the re-key of a record uploaded earlier in the same batch moved it.
Task<bool> movedSinceRead(AppDatabase& db, const SyncQueueData& row) {
  const std::optional<std::string> localId = co_await db.sync().queuedLocalId(row.id);
  // An entry that is gone gives nullopt, which differs from any local id and so counts as moved
  // too.
  co_return localId != row.localId;
}

}  // namespace

SyncWorker::SyncWorker(SyncWorkerServices services, SyncHandlerTable handlers)
    : services_(std::move(services)),
      context_{services_.db, services_.api, services_.storage},
      handlers_(std::move(handlers)) {}

SyncWorker::~SyncWorker() {
  // The sources are shared and may outlive the worker, while their listeners capture `this`; empty
  // listeners keep a later event from reaching a destroyed worker.
  if (services_.lifecycle) services_.lifecycle->setListener({});
  if (services_.connectivity) services_.connectivity->setListener({});
}

Clock& SyncWorker::clk() const { return services_.clock ? *services_.clock : clock(); }

// ---- start-up ------------------------------------------------------------------------

void SyncWorker::initialize() {
  if (initialized_) return;
  initialized_ = true;
  // A lifecycle source that cannot tell the state yet counts as resumed, like having no source at
  // all.
  foreground_ = services_.lifecycle ? services_.lifecycle->isResumed().value_or(true) : true;
  if (services_.lifecycle) services_.lifecycle->setListener([this](bool resumed) { onForegroundChanged(resumed); });
  if (services_.connectivity) {
    services_.connectivity->setListener([this](const ConnectionKinds& kinds) { onConnectivityChanged(kinds); });
  }
  // The tick is unforced, so the spacing rule still applies: if a pass began less than 6 s ago,
  // the tick only arms the follow-up.
  foregroundTimer_ = clk().periodic(kForegroundInterval, [this] {
    if (foreground_) detach(triggerSync());
  });
}

void SyncWorker::initializeForBackground() {
  if (initialized_) return;
  // This uses the same flag as initialize(), so whichever of the two runs first decides the mode
  // and the other does nothing.
  initialized_ = true;
  foreground_ = true;
}

void SyncWorker::onForegroundChanged(bool resumed) {
  // The flag also steers a running pass: once it is false, the pass stops before its next entry
  // and gives the rest of the batch back.
  foreground_ = resumed;
  if (resumed) detach(triggerSync({.force = true}));
}

void SyncWorker::onConnectivityChanged(const ConnectionKinds& kinds) {
  // The first report is compared with an empty optional and so always counts as a change. The
  // kinds are stored even when they name no connection, so that regaining the same network later
  // is seen as a change.
  if (lastConnectionKinds_ == kinds) return;
  lastConnectionKinds_ = kinds;
  if (!everyKindIsNone(kinds)) detach(triggerSync());
}

Task<bool> SyncWorker::hasAccessToken() {
  const auto token = co_await services_.storage.read(std::string(SecureStorageService::kAccessToken));
  co_return token && !text::trimmedView(*token).empty();
}

void SyncWorker::scheduleFollowUp(Millis delay) {
  // Assigning replaces a timer that is already armed, even one that was due sooner.
  followUp_ = clk().singleShot(delay, [this] {
    // The spent handle is emptied first, so hasFollowUp() is false again before the new pass can
    // arm its own timer.
    followUp_ = Timer();
    detach(triggerSync({.force = true}));
  });
}

// ---- requesting a pass -----------------------------------------------------------------

Task<> SyncWorker::triggerSync(SyncRequest request) {
  if (!initialized_) co_return;
  if (syncing_) {
    // However many requests arrive during a pass, they merge into this one flag and lead to one
    // more pass.
    rerunRequested_ = true;
    co_return;
  }
  if (!foreground_ && !request.force) co_return;
  const TimePoint now = clk().now();
  // If a pass began at 0 s, an unforced request at 4 s starts nothing now but arms a forced pass
  // for 10 s. Another at 5 s moves it to 11 s.
  if (!request.force && lastSyncStartedAt_ && now - *lastSyncStartedAt_ < kMinimumSpacing) {
    scheduleFollowUp(kMinimumSpacing);
    co_return;
  }
  lastSyncStartedAt_ = now;
  // Set before the first wait, so a request that arrives while this coroutine is suspended finds
  // the flag and cannot start a second pass.
  syncing_ = true;

  const auto alive = life_.watch();
  // The error is kept and handled after the try block, because co_await is not allowed inside a
  // catch handler. The same pattern recurs below.
  std::exception_ptr passError;
  try {
    co_await drainQueue();
  } catch (...) {
    passError = std::current_exception();
  }
  if (!alive) co_return;
  if (passError) {
    // Photos are skipped only when the pass threw. A pass that ended early without an error, for
    // example for lack of a token, still leads to the photo drain.
    log("error: " + describeError(passError));
  } else if (services_.drainPhotoUploads) {
    std::exception_ptr photoError;
    int uploaded = 0;
    try {
      uploaded = co_await services_.drainPhotoUploads();
    } catch (...) {
      photoError = std::current_exception();
    }
    if (!alive) co_return;
    if (photoError) {
      log("photo upload pass failed: " + describeError(photoError));
    } else if (uploaded > 0) {
      log("uploaded " + std::to_string(uploaded) + " condition photo(s)");
      // Uploaded photos ask for another pass. The chain ends with the first photo drain that
      // uploads nothing, unless something else asks again.
      rerunRequested_ = true;
    }
  }

  syncing_ = false;
  if (rerunRequested_) {
    rerunRequested_ = false;
    // This replaces a follow-up the pass just armed, say a retry in 60 s. Nothing is lost by that
    // in the foreground, as the extra pass works out the next retry time anew.
    scheduleFollowUp(kRerunDelay);
  }
}

// ---- one pass ----------------------------------------------------------------------------

Task<> SyncWorker::drainQueue() {
  const auto alive = life_.watch();
  const bool signedIn = co_await hasAccessToken();
  if (!alive) co_return;
  if (!signedIn) {
    log("skipped sync pass: no access token available");
    co_return;
  }
  // Done only once signed in, and before the first batch is marked started; run later, it would
  // also free entries that this run has in flight.
  if (!interruptedReleased_) {
    interruptedReleased_ = true;
    const int released = co_await services_.db.sync().releaseInterruptedUploads();
    if (released > 0) log("released " + std::to_string(released) + " upload(s) left in progress by an earlier run");
  }
  const TimePoint requeueNow = clk().now();
  if (!lastExhaustedRequeueAt_ || requeueNow - *lastExhaustedRequeueAt_ >= kExhaustedRequeueInterval) {
    // The time is noted before the call, so a requeue that throws is not repeated by the next pass
    // but waits the full 900 s. The first pass has no time noted and always requeues.
    lastExhaustedRequeueAt_ = requeueNow;
    const int requeued = co_await services_.db.sync().requeueExhaustedItems();
    if (requeued > 0) log("re-drove " + std::to_string(requeued) + " exhausted item(s)");
  }

  // The budget starts after the housekeeping above, so time spent there does not shorten the
  // uploads.
  const TimePoint start = clk().now();
  bool budgetSpent = false;
  while (foreground_) {
    if (clk().now() - start >= kPassBudget) {
      budgetSpent = true;
      break;
    }
    // Worked from this copy: rows that a handler rewrites are seen with
    // their new content at the next read.
    const std::vector<SyncQueueData> batch = co_await services_.db.sync().getPendingSyncItems();
    if (batch.empty()) break;
    // The whole batch is marked started in one commit; what the pass does
    // not reach goes back to the queue afterwards.
    co_await services_.db.sync().markSyncItemsStarted(batch);
    // Index of the first entry not dealt with. It stays on the current entry when the loop breaks,
    // so that entry is given back as well.
    std::size_t next = 0;
    bool tokenLost = false;
    for (; next < batch.size(); ++next) {
      const SyncQueueData& row = batch[next];
      if (!foreground_) break;
      // Read again for every entry, because the token can disappear during an upload; the
      // remaining entries then wait instead of failing one by one.
      const bool stillSignedIn = co_await hasAccessToken();
      if (!alive) co_return;
      if (!stillSignedIn) {
        log("paused sync: access token unavailable");
        tokenLost = true;
        break;
      }
      if (clk().now() - start >= kPassBudget) {
        budgetSpent = true;
        break;
      }
      const bool moved = co_await movedSinceRead(services_.db, row);
      if (!alive) co_return;
      if (moved) {
        // Re-keyed by an upload earlier in this batch: the copy read names the
        // old id. The entry goes back and is read anew with the next batch.
        const std::span<const SyncQueueData> stale(&row, 1);
        co_await services_.db.sync().releaseSyncItems(stale);
        continue;
      }
      std::exception_ptr failure;
      try {
        co_await processItem(row);
        // processItem also returns normally when the worker went away while it waited, so this
        // test must come before the entry is treated as uploaded.
        if (!alive) co_return;
        // A handler that wrote its record back has ended the entry with it
        // (finishSyncItem); else the entry ends here. Either way a row that
        // a feature queued again meanwhile stays, with its newer version.
        if (services_.db.sync().isInFlight(row.id)) co_await services_.db.sync().deleteSyncItemIfUnchanged(row);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!alive) co_return;
      // A failure in one entry does not end the batch; only an exception from the failure handling
      // itself ends the pass.
      if (failure) co_await handleFailure(row, failure);
      if (!alive) co_return;
    }
    // If the budget runs out before index 3 of a batch of 5, entries 3 and 4 return to the queue.
    // Without this they would stay marked as in progress.
    if (next < batch.size()) {
      const std::span<const SyncQueueData> unsent = std::span(batch).subspan(next);
      co_await services_.db.sync().releaseSyncItems(unsent);
    }
    // Without a token this pass arms no follow-up, since a timer could not bring the token back.
    if (tokenLost) co_return;
    if (next < batch.size()) break;
    co_await clk().sleep(kBatchPause);
    if (!alive) co_return;
  }

  if (!foreground_) co_return;
  // When the budget ran out but nothing due is left, control falls through to the retry time
  // below.
  if (budgetSpent) {
    const auto left = co_await services_.db.sync().getPendingSyncItems();
    if (!left.empty()) {
      scheduleFollowUp(kBudgetFollowUp);
      co_return;
    }
  }
  const std::optional<TimePoint> earliest = co_await services_.db.sync().earliestPendingRetryAt();
  if (!earliest) co_return;
  // An entry due in 10 s gives a follow-up in 11 s; one that was due 3 s ago gives 1 s. The margin
  // makes sure the entry is really due when the pass reads the queue.
  const auto wait = std::chrono::duration_cast<Millis>(*earliest - clk().now());
  scheduleFollowUp(wait < Millis{0} ? Millis{kRetryFollowUpMargin} : wait + kRetryFollowUpMargin);
}

Task<> SyncWorker::processItem(const SyncQueueData& row) {
  const std::optional<Json> decoded = json::tryParse(row.payload);
  if (!decoded || !decoded->is_object()) throw SyncError::plain("INVALID_PAYLOAD: the payload is not a JSON object");
  const Json& payload = *decoded;

  std::string storeId;
  // The payload's own store wins, so a change goes to the store it was made in even if another is
  // selected now. A null or blank value falls back to the selected store, while a number or object
  // throws.
  if (const auto it = payload.find("storeId"); it != payload.end() && !it->is_null()) {
    if (!it->is_string()) throw TypeError("the payload's storeId is not a text");
    if (!text::trimmedView(it->get_ref<const std::string&>()).empty()) storeId = it->get<std::string>();
  }
  if (storeId.empty()) {
    const auto alive = life_.watch();
    const auto current = co_await services_.storage.read(std::string(SecureStorageService::kCurrentStoreId));
    if (!alive) co_return;
    if (current && !text::trimmedView(*current).empty()) storeId = *current;
  }
  if (storeId.empty()) throw SyncError::plain("NO_STORE_SELECTED");

  const SyncHandler* handler = handlers_.find(row.entityType);
  if (!handler) throw SyncError::state("unknown sync entity type: " + row.entityType);
  // The handler gets references to the payload and store id in this coroutine's frame; awaiting it
  // here keeps them alive until it is done.
  co_await (*handler)(context_, row, payload, storeId);
}

// ---- failures --------------------------------------------------------------------------

Task<> SyncWorker::handleFailure(const SyncQueueData& row, std::exception_ptr error) {
  // Classifies the failure once and then carries out the decision in a fixed order: recovery copy,
  // queue change, log line. The attempts passed in are those of the copy that was read, so they do
  // not include this failure yet.
  const UploadFailure failure = UploadFailure::of(error);
  const FailureDecision d = classifyFailure(failure, row.attempts, row.maxAttempts, clk().now());
  const std::string n = std::to_string(d.attempt);

  // The detached copy may outlive the batch, which is why backupToRecovery takes the row by value.
  if (d.backgroundRecovery) detach(backupToRecovery(row, d.attempt));
  if (d.awaitedRecovery) {
    const auto alive = life_.watch();
    // Awaited so that the copy is tried before the entry leaves the queue. A failed copy is only
    // logged there and does not stop the entry from being given up.
    co_await backupToRecovery(row, d.attempt);
    if (!alive) co_return;
  }

  if (d.givesUp) {
    co_await giveUp(row, failure.text, d.deadLetterStatus);
  } else {
    co_await services_.db.sync().updateSyncItem(row.id, d.status, d.retryAt, d.attempts);
    if (d.recordsError) {
      // Stays empty when the failure carries no status, such as a missing precondition.
      std::optional<std::int64_t> status;
      if (failure.status) status = *failure.status;
      co_await services_.db.sync().recordSyncError(row.id, failure.text, status);
    }
  }

  // By now the queue is updated; the switch only chooses the log text.
  switch (d.rule) {
    case FailureRule::AuthDeferred:
      log("deferred " + kindAndOperation(row) + " (" + row.id + ") until auth recovers");
      break;
    case FailureRule::Conflict:
      log(row.entityType + "/" + row.localId + " conflicted, kept the server version and saved yours to review");
      break;
    case FailureRule::EndpointHeld:
      log(kindAndOperation(row) + " held: endpoint not available on this backend yet");
      break;
    case FailureRule::DependencyDeferred:
      log("deferred " + kindAndOperation(row) + " (" + row.id + ") until dependencies are ready");
      break;
    case FailureRule::Rejected:
      log("item " + row.id + " rejected (400), moved to dead letter");
      break;
    case FailureRule::Refused:
      log("item " + row.id + " refused (403, permission revoked), backed up and moved to dead letter");
      break;
    case FailureRule::Transient:
      log("item " + row.id + " transient server/network error, will keep retrying: " + failure.text);
      break;
    case FailureRule::Counted:
      log("item " + row.id + " failed (attempt " + n + "): " + failure.text);
      break;
    case FailureRule::RefusedForGood:
      log("item " + row.id + " refused " + n + " times (" + failure.text + "), backed up and moved to dead letter");
      break;
    case FailureRule::Exhausted:
      log("item " + row.id + " cannot be processed by this build; backed up and moved to dead letter");
      break;
  }
}

Task<> SyncWorker::giveUp(const SyncQueueData& row, const std::string& error,
                          std::optional<std::int64_t> statusCode) {
  // The dead letter is written before the queue entry is deleted. If this step throws, the delete
  // is not reached and the change is still in the queue.
  co_await services_.db.sync().moveToDeadLetter(row, error, storeIdOf(row), statusCode);
  // The dead letter holds the version that failed; a newer version queued
  // during the upload stays in the queue and is tried on its own.
  co_await services_.db.sync().deleteSyncItemIfUnchanged(row);
  co_await markLocalSyncFailed(row);
}

// Marks the record itself as failed, for the four types below; other types, and a text that names
// no type, change nothing. An error here is only logged, as the entry is already in the dead
// letters.
Task<> SyncWorker::markLocalSyncFailed(const SyncQueueData& row) {
  const auto type = sync::fromText<EntityType>(row.entityType);
  const std::string failed = sync::textOf(sync::RowSyncStatus::SyncFailed);
  std::exception_ptr error;
  try {
    if (type == EntityType::Product) {
      LocalProductsCompanion changes;
      changes.syncStatus = failed;
      std::optional<Expr> where = AppDatabase::localProducts.id.equals(row.localId);
      co_await services_.db.update(changes, std::move(where));
    } else if (type == EntityType::Sale) {
      LocalSalesCompanion changes;
      changes.syncStatus = failed;
      std::optional<Expr> where = AppDatabase::localSales.id.equals(row.localId);
      co_await services_.db.update(changes, std::move(where));
    } else if (type == EntityType::Expense) {
      LocalExpensesCompanion changes;
      changes.syncStatus = failed;
      std::optional<Expr> where = AppDatabase::localExpenses.id.equals(row.localId);
      co_await services_.db.update(changes, std::move(where));
    } else if (type == EntityType::Invoice) {
      // No longer pending: the store pull does not queue it again, also
      // once its rejected item has been discarded.
      co_await services_.db.invoices().markInvoiceSyncFailed(row.localId);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) log("could not mark " + row.entityType + "/" + row.localId + " failed: " + describeError(error));
}

Task<> SyncWorker::backupToRecovery(SyncQueueData row, std::int64_t attempts) {
  // The first set stops a second copy of an entry that was sent, the second a parallel copy while
  // one is under way, since several failures can lead here.
  if (recoveryBackedUp_.contains(row.id) || recoveryInFlight_.contains(row.id)) co_return;
  recoveryInFlight_.insert(row.id);
  const auto alive = life_.watch();
  std::exception_ptr failure;
  try {
    const bool signedIn = co_await hasAccessToken();
    if (!alive) co_return;
    // Without a token nothing is sent and the id is not noted as backed up, so a later call can
    // try again.
    if (signedIn) {
      Json body = Json::object();
      body["entityType"] = row.entityType;
      body["operation"] = row.operation;
      body["localId"] = row.localId;
      auto decoded = json::tryParse(row.payload);
      // A payload that is not valid JSON is sent as a plain text, so the copy still holds its
      // content.
      body["payload"] = decoded ? std::move(*decoded) : Json(row.payload);
      body["attempts"] = attempts;
      if (auto storeId = storeIdOf(row)) body["storeId"] = std::move(*storeId);
      Task<HttpResult> call = services_.api.http().post(std::string(kRecoveryPath), std::move(body));
      // A refused request throws here and skips the insert below, which keeps the entry open for
      // another try.
      co_await requireOk(std::move(call));
      if (!alive) co_return;
      recoveryBackedUp_.insert(row.id);
      log("backed up stuck " + row.entityType + "/" + row.localId + " to recovery");
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  // Reached after success, failure and a missing token alike; an id left in the set would keep
  // recoveryCopiesDone() waiting for ever.
  recoveryInFlight_.erase(row.id);
  if (failure) log("recovery backup failed for " + row.id + ": " + describeError(failure));
  if (recoveryInFlight_.empty()) {
    // A waiter resumes inside set() and may end the worker's life: nothing of
    // the worker is touched after this.
    const auto waiters = std::exchange(recoveryWaiters_, {});
    for (const auto& waiter : waiters) waiter.set(true);
  }
}

Task<> SyncWorker::recoveryCopiesDone() {
  // Checked again after each wake-up, because a new copy may have started before this coroutine
  // resumed.
  while (!recoveryInFlight_.empty()) {
    Completion<bool> done;
    recoveryWaiters_.push_back(done);
    co_await done;
  }
}

// ---- maintenance -------------------------------------------------------------------------

Task<int> SyncWorker::forceRetryAll() {
  if (!initialized_) throw std::logic_error("the sync worker is not initialised");
  const int reset = co_await services_.db.sync().resetSyncQueueForRetry();
  // Unforced, so the pass may start up to 6 s later, and in the background it does not start at
  // all.
  detach(triggerSync());
  co_return reset;
}

Task<int> SyncWorker::backupPendingToRecovery() {
  const auto alive = life_.watch();
  int copied = 0;
  std::exception_ptr error;
  try {
    // Thrown inside the try block on purpose: the caller gets 0 and a log line, not an exception.
    if (!initialized_) throw std::logic_error("the sync worker is not initialised");
    const std::vector<SyncQueueData> rows = co_await services_.db.sync().getSyncQueueSnapshot();
    // The limit counts rows looked at, including those copied earlier, not new copies.
    for (std::size_t i = 0; i < rows.size() && i < kRecoveryBackupLimit; ++i) {
      const bool before = recoveryBackedUp_.contains(rows[i].id);
      co_await backupToRecovery(rows[i], rows[i].attempts);
      if (!alive) co_return copied;
      // backupToRecovery returns no result, so success shows as the id being in the set now but
      // not before. A copy that fails leaves the id out, and the loop goes on with the next row.
      if (!before && recoveryBackedUp_.contains(rows[i].id)) ++copied;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) log("queue backup stopped: " + describeError(error));
  co_return copied;
}

Task<bool> SyncWorker::drainForBackground() {
  if (!initialized_) co_return true;
  if (syncing_) co_return false;
  // Takes the same flag as triggerSync, so a request during this run starts no second pass.
  syncing_ = true;
  const auto alive = life_.watch();
  std::exception_ptr error;
  bool drained = false;
  try {
    co_await drainQueue();
    if (!alive) co_return false;
    // Only due entries count: a queue whose entries all wait for a later retry time is reported as
    // drained.
    const auto left = co_await services_.db.sync().getPendingSyncItems();
    drained = left.empty();
  } catch (...) {
    error = std::current_exception();
  }
  if (!alive) co_return false;
  // Failures in the pass may have started detached copies. They are awaited while the flag is
  // still set, so no new pass can begin in between.
  co_await recoveryCopiesDone();
  if (!alive) co_return false;
  syncing_ = false;
  // The pass may have armed a follow-up, which must not fire after a background run.
  followUp_.cancel();
  if (error) {
    log("background pass error: " + describeError(error));
    co_return false;
  }
  co_return drained;
}

}  // namespace qiro
