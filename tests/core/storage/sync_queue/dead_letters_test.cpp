// Dead letters, change cursors, sync health, diagnostics and the watched
// queue counts.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "sync_queue_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// Exercises db().sync() on a database in fake time, from refused items through cursors to the
// counts shown for the queue. Most tests build an item here, hand it to moveToDeadLetter(), step
// the clock with advance(), then read the outcome back through letters(), row() or SQL. No
// matching sync_queue row is needed for a move, so many tests start with an empty queue. Times
// come from the fake clock, so two writes differ in time only if the test advances it between
// them.
SyncQueueData item(std::string id, std::string payload = R"({"storeId":"store-1"})") {
  SyncQueueData d;
  d.id = std::move(id);
  d.entityType = "product";
  d.operation = "update";
  d.localId = "p1";
  d.payload = std::move(payload);
  // A started item with four of its five attempts used, so that a retry which copied these values
  // would be told apart from a fresh 'pending' entry with 0 attempts.
  d.status = "in_progress";
  d.attempts = 4;
  d.maxAttempts = 5;
  d.createdAt = clock().now();
  return d;
}

class DeadLetterTest : public QueueTest {
 protected:
  std::vector<QueryRow> letters(std::optional<std::string> store = std::nullopt) {
    return await(db().sync().loadDeadLetters(std::move(store)));
  }
  static std::vector<std::string> letterIds(const std::vector<QueryRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.readText("id"));
    return out;
  }
};

TEST_F(DeadLetterTest, ASecondMoveOfTheSameItemRefreshesTheOneDeadLetter) {
  await(db().sync().moveToDeadLetter(item("q1"), "HTTP 400: bad", std::string("store-1"), 400));
  // Without this step both moves would share one failed_at, and the last check could not show that
  // the second move renewed it.
  advance(5);
  auto second = item("q1", R"({"storeId":"store-2","v":2})");
  second.entityType = "sale";  // not taken over: the first move's kind stays
  await(db().sync().moveToDeadLetter(second, "HTTP 403: revoked", std::string("store-2"), 403));

  const auto all = letters();
  ASSERT_EQ(all.size(), 1u);
  const auto& d = all.front();
  EXPECT_EQ(d.names(), (std::vector<std::string>{"id", "entity_type", "operation", "local_id", "store_id", "payload",
                                                 "error", "status_code", "failed_at"}));
  // The kind and the store stay those of the first move, although the second one passed "sale" and
  // "store-2"; payload, error, status code and failed_at come from the second.
  EXPECT_EQ(d.readText("entity_type"), "product");
  EXPECT_EQ(d.readText("store_id"), "store-1");
  EXPECT_EQ(d.readText("payload"), R"({"storeId":"store-2","v":2})");
  EXPECT_EQ(d.readText("error"), "HTTP 403: revoked");
  EXPECT_EQ(d.readInt("status_code"), 403);
  EXPECT_EQ(d.readInt("failed_at"), fake.nowMillis());
}

TEST_F(DeadLetterTest, ErrorsAreCutAndAbsentValuesStoredAsNull) {
  // One character over the limit of 500, so exactly the last one must go. The status code is left
  // out of the call and the store is nullopt; both must read back as NULL, not as 0 or an empty
  // text.
  await(db().sync().moveToDeadLetter(item("long"), std::string(501, 'e'), std::nullopt));
  const auto d = letters().front();
  EXPECT_EQ(d.readText("error"), std::string(500, 'e'));
  EXPECT_TRUE(d.at("status_code").isNull());
  EXPECT_TRUE(d.at("store_id").isNull());
}

TEST_F(DeadLetterTest, ListsTheHundredNewestOfOneStoreOrOfAll) {
  for (int i = 0; i < 120; ++i) {
    await(db().sync().moveToDeadLetter(item("s1-" + std::to_string(i)), "x", std::string("store-1")));
    // Each letter gets its own second, which makes the newest-first order definite.
    advance(1);
  }
  await(db().sync().moveToDeadLetter(item("s2"), "x", std::string("store-2")));
  advance(1);
  await(db().sync().moveToDeadLetter(item("no-store"), "x", std::nullopt));

  const auto store1 = letterIds(letters("store-1"));
  ASSERT_EQ(store1.size(), 100u);
  EXPECT_EQ(store1.front(), "s1-119");
  // Letters 0 to 119 exist for this store; the newest hundred run from 119 down to 20, so 0 to 19
  // are cut off.
  EXPECT_EQ(store1.back(), "s1-20");
  EXPECT_EQ(letterIds(letters("store-2")), std::vector<std::string>{"s2"});
  EXPECT_TRUE(letters("store-9").empty());

  const auto all = letterIds(letters());
  // Without a store filter 122 letters compete for the hundred places, and the one with no store
  // is listed too.
  ASSERT_EQ(all.size(), 100u);
  EXPECT_EQ((std::vector<std::string>{all[0], all[1], all[2]}),
            (std::vector<std::string>{"no-store", "s2", "s1-119"}));
}

TEST_F(DeadLetterTest, RetryQueuesAFreshDueEntryUnlessANewerChangeIsQueuedUnderThatId) {
  struct Case {
    const char* name;
    std::optional<QueueRow> queued;  // the feature re-enqueued the item after the refusal
    const char* payload;
    const char* status;
    std::int64_t attempts;
    std::int64_t createdAgo;  // seconds before the retry
    // Whether next_retry_at is expected to be set afterwards; only its presence is compared, not
    // its value.
    bool retryTime;
  };
  // The ages include the 7 seconds advanced before the retry: a row laid 500 seconds old is 507
  // old at the check. The fresh entry expects 0 rather than 7, because its created_at is the
  // moment of the retry, not that of the refused item.
  const std::vector<Case> cases{
      {"not queued: the refused item goes back, due at once", std::nullopt, R"({"storeId":"store-1","v":"dead"})",
       "pending", 0, 0, false},
      // The queued row is the record's newer change: the refused payload must
      // not overwrite it, nor reset its attempts and retry time.
      {"re-enqueued meanwhile: the newer row stays as it is",
       QueueRow{.id = "q1", .entityType = "product", .operation = "update", .localId = "p1",
                .payload = R"({"storeId":"store-1","v":"newer"})", .status = "failed", .attempts = 3, .createdAgo = 500,
                .retryIn = 100},
       R"({"storeId":"store-1","v":"newer"})", "failed", 3, 507, true},
  };
  for (const auto& c : cases) {
    // Only the queue needs emptying between cases: the retry uses up the dead letter, even when
    // the queued row wins.
    await(db().customStatement("DELETE FROM sync_queue"));
    await(db().sync().moveToDeadLetter(item("q1", R"({"storeId":"store-1","v":"dead"})"), "HTTP 400", std::string("store-1"),
                                400));
    // Laid after the move under the same id, as a change made once the refusal was recorded would
    // be.
    if (c.queued) put(*c.queued);
    advance(7);

    await(db().sync().retryDeadLetter("q1"));

    EXPECT_TRUE(letters().empty()) << c.name;
    EXPECT_EQ(queueSize(), 1) << c.name;
    const auto r = row("q1");
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->readText("entity_type"), "product") << c.name;
    EXPECT_EQ(r->readText("operation"), "update") << c.name;
    EXPECT_EQ(r->readText("local_id"), "p1") << c.name;
    EXPECT_EQ(r->readText("payload"), c.payload) << c.name;
    EXPECT_EQ(r->readText("status"), c.status) << c.name;
    EXPECT_EQ(r->readInt("attempts"), c.attempts) << c.name;
    EXPECT_EQ(r->readInt("created_at"), now() - c.createdAgo) << c.name;
    EXPECT_EQ(!r->at("next_retry_at").isNull(), c.retryTime) << c.name;
  }
}

TEST_F(DeadLetterTest, ARetriedItemIsDueAtOnce) {
  await(db().sync().moveToDeadLetter(item("q1"), "HTTP 400", std::string("store-1"), 400));
  advance(7);
  await(db().sync().retryDeadLetter("q1"));
  // Asks the query that picks due entries, so the retried row must really be selected and not just
  // have the right columns.
  EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), std::vector<std::string>{"q1"});
}

TEST_F(DeadLetterTest, RetryAndDiscardOfAnUnknownIdDoNothing) {
  await(db().sync().moveToDeadLetter(item("kept"), "x", std::nullopt));
  await(db().sync().retryDeadLetter("missing"));
  await(db().sync().discardDeadLetter("missing"));
  // A retry of an unknown id must not leave an empty entry in the queue.
  EXPECT_EQ(queueSize(), 0);
  EXPECT_EQ(letterIds(letters()), std::vector<std::string>{"kept"});

  await(db().sync().discardDeadLetter("kept"));
  EXPECT_TRUE(letters().empty());
  EXPECT_EQ(queueSize(), 0);
}

TEST_F(DeadLetterTest, CursorsPerStoreAndCollection) {
  // Reads the column directly because readCursor() returns only the cursor. It takes the first row
  // unchecked, so call it only after a write for that store and collection.
  const auto updatedAt = [&](const char* store, const char* collection) {
    SqlArgs args{store, collection};
    return await(db().customSelect("SELECT updated_at FROM sync_cursors WHERE store_id = ? AND collection = ?",
                                   std::move(args)))
        .front()
        .readInt("updated_at");
  };
  EXPECT_EQ(await(db().sync().readCursor("s1", "products")), std::nullopt);

  // A null cursor is still stored as a row. readCursor() answers nullopt with or without that row,
  // so updated_at is what shows that the write happened.
  await(db().sync().writeCursor("s1", "products", std::nullopt));
  EXPECT_EQ(await(db().sync().readCursor("s1", "products")), std::nullopt);
  EXPECT_EQ(updatedAt("s1", "products"), fake.nowMillis());

  advance(3);
  await(db().sync().writeCursor("s1", "products", std::string("c-1")));
  await(db().sync().writeCursor("s1", "customers", std::string("k-1")));
  await(db().sync().writeCursor("s2", "products", std::string("other")));
  EXPECT_EQ(await(db().sync().readCursor("s1", "products")), std::optional<std::string>("c-1"));
  EXPECT_EQ(updatedAt("s1", "products"), fake.nowMillis());

  advance(3);
  await(db().sync().writeCursor("s1", "products", std::nullopt));  // the server declared it expired
  EXPECT_EQ(await(db().sync().readCursor("s1", "products")), std::nullopt);
  EXPECT_EQ(await(db().sync().readCursor("s1", "customers")), std::optional<std::string>("k-1"));
  EXPECT_EQ(await(db().sync().readCursor("s2", "products")), std::optional<std::string>("other"));
  // Three pairs were written, (s1, products), (s1, customers) and (s2, products). The count proves
  // that repeated writes update their row and that clearing a cursor does not delete it.
  EXPECT_EQ(RawDb(file()).scalar("SELECT COUNT(*) FROM sync_cursors"), 3);
}

TEST_F(DeadLetterTest, HealthCountsDueWaitingExhaustedAndDead) {
  struct Case {
    const char* name;
    std::vector<QueueRow> rows;
    int deadLetters;
    SyncHealth expected;
  };
  // A retry time equal to now already counts as due, and rows in progress count as pending. Of the
  // two waiting rows only the 'pending' one is deferred; the 'failed' one with 2 attempts appears
  // in no count. Rows with 5 or 6 attempts count as failed.
  const std::vector<Case> cases{
      {"empty queue", {}, 2, {.dead = 2}},
      {"due and in progress",
       {{.id = "a"}, {.id = "b", .retryIn = 0}, {.id = "c", .status = "in_progress", .startedAgo = 5}},
       0,
       {.pending = 3}},
      {"waiting",
       {{.id = "a", .retryIn = 30}, {.id = "b", .status = "failed", .attempts = 2, .retryIn = 30}},
       0,
       {.deferred = 1}},
      {"exhausted, whatever the status",
       {{.id = "a", .status = "failed", .attempts = 5}, {.id = "b", .status = "in_progress", .attempts = 6}},
       1,
       {.dead = 1, .failed = 2}},
      // A waiting exhausted 'pending' row counts twice.
      {"overlap", {{.id = "a", .attempts = 5, .retryIn = 60}}, 0, {.deferred = 1, .failed = 1}},
      // 'failed' rows that are due count nowhere.
      {"failed and due", {{.id = "a", .status = "failed", .attempts = 1}}, 0, {}},
  };
  for (const auto& c : cases) {
    await(db().customStatement("DELETE FROM sync_queue"));
    // Unlike in the retry test nothing here uses up the letters, so those of the previous case
    // would add to dead.
    await(db().customStatement("DELETE FROM sync_dead_letter"));
    putAll(c.rows);
    for (int i = 0; i < c.deadLetters; ++i) {
      // Each letter needs its own id, since a second move of one id only refreshes the existing
      // letter.
      await(db().sync().moveToDeadLetter(item("d" + std::to_string(i)), "x", std::nullopt));
    }
    const auto h = await(db().sync().syncHealth());
    EXPECT_EQ(h, c.expected) << c.name << ": dead " << h.dead << ", deferred " << h.deferred << ", failed "
                             << h.failed << ", pending " << h.pending;
  }
}

TEST_F(DeadLetterTest, DiagnosticsShowTheFiftyOldestRows) {
  for (int i = 0; i < 55; ++i) {
    // q0 is the oldest at 100 seconds and q54 the newest at 46, so the fifty oldest are q0 to q49.
    put({.id = "q" + std::to_string(i), .attempts = i % 3, .createdAgo = 100 - i,
         .lastError = i == 0 ? std::optional<std::string>("HTTP 500") : std::nullopt});
  }
  // Replaces the "HTTP 500" laid with q0, which shows that the latest error is the one listed.
  await(db().sync().recordSyncError("q0", "HTTP 503: busy", 503));
  const auto rows = await(db().sync().getSyncQueueDiagnostics());
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows.front().names(), (std::vector<std::string>{"entity_type", "operation", "status", "attempts",
                                                            "last_error", "last_status_code"}));
  EXPECT_EQ(rows.front().readText("last_error"), "HTTP 503: busy");
  EXPECT_EQ(rows.front().readInt("last_status_code"), 503);
  // The listed columns hold no id, so attempts stands in for it: q49 has 1, while its neighbours
  // q48 and q50 have 0 and 2.
  EXPECT_EQ(rows.back().readInt("attempts"), 49 % 3);
}

TEST_F(DeadLetterTest, WatchedCountsMoveOnNotifyingWritesOnly) {
  // The callback writes here by reference, so the vector is declared before the watch and outlives
  // it.
  std::vector<SyncQueueCounts> emitted;
  auto watch = db().sync().watchSyncCounts([&](const SyncQueueCounts& c) { emitted.push_back(c); });
  ASSERT_EQ(emitted, std::vector<SyncQueueCounts>{SyncQueueCounts{}});  // empty queue: zeros, at once

  // Re-runs happen on a later turn of the event loop, once per burst of writes.
  const auto lastEmitted = [&]() -> std::optional<SyncQueueCounts> {
    // Lets pending re-runs happen, then hands out the last value and clears the rest, so nullopt
    // means nothing was emitted since the previous call. On the first call the initial zeros are
    // still in the list, but a later value hides them.
    drainEvents();
    auto last = emitted.empty() ? std::nullopt : std::optional(emitted.back());
    emitted.clear();
    return last;
  };

  await(db().sync().enqueueEntity(sync::EntityType::Swap, "w1", sync::Operation::Create, Json{{"storeId", "s"}}));
  await(db().sync().enqueueEntity(sync::EntityType::Swap, "w2", sync::Operation::Create, Json{{"storeId", "s"}}));
  EXPECT_EQ(lastEmitted(), std::optional(SyncQueueCounts{.pending = 2}));

  // Writes that notify nothing leave the counts where they were.
  await(db().sync().markSyncItemStarted("swap_w1"));
  await(db().sync().recordSyncError("swap_w1", "boom", std::nullopt));
  // Raw SQL changes the table without waking the watch; the failed row shows up only in the counts
  // after the next typed write.
  await(db().customStatement("UPDATE sync_queue SET status = 'failed' WHERE id = 'swap_w2'"));
  EXPECT_EQ(lastEmitted(), std::nullopt);

  // The next typed write shows everything.
  await(db().sync().deleteSyncItem("swap_w1"));
  EXPECT_EQ(lastEmitted(), std::optional(SyncQueueCounts{.pending = 0, .failed = 1}));

  watch.stop();
  // This kind of delete did emit above, so silence now is due to stop().
  await(db().sync().deleteSyncItem("swap_w2"));
  EXPECT_EQ(lastEmitted(), std::nullopt);
}

// An item refused for good is not synced: it counts as failed and is listed
// after the queue's rows until it is sent again or discarded.
TEST_F(DeadLetterTest, AnItemRefusedForGoodCountsAsFailedUntilItIsResolved) {
  std::vector<SyncQueueCounts> emitted;
  auto watch = db().sync().watchSyncCounts([&](const SyncQueueCounts& c) { emitted.push_back(c); });
  const auto lastEmitted = [&]() -> std::optional<SyncQueueCounts> {
    drainEvents();
    auto last = emitted.empty() ? std::nullopt : std::optional(emitted.back());
    emitted.clear();
    return last;
  };
  // put() uses a raw statement and wakes nothing; this pending row reaches the counts with the
  // moves that follow.
  put({.id = "queued", .createdAgo = 10});
  await(db().sync().moveToDeadLetter(item("refused"), "HTTP 409: invoice number taken", std::string("store-1"), 409));
  await(db().sync().moveToDeadLetter(item("dropped"), "HTTP 400: bad", std::string("store-1"), 400));
  EXPECT_EQ(lastEmitted(), std::optional(SyncQueueCounts{.pending = 1, .failed = 2}));

  const auto rows = await(db().sync().getSyncQueueDiagnostics());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].readText("status"), "pending");
  // A dead letter is listed as 'failed' although the item was moved with the status 'in_progress'.
  EXPECT_EQ(rows[1].readText("status"), "failed");
  EXPECT_EQ(rows[1].readText("last_error"), "HTTP 409: invoice number taken");
  EXPECT_EQ(rows[1].readInt("last_status_code"), 409);

  await(db().sync().discardDeadLetter("dropped"));
  EXPECT_EQ(lastEmitted(), std::optional(SyncQueueCounts{.pending = 1, .failed = 1}));
  await(db().sync().retryDeadLetter("refused"));
  // The retry shifts one item from failed to pending, 1 + 1 = 2, whereas the discard before it
  // only lowered failed.
  EXPECT_EQ(lastEmitted(), std::optional(SyncQueueCounts{.pending = 2, .failed = 0}));
}

}  // namespace
}  // namespace qiro::test
