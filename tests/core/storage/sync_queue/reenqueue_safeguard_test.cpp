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
// another id: local ids and payload texts move from the old id to the new one.
Task<> rekey(AppDatabase& d, std::string from, std::string to) {
  SqlArgs ids{to, from};
  co_await d.customStatement("UPDATE sync_queue SET local_id = ? WHERE local_id = ?", std::move(ids));
  SqlArgs texts{from, to, "%" + from + "%"};
  co_await d.customStatement("UPDATE sync_queue SET payload = REPLACE(payload, ?, ?) WHERE payload LIKE ?",
                             std::move(texts));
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
       [&](AppDatabase& d) { return d.enqueueSync(jobEntry(newer, true)); }, false, newer},
      // The handler reads the job's rows, so an identical payload is still a newer change.
      {"re-enqueued with the same payload and no status during the upload", nothing,
       [](AppDatabase& d) { return d.enqueueSync(jobEntry(kPayload, false)); }, false, kPayload},
      {"re-enqueued after the batch was read, before the start", [&](AppDatabase& d) {
         return d.enqueueSync(jobEntry(newer, false));
       },
       nothing, false, newer},
      {"re-keyed by its own upload", nothing, [](AppDatabase& d) { return rekey(d, "job-1", "srv-9"); }, true, ""},
      {"re-keyed before the start", [](AppDatabase& d) { return rekey(d, "job-1", "srv-9"); }, nothing, true, ""},
      {"reset for retry during the upload", nothing,
       [](AppDatabase& d) -> Task<> { co_await d.resetSyncQueueForRetry(); }, true, ""},
  };
  for (const auto& c : cases) {
    await(db().customStatement("DELETE FROM sync_queue"));
    await(db().enqueueSync(jobEntry(kPayload, true)));
    const auto batch = await(db().getPendingSyncItems());
    ASSERT_EQ(batch.size(), 1u) << c.name;
    const SyncQueueData sent = batch.front();

    await(c.beforeStart(db()));
    await(db().markSyncItemStarted(sent.id));
    advance(2);  // the upload
    await(c.duringUpload(db()));

    EXPECT_EQ(await(db().deleteSyncItemIfUnchanged(sent)), c.deleted) << c.name;
    const auto left = row(kId);
    if (c.deleted) {
      EXPECT_FALSE(left) << c.name;
      continue;
    }
    ASSERT_TRUE(left) << c.name;
    EXPECT_EQ(left->readText("payload"), c.payloadLeft) << c.name;
    EXPECT_EQ(left->readText("status"), "pending") << c.name;
    EXPECT_EQ(ids(await(db().getPendingSyncItems())), std::vector<std::string>{kId}) << c.name;
  }
}

TEST_F(ReEnqueueSafeguardTest, AGiveUpKeepsTheNewerChangeBesideTheDeadLetter) {
  await(db().enqueueEntity("service", "s1", "create", Json{{"storeId", "store-1"}, {"price", 100}}));
  const SyncQueueData sent = await(db().getPendingSyncItems()).front();
  await(db().markSyncItemStarted(sent.id));
  await(db().enqueueEntity("service", "s1", "update", Json{{"storeId", "store-1"}, {"price", 200}}));

  // The server refused the old version for good.
  await(db().moveToDeadLetter(sent, "HTTP 400: bad price", std::string("store-1"), 400));
  EXPECT_FALSE(await(db().deleteSyncItemIfUnchanged(sent)));

  const auto letters = await(db().loadDeadLetters(std::nullopt));
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters.front().readText("payload"), R"({"storeId":"store-1","price":100})");
  const auto due = await(db().getPendingSyncItems());
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due.front().operation, "update");
  EXPECT_EQ(due.front().payload, R"({"storeId":"store-1","price":200})");
}

TEST_F(ReEnqueueSafeguardTest, ARowGoneMeanwhileIsNotRecreated) {
  await(db().enqueueEntity("swap", "w1", "create", Json{{"storeId", "store-1"}}));
  const SyncQueueData sent = await(db().getPendingSyncItems()).front();
  await(db().markSyncItemStarted(sent.id));
  await(db().deleteSyncItem(sent.id));  // e.g. a store wipe
  EXPECT_FALSE(await(db().deleteSyncItemIfUnchanged(sent)));
  EXPECT_EQ(queueSize(), 0);
}

TEST_F(ReEnqueueSafeguardTest, AKeptRowWithoutStatusIsReleasedByTheStaleStartRuleToo) {
  // A status-less re-enqueue during an upload leaves the row 'in_progress';
  // without the drain's mark it counts from its creation for the stale rule.
  put(QueueRow{.id = "store_settings_s1", .entityType = "store_settings", .operation = "update",
               .payload = R"({"storeId":"s1","currency":"XAF"})", .createdAgo = 3600});
  await(db().markSyncItemStarted("store_settings_s1"));
  await(db().enqueueSync(
      queueEntry("store_settings_s1", "store_settings", "update", "s1", R"({"storeId":"s1","currency":"EUR"})")));
  EXPECT_EQ(row("store_settings_s1")->readText("status"), "in_progress");
  EXPECT_EQ(ids(await(db().getPendingSyncItems())), std::vector<std::string>{"store_settings_s1"});
}

}  // namespace
}  // namespace qiro::test
