// The uploads of services, repair jobs, store settings and receipt templates
// against the fake backend: method, path and exact body, what holds a job
// back, and which answers count as done.
#include <gtest/gtest.h>

#include "service_upload_fixture.h"

namespace qiro::test {
namespace {

// Serves both as the address for posts and, with a slash and an id added, as the address of a
// delete.
constexpr const char* kServices = "/api/v1/stores/store-1/services";
constexpr const char* kJobs = "/api/v1/stores/store-1/jobs";
constexpr const char* kStore = "/api/v1/stores/store-1";
// The database keeps whole seconds, while the request carries text with milliseconds. The payment
// in the full job test is stored one second later, as 1714557601, and goes out as 10:00:01.000Z.
constexpr std::int64_t kMay1At10Seconds = 1714557600;  // 2024-05-01T10:00:00Z

// ---- services ------------------------------------------------------------------------

TEST(ServiceUploadTest, CreateAndUpdateBothPostTheWholeServiceUnderItsId) {
  // Each case gives the queued operation, the local id and the payload, and the exact body
  // expected. Create and update share one expected body because both are sent as the same POST.
  struct Case {
    const char* name;
    std::string operation;
    std::string localId;
    std::string payload;
    std::string expected;
  };
  // The payload lists its keys in another order than the body and carries an id of its own. The
  // expected body therefore shows that the handler sets the key order, takes the id from the
  // entry's local id and leaves storeId out.
  const std::string full =
      R"({"storeId":"store-1","isActive":true,"category":"repair","durationMinutes":45,"price":5000,"description":"Screen","name":"Screen fix","id":"ignored"})";
  const std::string fullBody =
      R"({"id":"svc-1","name":"Screen fix","description":"Screen","price":5000,"durationMinutes":45,"category":"repair","isActive":true})";
  // The padded " svc-1 " must arrive as svc-1. In the last case only a name was queued, and the
  // five other fields are still sent, as null, rather than dropped.
  const Case cases[] = {
      {"a create", "create", "svc-1", full, fullBody},
      {"an update is the same request", "update", " svc-1 ", full, fullBody},
      {"absent keys go out as null", "create", "svc-1", R"({"storeId":"store-1","name":"Unlock"})",
       R"({"id":"svc-1","name":"Unlock","description":null,"price":null,"durationMinutes":null,"category":null,"isActive":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.put({.id = "service_svc-1", .entityType = "service", .operation = c.operation, .localId = c.localId,
           .payload = c.payload});
    h.server.answer("POST", kServices, 201, R"({"data":{}})");

    h.pass();

    // sentBody returns a text such as <2 requests> unless exactly one was sent, so this comparison
    // also fails on a missing or repeated request.
    EXPECT_EQ(sentBody(h, "POST", kServices), c.expected);
    EXPECT_FALSE(h.row("service_svc-1").has_value());
  }
}

// A 404 reaches the same end as a 200, since the service is gone either way, and the entry is
// removed. A 422 leaves the entry queued with one counted attempt and a retry in 30 seconds.
TEST(ServiceUploadTest, ADeleteIsDoneWhenTheServerNoLongerHasTheService) {
  struct Case {
    const char* name;
    int status;
    bool done;  // else counted
  };
  const Case cases[] = {
      {"deleted", 200, true},
      {"already gone", 404, true},
      {"refused otherwise", 422, false},
  };
  // In a URL a slash would split this id into two segments, and ? or # would end the path. The
  // recorded path must still hold the id whole, as /services/svc/1?a#b.
  const std::string id = "svc/1?a#b";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.put({.id = "service_svc", .entityType = "service", .operation = "delete", .localId = id});
    h.server.answer("DELETE", std::string(kServices) + "/" + id, c.status, R"({"error":{"message":"x"}})");

    h.pass();

    // Stops the case here if nothing was sent, because front() on an empty list of requests is
    // undefined.
    ASSERT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.server.requests().front().path, std::string(kServices) + "/" + id);
    if (c.done) {
      EXPECT_FALSE(h.row("service_svc").has_value());
    } else {
      expectCounted(h, "service_svc");
    }
  }
}

// An id of spaces is empty once trimmed and names no service, so trying again could not help. The
// entry is ended instead of retried, for a create and for a delete.
TEST(ServiceUploadTest, AnEntryWithABlankServiceIdIsDoneWithoutARequest) {
  for (const char* operation : {"create", "delete"}) {
    SCOPED_TRACE(operation);
    SyncHarness h;
    h.signIn();
    h.put({.id = "service_", .entityType = "service", .operation = operation, .localId = "  "});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_FALSE(h.row("service_").has_value());
  }
}

// ---- jobs ----------------------------------------------------------------------------

void insertJob(SyncHarness& h, std::optional<std::int64_t> completedAt) {
  // Only the completion time varies, and nullopt is stored as NULL. Customer c1 and sale s1 are
  // named here without the tests laying them, and the full body test expects both ids to go out as
  // they stand.
  SqlArgs args{completedAt};
  exec(h,
       "INSERT INTO local_service_jobs (id, store_id, customer_id, customer_name, customer_phone, label, status, "
       "discount_amount, discount_type, amount_paid, sale_id, sync_status, created_at, updated_at, completed_at) "
       "VALUES ('job-1', 'store-1', 'c1', 'Awa', '+237650000000', 'iPhone screen', 'completed', 500, 'fixed', 0, "
       "'s1', 'pending_create', 0, 0, ?)",
       std::move(args));
}

// Adds one line to job-1. The two optional ids decide what the line names: callers give a service
// line its service id and a product line its product id, and leave the other one NULL.
void insertJobLine(SyncHarness& h, const std::string& id, const std::string& type,
                   std::optional<std::string> serviceId, std::optional<std::string> productId) {
  SqlArgs args{id, type, std::move(serviceId), std::move(productId)};
  exec(h,
       "INSERT INTO local_service_job_items (id, job_id, item_type, store_service_id, product_id, item_name, "
       "quantity, unit_price, total_price, performed_by) VALUES (?, 'job-1', ?, ?, ?, 'Part', 1, 3000, 3000, 'e1')",
       std::move(args));
}

// Follows one job from its three tables into a single request. Lines and payments travel inside
// the job's body, and once the answer arrives the row is marked synced and the entry removed.
TEST(JobUploadTest, AJobGoesOutWholeWithItsLinesAndPaymentsAndIsMarkedSynced) {
  SyncHarness h;
  h.signIn();
  // The product needs a server id of the right form. A remote id like srv-7 would hold the job
  // back, as the test of waiting products below shows.
  h.insertProduct("p1", "synced", std::string(kServerProduct));
  insertJob(h, kMay1At10Seconds);
  insertJobLine(h, "l1", "service", "svc-1", std::nullopt);
  insertJobLine(h, "l2", "product", std::nullopt, "p1");
  // The same product again with spaces around its id; it must resolve to the same server id as
  // line l2.
  insertJobLine(h, "l3", "product", std::nullopt, " p1 ");
  exec(h,
       "INSERT INTO local_service_job_payments (id, job_id, amount, method, note, paid_at) VALUES "
       "('pay-1', 'job-1', 2000, 'cash', NULL, 1714557601)");
  // The entry is queued without a payload, so all that the body holds has to come from the tables.
  h.put({.id = "syncjob_job-1", .entityType = "job", .operation = "upsert", .localId = "job-1"});
  h.server.answer("POST", kJobs, 201, R"({"data":{}})");

  h.pass();

  const std::string product = kServerProduct;
  // Compared as text, so the order of keys, lines and payments counts too. A line's unused id is
  // sent as null instead of being left out, and p1 is replaced by its server id in both product
  // lines.
  EXPECT_EQ(
      sentBody(h, "POST", kJobs),
      R"({"id":"job-1","customerId":"c1","customerName":"Awa","customerPhone":"+237650000000","label":"iPhone screen","status":"completed","discountAmount":500,"discountType":"fixed","saleId":"s1","completedAt":"2024-05-01T10:00:00.000Z","items":[)"
      R"({"id":"l1","itemType":"service","storeServiceId":"svc-1","storeProductId":null,"itemName":"Part","quantity":1,"unitPrice":3000,"totalPrice":3000,"performedBy":"e1"},)"
      R"({"id":"l2","itemType":"product","storeServiceId":null,"storeProductId":")" +
          product +
          R"(","itemName":"Part","quantity":1,"unitPrice":3000,"totalPrice":3000,"performedBy":"e1"},)"
          R"({"id":"l3","itemType":"product","storeServiceId":null,"storeProductId":")" +
          product +
          R"(","itemName":"Part","quantity":1,"unitPrice":3000,"totalPrice":3000,"performedBy":"e1"}],)"
          R"("payments":[{"id":"pay-1","amount":2000,"method":"cash","note":null,"paidAt":"2024-05-01T10:00:01.000Z"}]})");
  EXPECT_EQ(h.syncStatusOf("local_service_jobs", "job-1"), "synced");
  EXPECT_FALSE(h.row("syncjob_job-1").has_value());
}

// A job that is neither finished nor filled still goes out: completedAt is sent as null, and the
// two lists are sent empty, not as null and not left out.
TEST(JobUploadTest, AJobWithoutLinesOrPaymentsSendsEmptyLists) {
  SyncHarness h;
  h.signIn();
  insertJob(h, std::nullopt);
  h.put({.id = "syncjob_job-1", .entityType = "job", .operation = "upsert", .localId = "job-1"});
  h.server.answer("POST", kJobs, 201, R"({"data":{}})");

  h.pass();

  const auto sent = h.bodies("POST", kJobs);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front()["completedAt"], nullptr);
  EXPECT_EQ(json::dump(sent.front()["items"]), "[]");
  EXPECT_EQ(json::dump(sent.front()["payments"]), "[]");
  EXPECT_EQ(h.syncStatusOf("local_service_jobs", "job-1"), "synced");
}

// A job line may only name a product by a usable server id. Until there is one, nothing is sent
// and the job stays pending; whether the wait costs an attempt depends on the product's own create
// still being queued.
TEST(JobUploadTest, AProductWithoutAServerIdHoldsTheJobBack) {
  struct Case {
    const char* name;
    std::string productId;
    std::string productStatus;
    std::optional<std::string> remoteId;
    // Tells the two kinds of waiting apart: with the create still queued the server id may yet
    // arrive, without it there is nothing left to wait for.
    bool createQueued;
    std::string raised;
    bool deferred;  // else counted
  };
  // The second product is synced, yet srv-7 is not accepted as a server id, so it waits just like
  // one not yet created. In the third case no queued create is left to bring an id, so the message
  // names p1 and the attempt is counted.
  const Case cases[] = {
      {"waiting for its create", "p1", "pending_create", std::nullopt, true, "DEPENDENCY_NOT_READY_PRODUCT_FOR_JOB",
       true},
      {"a server id that cannot be one", "p1", "synced", "srv-7", true, "DEPENDENCY_NOT_READY_PRODUCT_FOR_JOB", true},
      {"its create is gone", "p1", "pending_create", std::nullopt, false, "DEPENDENCY_STRANDED_PRODUCT_FOR_JOB: p1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // Wraps the real job handler, so it must be built before the pass runs. The wrapper writes
    // into this object's text, so it also has to stay alive until the pass is over.
    RaisedText raised(h, sync::EntityType::Job);
    h.insertProduct(c.productId, c.productStatus, c.remoteId);
    if (c.createQueued) {
      // The retry time lies 600 seconds ahead, so the product's entry is present in the queue but
      // not due. Were it sent in this pass, the check for zero requests would fail.
      h.put({.id = "sync_" + c.productId, .entityType = "product", .localId = c.productId, .retryIn = 600});
    }
    insertJob(h, std::nullopt);
    insertJobLine(h, "l1", "product", std::nullopt, c.productId);
    h.put({.id = "syncjob_job-1", .entityType = "job", .operation = "upsert", .localId = "job-1"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(raised.text(), c.raised);
    if (c.deferred) {
      expectDeferred(h, "syncjob_job-1");
    } else {
      expectCounted(h, "syncjob_job-1");
    }
    // A held back job must keep its pending state, or the device would show it as sent.
    EXPECT_EQ(h.syncStatusOf("local_service_jobs", "job-1"), "pending_create");
  }
}

// The entry outlived its job. With no row there is nothing to build a body from, so it ends
// without a request and without a retry.
TEST(JobUploadTest, AJobGoneFromTheDeviceIsDoneWithoutARequest) {
  SyncHarness h;
  h.signIn();
  h.put({.id = "syncjob_job-1", .entityType = "job", .operation = "upsert", .localId = "job-1"});

  h.pass();

  EXPECT_EQ(h.requestCount(), 0u);
  EXPECT_FALSE(h.row("syncjob_job-1").has_value());
}

// ---- store settings and receipt template ---------------------------------------------

TEST(StoreSettingsUploadTest, OnlyTheQueuedSettingsArePatchedAndNothingIsSentWithoutAny) {
  // Both entity types patch the same store address, so one table of cases serves them. An expected
  // nullopt means the entry ends with nothing sent.
  struct Case {
    const char* name;
    std::string entityType;
    std::string payload;
    std::optional<std::string> expected;  // nullopt: no request
  };
  // A null counts as absent here, unlike for services, where absent keys go out as null. The body
  // puts currency before businessType whatever order was queued and omits storeId, while the
  // template is passed on with its inner keys untouched.
  const Case cases[] = {
      {"settings with only the store", "store_settings", R"({"storeId":"store-1"})", std::nullopt},
      {"settings with null values", "store_settings", R"({"storeId":"store-1","currency":null,"businessType":null})",
       std::nullopt},
      {"a currency", "store_settings", R"({"storeId":"store-1","currency":"EUR"})", R"({"currency":"EUR"})"},
      {"both, in their order", "store_settings", R"({"businessType":"phones","currency":"XAF","storeId":"store-1"})",
       R"({"currency":"XAF","businessType":"phones"})"},
      {"a template without its value", "receipt_template", R"({"storeId":"store-1"})", std::nullopt},
      {"a null template", "receipt_template", R"({"storeId":"store-1","receiptTemplate":null})", std::nullopt},
      {"a template goes as queued", "receipt_template",
       R"({"storeId":"store-1","receiptTemplate":{"layout":"thermal","showLogo":false,"footer":"Merci"}})",
       R"({"receiptTemplate":{"layout":"thermal","showLogo":false,"footer":"Merci"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    const std::string queueId = c.entityType + "_store-1";
    h.put({.id = queueId, .entityType = c.entityType, .operation = "update", .localId = "store-1",
           .payload = c.payload});
    h.server.answer("PATCH", kStore, 200, R"({"data":{}})");

    h.pass();

    if (c.expected) {
      EXPECT_EQ(sentBody(h, "PATCH", kStore), *c.expected);
    } else {
      EXPECT_EQ(h.requestCount(), 0u);
    }
    // The entry ends in every case, including those where there was nothing to send.
    EXPECT_FALSE(h.row(queueId).has_value());
  }
}

}  // namespace
}  // namespace qiro::test
