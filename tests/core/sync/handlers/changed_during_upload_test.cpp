// A record changed and queued again while its upload is out stays pending:
// the answer to the older version must not mark it synced, or a pull in
// between would overwrite the newer local change (and for rows that are sent
// as read, such as units, the newer change would be lost). Its newer version
// goes out after it; here the backend fails that one, so that the record is
// seen still pending with its entry queued.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "core/sync/handlers/customer_fixture.h"
#include "core/sync/handlers/service_upload_fixture.h"

namespace qiro::test {
namespace {

// Runs nine kinds of upload through the sync worker against the fake server, first with the entry
// queued again while its request is held, then undisturbed. `changedCases` builds the table that
// both tests share: the local row, its queue entry, the request it must cause, and a query for the
// row's `sync_status`. The first test depends on a strict order: the request has arrived, the
// entry is queued again, the held answer is released, the worker settles, and then the row and
// queue are read. The second test is the control, since it shows that the same answer does mark
// the row synced when nothing intervenes.
constexpr const char* kImei = "356938035643809";

struct ChangedCase {
  const char* name;
  QueueRow entry;
  // Runs after sign-in and before the entry is queued, so the worker finds the row when it handles
  // the entry.
  std::function<void(SyncHarness&)> lay;  // the local record
  std::string method;
  std::string path;
  // Takes one bound value, `statusKey`. The statement is kept per case because tables and key
  // columns differ: a passport is looked up by `imei`, the others by `id`.
  std::string statusSql;  // the record's sync_status, by `statusKey`
  std::string statusKey;
  // Must equal the status that `lay` writes, because the first test compares against it after both
  // answers.
  std::string statusBefore;
};

std::string statusOf(SyncHarness& h, const ChangedCase& c) {
  const auto rows = query(h, c.statusSql, SqlArgs{c.statusKey});
  // A missing row becomes a text that matches no expected status, so the comparison fails with a
  // readable message instead of reading from an empty result.
  return rows.empty() ? "<no row>" : rows.front().readText("sync_status");
}

std::vector<ChangedCase> changedCases() {
  const std::string stores = "/api/v1/stores/store-1";
  return {
      {"handset unit",
       {.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"},
       [](SyncHarness& h) {
         // The unit's path names its product by server id, so the product has to be there with
         // `kServerProduct` as its remote id. The unit itself goes under its local id, which gives
         // `/products/<kServerProduct>/units/u1`.
         h.insertProduct("p1", "synced", std::string(kServerProduct));
         exec(h,
              "INSERT INTO product_units (id, product_id, store_id, imei, cost_price, selling_price, status, "
              "sync_status, created_at, updated_at) VALUES ('u1', 'p1', 'store-1', '356938035643809', 1, 2, "
              "'in_stock', 'pending_update', 0, 0)");
       },
       "PUT", stores + "/products/" + kServerProduct + "/units/u1", "SELECT sync_status FROM product_units WHERE id = ?",
       "u1", "pending_update"},
      {"device passport",
       {.id = std::string("device_passport_") + kImei, .entityType = "device_passport", .operation = "update",
        .localId = kImei},
       [](SyncHarness& h) {
         // No product is laid, as `product_id` is NULL. The IMEI literal must stay equal to
         // `kImei`, which forms the entry's `localId`, the path and the status key.
         exec(h,
              "INSERT INTO device_passports (imei, store_id, product_id, model, status, sync_status, created_at, "
              "updated_at) VALUES ('356938035643809', 'store-1', NULL, 'iPhone 12', 'active', 'pending_update', 0, "
              "0)");
       },
       "PUT", stores + "/passports/" + kImei, "SELECT sync_status FROM device_passports WHERE imei = ?", kImei,
       "pending_update"},
      {"swap",
       {.id = "swap_sw1", .entityType = "swap", .operation = "create", .localId = "sw1"},
       [](SyncHarness& h) {
         // The entry carries no payload, so the row is the source of what is sent. The same holds
         // for the unit, passport, invoice and job cases, where a newer change lives in the row
         // alone.
         exec(h,
              "INSERT INTO swap_transactions (id, store_id, swap_type, incoming_value, outgoing_price, "
              "cash_difference, direction, sync_status, created_at) VALUES ('sw1', 'store-1', 'swap', 1, 2, 1, "
              "'swap', 'pending_create', 0)");
       },
       "POST", stores + "/swaps", "SELECT sync_status FROM swap_transactions WHERE id = ?", "sw1", "pending_create"},
      {"product edit",
       {.id = "product_update_p1", .entityType = "product", .operation = "update", .localId = "p1",
        .payload = R"({"storeId":"store-1","sellingPrice":1200})"},
       [](SyncHarness& h) { h.insertProduct("p1", "pending_update", std::string(kServerProduct)); },
       "PUT", stores + "/products/" + kServerProduct, "SELECT sync_status FROM local_products WHERE id = ?", "p1",
       "pending_update"},
      {"customer edit",
       {.id = "customer_update_c1", .entityType = "customer", .operation = "update", .localId = "c1",
        .payload = R"({"storeId":"store-1","name":"Awa N."})"},
       [](SyncHarness& h) { insertCustomer(h, "c1", "pending_update", std::string("srv-c1")); },
       "PATCH", stores + "/customers/srv-c1", "SELECT sync_status FROM customers_table WHERE id = ?", "c1",
       "pending_update"},
      {"change-IOU settlement",
       {.id = "change_iou_settle_i1", .entityType = "change_iou", .operation = "update", .localId = "i1",
        .payload = R"({"settledByEmployeeId":null,"settledAt":"2024-05-01T10:00:00"})"},
       [](SyncHarness& h) {
         // The queued settlement names no store. Here the current store and the IOU's own store
         // are both store-1, so this case does not tell which one the path is taken from.
         h.setCurrentStore("store-1");
         insertChangeIou(h, "i1", "pending_update", std::string("srv-i1"));
       },
       "PATCH", stores + "/change-ious/srv-i1/settle", "SELECT sync_status FROM change_ious_table WHERE id = ?", "i1",
       "pending_update"},
      {"expense edit",
       {.id = "sync_update_exp_1", .entityType = "expense", .operation = "update", .localId = "exp_1",
        .payload = R"({"storeId":"store-1","category":"rent","description":null,"amount":900})"},
       [](SyncHarness& h) { h.insertExpense("exp_1", std::string("srv-e1"), "pending_update"); },
       "PUT", "/api/v1/expenses/srv-e1", "SELECT sync_status FROM local_expenses WHERE id = ?", "exp_1",
       "pending_update"},
      {"invoice",
       {.id = "invoice_create_inv-1", .entityType = "invoice", .operation = "create", .localId = "inv-1"},
       [](SyncHarness& h) {
         exec(h,
              "INSERT INTO invoices (id, store_id, number, customer_name, subtotal, discount_amount, tax_amount, "
              "grand_total, payment_method, status, sync_status, issued_at, updated_at) VALUES ('inv-1', 'store-1', "
              "'INV-1', 'Awa', 100, 0, 0, 100, 'cash', 'unpaid', 'pending_create', 0, 0)");
       },
       "POST", stores + "/invoices", "SELECT sync_status FROM invoices WHERE id = ?", "inv-1", "pending_create"},
      {"repair job",
       {.id = "job_job-1", .entityType = "job", .operation = "update", .localId = "job-1"},
       [](SyncHarness& h) {
         // The queued operation is an update, yet the expected request is a POST to the jobs
         // collection with no id in the path. The row therefore starts as `pending_update`, not
         // `pending_create`.
         exec(h,
              "INSERT INTO local_service_jobs (id, store_id, customer_name, label, status, discount_amount, "
              "amount_paid, sync_status, created_at, updated_at) VALUES ('job-1', 'store-1', 'Awa', 'Screen', "
              "'open', 0, 0, 'pending_update', 0, 0)");
       },
       "POST", stores + "/jobs", "SELECT sync_status FROM local_service_jobs WHERE id = ?", "job-1",
       "pending_update"},
  };
}

TEST(ChangedDuringUploadTest, ARecordQueuedAgainDuringItsUploadStaysPending) {
  for (const ChangedCase& c : changedCases()) {
    SCOPED_TRACE(c.name);
    // A new harness per case keeps queue entries, routes and request counts of one record type
    // from leaking into the next.
    SyncHarness h;
    h.signIn();
    c.lay(h);
    h.put(c.entry);
    // Atomic because the handler runs on a server thread while the test thread reads the count at
    // the end. It is declared inside the loop, so each case counts from zero.
    std::atomic<int> calls = 0;
    h.server.on(c.method, c.path, [&](const httplib::Request&, httplib::Response& res) {
      // The first call is held and then succeeds; later calls fail. If the second call succeeded
      // too, the record would rightly end synced and the test could not tell which answer had
      // marked it.
      if (++calls == 1) {
        h.server.waitForRelease();  // the first version is out while the record changes
        res.status = 200;
        res.set_content(R"({"data":{}})", "application/json");
        return;
      }
      res.status = 500;
      res.set_content(R"({"error":{"message":"down"}})", "application/json");
    });

    // The pass is started without waiting for it. Its first request gets no answer until `release`
    // is called further down, so waiting here would block the test for good.
    detach(h.worker().triggerSync({.force = true}));
    // Waits until the first version is really out. Without this the entry could be replaced before
    // the worker read it, and one request would then cover both versions. On a timeout the
    // assertion ends the whole test, including the remaining cases.
    ASSERT_TRUE(spinUntil([&] { return h.server.count(c.method, c.path) == 1; }));
    // The feature queues the record again (same entry, same content: the
    // change is in the row).
    SyncQueueCompanion again;
    // The id and all values are those of the first entry, so nothing in the entry's content
    // reveals the change. The worker has to notice that it was queued again.
    again.id = c.entry.id;
    again.entityType = c.entry.entityType;
    again.operation = c.entry.operation;
    again.localId = c.entry.localId;
    again.payload = c.entry.payload;
    // Completed before the release, so the newer version is certain to be queued when the first
    // answer is handled.
    run(h.db().sync().enqueueSync(again));
    h.server.release();
    // Both uploads have to be over before the checks: the row and the queue are judged after the
    // success of the first and the failure of the second.
    h.settle();

    // A count of 1 would mean the newer version was dropped or left waiting, and 3 would mean the
    // failed one was sent again at once.
    EXPECT_EQ(calls.load(), 2) << "the newer version went out after the first";
    EXPECT_EQ(statusOf(h, c), c.statusBefore) << "the answer to the older version marked the record synced";
    EXPECT_TRUE(h.row(c.entry.id).has_value()) << "the newer version is still queued";
  }
}

// The same uploads with nothing queued meanwhile end synced: the rule holds
// back only the records that changed.
TEST(ChangedDuringUploadTest, ARecordNotChangedDuringItsUploadEndsSynced) {
  for (const ChangedCase& c : changedCases()) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    c.lay(h);
    h.put(c.entry);
    // This is the same body that the first test gives to the held request. It has no id in it, so
    // ending synced here shows that a pending record in the first test is not the result of a
    // missing server id.
    h.server.answer(c.method, c.path, 200, R"({"data":{}})");

    h.pass();

    EXPECT_EQ(h.server.count(c.method, c.path), 1u);
    EXPECT_EQ(statusOf(h, c), "synced");
    // The entry is removed together with the status change; a leftover entry would send the record
    // a second time.
    EXPECT_FALSE(h.row(c.entry.id).has_value());
  }
}

}  // namespace
}  // namespace qiro::test
