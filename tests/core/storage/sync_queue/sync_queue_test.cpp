// The queue operations: enqueue semantics, due selection and order, the
// stale-start release, the drain's status writes, the bulk re-drives, the
// snapshot and the queued store settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/utils/json.h"
#include "sync_queue_fixture.h"

namespace qiro::test {
namespace {

// Fills the five columns an enqueue cannot do without and leaves the others absent. Entity type
// and local id are the same in each call, so rows that differ just in their id belong to one
// record.
SyncQueueCompanion required(std::string id, std::string payload = R"({"storeId":"store-1"})") {
  return queueEntry(std::move(id), "store_settings", "update", "store-1", std::move(payload));
}

using SyncQueueTest = QueueTest;

// What the companion leaves out must come from the defaults, and these make the new row due at
// once: pending, 0 of 5 attempts used, no retry time.
TEST_F(SyncQueueTest, EnqueueOfANewIdTakesTheDefaultsAndIsCreatedNow) {
  await(db().sync().enqueueSync(required("store_settings_store-1")));
  const auto r = *row("store_settings_store-1");
  EXPECT_EQ(r.readText("status"), "pending");
  EXPECT_EQ(r.readInt("attempts"), 0);
  EXPECT_EQ(r.readInt("max_attempts"), 5);
  EXPECT_EQ(r.readInt("created_at"), now());
  for (const char* column : {"next_retry_at", "started_at", "last_error", "last_status_code"}) {
    EXPECT_TRUE(r.at(column).isNull()) << column;
  }
}

// Enqueueing an id that is already queued updates the row in place. A column the companion leaves
// absent keeps its old value, so attempts stays 3 and the error text stays too, while payload,
// status and retry time take the new values.
TEST_F(SyncQueueTest, ReEnqueueOverwritesOnlyTheSuppliedColumnsAndKeepsThePlace) {
  put({.id = "q", .payload = R"({"storeId":"store-1","currency":"XAF"})", .status = "failed", .attempts = 3,
       .createdAgo = 100, .retryIn = 50, .lastError = "HTTP 422: nope"});
  put({.id = "later", .createdAgo = 10});
  const auto before = *row("q");

  auto again = required("q", R"({"storeId":"store-1","currency":"EUR"})");
  again.status = std::string("pending");
  // An empty optional is a supplied null, unlike an absent value: it clears the 50-second wait set
  // above. Left absent, next_retry_at would keep its time and the row would not be due at the end
  // of the test.
  again.nextRetryAt = std::optional<TimePoint>();
  await(db().sync().enqueueSync(again));

  const auto after = *row("q");
  EXPECT_EQ(after.readText("payload"), R"({"storeId":"store-1","currency":"EUR"})");
  EXPECT_EQ(after.readText("status"), "pending");
  EXPECT_TRUE(after.at("next_retry_at").isNull());
  // An unchanged rowid shows that the row was updated and not deleted and inserted anew. Rows
  // created in the same second are offered in insertion order, so a new rowid could cost the entry
  // its place.
  for (const char* kept : {"rowid", "attempts", "created_at", "last_error"}) {
    EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
  }
  EXPECT_EQ(queueSize(), 2);
  // A row that keeps its attempts below the limit and its created_at keeps its turn.
  EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), (std::vector<std::string>{"q", "later"}));
}

// Each case drops one required field from an otherwise complete entry. A row with the same id is
// already queued, so a half-done enqueue could also show up as a changed payload.
TEST_F(SyncQueueTest, EnqueueLackingARequiredColumnFailsAndWritesNothing) {
  put({.id = "q", .payload = R"({"storeId":"old"})"});
  const auto before = queueDump();
  struct Case {
    const char* field;
    std::function<void(SyncQueueCompanion&)> drop;
  };
  const std::vector<Case> cases{
      {"id", [](SyncQueueCompanion& c) { c.id = Value<std::string>::absent(); }},
      {"entityType", [](SyncQueueCompanion& c) { c.entityType = Value<std::string>::absent(); }},
      {"operation", [](SyncQueueCompanion& c) { c.operation = Value<std::string>::absent(); }},
      {"localId", [](SyncQueueCompanion& c) { c.localId = Value<std::string>::absent(); }},
      {"payload", [](SyncQueueCompanion& c) { c.payload = Value<std::string>::absent(); }},
  };
  for (const auto& c : cases) {
    auto entry = required("q", R"({"storeId":"new"})");
    c.drop(entry);
    try {
      await(db().sync().enqueueSync(entry));
      ADD_FAILURE() << c.field << ": accepted";
    } catch (const InvalidDataError& e) {
      // The message has to name the field as the companion spells it, such as "localId: " and not
      // the column local_id.
      EXPECT_NE(std::string(e.what()).find(std::string(c.field) + ": "), std::string::npos) << e.what();
    }
    EXPECT_EQ(queueDump(), before) << c.field;
  }
}

// enqueueEntity builds the id from entity type and local id, here service_s1, so queueing the
// record again meets its earlier row. Unlike enqueueSync it starts that row afresh: attempts and
// created_at are reset, which moves the record behind entries queued in the meantime.
TEST_F(SyncQueueTest, EnqueueEntityOfAQueuedRecordKeepsOneFreshRowAtTheBack) {
  await(db().sync().enqueueEntity(sync::EntityType::Service, "s1", sync::Operation::Create, Json{{"storeId", "store-1"}, {"name", "Repair"}}));
  advance(1);
  await(db().sync().enqueueEntity(sync::EntityType::Swap, "w1", sync::Operation::Create, Json{{"storeId", "store-1"}}));
  await(db().sync().updateSyncItem("service_s1", sync::QueueStatus::Pending, clock().now() - std::chrono::seconds(1), 3));
  advance(10);

  await(db().sync().enqueueEntity(sync::EntityType::Service, "s1", sync::Operation::Update, Json{{"storeId", "store-1"}, {"name", "Repair+"}}));

  EXPECT_EQ(queueSize(), 2);
  const auto r = *row("service_s1");
  EXPECT_EQ(r.readText("entity_type"), "service");
  EXPECT_EQ(r.readText("operation"), "update");
  EXPECT_EQ(r.readText("local_id"), "s1");
  // Compared as text: storeId stands before name, the order in which the object was filled, so the
  // JSON type must not sort its keys.
  EXPECT_EQ(r.readText("payload"), R"({"storeId":"store-1","name":"Repair+"})");
  EXPECT_EQ(r.readInt("attempts"), 0);
  EXPECT_EQ(r.readInt("created_at"), now());
  EXPECT_TRUE(r.at("next_retry_at").isNull());
  // Service was queued at second 0, swap at second 1 and service again at second 11. With
  // created_at renewed, swap is now the older row.
  EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), (std::vector<std::string>{"swap_w1", "service_s1"}));
}

TEST_F(SyncQueueTest, OnlyDueRowsAreSelected) {
  struct Case {
    QueueRow row;
    bool due;
  };
  // A row is due when it is pending or failed, has attempts left and has no retry time later than
  // now. The edges: a retry time of exactly now is due, one second later is not; 4 of 5 attempts
  // is due, 5 is not. The row with 6 attempts is still pending, so the count rules it out and not
  // the status.
  const std::vector<Case> cases{
      {{.id = "pending"}, true},
      {{.id = "retry-now", .retryIn = 0}, true},
      {{.id = "retry-past", .retryIn = -30}, true},
      {{.id = "retry-next-second", .retryIn = 1}, false},
      {{.id = "failed-below-limit", .status = "failed", .attempts = 4}, true},
      {{.id = "failed-exhausted", .status = "failed", .attempts = 5}, false},
      {{.id = "pending-exhausted", .attempts = 6}, false},
      {{.id = "fresh-start", .status = "in_progress", .startedAgo = 1}, false},
      {{.id = "deferred", .status = "deferred"}, false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    put(c.row);
    if (c.due) expected.push_back(c.row.id);
  }
  EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), expected);

  advance(1);  // the retry time is reached: due at that very second
  expected.push_back("retry-next-second");
  // The row was inserted fourth but appended to expected last, so both lists are sorted and just
  // the membership is compared.
  auto due = ids(await(db().sync().getPendingSyncItems()));
  std::sort(due.begin(), due.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(due, expected);
}

// Order is by created_at and then by insertion. z and a share a second and z went in first, so it
// comes first although a is the smaller id.
TEST_F(SyncQueueTest, DueRowsComeOldestFirstAndEqualSecondsInInsertionOrder) {
  putAll({{.id = "newest", .createdAgo = 1}, {.id = "z", .createdAgo = 5}, {.id = "a", .createdAgo = 5},
       {.id = "oldest", .createdAgo = 9}});
  const auto items = await(db().sync().getPendingSyncItems());
  EXPECT_EQ(ids(items), (std::vector<std::string>{"oldest", "z", "a", "newest"}));
  EXPECT_EQ(items.front().createdAt, db::fromUnixSeconds(now() - 9));
  EXPECT_EQ(items.front().maxAttempts, 5);
  EXPECT_FALSE(items.front().nextRetryAt.has_value());
}

// Entries of one record (entity type and local id) go one at a time: only
// the oldest queued entry of a record is offered, whatever state it is in,
// and a record of another type with the same local id is a record of its own.
TEST_F(SyncQueueTest, OnlyTheOldestEntryOfEachRecordIsOffered) {
  struct Case {
    const char* what;
    std::vector<QueueRow> rows;
    std::vector<std::string> offered;
  };
  // The oldest entry of a record is picked first and only then checked for being due. In the
  // second case, filtering by due first would drop e1, which waits 60 seconds, and offer e2, so
  // the later edit would overtake the earlier one. The first case inserts e2 before e1 to show
  // that age counts before insertion.
  const std::vector<Case> cases{
      {"three edits of one product, the oldest due",
       {{.id = "e2", .entityType = "product", .operation = "update", .localId = "p1", .createdAgo = 20},
        {.id = "e1", .entityType = "product", .operation = "update", .localId = "p1", .createdAgo = 30},
        {.id = "e3", .entityType = "product", .operation = "update", .localId = "p1", .createdAgo = 10}},
       {"e1"}},
      {"the oldest backs off: the later edit waits, another record goes",
       {{.id = "e1", .entityType = "product", .operation = "update", .localId = "p1", .createdAgo = 30,
         .retryIn = 60},
        {.id = "e2", .entityType = "product", .operation = "update", .localId = "p1", .createdAgo = 20},
        {.id = "o1", .entityType = "product", .operation = "update", .localId = "p2", .createdAgo = 10}},
       {"o1"}},
      {"the oldest failed below its limit is offered alone",
       {{.id = "e1", .entityType = "product", .localId = "p1", .status = "failed", .attempts = 3, .createdAgo = 30},
        {.id = "e2", .entityType = "product", .localId = "p1", .createdAgo = 20}},
       {"e1"}},
      {"the oldest exhausted still holds the later ones back",
       {{.id = "e1", .entityType = "product", .localId = "p1", .status = "failed", .attempts = 5, .createdAgo = 30},
        {.id = "e2", .entityType = "product", .localId = "p1", .createdAgo = 20}},
       {}},
      {"the oldest being uploaded holds the later ones back",
       {{.id = "e1", .entityType = "customer", .localId = "c1", .status = "in_progress", .createdAgo = 30,
         .startedAgo = 5},
        {.id = "e2", .entityType = "customer", .localId = "c1", .createdAgo = 20}},
       {}},
      {"the same local id under other entity types",
       {{.id = "sale", .entityType = "sale", .localId = "x1", .createdAgo = 30},
        {.id = "refund", .entityType = "refund", .localId = "x1", .createdAgo = 20},
        {.id = "product", .entityType = "product", .localId = "x1", .createdAgo = 10},
        {.id = "product-later", .entityType = "product", .localId = "x1", .createdAgo = 5}},
       {"sale", "refund", "product"}},
      {"equal seconds: the first inserted is the oldest",
       {{.id = "b", .entityType = "stock_movement", .localId = "m1", .createdAgo = 7},
        {.id = "a", .entityType = "stock_movement", .localId = "m1", .createdAgo = 7}},
       {"b"}},
      {"a later due entry behind a waiting one, beside single records",
       {{.id = "s1", .createdAgo = 40},
        {.id = "w1", .entityType = "invoice", .operation = "create", .localId = "i1", .createdAgo = 35,
         .retryIn = 1},
        {.id = "w2", .entityType = "invoice", .operation = "settle", .localId = "i1", .createdAgo = 25},
        {.id = "s2", .createdAgo = 15}},
       {"s1", "s2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse ids and records such as e1 and p1; a row left from the case before could
    // hold back the next case's entries.
    await(db().customStatement("DELETE FROM sync_queue"));
    putAll(c.rows);
    EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), c.offered);
  }
}

// getPendingSyncItems puts uploads whose start is too old back to pending and offers them in the
// same call. The age counts from started_at, or from created_at when that is null; 300 seconds is
// already too old, 299 is not.
TEST_F(SyncQueueTest, StaleStartsAreReleasedAndOfferedAtThreeHundredSeconds) {
  struct Case {
    QueueRow row;
    bool released;
  };
  const std::vector<Case> cases{
      {{.id = "started-300", .status = "in_progress", .createdAgo = 900, .startedAgo = 300}, true},
      {{.id = "started-299", .status = "in_progress", .createdAgo = 900, .startedAgo = 299}, false},
      // An old file's row without started_at counts from its creation.
      {{.id = "old-file-300", .status = "in_progress", .createdAgo = 300}, true},
      {{.id = "old-file-299", .status = "in_progress", .createdAgo = 299}, false},
      // started_at wins over an old creation time.
      {{.id = "restarted", .status = "in_progress", .createdAgo = 5000, .startedAgo = 10}, false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    put(c.row);
    if (c.released) expected.push_back(c.row.id);
  }
  auto due = ids(await(db().sync().getPendingSyncItems()));
  std::sort(due.begin(), due.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(due, expected);
  // The release has to be written to the table and not just applied to the returned list.
  for (const auto& c : cases) {
    EXPECT_EQ(row(c.row.id)->readText("status"), c.released ? "pending" : "in_progress") << c.row.id;
  }
}

// Records which writes reach listeners of sync_queue. The cases run in order on one database and
// build on each other: b is added by the first and removed by the last, and a has to stay queued
// until its own delete.
TEST_F(SyncQueueTest, WritesOfTheDrainNotifyAsDocumented) {
  put(QueueRow{.id = "a"});
  // Taken while a is the only row, so front() is sure to be a. The copy is handed to
  // deleteSyncItemIfUnchanged later on.
  const SyncQueueData sent = await(db().sync().getPendingSyncItems()).front();
  // Gives the silent cases something to write: stale started 400 seconds ago, past the limit of
  // 300, and exhausted has used its 5 attempts. If no row matched, the missing notification would
  // prove nothing.
  putAll({{.id = "stale", .status = "in_progress", .startedAgo = 400}, {.id = "exhausted", .attempts = 5}});
  struct Case {
    const char* name;
    std::function<Task<>(AppDatabase&)> action;
    bool notifies;
  };
  const std::vector<Case> cases{
      {"enqueueSync", [](AppDatabase& d) { return d.sync().enqueueSync(required("b")); }, true},
      {"enqueueEntity", [](AppDatabase& d) { return d.sync().enqueueEntity(sync::EntityType::Swap, "w", sync::Operation::Create, Json::object()); }, true},
      {"getPendingSyncItems releasing a stale start",
       [](AppDatabase& d) -> Task<> { co_await d.sync().getPendingSyncItems(); }, false},
      {"markSyncItemStarted", [](AppDatabase& d) { return d.sync().markSyncItemStarted("a"); }, false},
      {"recordSyncError", [](AppDatabase& d) { return d.sync().recordSyncError("a", "boom", 500); }, false},
      {"updateSyncItem", [](AppDatabase& d) { return d.sync().updateSyncItem("a", sync::QueueStatus::Pending, std::nullopt); }, true},
      {"requeueExhaustedItems", [](AppDatabase& d) -> Task<> { co_await d.sync().requeueExhaustedItems(); }, false},
      {"resetSyncQueueForRetry",
       [](AppDatabase& d) -> Task<> { co_await d.sync().resetSyncQueueForRetry(); }, true},
      {"deleteSyncItemIfUnchanged",
       [&sent](AppDatabase& d) -> Task<> {
         // The row is marked as started first. By its own case above that write is silent, so an
         // update seen here comes from the delete.
         co_await d.sync().markSyncItemStarted(sent.id);
         co_await d.sync().deleteSyncItemIfUnchanged(sent);
       },
       true},
      {"deleteSyncItem", [](AppDatabase& d) { return d.sync().deleteSyncItem("b"); }, true},
  };
  std::vector<std::vector<TableUpdate>> seen;
  auto subscription =
      db().tableUpdates({.tables = {"sync_queue"}}, [&](const std::vector<TableUpdate>& u) { seen.push_back(u); });
  for (const auto& c : cases) {
    // Cleared so that an update is counted for the action that caused it. The list is read right
    // after await, so a notification has to have arrived by then.
    seen.clear();
    await(c.action(db()));
    EXPECT_EQ(!seen.empty(), c.notifies) << c.name;
  }
}

// The rows carry attempts, an error, a failed status and a retry time, so a statement that lost
// its id condition would change the dump. Nor may an unknown id create a row.
TEST_F(SyncQueueTest, OperationsOnAnUnknownIdChangeNothing) {
  putAll({{.id = "a", .attempts = 2, .lastError = "x"}, {.id = "b", .status = "failed", .retryIn = 40}});
  const auto before = queueDump();
  const std::vector<std::function<Task<>(AppDatabase&)>> actions{
      [](AppDatabase& d) { return d.sync().markSyncItemStarted("missing"); },
      [](AppDatabase& d) { return d.sync().updateSyncItem("missing", sync::QueueStatus::Failed, std::nullopt, 5); },
      [](AppDatabase& d) { return d.sync().recordSyncError("missing", "boom", 400); },
      [](AppDatabase& d) { return d.sync().deleteSyncItem("missing"); },
  };
  for (const auto& action : actions) await(action(db()));
  EXPECT_EQ(queueDump(), before);
}

// The two optionals differ when empty: no retry time writes null over the old wait of 999 seconds,
// while no attempts leaves the count at 2. The error text is left as it was.
TEST_F(SyncQueueTest, UpdateSetsStatusAndRetryTimeAndAttemptsOnlyWhenGiven) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> retryIn;
    std::optional<std::int64_t> attempts;
    std::int64_t expectedAttempts;
  };
  const std::vector<Case> cases{
      {"retry with count", 30, 1, 1},
      {"retry keeping the count", 20, std::nullopt, 2},
      {"no retry time", std::nullopt, 5, 5},
  };
  for (const auto& c : cases) {
    put({.id = c.name, .status = "in_progress", .attempts = 2, .retryIn = 999, .lastError = "kept"});
    const auto retry = c.retryIn ? std::optional(clock().now() + std::chrono::seconds(*c.retryIn)) : std::nullopt;
    await(db().sync().updateSyncItem(c.name, sync::QueueStatus::Failed, retry, c.attempts));
    const auto r = *row(c.name);
    EXPECT_EQ(r.readText("status"), "failed") << c.name;
    EXPECT_EQ(r.readOptionalInt("next_retry_at"), c.retryIn ? std::optional(now() + *c.retryIn) : std::nullopt)
        << c.name;
    EXPECT_EQ(r.readInt("attempts"), c.expectedAttempts) << c.name;
    EXPECT_EQ(r.readText("last_error"), "kept") << c.name;
  }
}

TEST_F(SyncQueueTest, RecordedErrorsAreCutToFiveHundredCharacters) {
  struct Case {
    const char* name;
    std::string error;
    std::optional<std::int64_t> code;
    std::string stored;
  };
  // Each é takes two bytes in UTF-8, so the text has 600 characters in 1200 bytes. Its first 500
  // characters are 1000 bytes, hence the substr(0, 1000) below; a cut at 500 bytes would keep just
  // 250 of them.
  std::string accents;
  for (int i = 0; i < 600; ++i) accents += "é";
  const std::vector<Case> cases{
      {"600 characters", std::string(600, 'x'), 503, std::string(500, 'x')},
      {"exactly 500", std::string(500, 'y'), 422, std::string(500, 'y')},
      {"no status code", "Exception: NO_STORE_SELECTED", std::nullopt, "Exception: NO_STORE_SELECTED"},
      // Characters, not bytes: a two-byte character is never split.
      {"multi-byte", accents, 400, accents.substr(0, 1000)},
  };
  for (const auto& c : cases) {
    put({.id = c.name});
    await(db().sync().recordSyncError(c.name, c.error, c.code));
    const auto r = *row(c.name);
    EXPECT_EQ(r.readText("last_error"), c.stored) << c.name;
    EXPECT_EQ(r.readOptionalInt("last_status_code"), c.code) << c.name;
  }
}

TEST_F(SyncQueueTest, RequeueOfExhaustedRows) {
  // Neither row qualifies: ok has one attempt left and a wait of 60 seconds that must stand, and
  // in-flight is being uploaded.
  putAll({{.id = "ok", .status = "failed", .attempts = 4, .retryIn = 60}, {.id = "in-flight", .status = "in_progress"}});
  const auto untouched = queueDump();
  EXPECT_EQ(await(db().sync().requeueExhaustedItems()), 0);
  EXPECT_EQ(queueDump(), untouched);

  // One row at the limit and one above it, one failed and one pending: reaching max_attempts is
  // what counts, not which of the two statuses the row has.
  putAll({{.id = "failed-5", .status = "failed", .attempts = 5, .retryIn = 240, .lastError = "HTTP 422"},
       {.id = "pending-7", .attempts = 7, .retryIn = 10}});
  EXPECT_EQ(await(db().sync().requeueExhaustedItems()), 2);
  for (const char* id : {"failed-5", "pending-7"}) {
    const auto r = *row(id);
    EXPECT_EQ(r.readText("status"), "pending") << id;
    EXPECT_EQ(r.readInt("attempts"), 0) << id;
    EXPECT_TRUE(r.at("next_retry_at").isNull()) << id;
  }
  EXPECT_EQ(row("failed-5")->readText("last_error"), "HTTP 422");
  EXPECT_EQ(row("ok")->readInt("attempts"), 4);
  EXPECT_EQ(row("in-flight")->readText("status"), "in_progress");
}

// Looks for the smallest retry time among pending and failed rows with attempts left. No such row
// gives an empty optional, not a time of zero.
TEST_F(SyncQueueTest, EarliestRetryTimeAmongWaitingRowsBelowTheirLimit) {
  EXPECT_EQ(await(db().sync().earliestPendingRetryAt()), std::nullopt);
  // Each row is ruled out for a different reason: no retry time, no attempts left, being uploaded.
  // Without the last two conditions the answer would be 5 seconds from now.
  putAll({{.id = "no-time"}, {.id = "exhausted", .attempts = 5, .retryIn = 5},
       {.id = "in-flight", .status = "in_progress", .retryIn = 6}});
  EXPECT_EQ(await(db().sync().earliestPendingRetryAt()), std::nullopt);
  putAll({{.id = "pending", .retryIn = 100}, {.id = "failed", .status = "failed", .attempts = 2, .retryIn = 50},
       {.id = "overdue", .retryIn = -20}});
  // The candidates are 100, 50 and -20 seconds from now. The overdue time is returned as it is and
  // not raised to now, so a caller must expect a time in the past.
  EXPECT_EQ(await(db().sync().earliestPendingRetryAt()), std::optional(db::fromUnixSeconds(now() - 20)));
}

TEST_F(SyncQueueTest, ResetForRetryMakesEveryKnownStatusAFreshDueRow) {
  putAll({{.id = "pending", .attempts = 2, .retryIn = 60}, {.id = "failed", .status = "failed", .attempts = 5},
       {.id = "deferred", .status = "deferred", .retryIn = 9}, {.id = "in-flight", .status = "in_progress"},
       {.id = "odd", .status = "odd", .attempts = 3}});
  // Four of five rows: the unknown status odd is neither changed nor counted. Unlike
  // requeueExhaustedItems, this also resets rows that still have attempts left, are deferred or
  // are in progress.
  EXPECT_EQ(await(db().sync().resetSyncQueueForRetry()), 4);
  for (const char* id : {"pending", "failed", "deferred", "in-flight"}) {
    const auto r = *row(id);
    EXPECT_EQ(r.readText("status"), "pending") << id;
    EXPECT_EQ(r.readInt("attempts"), 0) << id;
    EXPECT_TRUE(r.at("next_retry_at").isNull()) << id;
  }
  EXPECT_EQ(row("odd")->readInt("attempts"), 3);
}

// The snapshot lists the oldest rows first and stops at 500. The rows here all belong to one
// record, so unlike the selection of due rows it does not reduce them to the oldest.
TEST_F(SyncQueueTest, SnapshotHoldsTheFiveHundredOldestRows) {
  await(db().transaction([&]() -> Task<> {
    for (int i = 0; i < 505; ++i) {
      // A higher number means an older row: q0 is created now and q504 504 seconds ago. The oldest
      // 500 are therefore q504 down to q5, and q4 to q0 are cut off.
      SqlArgs args{"q" + std::to_string(i), now() - i};
      co_await db().customStatement(
          "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, created_at) "
          "VALUES (?, 'sale', 'create', 'x', '{}', ?)",
          std::move(args));
    }
  }));
  const auto snapshot = await(db().sync().getSyncQueueSnapshot());
  ASSERT_EQ(snapshot.size(), 500u);
  EXPECT_EQ(snapshot.front().id, "q504");
  EXPECT_EQ(snapshot.back().id, "q5");
}

// The queued payloads are laid over each other by the storeId inside them, not by the row's id. A
// row that cannot be used is skipped by itself and does not spoil the others.
TEST_F(SyncQueueTest, PendingStoreSettingsLayQueuedValuesByStore) {
  struct Case {
    const char* name;
    std::vector<QueueRow> rows;
    Json expected;  // store id -> settings
  };
  const auto settings = [](std::string id, std::string payload) {
    return QueueRow{.id = std::move(id), .entityType = "store_settings", .operation = "update",
                    .payload = std::move(payload)};
  };
  // A missing or null key is left out of the result, so it cannot replace a setting with null. A
  // store whose payload has neither key still appears, with an empty object, while a payload
  // without storeId adds nothing. Of two rows for s1 the later one replaces XAF by EUR.
  const std::vector<Case> cases{
      {"nothing queued", {}, Json::object()},
      {"one currency", {settings("s1", R"({"storeId":"s1","currency":"EUR"})")},
       Json{{"s1", {{"currency", "EUR"}}}}},
      {"both keys", {settings("s1", R"({"storeId":"s1","businessType":"hybrid","currency":"XOF"})")},
       Json{{"s1", {{"currency", "XOF"}, {"businessType", "hybrid"}}}}},
      {"no storeId", {settings("s1", R"({"currency":"EUR"})")}, Json::object()},
      {"null currency", {settings("s1", R"({"storeId":"s1","currency":null,"businessType":"retail"})")},
       Json{{"s1", {{"businessType", "retail"}}}}},
      {"neither key", {settings("s1", R"({"storeId":"s1"})")}, Json{{"s1", Json::object()}}},
      {"not JSON", {settings("s1", "{not json"), settings("s2", R"({"storeId":"s2","currency":"NGN"})")},
       Json{{"s2", {{"currency", "NGN"}}}}},
      {"not an object", {settings("s1", R"(["s1"])")}, Json::object()},
      {"later row wins",
       {settings("a", R"({"storeId":"s1","currency":"XAF"})"), settings("b", R"({"storeId":"s1","currency":"EUR"})")},
       Json{{"s1", {{"currency", "EUR"}}}}},
      {"other entity types ignored",
       {QueueRow{.id = "sale", .payload = R"({"storeId":"s9","currency":"USD"})"}}, Json::object()},
  };
  for (const auto& c : cases) {
    await(db().customStatement("DELETE FROM sync_queue"));
    putAll(c.rows);
    Json got = Json::object();
    for (const auto& [store, values] : await(db().sync().pendingStoreSettings())) got[store] = values;
    EXPECT_EQ(got, c.expected) << c.name << ": " << got.dump();
  }
}

}  // namespace
}  // namespace qiro::test
