/*
 * Holds local changes waiting for upload in one table, refused uploads in a second and pull
 * cursors in a third. A drain takes the due rows, marks them started, and later ends each upload
 * by finishing, rescheduling, releasing or deleting its row. While an upload runs, flights_ links
 * the id it was started under to the row's present id and records whether a newer change arrived;
 * enqueueing and re-keying update that record, and ending the upload reads it before dropping it.
 * Rows outlive the process but flights do not, so rows left marked as started have to be put back
 * to pending.
 */
#include "core/storage/database/stores/sync_queue_store.h"

#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/json_rekey.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"

namespace qiro {

namespace {

namespace table = db::table;
using sync::EntityType;
using sync::Operation;
using sync::QueueStatus;

// The status texts are spliced into the statements as SQL literals, so the question marks in a
// statement stand for run-time values alone and the argument lists below must match just those.
constexpr auto kPending = sync::sql(QueueStatus::Pending);
constexpr auto kInProgress = sync::sql(QueueStatus::InProgress);
constexpr auto kFailed = sync::sql(QueueStatus::Failed);
constexpr auto kDeferred = sync::sql(QueueStatus::Deferred);

// A due row: pending or failed, below its attempt limit, with no retry time
// or one not after the bound second. Written as two terms that each match a
// range of the (status, next_retry_at) index, so that waiting rows are never read.
constexpr auto kDueCondition = QIRO_SQL("(status IN (", kPending, ", ", kFailed, ") AND next_retry_at IS NULL OR status IN (",
                                        kPending, ", ", kFailed,
                                        ") AND next_retry_at <= ?) AND attempts < max_attempts");

// The oldest queued entry of each record (entity type and local id, in the
// drain's order): a later entry of the same record waits until the ones
// before it are gone, so that edits reach the server in the order they were
// made. One seek per due row into idx_sync_queue_record, whose entries of a
// record stand in (created_at, rowid) order.
constexpr auto kFirstOfRecord =
    QIRO_SQL(table::kSyncQueue, ".rowid = (SELECT o.rowid FROM ", table::kSyncQueue, " AS o WHERE o.entity_type = ",
             table::kSyncQueue, ".entity_type AND o.local_id = ", table::kSyncQueue,
             ".local_id ORDER BY o.created_at, o.rowid LIMIT 1)");

// The due condition brackets its own OR, so the AND added here applies to both of its terms. The
// subquery for the first entry does not look at status: an older entry that is in flight, waiting
// or out of attempts still holds back later entries of its record. The one bound value is the
// current second.
constexpr auto kDueFirstOfRecord = QIRO_SQL(kDueCondition, " AND ", kFirstOfRecord);

// A started row with no recorded start falls back to its creation time; a bare comparison with
// NULL would never be true, and the row would stay in progress for good.
constexpr auto kReleaseStaleStarts = QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kPending,
                                              " WHERE status = ", kInProgress,
                                              " AND COALESCE(started_at, created_at) <= ?");

// The rowid is read along with the rest because endFlight deletes or releases the row by it, and
// started_at because a row counts as in flight only when it has one.
constexpr auto kFindRow = QIRO_SQL("SELECT rowid, entity_type, operation, local_id, payload, status, started_at FROM ",
                                   table::kSyncQueue, " WHERE id = ?");

constexpr auto kFindRowId = QIRO_SQL("SELECT rowid FROM ", table::kSyncQueue, " WHERE id = ?");

constexpr auto kFindLocalId = QIRO_SQL("SELECT local_id FROM ", table::kSyncQueue, " WHERE id = ?");

constexpr auto kInProgressRows = QIRO_SQL("SELECT id FROM ", table::kSyncQueue, " WHERE status = ", kInProgress);

// An entry marked started that was not sent goes back to 'pending'.
constexpr auto kReleaseUnsent =
    QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kPending, " WHERE id = ? AND status = ", kInProgress);

constexpr auto kMarkStarted =
    QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kInProgress, ", started_at = ? WHERE id = ?");

constexpr auto kDeleteRow = QIRO_SQL("DELETE FROM ", table::kSyncQueue, " WHERE rowid = ?");

// The status test leaves a row alone when something else, such as a write-back, has already moved
// it out of in progress.
constexpr auto kReleaseKeptRow =
    QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kPending, " WHERE rowid = ? AND status = ", kInProgress);

constexpr auto kRecordError =
    QIRO_SQL("UPDATE ", table::kSyncQueue, " SET last_error = ?, last_status_code = ? WHERE id = ?");

// The opposite of the attempts test in the due condition: a row at 5 of 5 attempts is not picked
// up again until its count is reset. Status plays no part here.
constexpr std::string_view kExhaustedCondition = "attempts >= max_attempts";
constexpr auto kCountExhausted =
    QIRO_SQL("SELECT COUNT(*) AS n FROM ", table::kSyncQueue, " WHERE ", kExhaustedCondition);
constexpr auto kRequeueExhausted = QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kPending,
                                            ", attempts = 0, next_retry_at = NULL WHERE ", kExhaustedCondition);

// Rows without a retry time are left out because they are due at once and need no timer. With
// nothing waiting, MIN still gives one row, holding NULL.
constexpr auto kEarliestRetry =
    QIRO_SQL("SELECT MIN(next_retry_at) AS t FROM ", table::kSyncQueue, " WHERE status IN (", kPending, ", ", kFailed,
             ") AND attempts < max_attempts AND next_retry_at IS NOT NULL");

// Deferred rows are included because the due condition does not accept that status, so no passing
// of time brings them back by itself. Clearing the attempts and the retry time makes the rows due
// immediately.
constexpr auto kResetForRetry =
    QIRO_SQL("UPDATE ", table::kSyncQueue, " SET status = ", kPending,
             ", attempts = 0, next_retry_at = NULL WHERE status IN (", kPending, ", ", kFailed, ", ", kDeferred, ", ",
             kInProgress, ")");

constexpr auto kFindUpload = QIRO_SQL("SELECT 1 AS found FROM ", table::kSyncQueue,
                                      " WHERE entity_type = ? AND operation = ? AND local_id = ? LIMIT 1");

constexpr auto kQueuedStoreSettingsSql = QIRO_SQL("SELECT payload FROM ", table::kSyncQueue, " WHERE entity_type = ",
                                                  sync::sql(EntityType::StoreSettings));

// An item the server refused for good (a dead letter, among the rejected
// items) is not synced: it counts as failed until it is sent again or
// discarded.
constexpr auto kCountsSql =
    QIRO_SQL("SELECT SUM(CASE WHEN status IN (", kPending, ", ", kInProgress,
             ") THEN 1 ELSE 0 END) AS pending_count, COALESCE(SUM(CASE WHEN status = ", kFailed,
             " THEN 1 ELSE 0 END), 0) + (SELECT COUNT(*) FROM ", table::kSyncDeadLetter, ") AS failed_count FROM ",
             table::kSyncQueue);

// Both bound values are the current second. The sums are not a partition of the queue: at second
// 1000, a pending row with 5 of 5 attempts and a retry time of 1060 counts as deferred and as
// failed, while a failed row with attempts left counts in none of them. Here "deferred" means a
// pending row with a future retry time, not the status of that name. Over an empty queue each sum
// is NULL.
constexpr auto kQueueHealthSql =
    QIRO_SQL("SELECT SUM(CASE WHEN status IN (", kPending, ", ", kInProgress,
             ") AND (next_retry_at IS NULL OR next_retry_at <= ?) AND attempts < max_attempts THEN 1 ELSE 0 END) "
             "AS pending, SUM(CASE WHEN status = ",
             kPending, " AND next_retry_at > ? THEN 1 ELSE 0 END) AS deferred, ",
             "SUM(CASE WHEN attempts >= max_attempts THEN 1 ELSE 0 END) AS failed FROM ", table::kSyncQueue);

constexpr auto kCountDeadLetters = QIRO_SQL("SELECT COUNT(*) AS n FROM ", table::kSyncDeadLetter);

// The queue's rows, oldest first, then the items refused for good, as failed.
constexpr auto kDiagnostics =
    QIRO_SQL("SELECT entity_type, operation, status, attempts, last_error, last_status_code FROM (",
             "SELECT 0 AS part, created_at AS at, rowid AS n, entity_type, operation, status, attempts, last_error, "
             "last_status_code FROM ", table::kSyncQueue,
             " UNION ALL SELECT 1, failed_at, rowid, entity_type, operation, ", kFailed,
             ", NULL, error, status_code FROM ", table::kSyncDeadLetter, ") ORDER BY part, at, n LIMIT ?");

// A second refusal under the same id refreshes the existing letter instead of failing on the key,
// and its new failed_at brings it to the front of the newest-first list.
constexpr auto kMoveToDeadLetter =
    QIRO_SQL("INSERT INTO ", table::kSyncDeadLetter,
             " (id, entity_type, operation, local_id, store_id, payload, error, status_code, failed_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, error = excluded.error, "
             "status_code = excluded.status_code, failed_at = excluded.failed_at");
constexpr auto kDeadLettersOfAll = QIRO_SQL("SELECT * FROM ", table::kSyncDeadLetter, " ");
constexpr auto kFindDeadLetter = QIRO_SQL("SELECT * FROM ", table::kSyncDeadLetter, " WHERE id = ? LIMIT 1");
constexpr auto kDeleteDeadLetter = QIRO_SQL("DELETE FROM ", table::kSyncDeadLetter, " WHERE id = ?");
constexpr auto kQueuedIdExists = QIRO_SQL("SELECT 1 AS queued FROM ", table::kSyncQueue, " WHERE id = ? LIMIT 1");

constexpr auto kReadCursor =
    QIRO_SQL("SELECT cursor FROM ", table::kSyncCursors, " WHERE store_id = ? AND collection = ? LIMIT 1");
// The table keeps one cursor for a store and collection pair, so writing again replaces the
// previous position.
constexpr auto kWriteCursor =
    QIRO_SQL("INSERT INTO ", table::kSyncCursors,
             " (store_id, collection, cursor, updated_at) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(store_id, collection) DO UPDATE SET cursor = excluded.cursor, updated_at = excluded.updated_at");

// The store settings that a queued change can carry, in the order they are read.
constexpr const char* kQueuedStoreSettings[] = {"currency", "businessType"};

constexpr std::int64_t kDeadLetterListLimit = 100;
constexpr std::int64_t kDiagnosticsLimit = 50;
constexpr std::int64_t kSnapshotLimit = 500;

// The first `limit` characters (code points) of UTF-8 text; a multi-byte
// character is never split.
std::string firstCharacters(std::string_view text, std::size_t limit) {
  // With limit 2, the text "é€x" has characters of 2, 3 and 1 bytes: i goes 0, 2, 5, the count
  // reaches 2 with text remaining, and the first 5 bytes are returned.
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size(); ++count) {
    if (count == limit) return std::string(text.substr(0, i));
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length of the character. A byte that cannot lead one
    // counts as a single character, so malformed text still moves forward and the loop ends.
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  }
  // Reached when the text has no more characters than the limit, and also when a cut-off last
  // character carries i past the end; the text is then returned whole.
  return std::string(text);
}

// Queue times are whole seconds, so entries made within the same second tie on created_at; this is
// why the queue's orderings add rowid as a second key.
TimePoint nowSecond() { return db::fromUnixSeconds(clock().nowSeconds()); }

// Every column an enqueue can supply: a fresh due entry created now, which
// over a queued row of the same id takes the back of the order with 0 attempts.
SyncQueueCompanion freshEntry(std::string id, std::string entityType, std::string operation, std::string localId,
                              std::string payload) {
  SyncQueueCompanion entry;
  entry.id = std::move(id);
  entry.entityType = std::move(entityType);
  entry.operation = std::move(operation);
  entry.localId = std::move(localId);
  entry.payload = std::move(payload);
  entry.status = sync::textOf(QueueStatus::Pending);
  entry.attempts = std::int64_t{0};
  entry.createdAt = nowSecond();
  // A present but empty value, unlike an absent one, writes NULL. Over a row that was waiting for
  // a retry this clears the wait, so that the new change is due at once.
  entry.nextRetryAt = std::optional<TimePoint>();
  return entry;
}

// Covers both ways a count can be missing: no row at all, and the NULL that SUM gives over an
// empty table.
std::int64_t intOrZero(const std::vector<QueryRow>& rows, std::string_view column) {
  if (rows.empty()) return 0;
  return rows.front().readOptionalInt(column).value_or(0);
}

// "storeId" as text; nullopt when missing or null.
std::optional<std::string> storeIdText(const Json& payload) {
  // A store id that is not a string is turned into its JSON text, so the number 12 and the string
  // "12" lead to the same key.
  const auto it = payload.find("storeId");
  if (it == payload.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return json::dump(*it);
}

// Both signs are needed. A row in progress without a start time is treated as an ordinary queued
// row, and a new change may set it back to pending.
bool inFlight(const QueryRow& row) {
  return row.readOptionalText("status") == sync::toText(QueueStatus::InProgress) &&
         row.readOptionalInt("started_at").has_value();
}

// One table of queued or parked uploads, as the re-keying treats it.
struct UploadTable {
  std::string_view name;
  std::string_view newerFirst;  // the order in which the newer of two entries comes first
};
// Re-keying runs the same statements over both tables. They differ in the time column that tells
// which of two entries is newer, with rowid deciding a tie.
constexpr UploadTable kUploadTables[] = {
    {table::kSyncQueue, "created_at DESC, rowid DESC"},
    {table::kSyncDeadLetter, "failed_at DESC, rowid DESC"},
};

}  // namespace

SyncQueueStore::SyncQueueStore(AppDatabase& db) : db_(db) {}

// Flights are keyed by the id the upload was started under, which a re-key leaves unchanged, so
// finding one by the row's present id takes a walk through them all. Use the pointer at once and
// do not keep it across a co_await, since the flight may be erased meanwhile.
SyncQueueStore::Flight* SyncQueueStore::flightOfRow(const std::string& rowId) {
  for (auto& [marked, flight] : flights_) {
    if (flight.rowId == rowId) return &flight;
  }
  return nullptr;
}

// The drain goes on using the id it marked. If the row was re-keyed during the upload, this gives
// the id it has now; without a flight the given id is returned unchanged.
std::string SyncQueueStore::currentRowId(const std::string& markedId) const {
  const auto it = flights_.find(markedId);
  return it == flights_.end() ? markedId : it->second.rowId;
}

// ---- the queue ---------------------------------------------------------------------

Task<> SyncQueueStore::enqueueSync(SyncQueueCompanion entry) {
  // Checked before the transaction opens, so an incomplete entry fails without touching the queue.
  SyncQueueTable::validateIntegrity(entry, true);
  co_await db_.transaction([&]() -> Task<> {
    const SqlArgs idArg{entry.id.value()};
    const auto existing = co_await db_.customSelect(kFindRow.str(), idArg);
    if (existing.empty()) {
      // Only a new row gets a default creation time. Over an existing row an absent createdAt
      // leaves the stored one, and with it the row's place in the order; entries from freshEntry
      // bring their own time and move to the back.
      if (!entry.createdAt.present()) entry.createdAt = nowSecond();
    } else if (inFlight(existing.front())) {
      // The newer change waits for the running upload: the row stays in
      // flight with its real start, and the drain's delete will keep it.
      entry.status = Value<std::string>::absent();
      // The flag tells endFlight that the row no longer holds what was sent. If the table shows a
      // running upload this process has no flight for, one is created so that the change is still
      // remembered.
      if (auto* flight = flightOfRow(entry.id.value())) {
        flight->changed = true;
      } else {
        flights_[entry.id.value()] = Flight{entry.id.value(), true};
      }
    }
    // Columns the entry leaves absent keep their stored values, which is how clearing the status
    // above preserves the in-progress mark.
    co_await db_.insertOnConflictUpdate(entry);
  });
}

Task<> SyncQueueStore::enqueueEntity(sync::EntityType entityType, std::string localId, sync::Operation operation,
                                     Json payload) {
  // The id comes from the entity type and local id, so a later change to the same record
  // overwrites its queued row instead of adding another. It has to be computed before localId is
  // moved into the entry.
  auto id = sync::entityQueueId(entityType, localId);
  auto entry = freshEntry(std::move(id), sync::textOf(entityType), sync::textOf(operation), std::move(localId),
                          json::dump(payload));
  co_await enqueueSync(std::move(entry));
}

Task<std::vector<SyncQueueData>> SyncQueueStore::getPendingSyncItems() {
  const std::int64_t now = clock().nowSeconds();
  // Starts older than this are taken for dead and go back to pending before the select, so such a
  // row can be handed out again by this very call.
  SqlArgs staleBefore{now - kStaleStartSeconds};
  co_await db_.customStatement(kReleaseStaleStarts.str(), std::move(staleBefore));

  SelectSpec due;
  due.where = Expr{kDueFirstOfRecord.str(), SqlArgs{now}};
  due.orderBy = {AppDatabase::syncQueue.createdAt.asc(), OrderingTerm{"rowid"}};
  co_return co_await db_.select(AppDatabase::syncQueue, std::move(due));
}

Task<int> SyncQueueStore::releaseInterruptedUploads() {
  co_return co_await db_.transaction([&]() -> Task<int> {
    int released = 0;
    const auto started = co_await db_.customSelect(kInProgressRows.str());
    for (const QueryRow& row : started) {
      const std::string id = row.readText("id");
      // A row with a flight belongs to an upload still running here; releasing it would let the
      // next drain send it a second time.
      if (flightOfRow(id)) continue;  // this process's own upload
      const SqlArgs idArg{id};
      co_await db_.customStatement(kReleaseUnsent.str(), idArg);
      ++released;
    }
    co_return released;
  });
}

Task<> SyncQueueStore::markSyncItemStarted(std::string id) {
  // Replaces any earlier flight of the id, which resets its changed flag. This flight carries no
  // entity type or local id, so uploadedSince cannot match it while it runs; endFlight notes the
  // record from the sent row instead.
  flights_.insert_or_assign(id, Flight{id, false});
  SqlArgs args{clock().nowSeconds(), std::move(id)};
  co_await db_.customStatement(kMarkStarted.str(), std::move(args));
}

Task<> SyncQueueStore::markSyncItemsStarted(std::span<const SyncQueueData> rows) {
  if (rows.empty()) co_return;
  const std::int64_t now = clock().nowSeconds();
  co_await db_.transaction([&]() -> Task<> {
    for (const SyncQueueData& row : rows) {
      const SqlArgs args{now, row.id};
      co_await db_.customStatement(kMarkStarted.str(), args);
    }
  });
  // Flights are recorded after the commit, so a failed transaction leaves none behind for rows
  // that were never marked. The record gets one tick at the start and another when the flight
  // ends, so a mark taken in mid-upload is still passed by the end.
  for (const SyncQueueData& row : rows) {
    flights_.insert_or_assign(row.id, Flight{row.id, false, row.entityType, row.localId});
    noteUpload(row.entityType, row.localId);
  }
}

Task<> SyncQueueStore::releaseSyncItems(std::span<const SyncQueueData> rows) {
  if (rows.empty()) co_return;
  co_await db_.transaction([&]() -> Task<> {
    for (const SyncQueueData& row : rows) {
      // The row may have been re-keyed since it was marked, so its present id is looked up while
      // the flight still exists.
      const SqlArgs idArg{currentRowId(row.id)};
      co_await db_.customStatement(kReleaseUnsent.str(), idArg);
    }
  });
  for (const SyncQueueData& row : rows) {
    // The tick must be taken before the erase, because the entity type and local id are read from
    // the flight.
    noteUploadOf(row.id);
    flights_.erase(row.id);
  }
}

Task<> SyncQueueStore::updateSyncItem(std::string id, sync::QueueStatus status, std::optional<TimePoint> nextRetryAt,
                                      std::optional<std::int64_t> attempts) {
  // Resolved first: once the flight is erased, a re-keyed row can no longer be found from the id
  // the drain holds.
  const std::string rowId = currentRowId(id);
  noteUploadOf(id);
  flights_.erase(id);
  SyncQueueCompanion changes;
  changes.status = sync::textOf(status);
  // Written even when empty, so passing no retry time clears the stored one. Attempts, by
  // contrast, stay as they are unless a value is given.
  changes.nextRetryAt = nextRetryAt;
  if (attempts) changes.attempts = *attempts;
  std::optional<Expr> where = AppDatabase::syncQueue.id.equals(rowId);
  co_await db_.update(changes, std::move(where));
}

Task<> SyncQueueStore::recordSyncError(std::string id, std::string error, std::optional<std::int64_t> statusCode) {
  // Leaves the flight in place. Call it before updateSyncItem or another method that ends the
  // flight, or the error of a re-keyed row is looked up under its old id and lands nowhere.
  SqlArgs args{firstCharacters(error, kMaxErrorLength), SqlValue(statusCode), currentRowId(id)};
  co_await db_.customStatement(kRecordError.str(), std::move(args));
}

// Removes the row even if a newer change was written into it during the upload;
// deleteSyncItemIfUnchanged is the variant that keeps such a change.
Task<> SyncQueueStore::deleteSyncItem(std::string id) {
  const std::string rowId = currentRowId(id);
  noteUploadOf(id);
  flights_.erase(id);
  std::optional<Expr> where = AppDatabase::syncQueue.id.equals(rowId);
  co_await db_.deleteWhere(AppDatabase::syncQueue, std::move(where));
}

Task<bool> SyncQueueStore::deleteSyncItemIfUnchanged(const SyncQueueData& sent) {
  const FlightEnd end = co_await endFlight(sent, {});
  co_return end.deleted;
}

// Tells whether the sent version was still the latest, which differs from whether a row was
// deleted: if the row is already gone and no change was noted, this returns true while
// deleteSyncItemIfUnchanged returns false.
Task<bool> SyncQueueStore::finishSyncItem(const SyncQueueData& sent, WriteBack writeBack) {
  const FlightEnd end = co_await endFlight(sent, std::move(writeBack));
  co_return end.current;
}

// Compares the queue row with what was sent, runs the write-back, then deletes the row or returns
// it to pending, all in one transaction. If payload A was sent and B was enqueued meanwhile, the
// flight is marked changed, current is false, and the row stays with B for the next drain.
Task<SyncQueueStore::FlightEnd> SyncQueueStore::endFlight(const SyncQueueData& sent, WriteBack writeBack) {
  // The flight is forgotten only once the transaction committed: a
  // write-back that fails leaves it to the failure path.
  FlightEnd end = co_await db_.transaction([&]() -> Task<FlightEnd> {
    FlightEnd result;
    const SqlArgs idArg{currentRowId(sent.id)};
    const auto rows = co_await db_.customSelect(kFindRow.str(), idArg);
    const Flight* flight = nullptr;
    if (const auto it = flights_.find(sent.id); it != flights_.end()) flight = &it->second;
    const bool changed = flight && flight->changed;
    if (rows.empty()) {
      // Nothing newer is queued for the record.
      result.current = !changed;
    } else {
      const QueryRow& row = rows.front();
      // The drain's own re-keying of the record keeps the version it sent.
      const std::string localId = row.readText("local_id");
      // If "a1" was sent and the row now has local id "b2", the same replacement is applied to the
      // sent payload before comparing; otherwise the re-key alone would look like a newer change
      // and the record would be uploaded again.
      std::string expectedPayload = sent.payload;
      if (localId != sent.localId) {
        if (auto rekeyed = db::rekeyJsonText(sent.payload, sent.localId, localId)) expectedPayload = std::move(*rekeyed);
      }
      // The comparison with the row's contents also catches a change that the flag missed, for
      // instance a row that was removed and queued afresh and so has no start time.
      result.current = !changed && row.readOptionalInt("started_at").has_value() &&
                       row.readText("entity_type") == sent.entityType && row.readText("operation") == sent.operation &&
                       row.readText("payload") == expectedPayload;
    }
    // The write-back learns whether the sent version is still current, and its own writes commit
    // together with the removal of the queue row.
    if (writeBack) co_await writeBack(result.current);

    // The write-back may have moved the row (a re-key), or merged it into a
    // newer entry of the new id, which then stays.
    const auto after = flights_.find(sent.id);
    // The flight is looked up again because a re-key inside the write-back can set its changed
    // flag after the first check.
    const bool keep = !result.current || (after != flights_.end() && after->second.changed);
    std::optional<std::int64_t> rowidNow;
    // Without a write-back the rowid read at the start still holds. With one, the row is searched
    // again under its present id, as the old rowid may belong to an entry that was merged away.
    if (!writeBack) {
      if (!rows.empty()) rowidNow = rows.front().readInt("rowid");
    } else {
      const SqlArgs nowArg{currentRowId(sent.id)};
      const auto now = co_await db_.customSelect(kFindRowId.str(), nowArg);
      if (!now.empty()) rowidNow = now.front().readInt("rowid");
    }
    if (!rowidNow) co_return result;
    const SqlArgs rowid{*rowidNow};
    if (!keep) {
      const TableSet queue{std::string(table::kSyncQueue)};
      co_await db_.customUpdate(kDeleteRow.str(), rowid, queue, UpdateKind::Delete);
      result.deleted = true;
      co_return result;
    }
    // The newer version goes back to pending so that the next drain can send it.
    co_await db_.customStatement(kReleaseKeptRow.str(), rowid);
    co_return result;
  });
  noteUploadOf(sent.id);
  // Needed besides the line above for flights started through markSyncItemStarted, which have no
  // record names of their own, and for rows sent without any flight.
  noteUpload(sent.entityType, sent.localId);
  flights_.erase(sent.id);
  co_return end;
}

// Looks the id up as given and does not follow a flight to a re-keyed row; the result is empty
// when no row has that id.
Task<std::optional<std::string>> SyncQueueStore::queuedLocalId(std::string id) {
  const SqlArgs idArg{std::move(id)};
  const auto rows = co_await db_.customSelect(kFindLocalId.str(), idArg);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().readText("local_id");
}

// Expects the id the upload was started under, not the id a re-key may have given the row since.
bool SyncQueueStore::isInFlight(std::string_view id) const { return flights_.find(id) != flights_.end(); }

void SyncQueueStore::noteUpload(const std::string& entityType, const std::string& localId) {
  if (entityType.empty() || localId.empty()) return;
  // Ticks form a plain counter, not a clock, so two uploads within the same second still have an
  // order. Only the latest tick of a record is kept.
  lastUploadTick_.insert_or_assign(std::make_pair(entityType, localId), ++uploadTicks_);
}

void SyncQueueStore::noteUploadOf(std::string_view markedId) {
  if (const auto it = flights_.find(markedId); it != flights_.end()) {
    noteUpload(it->second.entityType, it->second.localId);
  }
}

// True if an upload of the record is running now or had a tick after the mark. With a mark of 7, a
// record last noted at 7 gives false and one noted at 8 gives true.
bool SyncQueueStore::uploadedSince(std::uint64_t mark, std::string_view entityType, std::string_view localId) const {
  for (const auto& [id, flight] : flights_) {
    if (flight.entityType == entityType && flight.localId == localId) return true;
  }
  const auto it = lastUploadTick_.find(std::make_pair(std::string(entityType), std::string(localId)));
  return it != lastUploadTick_.end() && it->second > mark;
}

Task<int> SyncQueueStore::requeueExhaustedItems() {
  const auto rows = co_await db_.customSelect(kCountExhausted.str());
  // Counted before the update, since afterwards no row meets the condition any more. A zero count
  // skips the write.
  const auto count = static_cast<int>(intOrZero(rows, "n"));
  if (count == 0) co_return 0;
  co_await db_.customStatement(kRequeueExhausted.str());
  co_return count;
}

Task<std::optional<TimePoint>> SyncQueueStore::earliestPendingRetryAt() {
  const auto rows = co_await db_.customSelect(kEarliestRetry.str());
  if (rows.empty()) co_return std::nullopt;
  // This is the test for nothing waiting, because the aggregate query returns a row even then. A
  // time that is returned may already lie in the past.
  const auto t = rows.front().readOptionalInt("t");
  if (!t) co_return std::nullopt;
  co_return db::fromUnixSeconds(*t);
}

Task<int> SyncQueueStore::resetSyncQueueForRetry() {
  SqlArgs none;
  // Names the queue as the changed table, which is one of the two tables that watchSyncCounts
  // depends on.
  TableSet queue{std::string(table::kSyncQueue)};
  co_return co_await db_.customUpdate(kResetForRetry.str(), std::move(none), std::move(queue));
}

Task<std::vector<SyncQueueData>> SyncQueueStore::getSyncQueueSnapshot() {
  SelectSpec oldestFirst;
  // Takes rows of any status in the drain's order, so when the limit cuts the list the newest
  // entries are the ones left out.
  oldestFirst.orderBy = {AppDatabase::syncQueue.createdAt.asc(), OrderingTerm{"rowid"}};
  oldestFirst.limit = kSnapshotLimit;
  co_return co_await db_.select(AppDatabase::syncQueue, std::move(oldestFirst));
}

Task<bool> SyncQueueStore::hasQueuedUpload(sync::EntityType entityType, sync::Operation operation,
                                           std::string localId) {
  SqlArgs args{sync::textOf(entityType), sync::textOf(operation), std::move(localId)};
  const auto rows = co_await db_.customSelect(kFindUpload.str(), std::move(args));
  co_return !rows.empty();
}

Task<PendingStoreSettings> SyncQueueStore::pendingStoreSettings() {
  const auto rows = co_await db_.customSelect(kQueuedStoreSettingsSql.str());
  PendingStoreSettings result;
  for (const auto& row : rows) {
    const auto text = row.readOptionalText("payload");
    const auto payload = text ? json::tryParse(*text) : std::nullopt;
    // One unreadable payload, or one without a store id, is passed over so that it cannot hide the
    // settings queued for other stores.
    if (!payload || !payload->is_object()) continue;
    const auto storeId = storeIdText(*payload);
    if (!storeId) continue;
    // Several rows of one store merge into a single object: one carrying currency and another
    // carrying businessType give both. A null value sets nothing, and a row with neither key still
    // leaves an empty object for its store.
    auto& entry = result.try_emplace(*storeId, Json::object()).first->second;
    for (const char* key : kQueuedStoreSettings) {
      const auto it = payload->find(key);
      if (it != payload->end() && !it->is_null()) entry[key] = *it;
    }
  }
  co_return result;
}

// ---- re-keying -----------------------------------------------------------------------

Task<> SyncQueueStore::rekeyQueueEntries(std::string oldId, std::string newId) {
  if (oldId == newId) co_return;
  // Both tables change in one transaction, so no reader finds payloads under the new id beside
  // entries still under the old one. Within a table the order matters: payloads, then local ids,
  // then entry ids.
  co_await db_.transaction([&]() -> Task<> {
    for (const auto& uploads : kUploadTables) {
      const std::string name(uploads.name);
      // Payloads: exact JSON string values only, never parts of other text.
      const SqlArgs mention{oldId};
      // The text search only narrows down the candidates. A hit on "a1" inside "a12" is also found
      // here, and the JSON re-keying then decides whether there is anything to replace.
      const auto mentioning =
          co_await db_.customSelect("SELECT rowid, payload FROM " + name + " WHERE instr(payload, ?) > 0", mention);
      for (const auto& row : mentioning) {
        auto rekeyed = db::rekeyJsonText(row.readText("payload"), oldId, newId);
        if (!rekeyed) continue;
        const SqlArgs write{std::move(*rekeyed), row.readInt("rowid")};
        co_await db_.customStatement("UPDATE " + name + " SET payload = ? WHERE rowid = ?", write);
      }
      // Local ids: the whole column.
      const SqlArgs ids{newId, oldId};
      co_await db_.customStatement("UPDATE " + name + " SET local_id = ? WHERE local_id = ?", ids);

      // Entries keyed entity type + "_" + old id move to the new id.
      const SqlArgs keyed{newId, oldId};
      // Relies on the update just above: the local id is already new while the entry id is still
      // built from the old one. Entries whose id has another form keep it.
      const auto moving = co_await db_.customSelect(
          "SELECT rowid, id, entity_type FROM " + name + " WHERE local_id = ? AND id = entity_type || '_' || ?",
          keyed);
      for (const auto& row : moving) {
        const std::string fromId = row.readText("id");
        const std::string toId = row.readText("entity_type") + "_" + newId;
        // The newer of the two entries under the new id, when there are two.
        const SqlArgs pair{fromId, toId};
        const auto both = co_await db_.customSelect(
            "SELECT rowid, id FROM " + name + " WHERE id IN (?, ?) ORDER BY " + std::string(uploads.newerFirst), pair);
        // The moved row itself is always in the result, so front() is valid; a second row means
        // that the new id already has an entry.
        const bool merging = both.size() > 1;
        const bool movedIsNewer = both.front().readText("id") == fromId;
        if (merging) {
          // The older entry has to go before the rename, because two rows cannot share an id. With
          // t_a1 from second 100 and t_b2 from 120, t_a1 is deleted and t_b2 stays; if t_a1 were
          // from 130, t_b2 would be deleted and t_a1 renamed to t_b2.
          const SqlArgs older{movedIsNewer ? toId : fromId};
          co_await db_.customStatement("DELETE FROM " + name + " WHERE id = ?", older);
        }
        // When the moved entry was the older one it has just been deleted, so there is nothing
        // left to rename.
        if (!merging || movedIsNewer) {
          const SqlArgs move{toId, fromId};
          co_await db_.customStatement("UPDATE " + name + " SET id = ? WHERE id = ?", move);
        }
        // Parked uploads are not being sent, so flights are followed for the queue table alone.
        if (uploads.name != table::kSyncQueue) continue;
        // A flight of the moved entry follows it; when the newer entry it
        // merged into is kept instead, the flight's version is gone.
        if (auto* flight = flightOfRow(fromId)) {
          // The flight keeps its key, the id the drain knows, and only its target changes;
          // currentRowId then leads the drain to the renamed row.
          flight->rowId = toId;
          if (merging && !movedIsNewer) flight->changed = true;
        }
      }
    }
  });
}

// ---- dead letters ------------------------------------------------------------------

Task<> SyncQueueStore::moveToDeadLetter(SyncQueueData item, std::string error, std::optional<std::string> storeId,
                                        std::optional<std::int64_t> statusCode) {
  // Writes the letter and leaves the queue row to the caller. failed_at is in milliseconds, unlike
  // the queue's times in seconds, so the two must not be compared directly.
  SqlArgs args{std::move(item.id),      std::move(item.entityType),
               std::move(item.operation), std::move(item.localId),
               SqlValue(storeId),       std::move(item.payload),
               firstCharacters(error, kMaxErrorLength), SqlValue(statusCode),
               clock().nowMillis()};
  TableSet letters{std::string(table::kSyncDeadLetter)};
  co_await db_.customUpdate(kMoveToDeadLetter.str(), std::move(args), std::move(letters));
}

Task<std::vector<QueryRow>> SyncQueueStore::loadDeadLetters(std::optional<std::string> storeId) {
  std::string sql = kDeadLettersOfAll.str();
  SqlArgs args;
  // Filtering by store leaves out letters that have no store id; those appear only in the
  // unfiltered list.
  if (storeId) {
    sql += "WHERE store_id = ? ";
    args.emplace_back(*storeId);
  }
  sql += "ORDER BY failed_at DESC LIMIT ?";
  args.emplace_back(kDeadLetterListLimit);
  co_return co_await db_.customSelect(std::move(sql), std::move(args));
}

Task<> SyncQueueStore::retryDeadLetter(std::string id) {
  // Queueing the entry and deleting the letter belong to one transaction, so the upload is not
  // lost between the two tables. An unknown id changes nothing.
  co_await db_.transaction([&]() -> Task<bool> {
    SqlArgs idArg{id};
    const auto rows = co_await db_.customSelect(kFindDeadLetter.str(), idArg);
    if (rows.empty()) co_return false;
    // A queue row of the same id was written after the refusal: it holds the
    // record's newer change, which the old refused payload must not replace.
    const auto queued = co_await db_.customSelect(kQueuedIdExists.str(), idArg);
    if (queued.empty()) {
      const auto& letter = rows.front();
      // The retry starts over with 0 attempts and the present time, so it takes its place behind
      // entries already queued.
      auto entry = freshEntry(letter.readText("id"), letter.readText("entity_type"), letter.readText("operation"),
                              letter.readText("local_id"), letter.readText("payload"));
      co_await enqueueSync(std::move(entry));
    }
    TableSet letters{std::string(table::kSyncDeadLetter)};
    // The letter goes in both cases: either it has been queued again, or a newer queued change has
    // replaced it. The id argument is moved only here because the earlier queries still need it.
    co_await db_.customUpdate(kDeleteDeadLetter.str(), std::move(idArg), std::move(letters));
    co_return true;
  });
}

Task<> SyncQueueStore::discardDeadLetter(std::string id) {
  SqlArgs idArg{std::move(id)};
  TableSet letters{std::string(table::kSyncDeadLetter)};
  co_await db_.customUpdate(kDeleteDeadLetter.str(), std::move(idArg), std::move(letters));
}

// ---- change cursors ------------------------------------------------------------------

Task<std::optional<std::string>> SyncQueueStore::readCursor(std::string storeId, std::string collection) {
  SqlArgs args{std::move(storeId), std::move(collection)};
  const auto rows = co_await db_.customSelect(kReadCursor.str(), std::move(args));
  // No row and a row with a null cursor both come back as an empty result, so the caller cannot
  // tell a collection never pulled from one whose cursor was cleared.
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().readOptionalText("cursor");
}

Task<> SyncQueueStore::writeCursor(std::string storeId, std::string collection, std::optional<std::string> cursor) {
  SqlArgs args{std::move(storeId), std::move(collection), SqlValue(cursor), clock().nowMillis()};
  // A lost cursor only makes the next pull a longer one, and it is never kept
  // without the rows written before it: its commit need not wait for the
  // disk, which would hold the window while every deferred page of the pull
  // goes down with it.
  co_await db_.transaction(
      [&]() -> Task<> { co_await db_.customStatement(kWriteCursor.str(), std::move(args)); },
      AppDatabase::Durability::deferred);
}

// ---- health and diagnostics ------------------------------------------------------------

Task<SyncHealth> SyncQueueStore::syncHealth() {
  const std::int64_t now = clock().nowSeconds();
  SqlArgs nowTwice{now, now};
  // The queue and the dead letters are read by two separate queries, so a letter parked between
  // them can show up in one figure and not in the other.
  const auto queue = co_await db_.customSelect(kQueueHealthSql.str(), std::move(nowTwice));
  const auto dead = co_await db_.customSelect(kCountDeadLetters.str());
  SyncHealth health;
  health.dead = intOrZero(dead, "n");
  health.deferred = intOrZero(queue, "deferred");
  health.failed = intOrZero(queue, "failed");
  health.pending = intOrZero(queue, "pending");
  co_return health;
}

Task<std::vector<QueryRow>> SyncQueueStore::getSyncQueueDiagnostics() {
  // The limit covers both parts together, with queue rows first: 48 queue rows leave room for the
  // 2 oldest dead letters, and 50 or more leave room for none.
  SqlArgs limit{kDiagnosticsLimit};
  co_return co_await db_.customSelect(kDiagnostics.str(), std::move(limit));
}

Watch<SyncQueueCounts> SyncQueueStore::watchSyncCounts(Watch<SyncQueueCounts>::OnData onData,
                                                       Watch<SyncQueueCounts>::OnError onError) {
  // Both tables are named because failed_count adds the dead letters to the failed queue rows;
  // with the queue alone, discarding a letter would leave the shown count out of date.
  return db_.watchCustomSelectMapped(
      kCountsSql.str(), {}, TableSet{std::string(table::kSyncQueue), std::string(table::kSyncDeadLetter)},
      [](const std::vector<QueryRow>& rows) {
        return SyncQueueCounts{intOrZero(rows, "pending_count"), intOrZero(rows, "failed_count")};
      },
      std::move(onData), std::move(onError));
}

}  // namespace qiro
