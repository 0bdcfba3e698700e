// The invoice upload against the fake backend: the create body read from the
// invoice rows, the settle and cancel actions, what holds an invoice back and
// what the local invoice looks like afterwards.
#include <gtest/gtest.h>

#include "service_upload_fixture.h"

namespace qiro::test {
namespace {

// Runs queued invoice entries through a worker pass against scripted HTTP answers, then compares
// the request, the queue entry and the invoice's local sync status. Helpers write the invoice, its
// lines, customer and sale directly as SQL rows, and table cases get a new harness, so nothing
// carries over between them. A finished upload removes its entry and marks the invoice synced; a
// deferred or counted one keeps the entry and leaves the invoice 'pending_create'. Rows, queue
// entries and answers have to be in place before the pass starts.
constexpr const char* kInvoices = "/api/v1/stores/store-1/invoices";
// Server ids look nothing like the local "s1" and "c1", so a body that carried the local id by
// mistake could not match.
constexpr const char* kServerSale = "5d0b1f0e-2c41-4a55-9f6e-0c4d7b9a1e22";
constexpr const char* kServerCustomer = "9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d";
constexpr std::int64_t kMay1At10 = 1714557600000;  // 2024-05-01T10:00:00.000Z

// Holds the columns that vary between cases; insertInvoice fixes the rest. An empty optional is
// stored as NULL. Designated initializers must follow the declaration order here, so moving a
// field breaks the cases that name it.
struct InvoiceRow {
  std::string id = "inv-1";
  std::optional<std::string> customerId;
  std::optional<std::string> saleId;
  std::int64_t issuedAt = kMay1At10;
  std::optional<std::int64_t> dueDate;
  std::optional<std::int64_t> settledAt;
  std::optional<std::int64_t> cancelledAt;
  std::string status = "unpaid";
  std::optional<std::string> currency;
};

void insertInvoice(SyncHarness& h, const InvoiceRow& r) {
  // The values follow the order of the question marks in the SQL, not that of the struct: status
  // and due date come before the sale id. The sync status is fixed at 'pending_create', so a later
  // "synced" proves that the upload changed it.
  SqlArgs args{r.id,       r.customerId, r.status,      r.dueDate, r.saleId,
               r.issuedAt, r.settledAt,  r.cancelledAt, r.currency};
  exec(h,
       "INSERT INTO invoices (id, store_id, number, customer_id, customer_name, customer_phone, customer_address, "
       "subtotal, discount_amount, tax_amount, grand_total, payment_method, status, notes, due_date, sale_id, "
       "sync_status, issued_at, settled_at, cancelled_at, currency, updated_at) VALUES (?, 'store-1', "
       "'INV-2024-0001', ?, 'Awa', '+237650000000', 'Akwa', 10000, 500, 0, 9500, 'mtn_momo', ?, 'thanks', ?, ?, "
       "'pending_create', ?, ?, ?, ?, 0)",
       std::move(args));
}

// Lines belong to 'inv-1' whatever invoice the test inserted, so an invoice under another id gets
// none. The amounts are fixed and agree with each other: 2 x 2500 = 5000.
void insertLine(SyncHarness& h, const std::string& id, std::optional<std::string> productId, std::string name,
                std::optional<std::string> unitId = std::nullopt) {
  SqlArgs args{id, std::move(productId), std::move(name), std::move(unitId)};
  exec(h,
       "INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_price, total_price, "
       "unit_id) VALUES (?, 'inv-1', ?, ?, 2, 2500, 5000, ?)",
       std::move(args));
}

void insertInvoiceCustomer(SyncHarness& h, const std::string& id, const std::string& status,
                    std::optional<std::string> remoteId) {
  SqlArgs args{id, status, std::move(remoteId)};
  exec(h,
       "INSERT INTO customers_table (id, store_id, name, phone, sync_status, remote_id, created_at, updated_at) "
       "VALUES (?, 'store-1', 'Awa', '+237650000000', ?, ?, 0, 0)",
       std::move(args));
}

// Sets the remote id and the 'synced' status together, overriding the status the sale was inserted
// with. Tests use it to play the part of a finished sale upload.
void setSaleRemoteId(SyncHarness& h, const std::string& saleId, const std::string& remoteId) {
  SqlArgs args{remoteId, saleId};
  exec(h, "UPDATE local_sales SET remote_id = ?, sync_status = 'synced' WHERE id = ?", std::move(args));
}

std::string invoiceStatus(SyncHarness& h, const std::string& id = "inv-1") {
  return h.syncStatusOf("invoices", id);
}

// The body is compared as one text, so key order, explicit nulls and the absence of extra fields
// count as well as the values.
TEST(InvoiceUploadTest, ACreateSendsTheWholeInvoiceWithItsLinesAndUtcTimes) {
  struct Case {
    const char* name;
    InvoiceRow invoice;
    std::string customerStatus;  // of the local customer "c1"
    std::optional<std::string> customerRemoteId;
    // The expected body is cut in two because "notes", the same in these cases, sits between
    // cancelledAt and dueDate.
    std::string expectedHead;  // customerId .. cancelledAt
    std::string expectedTimes;  // dueDate, issuedAt
  };
  const std::string sale = kServerSale;
  const std::string customer = kServerCustomer;
  // The first case adds 86,400,000 ms, one day, to 1 May 10:00 and expects 2 May 10:00; its
  // settledAt, 1 ms later than issuedAt, must show as .001Z. The second issues at 0, which has to
  // go out as 1970 and not as null, since zero is a time and only an empty column is missing. In
  // the third, " c9 " loses its blanks, and because just "c1" is on the device the id is sent as
  // it is.
  const Case cases[] = {
      {"customer and sale on the server, settled, due",
       {.customerId = "c1", .saleId = "s1", .dueDate = kMay1At10 + 86'400'000, .settledAt = kMay1At10 + 1,
        .status = "paid", .currency = "EUR"},
       "synced",
       customer,
       R"("customerId":")" + customer + R"(","customerName":"Awa","customerPhone":"+237650000000","customerAddress":"Akwa","subtotal":10000,"discountAmount":500,"taxAmount":0,"grandTotal":9500,"paymentMethod":"mtn_momo","currency":"EUR","status":"paid","saleId":")" +
           sale + R"(","settledAt":"2024-05-01T10:00:00.001Z","cancelledAt":null)",
       R"("dueDate":"2024-05-02T10:00:00.000Z","issuedAt":"2024-05-01T10:00:00.000Z")"},
      {"a pending customer and no sale go out as null, issued at the epoch",
       {.customerId = "c1", .issuedAt = 0, .cancelledAt = kMay1At10, .status = "cancelled"},
       "pending_create",
       std::nullopt,
       R"("customerId":null,"customerName":"Awa","customerPhone":"+237650000000","customerAddress":"Akwa","subtotal":10000,"discountAmount":500,"taxAmount":0,"grandTotal":9500,"paymentMethod":"mtn_momo","currency":null,"status":"cancelled","saleId":null,"settledAt":null,"cancelledAt":"2024-05-01T10:00:00.000Z")",
       R"("dueDate":null,"issuedAt":"1970-01-01T00:00:00.000Z")"},
      {"a customer the device does not hold goes under the id itself",
       {.customerId = " c9 "},
       "synced",
       std::nullopt,
       R"("customerId":"c9","customerName":"Awa","customerPhone":"+237650000000","customerAddress":"Akwa","subtotal":10000,"discountAmount":500,"taxAmount":0,"grandTotal":9500,"paymentMethod":"mtn_momo","currency":null,"status":"unpaid","saleId":null,"settledAt":null,"cancelledAt":null)",
       R"("dueDate":null,"issuedAt":"2024-05-01T10:00:00.000Z")"},
  };
  const std::string items =
      R"("items":[{"id":"inv-1_l1","productId":")" + std::string(kServerProduct) +
      R"(","unitId":"unit-7","itemName":"Cable","quantity":2,"unitPrice":2500,"totalPrice":5000},)"
      R"({"id":"inv-1_l2","productId":null,"unitId":null,"itemName":"Labour","quantity":2,"unitPrice":2500,"totalPrice":5000},)"
      R"({"id":"inv-1_l3","productId":null,"unitId":null,"itemName":"Labour","quantity":2,"unitPrice":2500,"totalPrice":5000}])";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.insertProduct("p1", "synced", std::string(kServerProduct));
    insertInvoiceCustomer(h, "c1", c.customerStatus, c.customerRemoteId);
    // The sale exists in each case, but the body names it just when the invoice row points to it;
    // the other two cases expect a null saleId.
    h.insertSale("s1", {});
    setSaleRemoteId(h, "s1", kServerSale);
    insertInvoice(h, c.invoice);
    insertLine(h, "inv-1_l1", "p1", "Cable", "unit-7");
    insertLine(h, "inv-1_l2", "  ", "Labour");
    insertLine(h, "inv-1_l3", std::nullopt, "Labour");
    h.put({.id = "invoice_create_inv-1", .entityType = "invoice", .localId = "inv-1"});
    h.server.answer("POST", kInvoices, 201, R"({"data":{}})");

    h.pass();

    EXPECT_EQ(sentBody(h, "POST", kInvoices),
              R"({"id":"inv-1","storeId":"store-1","number":"INV-2024-0001",)" + c.expectedHead +
                  R"(,"notes":"thanks",)" + c.expectedTimes + "," + items + "}");
    EXPECT_EQ(invoiceStatus(h), "synced");
    EXPECT_FALSE(h.row("invoice_create_inv-1").has_value());
  }
}

// The fraction is cut off, not rounded: 1714557600000.9 gives .000Z, where rounding would give
// .001Z. Text is not read as a time and stops the create before a request is made.
TEST(InvoiceUploadTest, ATimeColumnCountsByItsWholeMillisecondsAndTextThereFailsTheEntry) {
  struct Case {
    const char* name;
    std::string issuedAt;                 // SQL literal
    std::optional<std::string> expected;  // nullopt: a counted failure, no request
  };
  const Case cases[] = {
      {"a real number", "1714557600000.9", "2024-05-01T10:00:00.000Z"},
      {"a text", "'yesterday'", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    insertInvoice(h, {});
    // The literal goes in through SQL because InvoiceRow holds an integer and could carry neither
    // value. No WHERE is needed, as the new database has a single invoice.
    exec(h, "UPDATE invoices SET issued_at = " + c.issuedAt);
    h.put({.id = "invoice_create_inv-1", .entityType = "invoice", .localId = "inv-1"});
    h.server.answer("POST", kInvoices, 201, R"({"data":{}})");

    h.pass();

    if (c.expected) {
      const auto sent = h.bodies("POST", kInvoices);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent.front()["issuedAt"], *c.expected);
    } else {
      EXPECT_EQ(h.requestCount(), 0u);
      expectCounted(h, "invoice_create_inv-1");
      EXPECT_EQ(invoiceStatus(h), "pending_create");
    }
  }
}

// The first line has no product and could be sent by itself; zero requests shows that one blocked
// line stops the invoice before anything goes out, so the server gets no partial invoice.
TEST(InvoiceUploadTest, ALineWhoseProductIsNotOnTheServerHoldsTheWholeInvoiceBack) {
  struct Case {
    const char* name;
    std::string productId;
    std::string productStatus;
    bool createQueued;
    std::string raised;
    bool deferred;  // else counted
  };
  // What decides between deferred and counted is whether the product's create is still queued.
  // With it queued, a later pass may find the product on the server. Without it nothing would end
  // the wait, so the failure is counted and its text names the product. The "opening_p1" case is
  // 'pending_update', not 'pending_create', and is still held back because of the form of its id.
  const Case cases[] = {
      {"waiting for its create", "p1", "pending_create", true, "DEPENDENCY_NOT_READY_PRODUCT_FOR_INVOICE", true},
      {"an id that cannot be a server id", "opening_p1", "pending_update", true,
       "DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID", true},
      {"its create is gone: waiting cannot help", "p1", "pending_create", false,
       "DEPENDENCY_STRANDED_PRODUCT_FOR_INVOICE: p1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::Invoice);
    h.insertProduct(c.productId, c.productStatus);
    if (c.createQueued) {
      // The retry lies in the future, so this pass leaves the product's entry alone. If it were
      // due, its own upload would spoil the check for zero requests.
      h.put({.id = "sync_" + c.productId, .entityType = "product", .localId = c.productId, .retryIn = 600});
    }
    insertInvoice(h, {});
    insertLine(h, "inv-1_l1", std::nullopt, "Labour");
    insertLine(h, "inv-1_l2", c.productId, "Cable");
    h.put({.id = "invoice_create_inv-1", .entityType = "invoice", .localId = "inv-1"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(raised.text(), c.raised);
    if (c.deferred) {
      expectDeferred(h, "invoice_create_inv-1");
    } else {
      expectCounted(h, "invoice_create_inv-1");
    }
    EXPECT_EQ(invoiceStatus(h), "pending_create");
  }
}

TEST(InvoiceUploadTest, SettleAndCancelPatchTheActionWithTheSaleThatPaid) {
  struct Case {
    const char* name;
    std::string operation;
    std::optional<std::string> saleId;      // of the invoice row
    std::optional<std::string> saleStatus;  // of the local sale "s1"; nullopt: not on the device
    bool saleHasRemoteId;
    std::string expected;
  };
  const std::string sale = kServerSale;
  // A settle waits for a sale that can still get a server id, but these sales are synced, given up
  // or absent, so it goes out at once, with null where there is no server id. An unknown sale "s9"
  // becomes null, unlike an unknown customer in a create, whose id is sent. The cancel case has a
  // sale still in 'pending_create' and neither waits for it nor mentions it.
  const Case cases[] = {
      {"settled by a synced sale", "settle", "s1", "synced", true,
       R"({"action":"settle","saleId":")" + sale + R"(","settledAt":"2024-05-01T11:00:00"})"},
      {"settled without a sale", "settle", "  ", std::nullopt, false,
       R"({"action":"settle","saleId":null,"settledAt":"2024-05-01T11:00:00"})"},
      {"settled by an abandoned sale", "settle", "s1", "abandoned", false,
       R"({"action":"settle","saleId":null,"settledAt":"2024-05-01T11:00:00"})"},
      {"settled by a sale whose upload failed for good", "settle", "s1", "sync_failed", false,
       R"({"action":"settle","saleId":null,"settledAt":"2024-05-01T11:00:00"})"},
      {"settled by a sale the device does not hold", "settle", "s9", std::nullopt, false,
       R"({"action":"settle","saleId":null,"settledAt":"2024-05-01T11:00:00"})"},
      {"cancelled", "cancel", "s1", "pending_create", false,
       R"({"action":"cancel","cancelledAt":"2024-05-01T12:00:00"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.saleStatus) {
      h.insertSale("s1", {}, *c.saleStatus);
      if (c.saleHasRemoteId) setSaleRemoteId(h, "s1", kServerSale);
    }
    insertInvoice(h, {.saleId = c.saleId});
    const std::string queueId = "invoice_" + c.operation + "_inv-1";
    // The payload carries both times in each case, while the expected body has just the one its
    // action needs, and no storeId. The time text passes through unchanged, without the
    // milliseconds and Z that a create writes from the integer columns.
    h.put({.id = queueId,
           .entityType = "invoice",
           .operation = c.operation,
           .localId = "inv-1",
           .payload = R"({"storeId":"store-1","settledAt":"2024-05-01T11:00:00","cancelledAt":"2024-05-01T12:00:00"})"});
    h.server.answer("PATCH", std::string(kInvoices) + "/inv-1", 200, R"({"data":{}})");

    h.pass();

    EXPECT_EQ(sentBody(h, "PATCH", std::string(kInvoices) + "/inv-1"), c.expected);
    EXPECT_EQ(invoiceStatus(h), "synced");
    EXPECT_FALSE(h.row(queueId).has_value());
  }
}

// The same entry is tried twice: first with the sale still pending, then after the sale has its
// server id. The PATCH answer is ready from the start, so the missing request in the first half
// comes from the dependency and not from the server.
TEST(InvoiceUploadTest, ASettleWaitsForItsUnsyncedSaleAndThenCarriesItsServerId) {
  SyncHarness h;
  h.signIn();
  RaisedText raised(h, sync::EntityType::Invoice);
  h.insertSale("s1", {}, "pending_create");
  insertInvoice(h, {.saleId = "s1"});
  h.put({.id = "invoice_settle_inv-1",
         .entityType = "invoice",
         .operation = "settle",
         .localId = "inv-1",
         .payload = R"({"storeId":"store-1","settledAt":"2024-05-01T11:00:00"})"});
  const std::string path = std::string(kInvoices) + "/inv-1";
  h.server.answer("PATCH", path, 200, R"({"data":{}})");

  h.pass();
  EXPECT_EQ(h.requestCount(), 0u);
  EXPECT_EQ(raised.text(), "DEPENDENCY_NOT_READY_SALE_FOR_INVOICE");
  expectDeferred(h, "invoice_settle_inv-1");
  EXPECT_EQ(invoiceStatus(h), "pending_create");

  // Stands in for the sale's own upload, which this test does not queue.
  setSaleRemoteId(h, "s1", kServerSale);
  // Goes just past the 20 s wait of a deferred entry. The clock alone brings the retry about; no
  // second pass is forced.
  h.advance(21s);
  EXPECT_EQ(sentBody(h, "PATCH", path),
            R"({"action":"settle","saleId":")" + std::string(kServerSale) + R"(","settledAt":"2024-05-01T11:00:00"})");
  EXPECT_EQ(invoiceStatus(h), "synced");
  EXPECT_FALSE(h.row("invoice_settle_inv-1").has_value());
}

// A 404 to an action means the server does not have the invoice: worth
// waiting for while the invoice's create is still queued (here a later copy
// of it, waiting for its retry), hopeless once it is not (given up, or never
// queued): then a counted failure that ends among the rejected items rather
// than a wait every 20 s for ever.
TEST(InvoiceUploadTest, OnlyA404ToAnActionMeansTheInvoiceIsNotOnTheServerYet) {
  struct Case {
    const char* name;
    std::string operation;
    int status;
    bool createQueued;
    std::string raised;  // empty: the HTTP failure itself, counted
    bool deferred;       // else counted
  };
  // Two things are varied: the status and whether the create is queued. 404 with a create queued
  // defers, 404 without one is counted and names the invoice. The 422 case also has no create
  // queued, yet raises no dependency text, which shows that the special treatment hangs on the
  // 404.
  const Case cases[] = {
      {"cancel answered 404, create queued", "cancel", 404, true, "DEPENDENCY_NOT_READY_INVOICE_NOT_ON_SERVER", true},
      {"settle answered 404, create queued", "settle", 404, true, "DEPENDENCY_NOT_READY_INVOICE_NOT_ON_SERVER", true},
      {"cancel answered 404, create given up", "cancel", 404, false,
       "DEPENDENCY_STRANDED_INVOICE_NOT_ON_SERVER: inv-1", false},
      {"settle answered 404, create given up", "settle", 404, false,
       "DEPENDENCY_STRANDED_INVOICE_NOT_ON_SERVER: inv-1", false},
      {"settle answered 422", "settle", 422, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::Invoice);
    insertInvoice(h, {});
    const std::string queueId = "invoice_" + c.operation + "_inv-1";
    // The age makes the action older than the create added below, so the action is the first in
    // line and reaches the server. The newer create must still count as a reason to wait.
    h.put({.id = queueId, .entityType = "invoice", .operation = c.operation, .localId = "inv-1", .createdAgo = 60});
    if (c.createQueued) {
      h.put({.id = "invoice_create_inv-1", .entityType = "invoice", .operation = "create", .localId = "inv-1",
             .retryIn = 3600});
    }
    h.server.answer("PATCH", std::string(kInvoices) + "/inv-1", c.status, R"({"error":{"message":"x"}})");

    h.pass();

    // Unlike the product and sale checks, which hold an entry back before sending, this outcome is
    // decided from the answer, so one PATCH must have gone out.
    EXPECT_EQ(h.server.count("PATCH", std::string(kInvoices) + "/inv-1"), 1u);
    EXPECT_EQ(raised.text(), c.raised);
    if (c.deferred) {
      expectDeferred(h, queueId);
    } else {
      expectCounted(h, queueId);
      // For the plain HTTP failure the queue row keeps the server's status, here 422.
      if (c.raised.empty()) {
        EXPECT_EQ(h.row(queueId)->readOptionalInt("last_status_code"), c.status);
      }
    }
    EXPECT_EQ(invoiceStatus(h), "pending_create");
  }
}

// With no invoice row there is nothing left to send, so the entry is dropped as done, neither
// deferred nor counted. Otherwise it would keep coming back for a record that no longer exists.
TEST(InvoiceUploadTest, AnInvoiceGoneFromTheDeviceIsDoneWithoutARequest) {
  for (const char* operation : {"create", "settle", "cancel"}) {
    SCOPED_TRACE(operation);
    SyncHarness h;
    h.signIn();
    const std::string queueId = std::string("invoice_") + operation + "_inv-1";
    h.put({.id = queueId, .entityType = "invoice", .operation = operation, .localId = "inv-1"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_FALSE(h.row(queueId).has_value());
  }
}

// The id holds characters with a meaning in a URL. Unescaped, "?x" would start the query and "#y"
// would be a fragment, which is not sent, so the server would see a shorter id.
TEST(InvoiceUploadTest, TheInvoiceIdIsOnePathSegment) {
  SyncHarness h;
  h.signIn();
  insertInvoice(h, {.id = "inv/1?x#y"});
  // The queue id does not have to contain the invoice id; the row is found through localId.
  h.put({.id = "invoice_cancel_inv", .entityType = "invoice", .operation = "cancel", .localId = "inv/1?x#y"});
  h.server.answer("PATCH", std::string(kInvoices) + "/inv/1?x#y", 200, R"({"data":{}})");

  h.pass();

  ASSERT_EQ(h.requestCount(), 1u);
  EXPECT_EQ(h.server.requests().front().path, std::string(kInvoices) + "/inv/1?x#y");
  // An empty parameter list shows that the question mark stayed inside the path.
  EXPECT_TRUE(h.server.requests().front().params.empty());
  EXPECT_EQ(invoiceStatus(h, "inv/1?x#y"), "synced");
}

}  // namespace
}  // namespace qiro::test
