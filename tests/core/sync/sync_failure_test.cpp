// What becomes of a failed upload: one table over the classification rules,
// run through a real pass (queue row, dead letter, local row and recovery copy
// as they end up), and how errors read.
#include <gtest/gtest.h>

#include "core/sync/server_ids.h"
#include "core/sync/sync_error.h"
#include "sync_harness.h"

namespace qiro::test {
namespace {

using sync::EntityType;

// Case::deadLetter folds three outcomes into one integer: -1 means no letter may exist, 0 a letter
// whose status_code is null, and any other value a letter carrying that HTTP status.
constexpr std::int64_t kNoDeadLetter = -1;
constexpr std::int64_t kWithoutStatus = 0;

// What the queue row must hold after one pass, compared field by field; retryIn is in seconds. An
// empty lastError or lastStatus is checked too: the column must then be null.
struct Queued {
  std::string status;
  std::int64_t retryIn;
  std::int64_t attempts;
  std::optional<std::string> lastError;  // nullopt: none recorded
  std::optional<std::int64_t> lastStatus;
};

// One row of the classification table. The rows are filled by position, so a case that sets its
// own payload must first spell out deadLetter, recoveryAttempts and localFailed.
struct Case {
  const char* name;
  std::string entity;
  // Failures already counted before the pass; the failure under test comes on top, so 4 here makes
  // it the fifth.
  std::int64_t attempts;
  std::function<void()> raise;  // empty: the entry fails on its own
  std::optional<Queued> queued;  // nullopt: gone from the queue
  std::int64_t deadLetter = kNoDeadLetter;
  // The attempts number inside the recovery copy, or nullopt when no copy may be sent. It includes
  // the failure just handled and can differ from the queue row: the fifth 503 leaves 4 in the row
  // but sends 5.
  std::optional<std::int64_t> recoveryAttempts;
  // Looked at only for the entity types localTable knows; for a customer or a credit, false
  // asserts nothing.
  bool localFailed = false;
  // Names store-1, which the dead letter and recovery checks expect, so a case that replaces it
  // must end with neither a letter nor a copy.
  std::string payload = R"({"storeId":"store-1","note":"n"})";
};

// The failure is captured by value because the case table outlives this call, and each call throws
// a fresh copy, so one case can fail many times.
std::function<void()> raises(HttpFailure f) {
  return [f] { throw f; };
}
std::function<void()> raises(SyncError e) {
  return [e] { throw e; };
}

// The local table of the entity types whose rows a give-up marks.
std::optional<std::string_view> localTable(const std::string& entity) {
  if (entity == "product") return "local_products";
  if (entity == "sale") return "local_sales";
  if (entity == "expense") return "local_expenses";
  return std::nullopt;
}

// Each case gets its own harness, one queue entry and a single pass. A stub throws in place of the
// real upload, or the entry fails by itself, and then the four places a failure can leave a trace
// are compared, including those that must stay untouched.
TEST(FailureClassificationTest, EachRuleSetsTheEntryDeadLetterLocalRowAndRecoveryCopy) {
  using K = HttpFailureKind;
  const std::string products = "/stores/store-1/products/p1";
  // The counted waits double from 30 s: failures 1 to 5 give 30, 60, 120, 240 and 480. A 503 stops
  // counting at 4 and so stays at 240, while 429 and 408 reach 5 and show 480 with status failed.
  // The 20 s, 60 s and 21,600 s waits stand outside this series and do not add an attempt.
  const Case cases[] = {
      {"401 waits a minute, attempts kept, even from the third failure", "product", 3,
       raises(httpFailure(401, products)), Queued{"pending", 60, 3, {}, {}}},
      {"409 gives up without a recovery copy", "product", 0, raises(httpFailure(409, products)), {}, 409, {}, true},
      {"404 on a passport is held six hours, attempts reset", "device_passport", 2,
       raises(httpFailure(404, "/stores/store-1/passports/356789012345678")), Queued{"pending", 21'600, 0, {}, {}}},
      {"501 on a category template is held too", "category_template", 1,
       raises(httpFailure(501, "/stores/store-1/categories/t1")), Queued{"pending", 21'600, 0, {}, {}}},
      {"404 on a customer counts an attempt", "customer", 0, raises(httpFailure(404, "/stores/store-1/customers/c1")),
       Queued{"pending", 30, 1, "HTTP 404: x", 404}},
      {"a missing dependency waits 20 s, attempts kept", "credit", 4,
       raises(SyncError::plain("DEPENDENCY_NOT_READY: customer c1")), Queued{"pending", 20, 4, {}, {}}},
      {"the dependency text matches in any case", "credit", 0,
       raises(SyncError::plain("dependency_not_ready: customer c1")), Queued{"pending", 20, 0, {}, {}}},
      {"400 at the first attempt: copy, dead letter, sale failed", "sale", 0, raises(httpFailure(400)), {}, 400, 1,
       true},
      {"403: copy, dead letter, expense failed", "expense", 1, raises(httpFailure(403, "/expenses")), {}, 403, 2,
       true},
      {"503 first: 30 s", "sale", 0, raises(httpFailure(503)), Queued{"pending", 30, 1, "HTTP 503: x", 503}},
      {"503 third: 120 s and a copy in the background", "sale", 2, raises(httpFailure(503)),
       Queued{"pending", 120, 3, "HTTP 503: x", 503}, kNoDeadLetter, 3},
      {"503 fifth: stays at four attempts, 240 s, never given up", "sale", 4, raises(httpFailure(503)),
       Queued{"pending", 240, 4, "HTTP 503: x", 503}, kNoDeadLetter, 5},
      {"a connection error retries without status", "sale", 0, raises(networkFailure(K::connectionError)),
       Queued{"pending", 30, 1, "The connection failed", {}}},
      {"a receive time-out is transient", "sale", 1, raises(networkFailure(K::receiveTimeout)),
       Queued{"pending", 60, 2, "The connection failed", {}}},
      {"a bad certificate counts", "sale", 0, raises(networkFailure(K::badCertificate)),
       Queued{"pending", 30, 1, "The connection failed", {}}},
      {"a cancelled call at the fifth attempt is given up without status", "sale", 4,
       raises(networkFailure(K::cancelled)), {}, kWithoutStatus, 5, true},
      {"422 fourth: 240 s and a copy", "product", 3, raises(httpFailure(422, products)),
       Queued{"pending", 240, 4, "HTTP 422: x", 422}, kNoDeadLetter, 4},
      {"422 fifth: refused for good, copy, dead letter, product failed", "product", 4,
       raises(httpFailure(422, products)), {}, 422, 5, true},
      {"404 on a customer fifth: refused for good", "customer", 4,
       raises(httpFailure(404, "/stores/store-1/customers/c1")), {}, 404, 5},
      {"429 fifth: exhausted in the queue, not given up", "product", 4, raises(httpFailure(429, products)),
       Queued{"failed", 480, 5, "HTTP 429: x", 429}, kNoDeadLetter, 5},
      {"408 fifth: exhausted in the queue, not given up", "product", 4, raises(httpFailure(408, products)),
       Queued{"failed", 480, 5, "HTTP 408: x", 408}, kNoDeadLetter, 5},
      {"a plain error at the fifth attempt is given up without status", "customer", 4,
       raises(SyncError::plain("CUSTOMER_ID_MISSING")), {}, kWithoutStatus, 5},
      {"no store in payload or secure store counts an attempt", "sale", 0, {},
       Queued{"pending", 30, 1, "Exception: NO_STORE_SELECTED", {}}, kNoDeadLetter, {}, false, "{}"},
      {"a payload that is not an object counts an attempt", "sale", 0, {},
       Queued{"pending", 30, 1, "Exception: INVALID_PAYLOAD: the payload is not a JSON object", {}}, kNoDeadLetter, {},
       false, "[1,2]"},
      {"an unknown entity type counts, copied from the third failure", "gadget", 2, {},
       Queued{"pending", 120, 3, "Bad state: unknown sync entity type: gadget", {}}, kNoDeadLetter, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case lets all of them reuse the ids q1 and L1 and keeps the copies
    // counted below to this case alone.
    SyncHarness h;
    h.signIn();
    h.acceptRecovery();
    // The local row shares the id L1 with the queue entry's localId, which is how a give-up finds
    // the row to mark.
    if (c.entity == "product") h.insertProduct("L1", "pending_create");
    if (c.entity == "sale") h.insertSale("L1", {});
    if (c.entity == "expense") h.insertExpense("L1");
    // Cases without raise keep the harness's own handling, so the missing store, the malformed
    // payload and the unknown type fail before any stub is involved. Such an unknown type must not
    // get here, as a text that converts to no EntityType fails the assertion.
    if (c.raise) {
      const auto type = sync::fromText<EntityType>(c.entity);
      ASSERT_TRUE(type.has_value());
      h.stub(*type, [raise = c.raise](SyncContext&, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
        raise();
        // Not reached once raise throws, but its presence makes the lambda a coroutine, so the
        // exception travels through the Task instead of straight out of the call.
        co_return;
      });
    }
    h.put({.id = "q1", .entityType = c.entity, .operation = "update", .localId = "L1", .payload = c.payload,
           .attempts = c.attempts});

    h.pass();

    const auto row = h.row("q1");
    // A mismatch must stop here, since row is dereferenced below. ASSERT leaves the whole test, so
    // the cases after a failing one do not run.
    ASSERT_EQ(row.has_value(), c.queued.has_value());
    if (c.queued) {
      EXPECT_EQ(row->readText("status"), c.queued->status);
      EXPECT_EQ(h.retryIn("q1"), c.queued->retryIn);
      EXPECT_EQ(row->readInt("attempts"), c.queued->attempts);
      EXPECT_EQ(row->readOptionalText("last_error"), c.queued->lastError);
      EXPECT_EQ(row->readOptionalInt("last_status_code"), c.queued->lastStatus);
    }
    // The letter is looked up by the id of the queue entry it replaces.
    const auto letter = h.deadLetter("q1");
    ASSERT_EQ(letter.has_value(), c.deadLetter != kNoDeadLetter);
    if (letter) {
      // kWithoutStatus turns into an expected null here, so a letter from a cancelled call must
      // have no status at all, not a stored 0.
      EXPECT_EQ(letter->readOptionalInt("status_code"),
                c.deadLetter == kWithoutStatus ? std::nullopt : std::optional<std::int64_t>(c.deadLetter));
      EXPECT_EQ(letter->readOptionalText("store_id"), "store-1");
      EXPECT_EQ(letter->readText("payload"), c.payload);
    }
    const auto copies = h.bodies("POST", "/api/v1/sync/recovery");
    ASSERT_EQ(copies.size(), c.recoveryAttempts ? 1u : 0u);
    if (c.recoveryAttempts) {
      // The whole body is compared, so a field too many fails as well as one missing. The payload
      // must arrive as a JSON object, not as the text kept in the queue.
      const Json expected = {{"entityType", c.entity},
                             {"operation", "update"},
                             {"localId", "L1"},
                             {"payload", Json::parse(c.payload)},
                             {"attempts", *c.recoveryAttempts},
                             {"storeId", "store-1"}};
      EXPECT_EQ(copies.front(), expected);
    }
    if (const auto table = localTable(c.entity)) {
      // Checked in both directions: a 422 at the fourth attempt must leave the product at
      // pending_create, and the fifth must turn it to sync_failed.
      EXPECT_EQ(h.syncStatusOf(*table, "L1"), c.localFailed ? "sync_failed" : "pending_create");
    }
  }
}

TEST(FailureClassificationTest, TheDeadLetterKeepsTheDescribedErrorAndLacksAStoreThePayloadDoesNotName) {
  SyncHarness h;
  h.signIn();
  // The payload names only a sale, so the current store is what lets the entry run at all; without
  // it the entry would fail with NO_STORE_SELECTED. The checks below make sure store-9 is not
  // written down as the entry's own store.
  h.setCurrentStore("store-9");
  h.acceptRecovery();
  h.stub(EntityType::Refund, [](SyncContext&, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
    throw httpFailure(400, "/sales/s1/refund", R"({"error":{"code":"BAD","message":"Invalid quantity"}})");
    co_return;
  });
  h.put({.id = "sync_r1", .entityType = "refund", .localId = "r1", .payload = R"({"saleId":"s1"})"});

  h.pass();

  const auto letter = h.deadLetter("sync_r1");
  ASSERT_TRUE(letter.has_value());
  // The message nested in the error object is kept behind the status; the code BAD does not
  // appear.
  EXPECT_EQ(letter->readText("error"), "HTTP 400: Invalid quantity");
  EXPECT_FALSE(letter->readOptionalText("store_id").has_value());
  const auto copies = h.bodies("POST", "/api/v1/sync/recovery");
  ASSERT_EQ(copies.size(), 1u);
  // The key must be absent altogether, not present with a null value.
  EXPECT_FALSE(copies.front().contains("storeId"));
  EXPECT_TRUE(h.logs.contains("[SyncWorker] item sync_r1 rejected (400), moved to dead letter"));
}

// An entry that fails again each time it is due.
TEST(FailureClassificationTest, RepeatedFailuresBackOffCopyOnceAndEndAsTheRuleSays) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::vector<std::int64_t> waits;  // seconds after each failure
    const char* end;                  // the entry's status at the end, or "dead letter"
  };
  // Four waits followed by an end state mean that the fifth failure settles the entry. The 503
  // lists six, because its count stays at 4 and the 240 s wait repeats.
  const Case cases[] = {
      {"a 503 retries for ever at 240 s", raises(httpFailure(503)), {30, 60, 120, 240, 240, 240}, "pending"},
      {"a 422 is given up at the fifth failure", raises(httpFailure(422)), {30, 60, 120, 240}, "dead letter"},
      {"a 429 is exhausted at the fifth failure", raises(httpFailure(429)), {30, 60, 120, 240}, "failed"},
      {"a plain error is given up at the fifth failure", raises(SyncError::plain("CUSTOMER_ID_MISSING")),
       {30, 60, 120, 240}, "dead letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.acceptRecovery();
    int calls = 0;
    h.stub(EntityType::Customer,
           [&calls, raise = c.raise](SyncContext&, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
             ++calls;
             raise();
             co_return;
           });
    h.put({.id = "q1", .entityType = "customer", .localId = "c1"});
    h.pass();
    // The pass above made the first failure, and each turn checks the wait it left, then lets it
    // run out so that the entry fails once more. Four waits therefore give five calls, and the six
    // of the 503 give seven.
    for (std::int64_t wait : c.waits) {
      ASSERT_EQ(h.retryIn("q1"), wait);
      h.advance(std::chrono::seconds(wait));  // the follow-up comes 1 s after the retry time
      h.advance(1s);
    }
    EXPECT_EQ(calls, static_cast<int>(c.waits.size()) + 1);
    // Failures three, four and five would each qualify for a copy, yet a single one is sent, even
    // when the entry ends as a dead letter.
    EXPECT_EQ(h.bodies("POST", "/api/v1/sync/recovery").size(), 1u) << "one copy per process";
    if (std::string_view(c.end) == "dead letter") {
      EXPECT_FALSE(h.row("q1").has_value());
      EXPECT_TRUE(h.deadLetter("q1").has_value());
      // Listed among the store's rejected items.
      const auto listed = run(h.db().sync().loadDeadLetters(std::string("store-1")));
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_EQ(listed.front().readText("id"), "q1");
    } else {
      ASSERT_TRUE(h.row("q1").has_value());
      EXPECT_EQ(h.row("q1")->readText("status"), c.end);
      EXPECT_FALSE(h.deadLetter("q1").has_value());
    }
  }
}

// A re-drive puts an exhausted entry back with its attempts reset. The test follows two such
// entries: q1 is taken by the first pass, while q2 arrives just after and has to wait for the next
// re-drive.
TEST(FailureClassificationTest, ExhaustedEntriesAreReDrivenAtMostEvery900Seconds) {
  SyncHarness h;
  h.signIn();
  int calls = 0;
  h.stub(EntityType::Customer, [&calls](SyncContext&, const SyncQueueData&, const Json&, const std::string&) -> Task<> {
    ++calls;
    throw httpFailure(422, "/stores/store-1/customers");
    co_return;
  });
  // The retry time lies ten seconds in the past, so the failed status is what holds the entry
  // back, not a wait still running.
  h.put({.id = "q1", .entityType = "customer", .status = "failed", .attempts = 5, .retryIn = -10});
  h.pass();
  EXPECT_EQ(calls, 1) << "the first pass re-drives it";
  EXPECT_TRUE(h.logs.contains("[SyncWorker] re-drove 1 exhausted item(s)"));
  // Counted from zero again: 5 was reset and this 422 made it 1. Without the reset a fifth 422
  // would have gone to the dead letters.
  EXPECT_EQ(h.row("q1")->readInt("attempts"), 1);

  h.put({.id = "q2", .entityType = "customer", .localId = "local-2", .status = "failed", .attempts = 5,
         .retryIn = -10});
  // Long enough for q1's 30 s wait plus the second before the follow-up, but far short of the 900
  // s between re-drives.
  h.advance(31s);
  EXPECT_EQ(calls, 2) << "q1 again, q2 still exhausted";
  EXPECT_EQ(h.row("q2")->readInt("attempts"), 5);

  // Together with the 31 s above, 931 s have now passed since the first re-drive, so this pass may
  // take q2.
  h.clock.advance(900s);
  h.pass();
  EXPECT_EQ(h.row("q2")->readInt("attempts"), 1);
}

TEST(FailureClassificationTest, ARecoveryCopyThatFailsIsTriedAgainAndNoneGoesWithoutAToken) {
  SyncHarness h;
  h.signIn();
  h.server.answer("POST", "/api/v1/sync/recovery", 503, "{}");
  bool dropToken = false;
  h.stub(EntityType::Sale, [&dropToken](SyncContext& context, const SyncQueueData&, const Json&,
                                        const std::string&) -> Task<> {
    // The token disappears while the entry is being handled, so the upload starts signed in and
    // the token is missing only when the failure is dealt with.
    if (dropToken) co_await context.storage.deleteKey("access_token");
    throw httpFailure(503);
  });
  // With two attempts behind it, this failure is the third, the first at which a 503 sends a copy.
  h.put({.id = "q1", .attempts = 2});
  h.pass();
  EXPECT_EQ(h.server.count("POST", "/api/v1/sync/recovery"), 1u);
  EXPECT_TRUE(h.logs.contains("[SyncWorker] recovery backup failed for q1: HTTP 503"));

  h.acceptRecovery();
  dropToken = true;
  // The third failure waits 120 s, and the follow-up comes a second later.
  h.advance(121s);
  EXPECT_EQ(h.row("q1")->readInt("attempts"), 4) << "the failure was handled";
  EXPECT_EQ(h.server.count("POST", "/api/v1/sync/recovery"), 1u) << "no copy without a token";

  h.signIn();
  dropToken = false;
  // The fourth failure left a 240 s wait. The second POST shows that neither the refused copy nor
  // the one skipped for lack of a token used up the single copy an entry gets.
  h.advance(241s);
  EXPECT_EQ(h.server.count("POST", "/api/v1/sync/recovery"), 2u);
}

TEST(ErrorTextTest, HttpFailuresReadAsStatusAndTheServersMessage) {
  struct Case {
    const char* name;
    HttpFailure failure;
    std::string text;
  };
  // The cases run down the order of preference: the error object's message, the body's own
  // message, the client's message, and last the name of the kind. A null counts as missing, but a
  // number is printed as it is, so 42 reads "HTTP 400: 42".
  const Case cases[] = {
      {"error object message", httpFailure(400, "/sales", R"({"error":{"code":"E","message":"Invalid quantity"}})"),
       "HTTP 400: Invalid quantity"},
      {"the body's own message", httpFailure(422, "/sales", R"({"message":"bad"})"), "HTTP 422: bad"},
      {"a null error message gives way to the body's",
       httpFailure(422, "/sales", R"({"error":{"message":null},"message":"m"})"),
       "HTTP 422: m"},
      {"a message that is not a text", httpFailure(400, "/sales", R"({"error":{"message":42}})"), "HTTP 400: 42"},
      {"no message: the client's", httpFailure(500, "/sales", "{}"), "HTTP 500: The server answered with status 500"},
      {"a bare text body: the client's", httpFailure(502, "/sales", "Bad Gateway"),
       "HTTP 502: The server answered with status 502"},
      {"no answer: the client's message alone", networkFailure(HttpFailureKind::receiveTimeout),
       "The connection failed"},
      {"nothing at all: the kind", HttpFailure(HttpFailureKind::connectionError, "/sales"), "connectionError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describeError(std::make_exception_ptr(c.failure)), c.text);
  }
  // A plain error has no status, so its text gets the prefix "Exception: " instead; the queue's
  // last_error shows the same form.
  EXPECT_EQ(describeError(std::make_exception_ptr(SyncError::plain("NO_STORE_SELECTED"))),
            "Exception: NO_STORE_SELECTED");
}

TEST(ServerIdTest, OnlyUuidShapedTextCanBeAServerId) {
  struct Case {
    std::string_view text;
    bool serverId;
  };
  // Case and surrounding blanks do not matter, but the rest of the text must be the id and nothing
  // else: a prefix, braces, a missing group or one non-hex digit such as the final g rules it out.
  const Case cases[] = {
      {"3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c", true},
      {"3F2B8C1E-9A4D-4E7B-8C2A-1D5E6F7A8B9C", true},
      {"  3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c\t", true},
      {"opening_3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c", false},
      {"{3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c}", false},
      {"3f2b8c1e-9a4d-4e7b-1d5e6f7a8b9c", false},
      {"3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9g", false},
      {"exp_1714557600000", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(looksLikeServerId(c.text), c.serverId);
  }
}

}  // namespace
}  // namespace qiro::test
