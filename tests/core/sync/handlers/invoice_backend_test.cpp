// An invoice made on the device reaches the development backend with its
// lines in one pass, and its cancellation follows it.
#include <gtest/gtest.h>

#include "core/storage/database/stores/invoice_store.h"
#include "core/sync/handlers/product_backend_fixture.h"

namespace qiro::test {
namespace {

// Writes an invoice and its line straight into the local tables, has its create queued, adds a
// cancellation for the same id and runs one worker pass against the in-process backend. The row
// goes in as 'unpaid', so the "cancelled" read back from the server shows that the second upload
// arrived too. Both entries must be queued before the pass, and the create has to land first for
// the cancel to find its invoice.
TEST_F(BackendSyncTest, AnInvoiceAndItsCancellationReachTheBackend) {
  const std::string id = "0d6f1c9e-5b7a-4c2e-9f31-8a4b2c6d7e10";
  SqlArgs invoice{id, storeId};
  run(db().customStatement(
      "INSERT INTO invoices (id, store_id, number, customer_name, subtotal, discount_amount, tax_amount, "
      "grand_total, payment_method, status, due_date, sync_status, issued_at, updated_at) VALUES (?, ?, "
      "'INV-2024-0007', 'Awa', 5000, 0, 0, 5000, 'cash', 'unpaid', 1717200000000, 'pending_create', "
      "1714557600000, 1714557600000)",
      std::move(invoice)));
  SqlArgs line{id + "_l1", id};
  run(db().customStatement(
      "INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_price, total_price) "
      "VALUES (?, ?, NULL, 'Screen repair', 1, 5000, 5000)",
      std::move(line)));
  // Plain SQL leaves no queue entry behind, so this call is what queues the create; 1 is the
  // number of invoices it picked up.
  ASSERT_EQ(run(db().invoices().requeueStrandedInvoices(storeId)), 1);
  Json cancelled = Json::object();
  cancelled["storeId"] = storeId;
  cancelled["cancelledAt"] = "2024-05-02T09:00:00.000Z";
  enqueue(sync::EntityType::Invoice, sync::Operation::Cancel, id, cancelled,
          sync::invoiceQueueId(sync::Operation::Cancel, id));

  pass();

  EXPECT_EQ(queueSize(), 0);
  const Json invoices = get("/stores/" + storeId + "/invoices")["invoices"];
  const Json* onServer = nullptr;
  for (const Json& item : invoices) {
    // Points into `invoices`, so the loop must bind by reference and not to a copy.
    if (item.value("id", std::string()) == id) onServer = &item;
  }
  ASSERT_NE(onServer, nullptr);
  EXPECT_EQ((*onServer)["number"], "INV-2024-0007");
  EXPECT_EQ((*onServer)["status"], "cancelled");
  EXPECT_EQ((*onServer)["issuedAt"], "2024-05-01T10:00:00.000Z");
  ASSERT_EQ((*onServer)["items"].size(), 1u);
  EXPECT_EQ((*onServer)["items"][0]["itemName"], "Screen repair");
  const auto local = run(db().invoices().getInvoice(id));
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->readText("sync_status"), "synced");
}

}  // namespace
}  // namespace qiro::test
