/*
 * Runs a persistent upload queue: changes are enqueued, handed out oldest first once due, marked
 * as started, then deleted, rescheduled or copied to a dead-letter table. The started_at mark ties
 * these steps together. Queueing a row again while it is being uploaded clears the mark, so
 * finishing the old upload cannot delete the newer version. Queue times are in seconds, while dead
 * letters and change cursors, also kept here, use milliseconds. The remaining queries report on
 * the queue for health checks, diagnostics and live counts.
 */
#include "core/storage/database/queries/sync_queue_queries.h"

#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/utils/clock.h"

namespace qiro {

namespace {

// A due row: pending or failed, below its attempt limit, with no retry time
// or one not after the bound second. Written as two terms that each match a
// range of the (status, next_retry_at) index, so that waiting rows are never read.
constexpr std::string_view kDueCondition =
    "(status IN ('pending', 'failed') AND next_retry_at IS NULL "
    "OR status IN ('pending', 'failed') AND next_retry_at <= ?) AND attempts < max_attempts";

// A row in progress without a start time is judged by its creation time, so it cannot stay stuck.
// started_at is left in place, which lets an upload that finishes late still delete its unchanged
// row.
constexpr std::string_view kReleaseStaleStarts =
    "UPDATE sync_queue SET status = 'pending' "
    "WHERE status = 'in_progress' AND COALESCE(started_at, created_at) <= ?";

// The drain's mark of a running upload is dropped when its row is queued
// again; a row without the mark is never deleted as "unchanged".
constexpr std::string_view kDropStartMark =
    "UPDATE sync_queue SET started_at = NULL WHERE id = ? AND status = 'in_progress'";

// Deletes the row while it is the version the drain read and marked started.
// The drain's re-keying of a record (local_id old -> new, and every old id in
// the payload replaced by the new one) keeps the version.
constexpr std::string_view kDeleteIfUnchanged =
    "DELETE FROM sync_queue WHERE id = ? AND started_at IS NOT NULL "
    "AND entity_type = ? AND operation = ? "
    "AND ((local_id = ? AND payload = ?) OR (local_id <> ? AND payload = REPLACE(?, ?, local_id)))";

// The status test leaves alone a row that has meanwhile become pending or failed.
constexpr std::string_view kReleaseKeptRow =
    "UPDATE sync_queue SET status = 'pending' WHERE id = ? AND status = 'in_progress'";

// Looks at attempts alone, whatever the status. Such rows are exactly the ones kDueCondition shuts
// out by its attempt limit.
constexpr std::string_view kExhaustedCondition = "attempts >= max_attempts";

// SUM over an empty table gives NULL, which intOrZero turns into 0.
constexpr std::string_view kCountsSql =
    "SELECT SUM(CASE WHEN status IN ('pending', 'in_progress') THEN 1 ELSE 0 END) AS pending_count, "
    "SUM(CASE WHEN status = 'failed' THEN 1 ELSE 0 END) AS failed_count FROM sync_queue";

// Here "failed" means attempts used up, not the status. At second 1000, a pending row with
// attempts left and a retry at 1060 counts as deferred, and from 1060 on as pending. A row with
// status 'failed' and attempts left falls in none of the three sums, while a pending row with its
// attempts used up and a later retry time falls in both deferred and failed.
constexpr std::string_view kQueueHealthSql =
    "SELECT SUM(CASE WHEN status IN ('pending', 'in_progress') AND (next_retry_at IS NULL OR next_retry_at <= ?) "
    "AND attempts < max_attempts THEN 1 ELSE 0 END) AS pending, "
    "SUM(CASE WHEN status = 'pending' AND next_retry_at > ? THEN 1 ELSE 0 END) AS deferred, "
    "SUM(CASE WHEN attempts >= max_attempts THEN 1 ELSE 0 END) AS failed FROM sync_queue";

// A second letter under the same id refreshes the payload, error, status code and time; the
// entity, operation, local id and store of the first one remain.
constexpr std::string_view kMoveToDeadLetter =
    "INSERT INTO sync_dead_letter "
    "(id, entity_type, operation, local_id, store_id, payload, error, status_code, failed_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, error = excluded.error, "
    "status_code = excluded.status_code, failed_at = excluded.failed_at";

// Keeps one cursor per store and collection. A null cursor overwrites a stored one too.
constexpr std::string_view kWriteCursor =
    "INSERT INTO sync_cursors (store_id, collection, cursor, updated_at) VALUES (?, ?, ?, ?) "
    "ON CONFLICT(store_id, collection) DO UPDATE SET cursor = excluded.cursor, updated_at = excluded.updated_at";

// The store settings that a queued change can carry, in the order they are read.
constexpr const char* kQueuedStoreSettings[] = {"currency", "businessType"};

constexpr std::int64_t kDeadLetterListLimit = 100;
constexpr std::int64_t kDiagnosticsLimit = 50;
constexpr std::int64_t kSnapshotLimit = 500;

// The first `limit` characters (code points) of UTF-8 text; a multi-byte
// character is never split.
std::string firstCharacters(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size(); ++count) {
    // Tested before the next character is consumed, so i is always at a character boundary. For
    // "aéb" and a limit of 2, i goes 0, 1, 3 and the first three bytes, "aé", are returned.
    if (count == limit) return std::string(text.substr(0, i));
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length of the sequence. A byte that is no valid lead
    // counts as one character, so i moves forward on malformed text as well and the loop ends.
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  }
  return std::string(text);
}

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
  entry.status = std::string("pending");
  entry.attempts = std::int64_t{0};
  entry.createdAt = nowSecond();
  // Set to an empty value instead of being left unset, so that writing over a queued row clears
  // its old retry time and makes it due at once.
  entry.nextRetryAt = std::optional<TimePoint>();
  return entry;
}

std::int64_t intOrZero(const std::vector<QueryRow>& rows, std::string_view column) {
  if (rows.empty()) return 0;
  return rows.front().readOptionalInt(column).value_or(0);
}

// "storeId" as text; nullopt when missing or null.
std::optional<std::string> storeIdText(const Json& payload) {
  const auto it = payload.find("storeId");
  if (it == payload.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // A non-string id is turned into its JSON text, so the number 42 and the string "42" name the
  // same store.
  return json::dump(*it);
}

}  // namespace

AppDatabase& SyncQueueQueries::db() { return static_cast<AppDatabase&>(*this); }

// ---- the queue ---------------------------------------------------------------------

Task<> SyncQueueQueries::enqueueSync(SyncQueueCompanion entry) {
  SyncQueueTable::validateIntegrity(entry, true);
  std::function<Task<>()> body = [&]() -> Task<> {
    SqlArgs idArg{entry.id.value()};
    // Only a new row gets a creation time here. For a row already queued the field stays unset, so
    // the row keeps its place in the order, unless the caller supplied a time, as freshEntry does.
    if (!entry.createdAt.present()) {
      const auto existing = co_await db().customSelect("SELECT 1 FROM sync_queue WHERE id = ?", idArg);
      if (existing.empty()) entry.createdAt = nowSecond();
    }
    // Must run before the upsert: it matches only rows in progress, and the upsert may already set
    // the status to pending. With the mark gone, deleteSyncItemIfUnchanged keeps the row even if
    // the new payload equals the one being sent.
    co_await db().customStatement(std::string(kDropStartMark), idArg);
    co_await db().insertOnConflictUpdate(entry);
  };
  co_await db().transaction(std::move(body));
}

Task<> SyncQueueQueries::enqueueEntity(std::string entityType, std::string localId, std::string operation,
                                              Json payload) {
  // Built before the parts are moved from. The operation is not part of the id, so a record has
  // one queued row and a later change to it replaces the earlier one.
  auto id = entityType + "_" + localId;
  auto entry = freshEntry(std::move(id), std::move(entityType), std::move(operation), std::move(localId),
                          json::dump(payload));
  co_await enqueueSync(std::move(entry));
}

Task<std::vector<SyncQueueData>> SyncQueueQueries::getPendingSyncItems() {
  const std::int64_t now = clock().nowSeconds();
  // Releasing stale starts comes before the select, so that an upload cut off midway can be handed
  // out again in this same call. Its attempts are not raised, and a retry time still ahead keeps
  // it waiting.
  SqlArgs staleBefore{now - kStaleStartSeconds};
  co_await db().customStatement(std::string(kReleaseStaleStarts), std::move(staleBefore));

  SelectSpec due;
  due.where = Expr{std::string(kDueCondition), SqlArgs{now}};
  // Creation times are whole seconds, so rowid settles the order of entries queued within the same
  // second.
  due.orderBy = {AppDatabase::syncQueue.createdAt.asc(), OrderingTerm{"rowid"}};
  co_return co_await db().select(AppDatabase::syncQueue, std::move(due));
}

Task<> SyncQueueQueries::markSyncItemStarted(std::string id) {
  // The start time is needed as well as the status: without it deleteSyncItemIfUnchanged would
  // refuse to delete the row after the upload.
  SqlArgs args{clock().nowSeconds(), std::move(id)};
  co_await db().customStatement("UPDATE sync_queue SET status = 'in_progress', started_at = ? WHERE id = ?",
                                std::move(args));
}

Task<> SyncQueueQueries::updateSyncItem(std::string id, std::string status,
                                               std::optional<TimePoint> nextRetryAt,
                                               std::optional<std::int64_t> attempts) {
  SyncQueueCompanion changes;
  changes.status = std::move(status);
  // Written on every call, so passing nullopt clears the stored retry time. Attempts, in contrast,
  // are changed only when given.
  changes.nextRetryAt = nextRetryAt;
  if (attempts) changes.attempts = *attempts;
  std::optional<Expr> where = AppDatabase::syncQueue.id.equals(id);
  co_await db().update(changes, std::move(where));
}

Task<> SyncQueueQueries::recordSyncError(std::string id, std::string error,
                                                std::optional<std::int64_t> statusCode) {
  SqlArgs args{firstCharacters(error, kMaxErrorLength), SqlValue(statusCode), std::move(id)};
  co_await db().customStatement("UPDATE sync_queue SET last_error = ?, last_status_code = ? WHERE id = ?",
                                std::move(args));
}

// Deletes whatever version is stored. After an upload, deleteSyncItemIfUnchanged is the variant
// that spares a row changed in the meantime.
Task<> SyncQueueQueries::deleteSyncItem(std::string id) {
  std::optional<Expr> where = AppDatabase::syncQueue.id.equals(id);
  co_await db().deleteWhere(AppDatabase::syncQueue, std::move(where));
}

Task<bool> SyncQueueQueries::deleteSyncItemIfUnchanged(const SyncQueueData& sent) {
  // The order follows the eight placeholders: the first local id and payload test for an identical
  // row, the rest for a re-keyed one. If "tmp1" was sent and the row now has local_id "srv9",
  // replacing "tmp1" by "srv9" in the sent payload must give the stored payload exactly. Any
  // further edit makes the texts differ and the row stays.
  SqlArgs args{sent.id,      sent.entityType, sent.operation, sent.localId,
               sent.payload, sent.localId,    sent.payload,   sent.localId};
  TableSet queue{"sync_queue"};
  const int deleted =
      co_await db().customUpdate(std::string(kDeleteIfUnchanged), std::move(args), std::move(queue), UpdateKind::Delete);
  if (deleted > 0) co_return true;
  // The kept row goes back to pending so that its newer version is picked up without waiting for
  // the stale-start release. False is also returned when the row no longer exists, and then this
  // update matches nothing.
  SqlArgs idArg{sent.id};
  co_await db().customStatement(std::string(kReleaseKeptRow), std::move(idArg));
  co_return false;
}

Task<int> SyncQueueQueries::requeueExhaustedItems() {
  const auto rows =
      co_await db().customSelect("SELECT COUNT(*) AS n FROM sync_queue WHERE " + std::string(kExhaustedCondition));
  const auto count = static_cast<int>(intOrZero(rows, "n"));
  // With nothing exhausted the update is skipped altogether.
  if (count == 0) co_return 0;
  co_await db().customStatement("UPDATE sync_queue SET status = 'pending', attempts = 0, next_retry_at = NULL WHERE " +
                                std::string(kExhaustedCondition));
  co_return count;
}

Task<std::optional<TimePoint>> SyncQueueQueries::earliestPendingRetryAt() {
  // Leaves out rows with no attempts left, as their retry time would never make them due. The
  // result may lie in the past when a row is already due.
  const auto rows = co_await db().customSelect(
      "SELECT MIN(next_retry_at) AS t FROM sync_queue WHERE status IN ('pending', 'failed') "
      "AND attempts < max_attempts AND next_retry_at IS NOT NULL");
  if (rows.empty()) co_return std::nullopt;
  const auto t = rows.front().readOptionalInt("t");
  // MIN over no matching rows still returns one row, holding NULL, so this is the usual exit when
  // nothing is waiting.
  if (!t) co_return std::nullopt;
  co_return db::fromUnixSeconds(*t);
}

Task<int> SyncQueueQueries::resetSyncQueueForRetry() {
  SqlArgs none;
  TableSet queue{"sync_queue"};
  // Goes further than requeueExhaustedItems: rows with attempts left are reset too, as are those
  // in progress. The latter keep started_at, so an upload still running can delete its row if the
  // content is unchanged.
  co_return co_await db().customUpdate(
      "UPDATE sync_queue SET status = 'pending', attempts = 0, next_retry_at = NULL "
      "WHERE status IN ('pending', 'failed', 'deferred', 'in_progress')",
      std::move(none), std::move(queue));
}

Task<std::vector<SyncQueueData>> SyncQueueQueries::getSyncQueueSnapshot() {
  // No status filter, so waiting, running and exhausted rows all appear, up to the limit.
  SelectSpec oldestFirst;
  oldestFirst.orderBy = {AppDatabase::syncQueue.createdAt.asc(), OrderingTerm{"rowid"}};
  oldestFirst.limit = kSnapshotLimit;
  co_return co_await db().select(AppDatabase::syncQueue, std::move(oldestFirst));
}

Task<PendingStoreSettings> SyncQueueQueries::pendingStoreSettings() {
  const auto rows = co_await db().customSelect("SELECT payload FROM sync_queue WHERE entity_type = 'store_settings'");
  PendingStoreSettings result;
  for (const auto& row : rows) {
    const auto text = row.readOptionalText("payload");
    const auto payload = text ? json::tryParse(*text) : std::nullopt;
    // A payload that is missing, unparsable or not an object is skipped, so one bad row does not
    // hide the settings of the others.
    if (!payload || !payload->is_object()) continue;
    const auto storeId = storeIdText(*payload);
    if (!storeId) continue;
    // Reuses the store's object if an earlier row created it, so rows carrying {"currency": "EUR"}
    // and {"businessType": "shop"} merge into one entry with both. A key found twice takes the
    // value read last. A store whose rows carry neither setting still gets an empty object.
    auto& entry = result.try_emplace(*storeId, Json::object()).first->second;
    for (const char* key : kQueuedStoreSettings) {
      const auto it = payload->find(key);
      if (it != payload->end() && !it->is_null()) entry[key] = *it;
    }
  }
  co_return result;
}

// ---- dead letters ------------------------------------------------------------------

Task<> SyncQueueQueries::moveToDeadLetter(SyncQueueData item, std::string error,
                                                 std::optional<std::string> storeId,
                                                 std::optional<std::int64_t> statusCode) {
  // Writes the letter only. The queue row remains until it is deleted by a separate call.
  SqlArgs args{std::move(item.id),      std::move(item.entityType),
               std::move(item.operation), std::move(item.localId),
               SqlValue(storeId),       std::move(item.payload),
               firstCharacters(error, kMaxErrorLength), SqlValue(statusCode),
               clock().nowMillis()};
  co_await db().customStatement(std::string(kMoveToDeadLetter), std::move(args));
}

Task<std::vector<QueryRow>> SyncQueueQueries::loadDeadLetters(std::optional<std::string> storeId) {
  std::string sql = "SELECT * FROM sync_dead_letter ";
  SqlArgs args;
  if (storeId) {
    sql += "WHERE store_id = ? ";
    // Arguments are appended in the order of the placeholders: the optional store id first, then
    // the limit. Without a store id, letters of all stores are listed.
    args.emplace_back(*storeId);
  }
  sql += "ORDER BY failed_at DESC LIMIT ?";
  args.emplace_back(kDeadLetterListLimit);
  co_return co_await db().customSelect(std::move(sql), std::move(args));
}

Task<> SyncQueueQueries::retryDeadLetter(std::string id) {
  SqlArgs idArg{id};
  const auto rows = co_await db().customSelect("SELECT * FROM sync_dead_letter WHERE id = ? LIMIT 1", idArg);
  if (rows.empty()) co_return;
  const auto& letter = rows.front();
  auto entry = freshEntry(letter.readText("id"), letter.readText("entity_type"), letter.readText("operation"),
                          letter.readText("local_id"), letter.readText("payload"));
  // The entry is queued before the letter is deleted, so a failure in between leaves the letter in
  // place. Retrying then writes the same queue id again and adds no second row. The entry starts
  // over with 0 attempts.
  co_await enqueueSync(std::move(entry));
  co_await db().customStatement("DELETE FROM sync_dead_letter WHERE id = ?", std::move(idArg));
}

Task<> SyncQueueQueries::discardDeadLetter(std::string id) {
  SqlArgs idArg{std::move(id)};
  co_await db().customStatement("DELETE FROM sync_dead_letter WHERE id = ?", std::move(idArg));
}

// ---- change cursors ------------------------------------------------------------------

Task<std::optional<std::string>> SyncQueueQueries::readCursor(std::string storeId, std::string collection) {
  SqlArgs args{std::move(storeId), std::move(collection)};
  const auto rows = co_await db().customSelect(
      "SELECT cursor FROM sync_cursors WHERE store_id = ? AND collection = ? LIMIT 1", std::move(args));
  // A missing row and a stored null cursor look the same to the caller: both give nullopt.
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().readOptionalText("cursor");
}

Task<> SyncQueueQueries::writeCursor(std::string storeId, std::string collection,
                                            std::optional<std::string> cursor) {
  SqlArgs args{std::move(storeId), std::move(collection), SqlValue(cursor), clock().nowMillis()};
  co_await db().customStatement(std::string(kWriteCursor), std::move(args));
}

// ---- health and diagnostics ------------------------------------------------------------

Task<SyncHealth> SyncQueueQueries::syncHealth() {
  const std::int64_t now = clock().nowSeconds();
  // One reading of the clock serves both comparisons, so a pending row with attempts left falls
  // either in pending or in deferred, never in both.
  SqlArgs nowTwice{now, now};
  const auto queue = co_await db().customSelect(std::string(kQueueHealthSql), std::move(nowTwice));
  const auto dead = co_await db().customSelect("SELECT COUNT(*) AS n FROM sync_dead_letter");
  SyncHealth health;
  health.dead = intOrZero(dead, "n");
  health.deferred = intOrZero(queue, "deferred");
  health.failed = intOrZero(queue, "failed");
  health.pending = intOrZero(queue, "pending");
  co_return health;
}

Task<std::vector<QueryRow>> SyncQueueQueries::getSyncQueueDiagnostics() {
  SqlArgs limit{kDiagnosticsLimit};
  // Reads the oldest entries and leaves out their ids and payloads, returning only the kind of
  // change, its state and its last error.
  co_return co_await db().customSelect(
      "SELECT entity_type, operation, status, attempts, last_error, last_status_code FROM sync_queue "
      "ORDER BY created_at ASC, rowid ASC LIMIT ?",
      std::move(limit));
}

WatchedQuery<std::vector<QueryRow>> SyncQueueQueries::watchSyncCounts(
    std::function<void(const SyncQueueCounts&)> onData, std::function<void(std::exception_ptr)> onError) {
  // These counts go by status, unlike syncHealth: a row with status 'failed' after one of five
  // attempts is counted as failed here but in none of the health figures.
  return db().watchCustomSelect(
      std::string(kCountsSql), {}, TableSet{"sync_queue"},
      [onData = std::move(onData)](const std::vector<QueryRow>& rows) {
        onData(SyncQueueCounts{intOrZero(rows, "pending_count"), intOrZero(rows, "failed_count")});
      },
      std::move(onError));
}

}  // namespace qiro
