// The uploads of customers, credits, credit payments, change IOUs and refunds
// against the fake backend: methods, paths and exact bodies, what the answer
// leaves in the local rows, and the waits for related records.
#include <gtest/gtest.h>

#include "core/sync/handlers/customer_fixture.h"

namespace qiro::test {
namespace {

// Runs one worker pass per case against the fake backend and compares the request, the local row
// and the queue entry with a table of expectations. A case lays the rows and entries, registers
// the answer, wraps the handler in `RaisedTexts` where a refusal may go unrecorded, and then calls
// `pass`. The outcomes fall into three groups: sent and synced, deferred without counting an
// attempt, or counted as a failure with the row still pending. Bodies are compared as dumped text,
// so the order of keys matters as well as their values.
const std::string kStorePath = "/api/v1/stores/store-1";

// What a held-back entry looks like afterwards.
struct Held {
  std::string refusal;  // refusalOf: recorded error or raised text
  // Zero stands for a deferral, which waits for another record and is not held against the entry;
  // 1 stands for a failure that was counted.
  std::int64_t attempts = 0;
};

// Checks an entry that was refused before anything was sent. It covers the whole server, so
// entries laid as dependencies must not go out in that pass either. The `ASSERT_TRUE` leaves this
// helper but not the calling test, which goes on with its own checks.
void expectHeld(SyncHarness& h, const RaisedTexts& raised, const std::string& entryId, const Held& held) {
  EXPECT_EQ(h.requestCount(), 0u);
  const auto entry = h.row(entryId);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(refusalOf(h, raised, entryId), held.refusal);
  EXPECT_EQ(entry->readInt("attempts"), held.attempts);
  // A deferral is tried again after 20, a first counted failure after 30. An entry with 0 attempts
  // must therefore show 20 and one with 1 attempt 30.
  EXPECT_EQ(h.retryIn(entryId), held.attempts == 0 ? 20 : 30);
}

// ---- customers -----------------------------------------------------------------------

TEST(CustomerUploadTest, ACustomerIsCreatedAndEditedWithItsPayloadAsQueued) {
  struct Case {
    const char* name;
    std::string operation;
    std::optional<std::string> remoteBefore;
    std::string method;
    std::string path;
    std::string answer;
    std::optional<std::string> remoteAfter;
    std::string status;
    // Also decides whether the entry must still exist: empty means sent and removed, a text means
    // kept with this error recorded.
    std::string lastError = "";  // empty: the entry is gone
  };
  const Case cases[] = {
      {"create answered with data.id", "create", std::nullopt, "POST", kStorePath + "/customers",
       R"({"data":{"id":"srv-c"}})", "srv-c", "synced"},
      {"create answered with the nested customer", "create", std::nullopt, "POST", kStorePath + "/customers",
       R"({"data":{"customer":{"id":"srv-c2"}}})", "srv-c2", "synced"},
      {"create answered without an id: counted, still pending", "create", std::nullopt, "POST",
       kStorePath + "/customers", R"({"data":{}})", std::nullopt, "pending_create",
       "Exception: SERVER_ID_MISSING_FOR_CUSTOMER"},
      {"update under its remote id", "update", "srv-c", "PATCH", kStorePath + "/customers/srv-c",
       R"({"data":{}})", "srv-c", "synced"},
      {"update before the create was answered: its local id", "update", std::nullopt, "PATCH",
       kStorePath + "/customers/c1", R"({"data":{}})", std::nullopt, "synced"},
  };
  // The null `email` is deliberate content: it has to reach the server as null and not be left
  // out.
  const std::string payload = R"({"storeId":"store-1","name":"Awa","phone":"+237670000000","email":null})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // The row's status has to fit the operation, as a create that fails is expected to leave
    // `pending_create` behind.
    insertCustomer(h, "c1", c.operation == "create" ? "pending_create" : "pending_update", c.remoteBefore);
    h.put({.id = "customer_c1", .entityType = "customer", .operation = c.operation, .localId = "c1",
           .payload = payload});
    h.server.answer(c.method, c.path, 200, c.answer);

    h.pass();

    const auto sent = h.bodies(c.method, c.path);
    ASSERT_EQ(sent.size(), 1u);
    // A create gains `localId` as its last key, so the queued values are followed by
    // `"localId":"c1"`. An update is sent exactly as queued.
    EXPECT_EQ(json::dump(sent.front()), c.operation == "create" ? withLocalId(payload, "c1") : payload);
    // An update sent before the create was answered leaves the remote id empty, yet the row still
    // ends synced.
    EXPECT_EQ(h.remoteIdOf("customers_table", "c1"), c.remoteAfter);
    EXPECT_EQ(h.syncStatusOf("customers_table", "c1"), c.status);
    const auto entry = h.row("customer_c1");
    EXPECT_EQ(entry.has_value(), !c.lastError.empty());
    if (entry) {
      EXPECT_EQ(entry->readOptionalText("last_error"), c.lastError);
      EXPECT_EQ(entry->readInt("attempts"), 1);
    }
  }
}

// A delete is neither sent nor kept. Leaving it queued would bring the same entry back on later
// passes with nothing to do.
TEST(CustomerUploadTest, OtherCustomerOperationsAreDroppedWithoutARequest) {
  SyncHarness h;
  h.signIn();
  insertCustomer(h, "c1", "synced", std::string("srv-c"));
  h.put({.id = "customer_c1", .entityType = "customer", .operation = "delete", .localId = "c1"});

  h.pass();

  EXPECT_EQ(h.requestCount(), 0u);
  EXPECT_EQ(h.queueSize(), 0);
}

// ---- credits -------------------------------------------------------------------------

TEST(CustomerUploadTest, ACreditNamesItsCustomerByServerIdOrWaitsForIt) {
  struct Case {
    const char* name;
    // Kept as raw JSON so that a case can give a quoted id, an empty text or a bare null; it is
    // pasted into the payload without further quoting.
    std::string customerField;                  // the payload's "customerId" member, as JSON
    std::optional<std::string> customerStatus;  // nullopt: no local customer
    std::optional<std::string> customerRemote;
    bool customerCreateQueued;
    std::optional<std::string> sentCustomer;  // nullopt: no request
    Held held = {};
  };
  const Case cases[] = {
      {"a synced customer", R"("c1")", "synced", "srv-c", false, "srv-c"},
      {"a pending customer whose create was answered", R"("c1")", "pending_create", "srv-c", false, "srv-c"},
      {"an id no local customer has is sent unchanged", R"("srv-z")", std::nullopt, std::nullopt, false, "srv-z"},
      {"a customer waiting for its create: deferred uncounted", R"("c1")", "pending_create", std::nullopt, true,
       std::nullopt, {"Exception: DEPENDENCY_NOT_READY: customer c1", 0}},
      {"a customer whose create is gone: counted", R"("c1")", "pending_create", std::nullopt, false, std::nullopt,
       {"Exception: DEPENDENCY_STRANDED: customer c1", 1}},
      {"no customer", "null", std::nullopt, std::nullopt, false, std::nullopt, {"Exception: CUSTOMER_ID_MISSING", 1}},
      {"an empty customer id", R"("")", std::nullopt, std::nullopt, false, std::nullopt,
       {"Exception: CUSTOMER_ID_MISSING", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // A missing status lays no customer at all. That separates an id unknown to the device, which
    // is passed on as it stands, from a known customer that has no server id yet.
    if (c.customerStatus) insertCustomer(h, "c1", *c.customerStatus, c.customerRemote);
    if (c.customerCreateQueued) {
      // The create is queued but not due for 600, so the pass cannot send it. The credit then
      // finds its customer waiting, which is the deferred case; without this entry the same
      // customer counts as stranded.
      h.put({.id = "customer_c1", .entityType = "customer", .localId = "c1", .retryIn = 600});
    }
    // The credit row names c1 in all cases, while the payload may name another. With `"srv-z"` in
    // the payload srv-z is sent, so the payload decides and not the row.
    insertCredit(h, "k1", "c1", "pending_create");
    const auto payload = [&](const std::string& customer) {
      return R"({"storeId":"store-1","customerId":)" + customer +
             R"(,"employeeId":"e1","amount":5000,"description":"2 cables","date":"2024-05-01T10:00:00.000Z"})";
    };
    h.put({.id = "credit_k1", .entityType = "credit", .localId = "k1", .payload = payload(c.customerField)});
    // The route is registered even for cases that expect no request. Zero requests then means that
    // the handler held back, not that the server had no answer to give.
    h.server.answer("POST", kStorePath + "/credits", 201, R"({"data":{"credit":{"id":"srv-k"}}})");
    // Has to be built before the pass, since it replaces the handler with one that records the
    // refusal and raises it again. A deferral leaves no `last_error`, so its text is found here
    // alone.
    const RaisedTexts raised(h, sync::EntityType::Credit);

    h.pass();

    // No expected customer means that nothing may be sent: the entry is held and the credit row
    // stays untouched.
    if (!c.sentCustomer) {
      expectHeld(h, raised, "credit_k1", c.held);
      EXPECT_EQ(h.syncStatusOf("credit_transactions_table", "k1"), "pending_create");
      continue;
    }
    const auto sent = h.bodies("POST", kStorePath + "/credits");
    ASSERT_EQ(sent.size(), 1u);
    // For a customer c1 with remote id srv-c, the queued `"customerId":"c1"` goes out as
    // `"customerId":"srv-c"` in the same position, with `"localId":"k1"` added at the end.
    EXPECT_EQ(json::dump(sent.front()), withLocalId(payload('"' + *c.sentCustomer + '"'), "k1"));
    EXPECT_EQ(h.remoteIdOf("credit_transactions_table", "k1"), "srv-k");
    EXPECT_EQ(h.syncStatusOf("credit_transactions_table", "k1"), "synced");
    EXPECT_FALSE(h.row("credit_k1").has_value());
  }
}

TEST(CustomerUploadTest, ACreditAnsweredWithoutAnIdStaysPendingAndCounts) {
  SyncHarness h;
  h.signIn();
  // No customer srv-c exists on the device, so the id passes through unchanged and the request
  // goes out. The failure then comes from the answer, where `credit` is present but has no id.
  insertCredit(h, "k1", "srv-c", "pending_create");
  h.put({.id = "credit_k1", .entityType = "credit", .localId = "k1",
         .payload = R"({"storeId":"store-1","customerId":"srv-c","amount":5000})"});
  h.server.answer("POST", kStorePath + "/credits", 201, R"({"data":{"credit":{}}})");

  h.pass();

  // A success status without an id is not enough: marking the row synced would leave payments on
  // this credit with no server id for their path.
  EXPECT_EQ(h.syncStatusOf("credit_transactions_table", "k1"), "pending_create");
  EXPECT_EQ(h.remoteIdOf("credit_transactions_table", "k1"), std::nullopt);
  const auto entry = h.row("credit_k1");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->readOptionalText("last_error"), "Exception: SERVER_ID_MISSING_FOR_CREDIT");
  EXPECT_EQ(entry->readInt("attempts"), 1);
}

TEST(CustomerUploadTest, APaymentGoesUnderItsCreditsServerIdAndKeepsTheLocalCreditId) {
  struct Case {
    const char* name;
    std::optional<std::string> creditRemote;  // nullopt with creditOnDevice: no remote id yet
    bool creditOnDevice;
    bool creditCreateQueued;
    std::string customerStatus;
    std::optional<std::string> customerRemote;
    bool customerCreateQueued;
    std::string answer;
    // Also used when a request was sent but its answer was refused, as in the last case, where
    // `sent` is true and a refusal is still expected.
    Held held = {};  // when nothing is sent
    bool sent = false;
  };
  const std::string answered = R"({"data":{"payment":{"id":"srv-p"}}})";
  const Case cases[] = {
      {"credit and customer on the server", "srv-k", true, false, "synced", "srv-c", false, answered, {}, true},
      {"credit waiting for its create", std::nullopt, true, true, "synced", "srv-c", false, answered,
       {"Exception: DEPENDENCY_NOT_READY: credit k1", 0}},
      {"credit not on the device, nothing queued: counted", std::nullopt, false, false, "synced", "srv-c", false,
       answered, {"Exception: DEPENDENCY_STRANDED: credit k1", 1}},
      {"customer waiting for its create", "srv-k", true, false, "pending_create", std::nullopt, true, answered,
       {"Exception: DEPENDENCY_NOT_READY: customer c1", 0}},
      {"answered without an id: counted, still pending", "srv-k", true, false, "synced", "srv-c", false,
       R"({"data":{}})", {"Exception: SERVER_ID_MISSING_FOR_PAYMENT", 1}, true},
  };
  const std::string payload =
      R"({"storeId":"store-1","creditTransactionId":"k1","customerId":"c1","amountPaid":2000,)"
      R"("paymentMethod":"momo_mtn","notes":null,"collectedByEmployeeId":"e1","date":"2024-05-02T09:00:00.000Z"})";
  // Built on srv-k, the one remote id that a credit has in these cases. A payment sent under the
  // local k1 would miss this route.
  const std::string path = kStorePath + "/credits/srv-k/payments";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    insertCustomer(h, "c1", c.customerStatus, c.customerRemote);
    if (c.customerCreateQueued) {
      h.put({.id = "customer_c1", .entityType = "customer", .localId = "c1", .retryIn = 600});
    }
    // The credit's status follows from its remote id: synced with one, `pending_create` without.
    // Whether its create is queued is set separately, and that makes the difference between
    // waiting and stranded.
    if (c.creditOnDevice) insertCredit(h, "k1", "c1", c.creditRemote ? "synced" : "pending_create", c.creditRemote);
    if (c.creditCreateQueued) h.put({.id = "credit_k1", .entityType = "credit", .localId = "k1", .retryIn = 600});
    insertCreditPayment(h, "p1", "k1", "c1");
    h.put({.id = "credit_payment_p1", .entityType = "credit_payment", .localId = "p1", .payload = payload});
    h.server.answer("POST", path, 201, c.answer);
    const RaisedTexts raised(h, sync::EntityType::CreditPayment);

    h.pass();

    if (!c.sent) {
      expectHeld(h, raised, "credit_payment_p1", c.held);
      continue;
    }
    const auto sent = h.bodies("POST", path);
    ASSERT_EQ(sent.size(), 1u);
    Json expected = Json::parse(payload);
    // Two changes turn the queued payload into the sent body. `customerId` is replaced in place
    // and `localId` is added last, while `creditTransactionId` stays k1, because the server's id
    // for the credit is already in the path.
    expected["customerId"] = "srv-c";
    expected["localId"] = "p1";
    EXPECT_EQ(json::dump(sent.front()), json::dump(expected));
    // An empty refusal means that the answer carried an id, so the payment ends synced and its
    // entry is gone. Otherwise the payment was sent but has to stay pending for another try.
    if (c.held.refusal.empty()) {
      EXPECT_EQ(h.remoteIdOf("credit_payments_table", "p1"), "srv-p");
      EXPECT_EQ(h.syncStatusOf("credit_payments_table", "p1"), "synced");
      EXPECT_FALSE(h.row("credit_payment_p1").has_value());
    } else {
      EXPECT_EQ(h.syncStatusOf("credit_payments_table", "p1"), "pending_create");
      EXPECT_EQ(refusalOf(h, raised, "credit_payment_p1"), c.held.refusal);
    }
  }
}

// ---- change IOUs ---------------------------------------------------------------------

TEST(CustomerUploadTest, AChangeIouIsIssuedAndSettledUnderTheRightStore) {
  struct Case {
    const char* name;
    std::string operation;
    std::string payload;
    std::optional<std::string> remoteBefore;
    std::string method;
    std::string path;
    std::string answer;
    std::optional<std::string> remoteAfter;
    std::string status;
    std::string lastError = "";
    // Needed where an update's body differs from its payload: the store in a queued settlement
    // picks the path and is left out of what is sent.
    std::string sentBody = "";  // empty: the payload as queued
  };
  const std::string issue =
      R"({"storeId":"store-1","customerName":"Awa","customerId":"c1","amount":150,"code":"IOU-1",)"
      R"("issuedByEmployeeId":"e1","saleId":"s1","issuedAt":"2024-05-01T10:00:00.000Z"})";
  const std::string settle = R"({"settledByEmployeeId":"e2","settledAt":"2024-05-03T08:00:00.000Z"})";
  const std::string settleInStore =
      R"({"settledByEmployeeId":"e2","settledAt":"2024-05-03T08:00:00.000Z","storeId":"store-1"})";
  const Case cases[] = {
      {"issued", "create", issue, std::nullopt, "POST", kStorePath + "/change-ious",
       R"({"data":{"changeIou":{"id":"srv-i"}}})", "srv-i", "synced"},
      {"issued, answered without an id", "create", issue, std::nullopt, "POST", kStorePath + "/change-ious",
       R"({"data":{"changeIou":null}})", std::nullopt, "pending_create", "Exception: SERVER_ID_MISSING_FOR_CHANGE_IOU"},
      {"settled: under the payload's store, whichever is current; two keys sent", "update", settleInStore, "srv-i",
       "PATCH", kStorePath + "/change-ious/srv-i/settle", R"({"data":{}})", "srv-i", "synced", "", settle},
      {"settled, queued without a store: under the IOU's own store", "update", settle, "srv-i", "PATCH",
       kStorePath + "/change-ious/srv-i/settle", R"({"data":{}})", "srv-i", "synced"},
      {"settled before its issue was answered: its local id", "update", settle, std::nullopt, "PATCH",
       kStorePath + "/change-ious/i1/settle", R"({"data":{}})", std::nullopt, "synced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // Deliberately not the store of the IOU. The expected paths are under store-1, so a handler
    // that used the current store would miss the route and no body would be found.
    h.setCurrentStore("store-2");
    insertChangeIou(h, "i1", c.operation == "create" ? "pending_create" : "pending_update", c.remoteBefore);
    h.put({.id = "change_iou_i1", .entityType = "change_iou", .operation = c.operation, .localId = "i1",
           .payload = c.payload});
    h.server.answer(c.method, c.path, 200, c.answer);

    h.pass();

    const auto sent = h.bodies(c.method, c.path);
    ASSERT_EQ(sent.size(), 1u);
    // Three forms are possible. A create is the payload plus `localId`, an update is the payload
    // itself, and `settleInStore` is cut down to the two keys of `settle`.
    EXPECT_EQ(json::dump(sent.front()), c.operation == "create"   ? withLocalId(c.payload, "i1")
                                        : c.sentBody.empty() ? c.payload
                                                             : c.sentBody);
    // For the settlement sent under i1 there is still no remote id afterwards: the answer to a
    // settlement does not supply one, and the row ends synced without it.
    EXPECT_EQ(h.remoteIdOf("change_ious_table", "i1"), c.remoteAfter);
    EXPECT_EQ(h.syncStatusOf("change_ious_table", "i1"), c.status);
    const auto entry = h.row("change_iou_i1");
    EXPECT_EQ(entry.has_value(), !c.lastError.empty());
    if (entry) {
      EXPECT_EQ(entry->readOptionalText("last_error"), c.lastError);
    }
  }
}

// ---- refunds -------------------------------------------------------------------------

TEST(CustomerUploadTest, ARefundIsSentUnderItsSalesServerIdOnceTheSaleIsSynced) {
  struct Case {
    const char* name;
    std::string operation;
    std::string payload;
    std::optional<std::string> saleStatus;  // nullopt: no local sale
    std::optional<std::string> saleRemote;
    bool saleCreateQueued;
    std::string answer;
    // A full expected body and not a change to the payload, because the refund's body is built
    // anew: `saleId` moves into the path, and the store and refund id are added.
    std::optional<std::string> body;  // nullopt: no request
    std::optional<std::string> remoteAfter;
    Held held = {};
  };
  // A bare JSON member without braces, so that the payload and the expected bodies can share the
  // same time text.
  const std::string refundedAt = R"("refundedAt":"2024-05-01T12:00:00.000Z")";
  const std::string full = R"({"saleId":"s1","reason":"broken","restock":false,)" + refundedAt + "}";
  const Case cases[] = {
      {"the payload's values, the store and the refund id", "create", full, "synced", "srv-s", false,
       R"({"data":{"refund":{"id":"srv-r"}}})",
       R"({"storeId":"store-1","refundId":"rf1","reason":"broken","restock":false,)" + refundedAt + "}", "srv-r"},
      {"restock true when absent; reason and time null", "create", R"({"saleId":"s1"})", "synced", "srv-s", false,
       R"({"data":{"refund":{"id":7}}})",
       R"({"storeId":"store-1","refundId":"rf1","reason":null,"restock":true,"refundedAt":null})", "7"},
      {"answered without a refund id: its own id", "create", full, "synced", "srv-s", false, R"({"data":{"id":"x"}})",
       R"({"storeId":"store-1","refundId":"rf1","reason":"broken","restock":false,)" + refundedAt + "}", "rf1"},
      {"the sale waits for its create: deferred uncounted", "create", full, "pending_create", std::nullopt, true, "",
       std::nullopt, std::nullopt, {"Exception: DEPENDENCY_NOT_READY: sale s1", 0}},
      {"a synced sale without a remote id, nothing queued: counted", "create", full, "synced", "", false, "",
       std::nullopt, std::nullopt, {"Exception: DEPENDENCY_STRANDED: sale s1", 1}},
      {"no sale named", "create", R"({"reason":"broken"})", std::nullopt, std::nullopt, false, "", std::nullopt,
       std::nullopt, {"Exception: REFUND_MISSING_SALE_ID", 1}},
      {"a sale the device does not hold", "create", full, std::nullopt, std::nullopt, false, "", std::nullopt,
       std::nullopt, {"Exception: REFUND_SALE_NOT_FOUND", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // The payloads name no store, but the expected bodies begin with `"storeId":"store-1"`. The
    // current store and the refund row agree on that value.
    h.setCurrentStore("store-1");
    if (c.saleStatus) {
      h.insertSale("s1", {}, *c.saleStatus);
      // The remote id is written apart from the status, so that a case can combine them freely,
      // such as a sale marked synced that has no usable server id.
      execSql(h, "UPDATE local_sales SET remote_id = ? WHERE id = 's1'", {SqlValue(c.saleRemote)});
    }
    // Not due for 600, so the sale's create stays queued through the pass. That turns the missing
    // server id into a deferral instead of a counted failure.
    if (c.saleCreateQueued) h.put({.id = "sync_s1", .localId = "s1", .retryIn = 600});
    insertRefund(h, "rf1", "s1");
    h.put({.id = "sync_rf1", .entityType = "refund", .operation = c.operation, .localId = "rf1",
           .payload = c.payload});
    h.server.answer("POST", "/api/v1/sales/srv-s/refund", 200, c.answer);
    const RaisedTexts raised(h, sync::EntityType::Refund);

    h.pass();

    if (!c.body) {
      expectHeld(h, raised, "sync_rf1", c.held);
      // The fixture's insert sets no status, so `pending_create` is what a new refund row starts
      // with, and a held refund must not have moved from it.
      EXPECT_EQ(h.syncStatusOf("sale_refunds_table", "rf1"), "pending_create");
      continue;
    }
    const auto sent = h.bodies("POST", "/api/v1/sales/srv-s/refund");
    ASSERT_EQ(sent.size(), 1u);
    // Exact text, so absent values are checked too: a payload of just the sale id must give a null
    // `reason`, a true `restock` and a null `refundedAt`.
    EXPECT_EQ(json::dump(sent.front()), *c.body);
    EXPECT_EQ(h.syncStatusOf("sale_refunds_table", "rf1"), "synced");
    // The id is read from `data.refund.id` and kept as text, so the number 7 becomes "7". With no
    // refund in the answer the refund's own id rf1 is stored, and the stray `data.id` of "x" is
    // ignored.
    EXPECT_EQ(h.remoteIdOf("sale_refunds_table", "rf1"), c.remoteAfter);
    EXPECT_FALSE(h.row("sync_rf1").has_value());
  }
}

TEST(CustomerUploadTest, ARefundQueuedBehindItsSaleFollowsItInTheSamePass) {
  SyncHarness h;
  h.signIn();
  h.setCurrentStore("store-1");
  h.insertSale("s1", {});
  insertRefund(h, "rf1", "s1");
  // Made older than the refund's entry, so that the sale is taken first. In the other order the
  // refund would find its sale still waiting and be deferred to a later pass.
  h.put({.id = "sync_s1", .localId = "s1", .createdAgo = 1});
  h.put({.id = "sync_rf1", .entityType = "refund", .localId = "rf1", .payload = R"({"saleId":"s1"})"});
  h.server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-s"}})");
  // This path exists only under srv-s, the id that the sale's answer hands out. The refund can
  // reach it only if that id was stored before the refund was handled.
  h.server.answer("POST", "/api/v1/sales/srv-s/refund", 200, R"({"data":{"refund":{"id":"srv-r"}}})");

  h.pass();

  EXPECT_EQ(h.server.count("POST", "/api/v1/sales/srv-s/refund"), 1u);
  EXPECT_EQ(h.remoteIdOf("sale_refunds_table", "rf1"), "srv-r");
  // Both entries are gone after a single pass, so the refund was neither deferred nor left for a
  // retry.
  EXPECT_EQ(h.queueSize(), 0);
}

TEST(CustomerUploadTest, ARefundThatIsNotACreateIsLoggedAndDropped) {
  SyncHarness h;
  h.signIn();
  h.setCurrentStore("store-1");
  // No sale s1 is laid, so a create with this payload would be held as `REFUND_SALE_NOT_FOUND`.
  // Being dropped instead shows that the operation is judged before the sale is looked up.
  h.put({.id = "sync_rf1", .entityType = "refund", .operation = "update", .localId = "rf1",
         .payload = R"({"saleId":"s1"})"});

  h.pass();

  EXPECT_EQ(h.requestCount(), 0u);
  EXPECT_EQ(h.queueSize(), 0);
  // The entry disappears without an error on any row, so the log line is the remaining trace that
  // it was dropped.
  EXPECT_TRUE(h.logs.contains("[SyncWorker] refund only supports create; got update"));
}

}  // namespace
}  // namespace qiro::test
