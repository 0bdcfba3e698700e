// The background drain: its own secure store, database and client, one pass,
// the database closed again, and a dispatcher that never fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/sync/background_sync.h"
#include "sync_harness.h"

namespace qiro::test {
namespace {

using sync::EntityType;

// Lets a task run detached without an exception escaping: the outcome lands in result or error.
// done is set last, so whoever sees it true finds the outcome already in place.
template <class T>
Task<> settleInto(Task<T> task, std::optional<T>& result, std::exception_ptr& error, bool& done) {
  try {
    result = co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}

// Runs the task to its end in manual time: the fake backend answers, and
// time moves only by the worker's 12 ms pauses.
template <class T>
T runInManualTime(TestClock& clock, Task<T> task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  detach(settleInto(std::move(task), result, error, done));
  while (!done) {
    // Waits in real time, at most 10 seconds, until the task has ended or a timer is armed within
    // one batch pause. Advancing earlier would move the clock before the worker had begun to wait
    // on it.
    if (!spinUntil([&] { return done || clock.hasTimerWithin(SyncWorker::kBatchPause); }, 10s)) {
      ADD_FAILURE() << "the task did not come to rest";
      break;
    }
    if (!done) clock.advance(SyncWorker::kBatchPause);
  }
  if (error) std::rethrow_exception(error);
  // After a timeout there is no result; T{} then stands in for it beside the recorded failure,
  // false for a bool.
  return result.value_or(T{});
}

class BackgroundSyncTest : public ::testing::Test {
 protected:
  BackgroundSyncTest() { server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-1"}})"); }

  std::filesystem::path file() const { return dir.file(std::string(AppDatabase::kFileName)); }
  // Builds a new connection for each drain, while the secure store is shared, so a token written
  // by the test is the one the drain reads.
  BackgroundDrainSetup setup() {
    return BackgroundDrainSetup{store, AppDatabase::_openConnection({dir.path(), dir.path()}), server.baseUrl()};
  }
  // Writes the rows through a connection of the test's own, closed again.
  void seed(const std::vector<std::string>& statements) {
    AppDatabaseOptions options;
    options.ladderFlag = &ladder;
    AppDatabase db(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
    for (const auto& sql : statements) run(db.customStatement(sql));
    run(db.close());
  }
  // Status and attempts are left to the column defaults, which make the entry due. The sale itself
  // must exist too, since the upload writes the server's id into its row.
  void seedDueSale() {
    seed({"INSERT INTO local_sales (id, store_id, subtotal, grand_total) VALUES ('s1', 'store-1', 0, 0)",
          "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) "
          "VALUES ('sync_s1', 'sale', 'create', 's1', '{\"storeId\":\"store-1\"}')"});
  }
  bool dispatch(std::string name) { return runInManualTime(clock, backgroundSyncDispatcher(std::move(name), setup())); }

  TestClock clock;
  ScopedClock scopedClock{clock};
  TempDir dir;
  LadderFlag ladder;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  FakeHttpServer server;
  LogCapture logs;
};

// Token and due entry are both in place, so just the task name can keep the request from going
// out.
TEST_F(BackgroundSyncTest, AnotherTaskNameSucceedsAndTouchesNothing) {
  run(store->write("access_token", "access-1"));
  seedDueSale();
  EXPECT_TRUE(dispatch("some.other.task"));
  EXPECT_EQ(server.requests().size(), 0u);
}

// The token is looked up before the database is opened. setup() has built the connection by then,
// so building it must not create the file.
TEST_F(BackgroundSyncTest, WithoutATokenNothingIsOpened) {
  EXPECT_TRUE(dispatch(std::string(BackgroundSync::kTaskName)));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(BackgroundSyncTest, WithNothingDueTheDatabaseIsOpenedAndClosedWithoutARequest) {
  run(store->write("access_token", "access-1"));
  EXPECT_TRUE(dispatch(std::string(BackgroundSync::kTaskName)));
  EXPECT_TRUE(std::filesystem::exists(file()));
  EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal")) << "closed: the log was folded back";
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(BackgroundSyncTest, DueEntriesAreUploadedInOnePassWithoutAStoreHeader) {
  run(store->write("access_token", "access-1"));
  seedDueSale();

  EXPECT_TRUE(dispatch(std::string(BackgroundSync::kTaskName)));

  const auto sent = server.requests("POST", "/api/v1/sales");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().header("Authorization"), "Bearer access-1");
  EXPECT_FALSE(sent.front().hasHeader("X-Store-Id"));
  EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal"));
  // The drain has closed its connection by now, so the test opens the file itself: the entry is
  // gone and the sale carries srv-1.
  AppDatabaseOptions options;
  options.ladderFlag = &ladder;
  AppDatabase db(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
  EXPECT_TRUE(run(db.customSelect("SELECT id FROM sync_queue")).empty());
  EXPECT_EQ(run(db.customSelect("SELECT remote_id FROM local_sales")).front().readText("remote_id"), "srv-1");
}

TEST_F(BackgroundSyncTest, AFailureIsLoggedAndReportedAsFalse) {
  run(store->write("access_token", "access-1"));
  {
    // 4096 bytes of x are no SQLite header, so the file cannot be used as a database. The braces
    // close the stream, which writes the bytes out before the drain starts. The token is needed to
    // get as far as the file.
    std::ofstream garbage(file(), std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  EXPECT_FALSE(dispatch(std::string(BackgroundSync::kTaskName)));
  EXPECT_TRUE(logs.contains("[BackgroundSync] task failed: "));
  EXPECT_EQ(server.requests().size(), 0u);
}

// ---- the worker's side ----------------------------------------------------------------

Task<> drainInto(SyncWorker& worker, bool& result) { result = co_await worker.drainForBackground(); }

TEST(BackgroundDrainTest, AnswersWhetherDueEntriesAreLeftAndArmsNoFollowUp) {
  struct Case {
    const char* name;
    bool requeueItself;  // the handler queues its entry again: still due afterwards
    bool failOn503;      // deferred into the future: nothing due
    bool drained;
  };
  const Case cases[] = {
      {"everything sent", false, false, true},
      {"an entry deferred to later is not due", false, true, true},
      {"an entry still due", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    int calls = 0;
    h.stub(EntityType::Sale, [&](SyncContext& context, const SyncQueueData& row, const Json&,
                                 const std::string&) -> Task<> {
      // Requeues on the first call alone; otherwise the handler would renew its own entry each
      // time it ran. The new payload makes the row differ from the one being sent, so the entry
      // stays due and the answer is false.
      if (++calls == 1 && c.requeueItself) {
        SyncQueueCompanion again;
        again.id = row.id;
        again.entityType = row.entityType;
        again.operation = row.operation;
        again.localId = row.localId;
        again.payload = R"({"storeId":"store-1","v":2})";
        co_await context.db.sync().enqueueSync(again);
        // Leaves the pass at once, as the end of the budget would.
        co_await context.storage.deleteKey("access_token");
      }
      if (c.failOn503) throw httpFailure(503);
    });
    h.put({.id = "q1"});
    // Starts as the opposite of the expected answer, so a drain that never assigns it fails the
    // test.
    bool result = !c.drained;
    detach(drainInto(h.worker(), result));
    h.settle();
    EXPECT_EQ(result, c.drained);
    EXPECT_FALSE(h.worker().hasFollowUp());
  }
}

TEST(BackgroundDrainTest, UninitialisedBusyAndFailingWorkersAnswerAsTheyShould) {
  SyncHarness idle(SyncHarness::Start::None);
  EXPECT_TRUE(run(idle.worker().drainForBackground()));

  SyncHarness h;
  h.signIn();
  // Empty until the handler has run, so the check for false also proves that it ran.
  std::optional<bool> nested;
  h.stub(EntityType::Sale, [&](SyncContext& context, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
    // The inner call must answer false without waiting: the running pass waits for this handler,
    // so waiting for the pass would never end.
    nested = co_await h.worker().drainForBackground();  // a pass is running
    co_await context.db.close();                         // the next read fails
  });
  h.put({.id = "q1"});
  bool result = true;
  detach(drainInto(h.worker(), result));
  h.settle();
  EXPECT_EQ(nested, false);
  EXPECT_FALSE(result);
  EXPECT_TRUE(h.logs.contains("[SyncWorker] background pass error: "));
}

}  // namespace
}  // namespace qiro::test
