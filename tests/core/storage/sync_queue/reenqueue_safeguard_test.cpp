// The drain removes an uploaded row only while it is still the version it
// read and sent: a change queued again under the same id during the upload
// must survive that removal, while the drain's own re-keying of the row and a
// bulk reset do not make the row "newer".
#include <gtest/gtest.h>

#include <functional>

#include "sync_queue_fixture.h"

namespace qiro::test {
namespace {

constexpr const char* kId = "syncjob_job-1";
constexpr const char* kPayload = R"({"storeId":"store-1","jobId":"job-1","total":1500})";

SyncQueueCompanion jobEntry(std::string payload, bool withStatus) {
  auto c = queueEntry(kId, "job", "upsert", "job-1", std::move(payload));
  if (withStatus) c.status = std::string("pending");
  return c;
}

// The re-keying that an upload handler does when the server gives the record
// another id: local ids and payload values move from the old id to the new one.
Task<> rekey(AppDatabase& d, std::string from, std::string to) {
  co_await d.sync().rekeyQueueEntries(std::move(from), std::move(to));
}

using Step = std::function<Task<>(AppDatabase&)>;

Task<> nothing(AppDatabase&) { co_return; }

class ReEnqueueSafeguardTest : public QueueTest {};

TEST_F(ReEnqueueSafeguardTest, TheDrainDeletesOnlyTheVersionItSent) {
  struct Case {
    const char* name;
    Step beforeStart;   // between the batch read and the start mark
    Step duringUpload;  // between the start mark and the delete
    bool deleted;
    std::string payloadLeft;  // when kept: the row's payload, due again at once
  };
  const std::string newer = R"({"storeId":"store-1","jobId":"job-1","total":2500})";
  const std::vector<Case> cases{
      {"untouched", nothing, nothing, true, ""},
      {"re-enqueued with a new payload during the upload", nothing,
       [&](AppDatabase& d) { return d.sync().enqueueSync(jobEntry(newer, true)); }, false, newer},
      // The handler reads the job's rows, so an identical payload is still a newer change.
      {"re-enqueued with the same payload and no status during the upload", nothing,
       [](AppDatabase& d) { return d.sync().enqueueSync(jobEntry(kPayload, false)); }, false, kPayload},
      {"re-enqueued after the batch was read, before the start", [&](AppDatabase& d) {
         return d.sync().enqueueSync(jobEntry(newer, false));
       },
       nothing, false, newer},
      {"re-keyed by its own upload", nothing, [](AppDatabase& d) { return rekey(d, "job-1", "srv-9"); }, true, ""},
      {"re-keyed before the start", [](AppDatabase& d) { return rekey(d, "job-1", "srv-9"); }, nothing, true, ""},
      {"reset for retry during the upload", nothing,
       [](AppDatabase& d) -> Task<> { co_await d.sync().resetSyncQueueForRetry(); }, true, ""},
  };
  for (const auto& c : cases) {
    await(db().customStatement("DELETE FROM sync_queue"));
    await(db().sync().enqueueSync(jobEntry(kPayload, true)));
    const auto batch = await(db().sync().getPendingSyncItems());
    ASSERT_EQ(batch.size(), 1u) << c.name;
    const SyncQueueData sent = batch.front();

    await(c.beforeStart(db()));
    await(db().sync().markSyncItemStarted(sent.id));
    advance(2);  // the upload
    await(c.duringUpload(db()));

    EXPECT_EQ(await(db().sync().deleteSyncItemIfUnchanged(sent)), c.deleted) << c.name;
    const auto left = row(kId);
    if (c.deleted) {
      EXPECT_FALSE(left) << c.name;
      continue;
    }
    ASSERT_TRUE(left) << c.name;
    EXPECT_EQ(left->readText("payload"), c.payloadLeft) << c.name;
    EXPECT_EQ(left->readText("status"), "pending") << c.name;
    EXPECT_EQ(ids(await(db().sync().getPendingSyncItems())), std::vector<std::string>{kId}) << c.name;
  }
}

TEST_F(ReEnqueueSafeguardTest, AGiveUpKeepsTheNewerChangeBesideTheDeadLetter) {
  await(db().sync().enqueueEntity(sync::EntityType::Service, "s1", sync::Operation::Create, Json{{"storeId", "store-1"}, {"price", 100}}));
  const SyncQueueData sent = await(db().sync().getPendingSyncItems()).front();
  await(db().sync().markSyncItemStarted(sent.id));
  await(db().sync().enqueueEntity(sync::EntityType::Service, "s1", sync::Operation::Update, Json{{"storeId", "store-1"}, {"price", 200}}));

  // The server refused the old version for good.
  await(db().sync().moveToDeadLetter(sent, "HTTP 400: bad price", std::string("store-1"), 400));
  EXPECT_FALSE(await(db().sync().deleteSyncItemIfUnchanged(sent)));

  const auto letters = await(db().sync().loadDeadLetters(std::nullopt));
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters.front().readText("payload"), R"({"storeId":"store-1","price":100})");
  const auto due = await(db().sync().getPendingSyncItems());
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due.front().operation, "update");
  EXPECT_EQ(due.front().payload, R"({"storeId":"store-1","price":200})");
}

TEST_F(ReEnqueueSafeguardTest, ARowGoneMeanwhileIsNotRecreated) {
  await(db().sync().enqueueEntity(sync::EntityType::Swap, "w1", sync::Operation::Create, Json{{"storeId", "store-1"}}));
  const SyncQueueData sent = await(db().sync().getPendingSyncItems()).front();
  await(db().sync().markSyncItemStarted(sent.id));
  await(db().sync().deleteSyncItem(sent.id));  // e.g. a store wipe
  EXPECT_FALSE(await(db().sync().deleteSyncItemIfUnchanged(sent)));
  EXPECT_EQ(queueSize(), 0);
}

// A row queued again while its upload runs stays in flight: not due and not
// stale before that upload ends or its real start is 300 s old; then it goes
// out once, with the newest payload.
class InFlightReEnqueueTest : public ReEnqueueSafeguardTest {
 protected:
  static constexpr const char* kSettings = "store_settings_s1";
  static Json settings(const char* currency) { return Json{{"storeId", "s1"}, {"currency", currency}}; }

  // An old entry, read and marked started by the drain.
  SyncQueueData startUpload() {
    put(QueueRow{.id = kSettings, .entityType = "store_settings", .operation = "update", .localId = "s1",
                 .payload = json::dump(settings("XAF")), .createdAgo = 3600});
    const auto batch = await(db().sync().getPendingSyncItems());
    EXPECT_EQ(ids(batch), std::vector<std::string>{kSettings});
    await(db().sync().markSyncItemStarted(kSettings));
    return batch.front();
  }
  void queueAgain(const char* currency) {
    await(db().sync().enqueueEntity(sync::EntityType::StoreSettings, "s1", sync::Operation::Update,
                                    settings(currency)));
  }
  std::vector<std::string> payloadsDue() {
    std::vector<std::string> out;
    for (const auto& r : await(db().sync().getPendingSyncItems())) out.push_back(r.payload);
    return out;
  }
};

TEST_F(InFlightReEnqueueTest, WaitsForItsUploadToEndThenGoesOutOnce) {
  const SyncQueueData sent = startUpload();
  const auto startedAt = row(kSettings)->readInt("started_at");
  advance(10);
  queueAgain("EUR");
  EXPECT_EQ(row(kSettings)->readText("status"), "in_progress");
  EXPECT_EQ(row(kSettings)->readInt("started_at"), startedAt);
  advance(289);  // 299 s after the start: the upload may still run
  EXPECT_TRUE(payloadsDue().empty());

  // The upload ends: the newer change is kept and due at once, once.
  EXPECT_FALSE(await(db().sync().deleteSyncItemIfUnchanged(sent)));
  const auto due = await(db().sync().getPendingSyncItems());
  ASSERT_EQ(ids(due), std::vector<std::string>{kSettings});
  EXPECT_EQ(due.front().payload, json::dump(settings("EUR")));
  await(db().sync().markSyncItemStarted(kSettings));
  EXPECT_TRUE(await(db().sync().deleteSyncItemIfUnchanged(due.front())));
  EXPECT_EQ(queueSize(), 0);
}

TEST_F(InFlightReEnqueueTest, AnUploadThatNeverEndsReleasesTheRow300SecondsAfterItsRealStart) {
  startUpload();
  advance(100);
  queueAgain("EUR");
  advance(199);  // 299 s after the start
  EXPECT_TRUE(payloadsDue().empty());
  advance(1);
  EXPECT_EQ(payloadsDue(), std::vector<std::string>{json::dump(settings("EUR"))});
}

TEST_F(InFlightReEnqueueTest, TheDrainFollowsARowItsOwnReKeyingMoved) {
  await(db().sync().enqueueEntity(sync::EntityType::ProductUnit, "u1", sync::Operation::Create,
                                  Json{{"storeId", "s1"}, {"id", "u1"}}));
  const SyncQueueData sent = await(db().sync().getPendingSyncItems()).front();
  await(db().sync().markSyncItemStarted(sent.id));
  // The server named the unit u9: its entry moves to "product_unit_u9".
  await(db().handsets().remapUnitId("u1", "u9"));
  ASSERT_TRUE(row("product_unit_u9"));
  EXPECT_TRUE(await(db().sync().deleteSyncItemIfUnchanged(sent)));
  EXPECT_EQ(queueSize(), 0);
}

TEST_F(InFlightReEnqueueTest, AChangeQueuedUnderTheNewIdDuringTheFlightIsKept) {
  await(db().sync().enqueueEntity(sync::EntityType::ProductUnit, "u1", sync::Operation::Create,
                                  Json{{"storeId", "s1"}, {"id", "u1"}}));
  const SyncQueueData sent = await(db().sync().getPendingSyncItems()).front();
  await(db().sync().markSyncItemStarted(sent.id));
  await(db().handsets().remapUnitId("u1", "u9"));
  await(db().sync().enqueueEntity(sync::EntityType::ProductUnit, "u9", sync::Operation::Update,
                                  Json{{"storeId", "s1"}, {"id", "u9"}, {"note", "new"}}));
  EXPECT_FALSE(await(db().sync().deleteSyncItemIfUnchanged(sent)));
  const auto due = await(db().sync().getPendingSyncItems());
  ASSERT_EQ(ids(due), std::vector<std::string>{"product_unit_u9"});
  EXPECT_EQ(due.front().operation, "update");
}

}  // namespace
}  // namespace qiro::test
