// The sale and expense uploads against the fake backend: request bodies,
// server ids, dependencies and what the local rows look like afterwards.
#include <gtest/gtest.h>

#include "core/sync/expense_upload.h"
#include "sync_harness.h"

namespace qiro::test {
namespace {

// Written like a server id. The sale cases use it both as a product's remote id and as the sold id
// of a product with no local row, where it has to go out unchanged.
constexpr const char* kServerProduct = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c";
// A local product id that can also stand as a server id, unlike "opening_p1" in the cases below,
// so a sale may send it as storeProductId when the product has no remote id.
constexpr const char* kUploadUuid = "a1b2c3d4-0000-4000-8000-000000000001";

// ---- sales ---------------------------------------------------------------------------

TEST(SaleUploadTest, TheBodyTakesThePayloadWithItsDefaultsAndOneEntryPerLine) {
  // The expected body is put together as head, items, tail. The items come from the sale's local
  // lines and are the same in each case, so the cases differ only in what the payload adds around
  // them.
  struct Case {
    const char* name;
    std::string payload;
    std::string expectedHead;  // the body's keys before "items"
    std::string expectedTail;  // the body's keys after "items"
  };
  // A missing key and an explicit null must give the same body: discountAmount 0, paymentMethod
  // "cash", belowMinAmount 0 and null for the rest. The last case sets them all, to show that a
  // default never replaces a value that is there.
  const Case cases[] = {
      {"only the store", R"({"storeId":"store-1"})", R"("storeId":"store-1","salespersonId":null)",
       R"("discountAmount":0,"discountType":null,"customerName":null,"paymentMethod":"cash","paymentNote":null,"belowMinAmount":0,"localId":"s1")"},
      {"nulls take the defaults",
       R"({"storeId":"store-1","discountAmount":null,"paymentMethod":null,"belowMinAmount":null})",
       R"("storeId":"store-1","salespersonId":null)",
       R"("discountAmount":0,"discountType":null,"customerName":null,"paymentMethod":"cash","paymentNote":null,"belowMinAmount":0,"localId":"s1")"},
      {"values pass through",
       R"({"storeId":"store-1","salespersonId":"e1","discountAmount":500,"discountType":"fixed","customerName":"Awa","paymentMethod":"momo_mtn","paymentNote":"ref 12","belowMinAmount":200})",
       R"("storeId":"store-1","salespersonId":"e1")",
       R"("discountAmount":500,"discountType":"fixed","customerName":"Awa","paymentMethod":"momo_mtn","paymentNote":"ref 12","belowMinAmount":200,"localId":"s1")"},
  };
  // A product line always has storeProductId, which is null for the blank product id "  ". A
  // service line has storeServiceId instead and goes without itemName and costPrice. Its
  // performedBy is left out when unset, as for "svc-2", not sent as null.
  const std::string items =
      R"("items":[)"
      R"({"storeProductId":")" + std::string(kServerProduct) + R"(","itemName":"Cable","quantity":2,"unitPrice":1000,"costPrice":600},)"
      R"({"storeProductId":null,"itemName":"Misc","quantity":1,"unitPrice":300,"costPrice":0},)"
      R"({"storeServiceId":"svc-1","quantity":1,"unitPrice":2000,"performedBy":"e7"},)"
      R"({"storeServiceId":"svc-2","quantity":1,"unitPrice":1500}])";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // The sale line names the local "p1", but the body must hold the remote id, so this row is
    // what the upload translates the id through.
    h.insertProduct("p1", "synced", std::string(kServerProduct));
    h.insertSale("s1", {SaleLine{.productId = "p1", .quantity = 2},
                        SaleLine{.productId = "  ", .productName = "Misc", .unitPrice = 300, .costPrice = 0},
                        SaleLine{.productName = "Repair", .unitPrice = 2000, .itemType = "service",
                                 .storeServiceId = "svc-1", .performedBy = "e7"},
                        SaleLine{.productName = "Unlock", .unitPrice = 1500, .itemType = "service",
                                 .storeServiceId = "svc-2"}});
    h.put({.id = "sync_s1", .localId = "s1", .payload = c.payload});
    h.server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-1"}})");

    h.pass();

    const auto sent = h.bodies("POST", "/api/v1/sales");
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared, so a key too many fails as well as a wrong value. The ASSERT
    // before it keeps front() away from an empty list.
    EXPECT_EQ(sent.front(), Json::parse("{" + c.expectedHead + "," + items + "," + c.expectedTail + "}"));
    EXPECT_EQ(h.syncStatusOf("local_sales", "s1"), "synced");
    EXPECT_EQ(h.remoteIdOf("local_sales", "s1"), "srv-1");
    // A finished upload leaves no queue entry behind; a row still here would send the sale a
    // second time.
    EXPECT_FALSE(h.row("sync_s1").has_value());
  }
}

// A sale may only go out once its product can be named to the server. Otherwise it is held back in
// one of two ways: deferred while the product's own entry is still queued (attempts stay 0, next
// try in 20 s), or counted as a failed attempt when nothing queued could supply the id (attempts
// 1, next try in 30 s, with an error naming the product).
TEST(SaleUploadTest, EachSoldProductIsNamedByItsServerIdOrHoldsTheSaleBack) {
  struct Case {
    const char* name;
    std::string productId;
    std::optional<std::string> productStatus;  // nullopt: no local product
    std::optional<std::string> remoteId;
    bool createQueued;
    std::optional<std::string> sentAs;  // nullopt: no request
    std::string lastError;              // when held back
    std::int64_t attempts = 0;
    std::int64_t retryIn = 0;
  };
  const std::string uuid = kUploadUuid;
  // The pending_create pair differs only in createQueued: with the create queued "p1" gives
  // attempts 0 and 20 s, without it attempts 1 and 30 s. The "opening_p1" pair shows that the
  // product's status does not settle it: even a "synced" product holds the sale back when it has
  // no remote id and its own id cannot be a server id.
  const Case cases[] = {
      {"a product on the server under its remote id", "p1", "synced", "  " + std::string(kServerProduct) + " ", false,
       kServerProduct},
      {"a product that came from the server", uuid, "synced", std::nullopt, false, uuid},
      {"an id no local product has is taken as a server id", kServerProduct, std::nullopt, std::nullopt, false,
       kServerProduct},
      {"a product whose create was given up goes under its own id", uuid, "sync_failed", std::nullopt, false, uuid},
      {"waiting for its create: deferred uncounted", "p1", "pending_create", std::nullopt, true, std::nullopt, "", 0,
       20},
      {"its create gone: counted", "p1", "pending_create", std::nullopt, false, std::nullopt,
       "Exception: DEPENDENCY_STRANDED_PRODUCT_FOR_SALE: p1", 1, 30},
      {"an id that cannot be a server id, create queued: deferred", "opening_p1", "pending_update", std::nullopt, true,
       std::nullopt, "", 0, 20},
      {"an id that cannot be a server id and nothing queued: counted", "opening_p1", "synced", std::nullopt, false,
       std::nullopt, "Exception: DEPENDENCY_STRANDED_PRODUCT_TEMP_ID: opening_p1", 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.productStatus) h.insertProduct(c.productId, *c.productStatus, c.remoteId);
    if (c.createQueued) {
      // Due only in 600 s, so the pass does not send the product itself and the sale finds its
      // create still waiting.
      h.put({.id = "sync_" + c.productId, .entityType = "product", .localId = c.productId, .retryIn = 600});
    }
    h.insertSale("s1", {SaleLine{.productId = c.productId}});
    h.put({.id = "sync_s1", .localId = "s1"});
    h.server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-1"}})");

    h.pass();

    const auto sent = h.bodies("POST", "/api/v1/sales");
    if (c.sentAs) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent.front()["items"][0]["storeProductId"], *c.sentAs);
      EXPECT_FALSE(h.row("sync_s1").has_value());
    } else {
      // No request at all, neither for the sale nor for the product entry, which is not due yet.
      EXPECT_EQ(h.requestCount(), 0u);
      const auto row = h.row("sync_s1");
      ASSERT_TRUE(row.has_value());
      EXPECT_EQ(row->readInt("attempts"), c.attempts);
      EXPECT_EQ(h.retryIn("sync_s1"), c.retryIn);
      // A deferred entry may have no last_error, which is read as "" here to match the cases'
      // expected text.
      EXPECT_EQ(row->readOptionalText("last_error").value_or(""), c.lastError);
      EXPECT_EQ(h.syncStatusOf("local_sales", "s1"), "pending_create");
    }
  }
}

// A success status is not enough: the sale needs an id to be kept as its remote id. It is taken
// from data.id or data.sale.id. Without a usable one the sale stays pending_create and its entry
// stays queued with one attempt counted, just as after a server error.
TEST(SaleUploadTest, OnlyAnAnswerWithTheSalesIdMarksItSynced) {
  struct Case {
    const char* name;
    int status;
    std::string answer;
    std::optional<std::string> remoteId;  // nullopt: the sale stays pending
    std::string lastError;
  };
  const Case cases[] = {
      {"data.id", 201, R"({"data":{"id":"srv-1"}})", "srv-1", ""},
      {"data.sale.id", 200, R"({"data":{"sale":{"id":"srv-2","total":5}}})", "srv-2", ""},
      {"no id", 201, R"({"data":{"ok":true}})", std::nullopt, "Exception: SERVER_ID_MISSING_FOR_SALE"},
      {"a blank id", 201, R"({"data":{"id":"  "}})", std::nullopt, "Exception: SERVER_ID_MISSING_FOR_SALE"},
      {"no body", 204, "", std::nullopt, "Exception: SERVER_ID_MISSING_FOR_SALE"},
      {"an id that is not a text", 201, R"({"data":{"id":42}})", std::nullopt,
       "the server id of a created record is not a text"},
      {"a server error", 500, R"({"error":{"message":"boom"}})", std::nullopt, "HTTP 500: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // An empty product id leaves the line without a product to wait for, so only the server's
    // answer decides the outcome.
    h.insertSale("s1", {SaleLine{.productId = ""}});
    h.put({.id = "sync_s1", .localId = "s1"});
    h.server.answer("POST", "/api/v1/sales", c.status, c.answer);

    h.pass();

    if (c.remoteId) {
      EXPECT_EQ(h.remoteIdOf("local_sales", "s1"), c.remoteId);
      EXPECT_EQ(h.syncStatusOf("local_sales", "s1"), "synced");
      EXPECT_FALSE(h.row("sync_s1").has_value());
    } else {
      EXPECT_EQ(h.remoteIdOf("local_sales", "s1"), std::nullopt);
      EXPECT_EQ(h.syncStatusOf("local_sales", "s1"), "pending_create");
      ASSERT_TRUE(h.row("sync_s1").has_value()) << "sent again later";
      EXPECT_EQ(h.row("sync_s1")->readInt("attempts"), 1);
      EXPECT_EQ(h.row("sync_s1")->readOptionalText("last_error"), c.lastError);
    }
  }
}

// ---- expenses ------------------------------------------------------------------------

struct ExpenseCase {
  const char* name;
  std::string operation;
  std::string payload;
  // The two levels are easy to mix up in the cases: std::nullopt empties the outer optional, so no
  // expense row is inserted, while std::optional<std::string>() fills the outer one with an empty
  // inner one, giving a row that has no remote id yet.
  std::optional<std::optional<std::string>> localRow;  // nullopt: none; else its remote id
  bool createQueued = false;
  // What went out ("METHOD path" and body), or nothing.
  std::optional<std::string> request;
  // Compared only when set; the delete case leaves it empty, so there just the method and path are
  // checked.
  std::optional<std::string> body;
  // Afterwards: nullopt = the entry is done; else the entry's last error ("" = deferred without one).
  std::optional<std::string> entryError;
  // A case without a local row expects "<no row>" here, the harness's answer for a row that does
  // not exist.
  std::string localStatus = "pending_create";
  std::optional<std::string> localRemote;
};

TEST(ExpenseUploadTest, EachOperationSendsItsRequestOrWaitsForTheCreate) {
  // A create takes the payload's store, else the current one, prefers expenseDate over date and
  // adds localId. An update sends neither the store nor a local id, only the edited fields, and
  // needs the row's remote id for its path. A delete needs no local row because its payload
  // carries the remote id. With no remote id it waits if a create is queued and is otherwise done
  // without a request.
  const ExpenseCase cases[] = {
      {"create: the payload's store, the date as expenseDate", "create",
       R"({"storeId":"store-2","category":"rent","description":"May","amount":5000,"date":"2024-05-01T10:00:00.000Z"})",
       std::optional<std::string>(), false, "POST /api/v1/expenses",
       R"({"storeId":"store-2","category":"rent","description":"May","amount":5000,"expenseDate":"2024-05-01T10:00:00.000Z","localId":"e1"})",
       std::nullopt, "synced", "srv-e1"},
      {"create: an older payload without a store takes the current one", "create",
       R"({"category":"rent","amount":5000,"expenseDate":"2024-05-02T00:00:00.000Z","date":"ignored"})",
       std::optional<std::string>(), false, "POST /api/v1/expenses",
       R"({"storeId":"store-9","category":"rent","description":null,"amount":5000,"expenseDate":"2024-05-02T00:00:00.000Z","localId":"e1"})",
       std::nullopt, "synced", "srv-e1"},
      {"create of an expense deleted before it went out: nothing", "create", R"({"storeId":"store-1","amount":1})",
       std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, "<no row>", std::nullopt},
      {"update of an expense on the server", "update",
       R"({"storeId":"store-1","category":"food","description":null,"amount":700})",
       std::optional<std::string>("srv-e1"), false, "PUT /api/v1/expenses/srv-e1",
       R"({"category":"food","description":null,"amount":700})", std::nullopt, "synced", "srv-e1"},
      {"update while the create is queued: waits", "update", R"({"storeId":"store-1","amount":700})",
       std::optional<std::string>(), true, std::nullopt, std::nullopt, "", "pending_create", std::nullopt},
      {"update with the create gone: counted", "update", R"({"storeId":"store-1","amount":700})",
       std::optional<std::string>(), false, std::nullopt, std::nullopt,
       "Exception: DEPENDENCY_STRANDED_EXPENSE_REMOTE_ID: e1", "pending_create", std::nullopt},
      {"update of an expense deleted since: nothing", "update", R"({"storeId":"store-1","amount":700})", std::nullopt,
       false, std::nullopt, std::nullopt, std::nullopt, "<no row>", std::nullopt},
      {"delete by the payload's remote id", "delete", R"({"storeId":"store-1","remoteId":"srv-e1"})", std::nullopt,
       false, "DELETE /api/v1/expenses/srv-e1", std::nullopt, std::nullopt, "<no row>", std::nullopt},
      {"delete while the create is queued: waits", "delete", R"({"storeId":"store-1"})", std::nullopt, true,
       std::nullopt, std::nullopt, "", "<no row>", std::nullopt},
      {"delete of an expense never on the server: nothing", "delete", R"({"storeId":"store-1","remoteId":""})",
       std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, "<no row>", std::nullopt},
  };
  for (const ExpenseCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // Differs from the stores in the payloads, so the body shows which was used: "store-2" stays,
    // and only the payload without a store gets "store-9".
    h.setCurrentStore("store-9");
    if (c.localRow) h.insertExpense("e1", *c.localRow);
    // Held off for 600 s so that it stays queued through the pass and q1 has a create to wait for.
    if (c.createQueued) h.put({.id = "sync_e1", .entityType = "expense", .localId = "e1", .retryIn = 600});
    // Queued before any create of the expense (one queued again later): the
    // entry is tried and meets the dependency itself.
    h.put({.id = "q1", .entityType = "expense", .operation = c.operation, .localId = "e1", .payload = c.payload,
           .createdAgo = 10});
    // All three routes answer in each case, so a request sent by mistake would succeed; the
    // request count and path below are what catch it.
    h.server.answer("POST", "/api/v1/expenses", 201, R"({"data":{"expense":{"id":"srv-e1"}}})");
    h.server.answer("PUT", "/api/v1/expenses/srv-e1", 200, R"({"data":{}})");
    h.server.answer("DELETE", "/api/v1/expenses/srv-e1", 204, "");

    h.pass();

    const auto requests = h.server.requests();
    if (c.request) {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests.front().method + " " + requests.front().path, *c.request);
      if (c.body) {
        EXPECT_EQ(Json::parse(requests.front().body), Json::parse(*c.body));
      }
    } else {
      EXPECT_TRUE(requests.empty());
    }
    const auto entry = h.row("q1");
    // Must stop the test on a mismatch, since the checks below dereference entryError whenever the
    // entry is still there.
    ASSERT_EQ(entry.has_value(), c.entryError.has_value());
    if (entry) {
      EXPECT_EQ(entry->readOptionalText("last_error").value_or(""), *c.entryError);
    }
    // An empty expected error stands for a deferral, which must not use up an attempt: the entry
    // keeps 0 attempts and is tried again in 20 s.
    if (entry && c.entryError->empty()) {
      EXPECT_EQ(entry->readInt("attempts"), 0);
      EXPECT_EQ(h.retryIn("q1"), 20);
    }
    EXPECT_EQ(h.syncStatusOf("local_expenses", "e1"), c.localStatus);
    EXPECT_EQ(h.remoteIdOf("local_expenses", "e1"), c.localRemote);
  }
}

// The 201 alone does not finish the create. Without an id, later updates and deletes would have
// nothing to address, so the entry is kept and the create is tried again.
TEST(ExpenseUploadTest, AnAnswerWithoutTheExpensesIdLeavesItPendingAndCountsTheAttempt) {
  SyncHarness h;
  h.signIn();
  h.insertExpense("e1");
  h.put({.id = "sync_e1", .entityType = "expense", .localId = "e1", .payload = R"({"storeId":"store-1"})"});
  h.server.answer("POST", "/api/v1/expenses", 201, R"({"data":{}})");

  h.pass();

  EXPECT_EQ(h.syncStatusOf("local_expenses", "e1"), "pending_create");
  EXPECT_EQ(h.row("sync_e1")->readOptionalText("last_error"), "Exception: SERVER_ID_MISSING_FOR_EXPENSE");
  EXPECT_EQ(h.row("sync_e1")->readInt("attempts"), 1);
}

// An expense edited before its create reached the server: the edit follows
// the create instead of being dropped, also when the create had to wait.
TEST(ExpenseUploadTest, AnEditQueuedBeforeTheCreateWentOutIsSentAfterIt) {
  SyncHarness h;
  h.signIn();
  // Both queued payloads name "store-1", and the create must still go out with that store although
  // another one is current by then.
  h.setCurrentStore("store-9");
  h.insertExpense("e1");
  const ExpenseValues created{"e1", "store-1", "rent", std::string("May"), 5000};
  const ExpenseValues edited{"e1", "store-1", "rent", std::string("May, corrected"), 5500};
  const TimePoint date{std::chrono::seconds{1'714'557'600}};
  run(h.db().sync().enqueueSync(expenseCreateEntry(created, date)));
  // Puts the edit behind the create in time, which is the order the queue has to keep.
  h.clock.advance(1s);
  run(h.db().sync().enqueueSync(expenseUpdateEntry(edited)));
  // Makes the first create fail in a way that keeps it queued, so the edit has to outlast a retry
  // and not just one pass.
  h.server.answer("POST", "/api/v1/expenses", 503, "{}");
  h.server.answer("PUT", "/api/v1/expenses/srv-e1", 200, R"({"data":{}})");

  h.pass();
  EXPECT_EQ(h.server.count("PUT", "/api/v1/expenses/srv-e1"), 0u);
  // The edit waits behind the create, untried and uncounted.
  ASSERT_TRUE(h.row("sync_update_e1").has_value());
  // Not the same as a deferral: the edit was never tried, so it has no retry time either, whereas
  // an entry that meets the dependency itself gets 20 s.
  EXPECT_EQ(h.row("sync_update_e1")->readInt("attempts"), 0);
  EXPECT_EQ(h.retryIn("sync_update_e1"), std::nullopt);

  h.server.answer("POST", "/api/v1/expenses", 201, R"({"data":{"id":"srv-e1"}})");
  h.advance(45s);  // the create is due at 30 s, the edit after it

  const auto creates = h.bodies("POST", "/api/v1/expenses");
  // One POST for the 503 and one for the 201. The second still carries the original 5000 and
  // "May": the edit is not folded into the create but follows as its own PUT with 5500.
  ASSERT_EQ(creates.size(), 2u);
  EXPECT_EQ(creates.back(), Json::parse(R"({"storeId":"store-1","category":"rent","description":"May",
                                              "amount":5000,"expenseDate":"2024-05-01T10:00:00.000Z",
                                              "localId":"e1"})"));
  const auto updates = h.bodies("PUT", "/api/v1/expenses/srv-e1");
  ASSERT_EQ(updates.size(), 1u);
  // The path's srv-e1 became known only through the create's answer, so this request could not
  // have been built any earlier.
  EXPECT_EQ(updates.front(), Json::parse(R"({"category":"rent","description":"May, corrected","amount":5500})"));
  EXPECT_EQ(h.queueSize(), 0);
  EXPECT_EQ(h.syncStatusOf("local_expenses", "e1"), "synced");
}

// The three operations on one expense get different entry ids (sync_e1, sync_update_e1,
// sync_delete_e1), so a queued edit does not take the place of a create that is still waiting. The
// update's payload names its store although the PUT body leaves it out.
TEST(ExpenseUploadTest, QueueEntriesNameTheirStore) {
  const ExpenseValues v{"e1", "store-1", "rent", std::nullopt, 5000};
  // 1'714'557'600 seconds is 2024-05-01 10:00:00 UTC, written to the payload with milliseconds and
  // a Z. The missing description becomes an explicit null.
  const auto create = expenseCreateEntry(v, TimePoint{std::chrono::seconds{1'714'557'600}});
  EXPECT_EQ(create.id.value(), "sync_e1");
  EXPECT_EQ(create.operation.value(), "create");
  EXPECT_EQ(Json::parse(create.payload.value()),
            Json::parse(R"({"storeId":"store-1","category":"rent","description":null,"amount":5000,
                            "expenseDate":"2024-05-01T10:00:00.000Z"})"));
  const auto update = expenseUpdateEntry(v);
  EXPECT_EQ(update.id.value(), "sync_update_e1");
  EXPECT_EQ(Json::parse(update.payload.value())["storeId"], "store-1");
  const auto remove = expenseDeleteEntry("e1", "store-1", "srv-e1");
  EXPECT_EQ(remove.id.value(), "sync_delete_e1");
  EXPECT_EQ(Json::parse(remove.payload.value()), Json::parse(R"({"storeId":"store-1","remoteId":"srv-e1"})"));
}

}  // namespace
}  // namespace qiro::test
