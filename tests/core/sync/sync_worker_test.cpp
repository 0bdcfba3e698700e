// The queue drain and its scheduling: what starts a pass, what a pass takes
// and leaves, its budget and follow-ups, and the maintenance operations.
#include <gtest/gtest.h>

#include "core/sync/sync_error.h"
#include "sync_harness.h"

namespace qiro::test {
namespace {

using sync::EntityType;
using Start = SyncHarness::Start;

// A handler that records the local ids it was given and succeeds.
SyncHandler recording(std::vector<std::string>& seen) {
  // The vector is captured by reference and must live for as long as a pass may call the handler.
  // Completing without an exception counts as success, so the entry leaves the queue.
  return [&seen](SyncContext&, const SyncQueueData& row, const Json&, const std::string&) -> Task<> {
    seen.push_back(row.localId);
    co_return;
  };
}

// ---- requesting a pass ----------------------------------------------------------------

TEST(SyncTriggerTest, BeforeInitialisationNothingHappensEvenForced) {
  SyncHarness h(Start::None);
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, recording(seen));
  h.put({.id = "q1"});

  detach(h.worker().triggerSync());
  detach(h.worker().triggerSync({.force = true}));
  // The events are drained so that a pass wrongly started by either request would get its chance
  // to show.
  drainEvents();

  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(h.photoDrains, 0);
  EXPECT_FALSE(h.worker().isSyncing());
  EXPECT_FALSE(h.worker().hasFollowUp());
  EXPECT_EQ(h.queueSize(), 1);
}

// Each case makes its request from inside the sale handler, the one moment at which a pass is
// certain to be running. The photo drain runs once at the end of a pass, so its counter serves as
// the number of passes.
TEST(SyncTriggerTest, AnyRequestDuringAPassGivesExactlyOneMorePass300msAfterIt) {
  struct Case {
    const char* name;
    std::function<void(SyncHarness&)> duringPass;
  };
  const Case cases[] = {
      {"unforced triggers", [](SyncHarness& h) {
         detach(h.worker().triggerSync());
         detach(h.worker().triggerSync());
       }},
      {"a forced trigger", [](SyncHarness& h) { detach(h.worker().triggerSync({.force = true})); }},
      {"a return to the foreground", [](SyncHarness& h) { h.lifecycle->change(true); }},
      {"a connectivity change", [](SyncHarness& h) { h.connectivity->change({ConnectionKind::mobile}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h(Start::Full);
    h.signIn();
    int calls = 0;
    h.stub(EntityType::Sale, [&](SyncContext&, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
      // The request is made in the first call only; one made again in a later call would ask for
      // yet another pass.
      if (++calls == 1) c.duringPass(h);
      co_return;
    });
    h.put({.id = "q1"});
    // This entry is not due, so the first pass plans a follow-up at 100 + 1 s. The request made
    // during the pass has to replace that later time with 300 ms.
    h.put({.id = "later", .entityType = "customer", .retryIn = 100});  // the pass's own follow-up: 101 s

    h.pass({});
    EXPECT_EQ(h.photoDrains, 1);
    ASSERT_TRUE(h.worker().hasFollowUp());

    h.advance(299ms);
    EXPECT_EQ(h.photoDrains, 1);
    h.advance(1ms);
    EXPECT_EQ(h.photoDrains, 2) << "the 300 ms rerun replaced the 101 s follow-up";
    // The total of 5.3 s stays below both the 30 s foreground timer and the 101 s follow-up, so a
    // third pass could only come from the request.
    h.advance(5s);
    EXPECT_EQ(h.photoDrains, 2) << "exactly one more pass";
  }
}

TEST(SyncTriggerTest, AnUnforcedTriggerWithinSixSecondsOfTheLastStartRunsForcedSixSecondsLater) {
  SyncHarness h(Start::Full);
  h.signIn();
  h.pass({});
  EXPECT_EQ(h.photoDrains, 1);

  // The last pass started 1 s ago, which is inside the six seconds. The delay counts from the
  // request, not from that start, so the pass is expected at 1 s + 6 s = 7 s.
  h.advance(1s);
  detach(h.worker().triggerSync());
  drainEvents();
  EXPECT_EQ(h.photoDrains, 1);
  EXPECT_TRUE(h.worker().hasFollowUp());

  h.lifecycle->change(false);  // the follow-up is forced: it runs in the background too
  h.advance(5999ms);
  EXPECT_EQ(h.photoDrains, 1);
  h.advance(1ms);
  EXPECT_EQ(h.photoDrains, 2);
}

TEST(SyncTriggerTest, InTheBackgroundOnlyForcedPassesRunAndTheyTakeNoEntries) {
  SyncHarness h(Start::Full);
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, recording(seen));
  h.put({.id = "q1", .localId = "s1"});
  h.lifecycle->change(false);
  EXPECT_FALSE(h.worker().isForeground());

  detach(h.worker().triggerSync());
  drainEvents();
  EXPECT_EQ(h.photoDrains, 0);
  // The 30 s timer does fall due here, but its request is unforced and so starts nothing in the
  // background.
  h.advance(30s);
  EXPECT_EQ(h.photoDrains, 0) << "the 30 s timer waits for the foreground";

  h.pass({.force = true});
  EXPECT_EQ(h.photoDrains, 1) << "the photo drain still runs";
  EXPECT_TRUE(seen.empty());
  // The entry is still queued, yet no follow-up is planned for it: the return to the foreground is
  // what brings the next pass.
  EXPECT_FALSE(h.worker().hasFollowUp());

  // Six seconds have not passed since the forced pass, yet the entry goes out at once, so that gap
  // does not hold back a return to the foreground.
  h.lifecycle->change(true);
  h.settle();
  EXPECT_EQ(seen, std::vector<std::string>{"s1"});
}

TEST(SyncTriggerTest, InitialisationReadsTheStateAndListens) {
  struct Case {
    const char* name;
    std::optional<bool> resumed;
    bool foreground;
  };
  // An unknown state counts as the foreground, so a platform that reports none still syncs.
  const Case cases[] = {{"state unknown", std::nullopt, true}, {"resumed", true, true}, {"inactive", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h(Start::None);
    // Set before initialize, which reads the state; the fake starts out as resumed.
    h.lifecycle->resumed = c.resumed;
    h.worker().initialize();
    EXPECT_EQ(h.worker().isForeground(), c.foreground);
    EXPECT_EQ(h.photoDrains, 0) << "initialisation runs no pass";
  }
}

TEST(SyncTriggerTest, TheForegroundTimerAndConnectivityChangesRequestPasses) {
  SyncHarness h(Start::Full);
  h.signIn();
  h.advance(30s);
  EXPECT_EQ(h.photoDrains, 1) << "the 30 s timer";

  // Ten seconds put the next request outside the six-second gap after the last start, so a pass
  // that does not come was refused rather than put off.
  h.advance(10s);
  h.connectivity->change({ConnectionKind::none});
  h.settle();
  EXPECT_EQ(h.photoDrains, 1) << "no connection";
  h.connectivity->change({ConnectionKind::mobile});
  h.settle();
  EXPECT_EQ(h.photoDrains, 2);
  h.advance(10s);
  h.connectivity->change({ConnectionKind::mobile});
  // Seven seconds are enough to show a pass that was merely delayed by six, and end at 57 s,
  // before the 30 s timer fires again at 60 s.
  h.advance(7s);
  EXPECT_EQ(h.photoDrains, 2) << "an unchanged list is not passed on";
  // An added kind makes the list a different one, even though the mobile connection was there
  // before.
  h.connectivity->change({ConnectionKind::mobile, ConnectionKind::vpn});
  h.settle();
  EXPECT_EQ(h.photoDrains, 3);
}

TEST(SyncTriggerTest, UploadedPhotosAskForAnotherPassAndErrorsAreLogged) {
  SyncHarness h(Start::Full);
  h.signIn();
  h.photosUploaded = 2;
  h.pass({});
  EXPECT_TRUE(h.logs.contains("[SyncWorker] uploaded 2 condition photo(s)"));
  // Reset before the second pass, which would otherwise report uploads again and ask for a third.
  h.photosUploaded = 0;
  h.advance(300ms);
  EXPECT_EQ(h.photoDrains, 2);

  // A failure while handling a failure ends the pass: logged, photos skipped.
  h.stub(EntityType::Sale, [](SyncContext& context, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
    // With the database closed, the worker cannot record the failure thrown next, so a second
    // error arises while the first is handled.
    co_await context.db.close();
    throw httpFailure(503);
  });
  h.put({.id = "q1"});
  h.pass();
  EXPECT_TRUE(h.logs.contains("[SyncWorker] error: "));
  EXPECT_EQ(h.photoDrains, 2);
  EXPECT_FALSE(h.worker().isSyncing());
}

// ---- one pass ----------------------------------------------------------------------------

TEST(SyncPassTest, WithoutATokenNoRequestIsMade) {
  SyncHarness h;
  h.insertSale("s1", {SaleLine{.productId = ""}});
  h.put({.id = "sync_s1", .localId = "s1"});
  // The backend would accept the sale, so the count of 0 requests below shows that none was tried.
  h.server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-1"}})");

  h.pass();

  EXPECT_EQ(h.requestCount(), 0u);
  EXPECT_TRUE(h.logs.contains("[SyncWorker] skipped sync pass: no access token available"));
  // The entry is neither failed nor charged to the queue's end: it stays pending until a pass
  // finds a token.
  EXPECT_EQ(h.row("sync_s1")->readText("status"), "pending");
  EXPECT_FALSE(h.worker().hasFollowUp());
}

TEST(SyncPassTest, ATokenRemovedDuringThePassStopsItBeforeTheNextEntry) {
  SyncHarness h;
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, [&seen](SyncContext& context, const SyncQueueData& row, const Json&,
                                   const std::string&) -> Task<> {
    seen.push_back(row.localId);
    // The handler still completes after removing the token, so q1 is done and leaves the queue.
    // The token is looked up again before q2, which is where the pass stops.
    co_await context.storage.deleteKey("access_token");
  });
  h.put({.id = "q1", .localId = "s1", .createdAgo = 2});
  h.put({.id = "q2", .localId = "s2", .createdAgo = 1});

  h.pass();

  EXPECT_EQ(seen, std::vector<std::string>{"s1"});
  EXPECT_TRUE(h.logs.contains("[SyncWorker] paused sync: access token unavailable"));
  EXPECT_FALSE(h.row("q1").has_value());
  EXPECT_EQ(h.row("q2")->readText("status"), "pending");
  EXPECT_FALSE(h.worker().hasFollowUp());
}

TEST(SyncPassTest, ThePassStopsAfterEightSecondsAndTheNextResumesWithTheOldestLeftTwoSecondsLater) {
  SyncHarness h;
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, [&](SyncContext&, const SyncQueueData& row, const Json&, const std::string&) -> Task<> {
    seen.push_back(row.localId);
    // The handler moves the manual clock itself, so the pass uses up its time without any real
    // waiting.
    h.clock.advance(10ms);  // each upload takes 10 ms
    co_return;
  });
  for (int i = 0; i < 1000; ++i) {
    const std::string id = std::to_string(i);
    // Entry 0 is the oldest at 1000 s and entry 999 the youngest at 1 s, so the order of upload is
    // the order of the numbers.
    h.put({.id = "sync_" + id, .localId = id, .createdAgo = 1000 - i});
  }

  h.pass();
  // 800 uploads of 10 ms make exactly 8 s. Entry 799 starts at 7.99 s and is still taken; entry
  // 800 would start at 8 s and is not.
  ASSERT_EQ(seen.size(), 800u) << "no new entry once 8 s have passed";
  EXPECT_EQ(seen.back(), "799");
  EXPECT_EQ(h.queueSize(), 200);

  h.advance(1999ms);
  EXPECT_EQ(seen.size(), 800u);
  h.advance(1ms);
  ASSERT_EQ(seen.size(), 1000u);
  EXPECT_EQ(seen[800], "800") << "the oldest entry left comes first";
  EXPECT_EQ(h.queueSize(), 0);
}

TEST(SyncPassTest, EntriesWaitingForTheirRetryTimeBringAFollowUpOneSecondAfterIt) {
  // A background start has no 30 s timer, so the passes seen here come from follow-ups alone.
  SyncHarness h;
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, recording(seen));
  h.put({.id = "q1", .localId = "s1", .retryIn = 100});
  h.put({.id = "q2", .localId = "s2", .retryIn = 40});

  h.pass();
  EXPECT_TRUE(seen.empty());
  // At 40 s the entry s2 is due, but the follow-up is planned for 41 s, one second after the
  // earliest retry time.
  h.advance(40s);
  EXPECT_TRUE(seen.empty());
  h.advance(1s);
  EXPECT_EQ(seen, std::vector<std::string>{"s2"});
  // The pass at 41 s finds s1 still waiting and plans the next follow-up for 101 s, which is 60 s
  // on.
  h.advance(60s);
  EXPECT_EQ(seen, (std::vector<std::string>{"s2", "s1"}));
  EXPECT_FALSE(h.worker().hasFollowUp()) << "nothing left to wait for";
}

TEST(SyncPassTest, TheStoreIdIsThePayloadsElseTheCurrentStore) {
  struct Case {
    const char* name;
    std::string payload;
    std::optional<std::string> currentStore;
    std::optional<std::string> storeId;  // nullopt: the entry failed
    std::string error;
  };
  // Blankness is judged on the trimmed text, while a text that is not blank is passed on with its
  // spaces. A value of the wrong type fails the entry instead of giving way to the current store.
  const Case cases[] = {
      {"the payload's, untrimmed", R"({"storeId":" store-2 "})", "store-9", " store-2 ", ""},
      {"a blank one gives way to the current store", R"({"storeId":"  "})", "store-9", "store-9", ""},
      {"an absent one too", R"({"amount":5})", "store-9", "store-9", ""},
      {"a null one too", R"({"storeId":null})", "store-9", "store-9", ""},
      {"a number is an error", R"({"storeId":12})", "store-9", std::nullopt,
       "the payload's storeId is not a text"},
      {"neither", R"({})", std::nullopt, std::nullopt, "Exception: NO_STORE_SELECTED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.currentStore) h.setCurrentStore(*c.currentStore);
    std::optional<std::string> given;
    h.stub(EntityType::Expense, [&given](SyncContext&, const SyncQueueData&, const Json&,
                                         const std::string& storeId) -> Task<> {
      given = storeId;
      co_return;
    });
    h.put({.id = "q1", .entityType = "expense", .payload = c.payload});
    h.pass();
    // For the failing cases this also shows that the handler was not called, since `given` then
    // keeps its nullopt.
    EXPECT_EQ(given, c.storeId);
    if (c.storeId) {
      EXPECT_FALSE(h.row("q1").has_value()) << "a handler that completes ends the entry";
    } else {
      EXPECT_EQ(h.row("q1")->readOptionalText("last_error"), c.error);
      // A failure before the handler is counted like a failed upload: the row stays, with one
      // attempt and the error text.
      EXPECT_EQ(h.row("q1")->readInt("attempts"), 1);
    }
  }
}

TEST(SyncPassTest, AChangeQueuedAgainDuringItsOwnUploadIsSentAgain) {
  SyncHarness h;
  h.signIn();
  h.insertSale("s1", {SaleLine{.productId = ""}});
  h.put({.id = "sync_s1", .localId = "s1", .payload = R"({"storeId":"store-1","paymentMethod":"cash"})"});
  h.server.on("POST", "/api/v1/sales", [&](const httplib::Request&, httplib::Response& res) {
    // The answer is held back on the server's side, which leaves the test time to queue a newer
    // version while the first is on its way.
    h.server.waitForRelease();
    res.status = 201;
    res.set_content(R"({"data":{"id":"srv-1"}})", "application/json");
  });

  // Not h.pass(), which would wait for the worker to rest and so for the answer that is still
  // held.
  detach(h.worker().triggerSync({.force = true}));
  ASSERT_TRUE(spinUntil([&] { return h.server.count("POST", "/api/v1/sales") == 1; }));
  SyncQueueCompanion newer;
  // The same id makes this a newer version of the queued row, not a second entry. The end of the
  // first upload must therefore not remove the row, or the change to the payment method would be
  // lost.
  newer.id = "sync_s1";
  newer.entityType = "sale";
  newer.operation = "create";
  newer.localId = "s1";
  newer.payload = R"({"storeId":"store-1","paymentMethod":"momo_mtn"})";
  run(h.db().sync().enqueueSync(newer));
  h.server.release();
  h.settle();

  // The newer version was kept, due at once, and went out in the same pass.
  const auto sent = h.bodies("POST", "/api/v1/sales");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["paymentMethod"], "cash");
  EXPECT_EQ(sent[1]["paymentMethod"], "momo_mtn");
  EXPECT_FALSE(h.row("sync_s1").has_value());
  EXPECT_EQ(h.remoteIdOf("local_sales", "s1"), "srv-1");
}

TEST(SyncPassTest, AChangeQueuedAgainDuringARefusedUploadIsSentAfterItsDeadLetter) {
  SyncHarness h;
  h.signIn();
  h.acceptRecovery();
  int calls = 0;
  h.stub(EntityType::Customer, [&calls](SyncContext& context, const SyncQueueData& row, const Json&,
                                        const std::string&) -> Task<> {
    if (++calls > 1) co_return;  // the newer version goes through
    SyncQueueCompanion newer;
    newer.id = row.id;
    newer.entityType = row.entityType;
    newer.operation = row.operation;
    newer.localId = row.localId;
    newer.payload = R"({"storeId":"store-1","name":"Awa B."})";
    // Queued before the throw, so the refusal is handled when the row already holds the newer
    // payload.
    co_await context.db.sync().enqueueSync(newer);
    throw httpFailure(400, "/stores/store-1/customers");
  });
  h.put({.id = "customer_c1", .entityType = "customer", .localId = "c1",
         .payload = R"({"storeId":"store-1","name":"Awa"})"});

  h.pass();

  // The dead letter holds the payload that was refused, not the newer one now in the row.
  EXPECT_EQ(h.deadLetter("customer_c1")->readText("payload"), R"({"storeId":"store-1","name":"Awa"})");
  EXPECT_EQ(calls, 2) << "the newer version was kept and sent in the same pass";
  EXPECT_FALSE(h.row("customer_c1").has_value());
}

// ---- the worker's end ----------------------------------------------------------------------

// The worker goes with the application's services while its pass waits for
// an answer from outside: the credential store, an upload, the pause between
// batches. The answer coming afterwards ends the pass there: no entry is
// taken after it, and the entry queued meanwhile stays for the next run.
TEST(SyncWorkerEndTest, AnAnswerComingAfterTheWorkerWentEndsItsPass) {
  enum class Held { Read, Upload, Pause };
  struct Case {
    const char* name;
    Held held;
    // The reads come in a fixed order: the token at the start of the pass, the token before the
    // entry, then the current store. Letting 2 through thus holds the third.
    std::size_t readsLetThrough = 0;  // for Held::Read: the held read is the next one
    std::string payload = R"({"storeId":"store-1"})";
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {.name = "the token read that starts the pass", .held = Held::Read},
      {.name = "the token read before an entry", .held = Held::Read, .readsLetThrough = 1},
      {.name = "the current store's read", .held = Held::Read, .readsLetThrough = 2, .payload = "{}"},
      {.name = "an upload's answer", .held = Held::Upload, .seen = {"s1"}},
      {.name = "the pause between batches", .held = Held::Pause, .seen = {"s1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.setCurrentStore("store-1");
    std::vector<std::string> seen;
    Completion<bool> upload;
    const bool holdUpload = c.held == Held::Upload;
    h.stub(EntityType::Sale, [&seen, upload, holdUpload](SyncContext&, const SyncQueueData& row, const Json&,
                                                          const std::string&) -> Task<> {
      seen.push_back(row.localId);
      // Dropping the worker also drops its handlers, and with them the lambda and its captures. A
      // copy in the coroutine's own frame outlives them, and nothing captured is read after the
      // wait.
      const Completion<bool> answer = upload;
      if (holdUpload) co_await answer;
    });
    h.put({.id = "q1", .localId = "s1", .payload = c.payload});
    // Set before the pass is requested, so that its very first read is already held.
    h.held->holding = c.held == Held::Read;

    detach(h.worker().triggerSync({.force = true}));
    drainEvents();
    for (std::size_t i = 0; i < c.readsLetThrough; ++i) {
      // Each release lets the pass run on to its next read, which is then held under the next
      // index.
      h.held->release(i);
      drainEvents();
    }
    if (c.held == Held::Read) {
      // Released reads stay in the list, so with 2 let through it must hold 3, the last one still
      // waiting.
      ASSERT_EQ(h.held->held.size(), c.readsLetThrough + 1);
    }
    if (c.held == Held::Pause) {
      // After the only entry is done the pass still pauses before it looks for another batch, and
      // that pause is where the worker is dropped.
      ASSERT_TRUE(h.clock.hasTimerWithin(SyncWorker::kBatchPause));
    }
    ASSERT_TRUE(h.worker().isSyncing());

    h.dropWorker();
    // Queued after the worker went, this entry is due at once, so a pass that wrongly carried on
    // would have something to take.
    h.put({.id = "q2", .localId = "s2"});
    switch (c.held) {
      case Held::Read:
        // Later reads are no longer held, so a pass that wrongly went on would not be stopped by
        // the fake store and would show in the checks below.
        h.held->holding = false;
        h.held->release(c.readsLetThrough);
        break;
      case Held::Upload:
        upload.set(true);
        break;
      case Held::Pause:
        h.clock.advance(SyncWorker::kBatchPause);
        break;
    }
    drainEvents();

    // The first entry is listed only where its handler had started before the worker went; s2
    // appears in no case.
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(h.row("q2")->readText("status"), "pending");
    EXPECT_EQ(h.requestCount(), 0u);
  }
}

// ---- maintenance -------------------------------------------------------------------------

TEST(SyncMaintenanceTest, ForceRetryAllMakesEveryEntryDueAndAsksForAPass) {
  SyncHarness h;
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, recording(seen));
  // The three rows cover an entry failed after five attempts, one waiting for its retry time and
  // one left in progress. All three count in the result and go out oldest first.
  h.put({.id = "q1", .localId = "s1", .status = "failed", .attempts = 5, .createdAgo = 3, .retryIn = 400});
  h.put({.id = "q2", .localId = "s2", .status = "pending", .attempts = 2, .createdAgo = 2, .retryIn = 60});
  h.put({.id = "q3", .localId = "s3", .status = "in_progress", .createdAgo = 1});

  EXPECT_EQ(run(h.worker().forceRetryAll()), 3);
  // No pass is requested here: forceRetryAll has asked for one, and settle runs it to its end.
  h.settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"s1", "s2", "s3"}));

  SyncHarness uninitialised(Start::None);
  EXPECT_THROW(run(uninitialised.worker().forceRetryAll()), std::logic_error);
}

TEST(SyncMaintenanceTest, BackingUpThePendingQueueTwiceSendsEachEntryOnce) {
  SyncHarness h;
  h.signIn();
  h.acceptRecovery();
  h.put({.id = "q1", .localId = "s1", .attempts = 0, .createdAgo = 3});
  h.put({.id = "q2", .entityType = "customer", .localId = "c1", .status = "failed", .attempts = 5, .createdAgo = 2});
  h.put({.id = "q3", .entityType = "refund", .localId = "r1", .payload = "not json", .attempts = 2, .createdAgo = 1});

  EXPECT_EQ(run(h.worker().backupPendingToRecovery()), 3);
  // All three rows are still queued, so the 0 shows that entries already copied are not sent
  // again.
  EXPECT_EQ(run(h.worker().backupPendingToRecovery()), 0);

  const auto copies = h.bodies("POST", "/api/v1/sync/recovery");
  ASSERT_EQ(copies.size(), 3u);
  // The store id is repeated beside the payload, taken from inside it.
  EXPECT_EQ(copies[0], Json::parse(R"({"entityType":"sale","operation":"create","localId":"s1",
                                       "payload":{"storeId":"store-1"},"attempts":0,"storeId":"store-1"})"));
  EXPECT_EQ(copies[1]["attempts"], 5);
  // A payload that cannot be parsed is sent as plain text instead of being left out, and without a
  // store id, as none can be read from it.
  EXPECT_EQ(copies[2], Json::parse(R"({"entityType":"refund","operation":"create","localId":"r1",
                                       "payload":"not json","attempts":2})"));
  EXPECT_EQ(h.queueSize(), 3) << "the queue itself is left as it was";

  SyncHarness uninitialised(Start::None);
  // Unlike forceRetryAll, which throws on an uninitialised worker, the backup just reports 0
  // copies.
  EXPECT_EQ(run(uninitialised.worker().backupPendingToRecovery()), 0);
}

}  // namespace
}  // namespace qiro::test
