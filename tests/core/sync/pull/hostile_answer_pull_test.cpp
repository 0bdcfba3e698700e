// Answers a pull cannot read are failures, never "nothing new": an HTML page,
// an empty body, JSON cut short, a text in another encoding, a body without
// the pull's list. Each fails the pull with its failure line, is held against
// the collection for the sync status, and leaves the local rows and the
// change cursor as they were. Records that cannot be read among readable
// ones keep the device's copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pull_harness.h"

namespace qiro::test {
namespace {

struct PullShape {
  const char* name;
  const char* collection;  // as the sync status names it
  const char* path;
  const char* cursorKey;  // nullptr: the pull keeps no cursor
  const char* failure;    // the start of its failure line
  std::function<Task<>(PullContext&)> pull;
  const char* seed;   // SQL laying one synced local row of store-1
  const char* state;  // SQL reading that row back as one text
};

std::vector<PullShape> pullShapes() {
  return {
      {"products (pages)", "products", "/stores/store-1/products", "products", "[InitialSync] products failed: the answer",
       [](PullContext& c) { return pullProducts(c); },
       "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, remote_id, sync_status, "
       "created_at, updated_at) VALUES ('p1', 'store-1', 500, 1000, 5, 'p1', 'synced', 0, 0)",
       "SELECT group_concat(id || ':' || selling_price || ':' || quantity) AS v FROM local_products"},
      {"services (the whole catalogue)", "services", "/stores/store-1/services", "services",
       "[InitialSync] services failed: the answer", [](PullContext& c) { return pullServices(c); },
       "INSERT INTO local_services (id, store_id, name, price) VALUES ('s1', 'store-1', 'Screen', 5000)",
       "SELECT group_concat(id || ':' || name || ':' || price) AS v FROM local_services"},
      {"sales (pages of their own)", "sales", "/sales", "sales", "[InitialSync] sales failed: the answer",
       [](PullContext& c) { return pullSales(c); },
       "INSERT INTO local_sales (id, store_id, subtotal, grand_total, remote_id, sync_status) "
       "VALUES ('sa1', 'store-1', 700, 700, 'sa1', 'synced')",
       "SELECT group_concat(id || ':' || grand_total) AS v FROM local_sales"},
      {"customers (one answer)", "customers", "/stores/store-1/customers", "customers", "[InitialSync] customers failed: the answer",
       [](PullContext& c) { return pullCustomers(c); },
       "INSERT INTO customers_table (id, store_id, name, phone, remote_id, sync_status, created_at, updated_at) "
       "VALUES ('c1', 'store-1', 'Awa', '600', 'c1', 'synced', 1, 1)",
       "SELECT group_concat(id || ':' || name) AS v FROM customers_table"},
      {"credits (one answer)", "credits", "/stores/store-1/credits", "credits", "[InitialSync] credits failed: the answer",
       [](PullContext& c) { return pullCredits(c); },
       "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
       "remote_id, sync_status, credit_date, updated_at) VALUES ('cr1', 'store-1', 'c1', 500, 500, 'cr1', 'synced', 1, 1)",
       "SELECT group_concat(id || ':' || remaining_balance || ':' || status) AS v FROM credit_transactions_table"},
      {"change IOUs (one answer)", "change-ious", "/stores/store-1/change-ious", "change_ious",
       "[InitialSync] change-ious failed: the answer", [](PullContext& c) { return pullChangeIous(c); },
       "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, remote_id, sync_status, "
       "issued_at) VALUES ('i1', 'store-1', 'Awa', 'AB12', 150, 'pending', 'i1', 'synced', 1)",
       "SELECT group_concat(id || ':' || amount || ':' || status) AS v FROM change_ious_table"},
      {"expenses (one answer)", "expenses", "/expenses", "expenses", "[InitialSync] expenses failed: the answer",
       [](PullContext& c) { return pullExpenses(c); },
       "INSERT INTO local_expenses (id, store_id, category, amount, remote_id, sync_status) "
       "VALUES ('e1', 'store-1', 'rent', 5000, 'e1', 'synced')",
       "SELECT group_concat(id || ':' || amount) AS v FROM local_expenses"},
      {"store members (under data only)", "members", "/stores/store-1/employees", nullptr,
       "[InitialSync] members skipped: the answer", [](PullContext& c) { return pullStoreMembers(c); },
       "INSERT INTO store_members (id, store_id, full_name, cached_at) VALUES ('m1', 'store-1', 'Awa', 0)",
       "SELECT group_concat(id || ':' || full_name) AS v FROM store_members"},
  };
}

struct Crafted {
  const char* name;
  std::string body;
};

std::vector<Crafted> craftedAnswers() {
  using namespace std::string_literals;
  return {
      {"an HTML page", "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body></body></html>"},
      {"an empty body", ""},
      {"JSON cut short", R"({"data":{"products":[{"id":"p1","sellingPrice":1)"},
      {"a UTF-16 text after its byte-order mark", "\xFF\xFE{\0\"\0d\0\"\0:\0{\0}\0}\0"s},
      {"a byte-order mark alone", "\xEF\xBB\xBF"},
      {"a bare list", R"([{"id":"x1","name":"New"}])"},
      {"a bare text", R"("maintenance")"},
      {"no list under the pull's key", R"({"data":{"message":"ok"}})"},
  };
}

TEST(HostileAnswerPull, AnAnswerThatIsNotThePullsJsonFailsThePullAndChangesNothing) {
  for (const PullShape& shape : pullShapes()) {
    for (const Crafted& crafted : craftedAnswers()) {
      SCOPED_TRACE(std::string(shape.name) + ", " + crafted.name);
      PullHarness h;
      h.exec(shape.seed);
      if (shape.cursorKey) h.setCursor(shape.cursorKey, "c0");
      const std::string before = h.query(shape.state).front().readText("v");
      h.serve(shape.path, crafted.body);

      h.run(shape.pull(h.ctx()));

      EXPECT_TRUE(h.logs.contains(shape.failure)) << (h.logs.lines().empty() ? "" : h.logs.lines().back());
      EXPECT_FALSE(h.logs.contains("[InitialSync] Pulled"));
      EXPECT_EQ(h.query(shape.state).front().readText("v"), before);
      if (shape.cursorKey) EXPECT_EQ(h.cursor(shape.cursorKey), "c0");
      // The sync status counts it.
      const auto held = h.health.failures();
      ASSERT_EQ(held.size(), 1u);
      EXPECT_EQ(held[0].collection, shape.collection);
      EXPECT_EQ(held[0].storeId, "store-1");
      EXPECT_NE(held[0].error.find("the answer"), std::string::npos) << held[0].error;
    }
  }
}

// A UTF-8 byte-order mark before a whole JSON text is no damage: the answer
// reads as the JSON it carries.
TEST(HostileAnswerPull, AByteOrderMarkBeforeWholeJsonReadsAsThatJson) {
  PullHarness h;
  h.serve("/stores/store-1/customers",
          "\xEF\xBB\xBF" R"({"data":{"customers":[{"id":"c9","name":"Binta"}],"delta":{"cursor":"c1"}}})");
  h.run(pullCustomers(h.ctx()));
  EXPECT_TRUE(h.rowById("customers_table", "c9"));
  EXPECT_EQ(h.cursor("customers"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 1 customers"));
  EXPECT_EQ(h.health.failingCount(), 0u);
}

// The whole catalogue of services replaces the device's, but a service whose
// record cannot be read keeps its local row; the pull then fails after the
// readable ones were written, and keeps its cursor.
TEST(HostileAnswerPull, AnUnreadableServiceKeepsTheDevicesCopy) {
  struct Case {
    const char* name;
    const char* records;  // the answer's list of services
    const char* after;    // the local services afterwards
    const char* line;     // the failure line begins so
  } const cases[] = {
      {"a price beyond the money bound",
       R"([{"id":"s1","name":"Screen","price":6000},{"id":"s2","name":"Unlock","price":9000000000000000000}])",
       "s1:Screen:6000,s2:Unlock:2000",
       "[InitialSync] services failed: could not read 1 service, kept as on the device: s2 (price"},
      {"a negative price",
       R"([{"id":"s1","name":"Screen","price":6000},{"id":"s2","name":"Unlock","price":-50000}])",
       "s1:Screen:6000,s2:Unlock:2000",
       "[InitialSync] services failed: could not read 1 service, kept as on the device: s2 (price"},
      {"an id with a NUL byte",
       R"([{"id":"s1","name":"Screen","price":6000},{"id":"s2\u0000","name":"Unlock","price":2500}])",
       "s1:Screen:5000,s2:Unlock:2000,s3:Battery:3000",
       "[InitialSync] services failed: a services entry is not a service with an id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    for (const char* row : {"('s1', 'store-1', 'Screen', 5000)", "('s2', 'store-1', 'Unlock', 2000)",
                            "('s3', 'store-1', 'Battery', 3000)"}) {
      h.exec(std::string("INSERT INTO local_services (id, store_id, name, price) VALUES ") + row);
    }
    h.setCursor("services", "c0");
    h.serve("/stores/store-1/services",
            std::string(R"({"data":{"services":)") + c.records + R"(,"delta":{"cursor":"c1"}}})");

    h.run(pullServices(h.ctx()));

    EXPECT_EQ(h.query("SELECT group_concat(id || ':' || name || ':' || price) AS v FROM "
                      "(SELECT * FROM local_services ORDER BY id)")
                  .front()
                  .readText("v"),
              c.after);
    EXPECT_TRUE(h.logs.contains(c.line)) << (h.logs.lines().empty() ? "" : h.logs.lines().back());
    EXPECT_EQ(h.cursor("services"), "c0");
    ASSERT_EQ(h.health.failingCount(), 1u);
    EXPECT_EQ(h.health.failures()[0].collection, "services");
  }
}

// A credit or a change IOU in a status the device does not know is not
// written over the local row (nor are a credit's repayments); the records
// beside it are.
TEST(HostileAnswerPull, ARecordInAnUnknownStatusKeepsTheLocalRow) {
  struct Case {
    const char* name;
    std::vector<std::string> seeds;  // two synced local rows, remote ids r1 and r2
    const char* path;
    const char* answer;  // r1 in a known status, r2 in an unknown one
    std::function<Task<>(PullContext&)> pull;
    const char* cursorKey;
    const char* collection;
    const char* state;  // SQL reading the local rows back as one text
    const char* after;
    const char* line;
  };
  const Case cases[] = {
      {"credits",
       {"INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
        "status, remote_id, sync_status, credit_date, updated_at) "
        "VALUES ('cr1', 'store-1', 'c1', 500, 500, 'outstanding', 'r1', 'synced', 1, 1)",
        "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
        "status, remote_id, sync_status, credit_date, updated_at) "
        "VALUES ('cr2', 'store-1', 'c1', 800, 300, 'partial', 'r2', 'synced', 1, 1)"},
       "/stores/store-1/credits",
       R"({"data":{"credits":[
      {"id":"r1","customerId":"c1","originalAmount":500,"amountPaid":500,"remainingBalance":0,"status":"settled"},
      {"id":"r2","customerId":"c1","originalAmount":800,"amountPaid":800,"remainingBalance":0,"status":"s3ttled",
       "payments":[{"id":"pay-9","amountPaid":500}]}],
      "delta":{"cursor":"c1"}}})",
       [](PullContext& c) { return pullCredits(c); }, "credits", "credits",
       "SELECT group_concat(id || ':' || remaining_balance || ':' || status) AS v FROM "
       "(SELECT * FROM credit_transactions_table ORDER BY id)",
       "cr1:0:settled,cr2:300:partial",
       "[InitialSync] credits failed: could not read 1 credit, kept as on the device: r2 (unknown status)"},
      {"change IOUs",
       {"INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, remote_id, sync_status, "
        "issued_at) VALUES ('i1', 'store-1', 'Awa', '1234', 150, 'pending', 'r1', 'synced', 1)",
        "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, remote_id, sync_status, "
        "issued_at) VALUES ('i2', 'store-1', 'Binta', '5678', 300, 'pending', 'r2', 'synced', 1)"},
       "/stores/store-1/change-ious",
       R"({"data":{"changeIous":[
      {"id":"r1","customerName":"Awa","code":"1234","amount":150,"status":"settled","issuedAt":"2026-01-01T10:00:00Z"},
      {"id":"r2","customerName":"Binta","code":"5678","amount":999,"status":"s3ttled","issuedAt":"2026-01-01T10:00:00Z"}],
      "delta":{"cursor":"c1"}}})",
       [](PullContext& c) { return pullChangeIous(c); }, "change_ious", "change-ious",
       "SELECT group_concat(id || ':' || amount || ':' || status) AS v FROM (SELECT * FROM change_ious_table ORDER BY id)",
       "i1:150:settled,i2:300:pending",
       "[InitialSync] change-ious failed: could not read 1 change IOU, kept as on the device: r2 (unknown status)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    for (const std::string& seed : c.seeds) h.exec(seed);
    h.setCursor(c.cursorKey, "c0");
    h.serve(c.path, c.answer);

    h.run(c.pull(h.ctx()));

    EXPECT_EQ(h.query(c.state).front().readText("v"), c.after);
    EXPECT_EQ(h.count("credit_payments_table"), 0);
    EXPECT_TRUE(h.logs.contains(c.line)) << (h.logs.lines().empty() ? "" : h.logs.lines().back());
    EXPECT_EQ(h.cursor(c.cursorKey), "c0");
    ASSERT_EQ(h.health.failingCount(), 1u);
    EXPECT_EQ(h.health.failures()[0].collection, c.collection);
  }
}

}  // namespace
}  // namespace qiro::test
