#pragma once
// The sync queue, its dead letters, the change cursors and the sync health.
//
// A queue row is the only record that a local change still has to reach the
// server. The drain takes the due rows (oldest first), marks each started,
// uploads it and then removes it with `deleteSyncItemIfUnchanged`, which
// keeps a row that a feature re-enqueued while its upload was running.
//
// A row in flight (marked started by the drain and still 'in_progress') stays
// in flight when a feature queues it again: the enqueue writes the newer
// change but not its status, and the row keeps its real start time. It is
// therefore not due, and not stale, until its upload ends (the drain's delete
// keeps it and makes it due at once) or its real start is 300 s old. Which
// rows changed during their flight is known to this store, not to the file:
// after a restart the stale-start rule alone brings such rows back.
//
// Times: the queue holds Unix seconds, the dead letters and the cursors epoch
// milliseconds. "Now" always comes from qiro::clock().
//
// As with every database call: build the argument records in a statement of
// their own, then co_await the call (see app_database.h).
#include "core/utils/task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

// The queue counts that the app-wide sync status shows: rows 'pending' or
// 'in_progress' (waiting and exhausted ones included), and rows 'failed'
// together with the items refused for good (the dead letters).
struct SyncQueueCounts {
  std::int64_t pending = 0;
  std::int64_t failed = 0;
  bool operator==(const SyncQueueCounts&) const = default;
};

// How much is due, waiting, exhausted and dead. The counts may overlap.
struct SyncHealth {
  std::int64_t dead = 0;      // dead letters of every store
  std::int64_t deferred = 0;  // 'pending' rows with a retry time after now
  std::int64_t failed = 0;    // exhausted rows (attempts >= max_attempts), whatever their status
  std::int64_t pending = 0;   // 'pending' or 'in_progress', due by time and not exhausted
  bool operator==(const SyncHealth&) const = default;
};

// Store id -> the store settings still queued for it, as a JSON object
// holding "currency" and/or "businessType".
using PendingStoreSettings = std::map<std::string, Json>;

class SyncQueueStore {
 public:
  // Longest `last_error` and dead-letter error kept, in characters.
  static constexpr std::size_t kMaxErrorLength = 500;
  // An 'in_progress' row is stale (its pass ended without finishing it) after this.
  static constexpr std::int64_t kStaleStartSeconds = 300;

  explicit SyncQueueStore(AppDatabase& db);

  // ---- the queue ----

  // Inserts the entry; when its id is already queued, overwrites exactly the
  // companion's present columns and keeps the rest (rowid, place, attempts
  // when absent). A new row without `createdAt` is created now. Checks
  // integrity first (id, entityType, operation, localId and payload are
  // required). A row in flight keeps its status and start and is marked
  // changed, so that the drain keeps it after that upload. Notifies sync_queue.
  Task<> enqueueSync(SyncQueueCompanion entry);
  // The generic enqueue: id = entity type + "_" + localId, a fresh due entry
  // (status 'pending', attempts 0, created now, no retry time) carrying
  // `payload` as JSON text; a queued entry of the same record moves to the back.
  Task<> enqueueEntity(sync::EntityType entityType, std::string localId, sync::Operation operation, Json payload);

  // First returns rows left 'in_progress' for 300 s or more (started_at, else
  // created_at) to 'pending' without notifying; then the due
  // rows ('pending' or 'failed', attempts < max_attempts, no retry time or
  // one not after now) in created_at then insertion order, each only when it
  // is the oldest entry queued for its record (entity type and local id):
  // a later edit of a record waits, uncounted, while an earlier one is
  // queued, whatever that one's state. No limit.
  Task<std::vector<SyncQueueData>> getPendingSyncItems();
  // Every 'in_progress' row that no flight of this process holds goes back
  // to 'pending' at once: at start-up nothing is in flight yet, so such a row
  // was left by a process that ended mid-upload, and waiting out the 300 s
  // stale rule would only hold it and its dependents back. Returns how many.
  // Does not notify.
  Task<int> releaseInterruptedUploads();
  // Status 'in_progress' and started_at = now: the row's flight begins. Does not notify.
  Task<> markSyncItemStarted(std::string id);
  // The same for a whole batch, in one transaction.
  Task<> markSyncItemsStarted(std::span<const SyncQueueData> rows);
  // Ends the flights of rows marked started that were not sent: those still
  // 'in_progress' go back to 'pending', in one transaction. Does not notify.
  Task<> releaseSyncItems(std::span<const SyncQueueData> rows);
  // Sets status and next_retry_at (NULL for none), and attempts when given.
  // Leaves last_error alone; ends the row's flight. Notifies.
  Task<> updateSyncItem(std::string id, sync::QueueStatus status, std::optional<TimePoint> nextRetryAt,
                        std::optional<std::int64_t> attempts = std::nullopt);
  // last_error = the first 500 characters of `error`, last_status_code = the
  // code or NULL. Does not notify.
  Task<> recordSyncError(std::string id, std::string error, std::optional<std::int64_t> statusCode);
  // Deletes the row whatever it holds. Notifies.
  Task<> deleteSyncItem(std::string id);
  // Ends the flight of `sent` (the row as the drain read it): deletes the row
  // only while it is still that version and marked started: not queued again
  // during the flight, and entity type, operation and payload as read (the
  // drain's own re-keying of the record, `rekeyQueueEntries`, counts as
  // unchanged, and is followed when it moved the row to the new id). Returns
  // whether it deleted. A row it keeps and that is still 'in_progress' goes
  // back to 'pending', so the newer version is due at once. Notifies.
  Task<bool> deleteSyncItemIfUnchanged(const SyncQueueData& sent);
  // What an upload writes back to its record, told whether the entry sent is
  // still the current one (see finishSyncItem). Awaits only the database.
  using WriteBack = std::function<Task<>(bool current)>;
  // Ends the flight of `sent` together with the record's write-back, in one
  // transaction: the entry is current when deleteSyncItemIfUnchanged would
  // delete it (or it is gone and nothing newer was queued); `writeBack` runs
  // with that answer, then the row is deleted (current) or kept and due at
  // once. A record marks itself synced only when current: a newer change is
  // still to be sent. Returns whether it was current. A write-back that
  // throws rolls everything back and leaves the flight to the failure path.
  Task<bool> finishSyncItem(const SyncQueueData& sent, WriteBack writeBack);
  // The local id of the row queued under `id` as the file holds it now;
  // nothing when no row has that id. One indexed read of one column.
  Task<std::optional<std::string>> queuedLocalId(std::string id);
  // Whether the row marked started under `id` is still in flight (neither
  // finished nor failed).
  bool isInFlight(std::string_view id) const;
  // For a pull, which reads the server before it writes: a mark taken before
  // its request, then whether an upload of the record (entity type, local
  // id) began or ended since the mark, or is in flight now. Such a record's
  // upload may have reached the server after the read, so what was read
  // must not undo it. Kept for the life of this store (this process).
  std::uint64_t uploadMark() const { return uploadTicks_; }
  bool uploadedSince(std::uint64_t mark, std::string_view entityType, std::string_view localId) const;
  // The number of exhausted rows before the call; they become 'pending' with
  // 0 attempts and no retry time (errors kept). Nothing runs when there are
  // none. Does not notify.
  Task<int> requeueExhaustedItems();
  // The smallest retry time among 'pending' or 'failed' rows below their
  // attempt limit that carry one.
  Task<std::optional<TimePoint>> earliestPendingRetryAt();
  // Every 'pending', 'failed', 'deferred' or 'in_progress' row becomes
  // 'pending' with 0 attempts and no retry time. Returns the rows changed. Notifies.
  Task<int> resetSyncQueueForRetry();
  // Up to 500 rows, oldest created_at first.
  Task<std::vector<SyncQueueData>> getSyncQueueSnapshot();
  // Whether an upload of the record (entity type, operation, local id) is
  // queued, whatever its status: due, waiting, in flight or exhausted.
  Task<bool> hasQueuedUpload(sync::EntityType entityType, sync::Operation operation, std::string localId);
  // The queued store settings by store id (payload "currency" and
  // "businessType" when not null; a later row wins). Rows whose payload is
  // not a JSON object or names no store are skipped.
  Task<PendingStoreSettings> pendingStoreSettings();

  // ---- re-keying ----

  // Points the queued and parked uploads at a record's new id, in one
  // transaction (joining the caller's): `local_id` equal to the old id takes
  // the new one; every JSON string value in a payload that is exactly the old
  // id takes the new one (other text is left alone: "p1" never touches
  // "p10"); and an entry keyed entity type + "_" + old id moves to entity
  // type + "_" + new id. When an entry already holds that id the two merge:
  // the newer one (queue: created_at, then insertion; dead letters:
  // failed_at) is kept under the new id. Equal ids do nothing.
  Task<> rekeyQueueEntries(std::string oldId, std::string newId);

  // ---- dead letters ----

  // Writes the dead letter of a refused queue row (the queue row stays; the
  // drain deletes it). A second move of the same id refreshes payload,
  // error, status code and time and keeps the rest.
  Task<> moveToDeadLetter(SyncQueueData item, std::string error, std::optional<std::string> storeId,
                          std::optional<std::int64_t> statusCode = std::nullopt);
  // The 100 newest dead letters (by failed_at), of one store or of all,
  // each row by column name.
  Task<std::vector<QueryRow>> loadDeadLetters(std::optional<std::string> storeId);
  // Queues the item again as a fresh due entry and removes the dead letter,
  // in one transaction. When the queue already holds a row of that id (the
  // record changed after the refusal), that newer row stays exactly as it
  // is and only the dead letter goes. Nothing for an unknown id.
  Task<> retryDeadLetter(std::string id);
  Task<> discardDeadLetter(std::string id);

  // ---- change cursors ----

  // The cursor of the pair; nullopt when there is no row or it is NULL.
  Task<std::optional<std::string>> readCursor(std::string storeId, std::string collection);
  // Inserts or updates the pair's cursor (nullopt stores NULL: the next pull
  // is a full one) with updated_at = now. Its commit does not wait for the
  // disk (see AppDatabase::Durability).
  Task<> writeCursor(std::string storeId, std::string collection, std::optional<std::string> cursor);

  // ---- health and diagnostics ----

  Task<SyncHealth> syncHealth();
  // At most 50 rows, oldest first: entity_type, operation, status, attempts,
  // last_error and last_status_code; after the queue's rows, the dead
  // letters as 'failed' (attempts null, their error and status code).
  Task<std::vector<QueryRow>> getSyncQueueDiagnostics();
  // The queue counts now and on the next turn of the event loop after every
  // notified change of sync_queue or sync_dead_letter, until the watch is
  // stopped.
  Watch<SyncQueueCounts> watchSyncCounts(Watch<SyncQueueCounts>::OnData onData = {},
                                         Watch<SyncQueueCounts>::OnError onError = {});

 private:
  // A flight the drain started, by the id it marked: where the row is now
  // (the re-keying may move it) and whether a feature queued it again meanwhile.
  struct Flight {
    std::string rowId;
    bool changed = false;
    // The record uploaded, when the flight began from a row read whole.
    std::string entityType = {};
    std::string localId = {};
  };
  struct FlightEnd {
    bool current = false;
    bool deleted = false;
  };
  Task<FlightEnd> endFlight(const SyncQueueData& sent, WriteBack writeBack);
  Flight* flightOfRow(const std::string& rowId);
  std::string currentRowId(const std::string& markedId) const;

  // An upload of the record began or ended now (uploadedSince).
  void noteUpload(const std::string& entityType, const std::string& localId);
  void noteUploadOf(std::string_view markedId);

  AppDatabase& db_;
  std::map<std::string, Flight, std::less<>> flights_;
  std::uint64_t uploadTicks_ = 0;
  std::map<std::pair<std::string, std::string>, std::uint64_t, std::less<>> lastUploadTick_;
};

}  // namespace qiro
