// Receipt templates, the advisor conversation, the cached store members and
// the wipe of a store whose access was revoked.
#include <gtest/gtest.h>

#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/errors.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

using StoreCachesTest = StoreDataTest;

// A store has one template, kept as the text that was passed in, and each save overwrites the one
// before.
TEST_F(StoreCachesTest, ReceiptTemplatesAreReplacedWithoutGuard) {
  EXPECT_EQ(await(db().receiptTemplates().loadReceiptTemplate("s1")), std::nullopt);
  await(db().receiptTemplates().saveReceiptTemplate("s1", R"({"footer":"a"})"));
  EXPECT_EQ(cell("SELECT sync_status FROM receipt_templates"), "pending_create");
  // The clock is moved between the saves so that the second one leaves a different time: one
  // second is 1000 in the stored milliseconds.
  fake.advance(1s);
  await(db().receiptTemplates().saveReceiptTemplate("s1", R"({"footer":"b"})"));
  EXPECT_EQ(await(db().receiptTemplates().loadReceiptTemplate("s1")), R"({"footer":"b"})");
  // The state moves to pending_update with the second save, although the first was still waiting
  // as pending_create.
  EXPECT_EQ(cell("SELECT sync_status || '/' || updated_at FROM receipt_templates"),
            "pending_update/" + std::to_string(kNow + 1000));
  await(db().receiptTemplates().deleteReceiptTemplate("s1"));
  EXPECT_EQ(await(db().receiptTemplates().loadReceiptTemplate("s1")), std::nullopt);
}

// A save replaces the whole conversation, and loading gives back the list of message objects in
// the stored order.
TEST_F(StoreCachesTest, AdvisorConversationKeepsTheMessageObjects) {
  EXPECT_TRUE(await(db().advisorCache().loadAiConversation("s1")).empty());
  await(db().advisorCache().saveAiConversation("s1", records(R"([{"role": "user", "text": "hi"}])")));
  // The stored list becomes these two messages. Appending would have given three, with "hi" still
  // in front.
  await(db().advisorCache().saveAiConversation("s1", records(R"([{"role": "user", "text": "hello"}, {"role": "ai", "text": "yes"}])")));
  EXPECT_EQ(await(db().advisorCache().loadAiConversation("s1")), records(R"([{"role": "user", "text": "hello"},
                                                             {"role": "ai", "text": "yes"}])"));
  struct Case {
    const char* stored;
    std::vector<Json> expected;
  };
  // Loading keeps the objects of a list and drops other entries, so the text and the 3 vanish
  // while the order stays. A stored value that is no list at all reads as an empty conversation.
  const std::vector<Case> cases{
      {R"([{"a": 1}, "plain text", 3, {"b": 2}])", records(R"([{"a": 1}, {"b": 2}])")},
      {R"({"a": 1})", {}},
  };
  for (const auto& c : cases) {
    exec("UPDATE ai_conversations_cache SET messages_json = ?", {c.stored});
    EXPECT_EQ(await(db().advisorCache().loadAiConversation("s1")), c.expected) << c.stored;
  }
  exec("UPDATE ai_conversations_cache SET messages_json = 'oops'");
  // Text that is not JSON is reported and not passed off as an empty conversation. Clearing still
  // works on such a row, because it has no need to read the text.
  EXPECT_THROW(await(db().advisorCache().loadAiConversation("s1")), FormatError);
  await(db().advisorCache().clearAiConversation("s1"));
  EXPECT_TRUE(await(db().advisorCache().loadAiConversation("s1")).empty());
}

// Each call replaces the members of one store as a whole, and the member id alone identifies a
// row, whichever store it belongs to.
TEST_F(StoreCachesTest, MemberCacheIsReplacedWholeAndOrderedByName) {
  // The other store is cached first, with one member that the next call claims and one that it
  // does not.
  await(db().storeMembers().cacheStoreMembers("s2", records(R"([{"id": "shared", "fullName": "Moved"}, {"id": "stay"}])")));
  // Spaces around an id are cut off. Entries with an empty or missing id are left out, so four of
  // the six are stored.
  await(db().storeMembers().cacheStoreMembers("s1", records(R"([
      {"id": " m1 ", "fullName": "bob", "email": "b@x", "role": "owner", "status": "invited",
       "salespersonCode": "B1", "commissionRate": 0.1},
      {"id": "m2", "fullName": "Alice"},
      {"id": "m3"},
      {"id": "", "fullName": "Nobody"},
      {"fullName": "No id"},
      {"id": "shared", "fullName": "carl", "role": 7}])")));
  std::vector<std::string> listed;
  for (const auto& m : await(db().storeMembers().storeMembers("s1"))) {
    // A dash stands for a missing name in this listing only. std::to_string writes six decimals,
    // which is why a rate of 0.1 is compared as 0.100000.
    listed.push_back(m.readText("id") + "/" + m.readOptionalText("full_name").value_or("-") + "/" +
                     m.readText("role") + "/" + m.readText("status") + "/" +
                     std::to_string(m.readReal("commission_rate")) + "/" + std::to_string(m.readInt("cached_at")));
  }
  const std::string at = std::to_string(kNow);
  // A missing role becomes "salesperson", a missing status "active" and a missing rate 0, while
  // the number 7 as a role is kept as text. The member without a name comes last, whereas SQLite
  // on its own sorts NULL first.
  EXPECT_EQ(listed, (std::vector<std::string>{"m2/Alice/salesperson/active/0.000000/" + at,
                                              "m1/bob/owner/invited/0.100000/" + at,
                                              "shared/carl/7/active/0.000000/" + at,
                                              "m3/-/salesperson/active/0.000000/" + at}));
  // The member id is the key across stores.
  EXPECT_EQ(column("SELECT id FROM store_members WHERE store_id = 's2'"), (std::vector<std::string>{"stay"}));

  // A member that cannot be stored leaves the previous cache.
  EXPECT_THROW(await(db().storeMembers().cacheStoreMembers("s1", records(R"([{"id": "m9"}, {"id": "m8", "commissionRate": "0.1"}])"))),
               TypeError);
  // m9 could have been stored, but m8 has its rate as text and makes the whole call fail. The four
  // earlier members are still there, so neither the clearing nor m9 was kept.
  EXPECT_EQ(count("store_members", "store_id = 's1'"), 4);

  // An empty list is a valid answer and empties the cache of this store. The one row left is
  // "stay" in s2.
  await(db().storeMembers().cacheStoreMembers("s1", {}));
  EXPECT_EQ(count("store_members", "store_id = 's1'"), 0);
  EXPECT_EQ(count("store_members"), 1);
}

// ---- store wipe ----

// Every table with store data: a row of the revoked store and one of another.
class StoreWipeTest : public StoreDataTest {
 protected:
  // Writes one row to each table for the given store, with ids that start with the store's name,
  // so a test can tell from an id whose row is left. Wipe tests rely on that count of one: calling
  // this for two stores gives two rows in each table.
  void fill(const std::string& s) {
    const auto p = [&](const char* id) { return s + "_" + id; };
    exec("INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity) VALUES (?, ?, 1, 2, 3)",
         {p("prod"), s});
    exec("INSERT INTO local_services (id, store_id, name) VALUES (?, ?, 'fix')", {p("svc"), s});
    exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total) VALUES (?, ?, 1, 1)", {p("sale"), s});
    // A sale item has no store in this row; only its sale leads to one. The same holds for the
    // items and payments of service jobs, invoice lines and voice draft lines.
    exec("INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, total_price) "
         "VALUES (?, ?, ?, 'x', 1, 1, 1)",
         {p("item"), p("sale"), p("prod")});
    exec("INSERT INTO local_expenses (id, store_id, category, amount) VALUES (?, ?, 'rent', 5)", {p("exp"), s});
    exec("INSERT INTO pending_sales (id, store_id, salesperson_id, items_json, total_amount, created_at) "
         "VALUES (?, ?, 'e', '[]', 1, 0)",
         {p("pend"), s});
    exec("INSERT INTO customers_table (id, store_id, name, phone, created_at, updated_at) VALUES (?, ?, 'Ada', '677', 0, 0)",
         {p("cust"), s});
    exec("INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
         "credit_date, updated_at) VALUES (?, ?, ?, 5, 5, 0, 0)",
         {p("credit"), s, p("cust")});
    exec("INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, paid_at) "
         "VALUES (?, ?, ?, ?, 1, 0)",
         {p("pay"), p("credit"), s, p("cust")});
    exec("INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, issued_at) "
         "VALUES (?, ?, 'Ada', 'C1', 5, 0)",
         {p("iou"), s});
    exec("INSERT INTO local_service_jobs (id, store_id) VALUES (?, ?)", {p("job"), s});
    exec("INSERT INTO local_service_job_items (id, job_id, item_name) VALUES (?, ?, 'screen')", {p("jobitem"), p("job")});
    exec("INSERT INTO local_service_job_payments (id, job_id, amount) VALUES (?, ?, 5)", {p("jobpay"), p("job")});
    // Stock history names a product and nothing else, so its store is found through the product's
    // row.
    exec("INSERT INTO stock_history (id, product_id, change_amount, reason) VALUES (?, ?, 1, 'restock')",
         {p("hist"), p("prod")});
    // The queue has no store column filled here. The store stands in the payload, which comes out
    // as {"storeId":"gone"} for the store "gone".
    exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES (?, 'sale', 'create', ?, ?)",
         {p("queued"), p("sale"), R"({"storeId":")" + s + R"("})"});
    exec("INSERT INTO sale_refunds_table (id, sale_id, store_id, amount, refunded_at) VALUES (?, ?, ?, 1, 0)",
         {p("refund"), p("sale"), s});
    exec("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at) VALUES (?, ?, ?, 1, 'x', 0)",
         {p("move"), s, p("prod")});
    exec("INSERT INTO category_templates (id, store_id, name_en, template_json, created_at, updated_at) "
         "VALUES (?, ?, 'T', '{}', 0, 0)",
         {p("tmpl"), s});
    exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) VALUES (?, ?, '{}', 0)",
         {p("prod"), s});
    exec("INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) VALUES (?, ?, ?, 0, 0)",
         {p("unit"), p("prod"), s});
    exec("INSERT INTO device_passports (imei, store_id, owner_name, created_at, updated_at) VALUES (?, ?, 'Ada', 0, 0)",
         {p("imei"), s});
    exec("INSERT INTO swap_transactions (id, store_id, swap_type, customer_name, created_at) VALUES (?, ?, 'even', 'Ada', 0)",
         {p("swap"), s});
    exec("INSERT INTO pending_photo_uploads (id, store_id, product_id, field_key, slot, local_path, created_at) "
         "VALUES (?, ?, ?, 'photos', 'front', '/a', 0)",
         {p("photo"), s, p("prod")});
    // This table is keyed by the store itself, so a second row for the same store would be
    // refused.
    exec("INSERT INTO receipt_templates (store_id, template_json, updated_at) VALUES (?, '{}', 0)", {s});
    exec("INSERT INTO ai_conversations_cache (store_id, messages_json, updated_at) VALUES (?, '[]', 0)", {s});
    exec("INSERT INTO invoices (id, store_id, number, customer_name, issued_at, updated_at) "
         "VALUES (?, ?, 'INV-1', 'Ada', 0, 0)",
         {p("inv"), s});
    exec("INSERT INTO invoice_items (id, invoice_id, item_name) VALUES (?, ?, 'x')", {p("invitem"), p("inv")});
    exec("INSERT INTO invoice_payment_details (store_id, updated_at) VALUES (?, 0)", {s});
    exec("INSERT INTO voice_drafts (id, store_id, recorded_at, updated_at) VALUES (?, ?, 0, 0)", {p("draft"), s});
    exec("INSERT INTO voice_draft_lines (id, draft_id, product_name) VALUES (?, ?, 'x')", {p("draftline"), p("draft")});
    exec("INSERT INTO store_members (id, store_id, full_name, cached_at) VALUES (?, ?, 'Ada', 0)", {p("member"), s});
    // A parked entry carries its store in a column, and its payload is left empty so that nothing
    // else points to it.
    exec("INSERT INTO sync_dead_letter (id, entity_type, operation, local_id, store_id, payload, failed_at) "
         "VALUES (?, 'sale', 'create', 'x', ?, '{}', 0)",
         {p("dead"), s});
    exec("INSERT INTO sync_cursors (store_id, collection, updated_at) VALUES (?, 'products', 0)", {s});
  }

  // "table:rows" for every table of the file.
  std::vector<std::string> userTables() {
    // The names come from the database itself, so a table added to the schema later takes part in
    // these tests without being listed here. Names starting with sqlite_ are SQLite's own tables.
    return column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  }
  // The tables come sorted by name, so two results can be compared directly, and a difference
  // names its table.
  std::vector<std::string> rowCounts() {
    std::vector<std::string> out;
    for (const auto& t : userTables()) out.push_back(t + ":" + std::to_string(count(t)));
    return out;
  }
};

TEST_F(StoreWipeTest, WipeRemovesTheRevokedStoreFromEveryTableAndLeavesOtherStoresAlone) {
  fill("gone");
  fill("kept");
  // Queued work whose store cannot be read from the payload is nobody's to remove.
  exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES "
       "('broken', 'sale', 'create', 'x', 'not json'), ('nostore', 'sale', 'create', 'y', '{\"id\":\"gone\"}'), "
       "('nested', 'sale', 'create', 'z', '{\"sale\":{\"storeId\":\"gone\"}}')");
  std::vector<std::string> expected;
  for (const auto& t : userTables()) {
    const auto n = count(t);
    // An empty table would expect 0 rows after the wipe and pass without showing anything. This
    // stops the test until the fixture fills that table.
    ASSERT_GT(n, 0) << t << " is not filled by the fixture";
    // Each table holds one row for each of the two stores, so half must stay. The queue holds
    // five: one for each store and the three written above. Only the entry of "gone" leaves, which
    // makes four.
    expected.push_back(t + ":" + std::to_string(t == "sync_queue" ? n - 1 : n / 2));
  }

  // Listens for deletes only, on tables that the wipe reaches in different ways: by a store
  // column, through the payload and through the product. Screens that follow these tables depend
  // on the announcements to drop the removed rows.
  std::set<std::string> announced;
  auto listener = db().tableUpdates({{"local_sales", "sync_queue", "stock_history", "product_units", "invoices",
                                      "customers_table", "store_members"},
                                     UpdateKind::Delete},
                                    [&](const std::vector<TableUpdate>& u) {
                                      for (const auto& x : u) announced.insert(x.table);
                                    });
  await(db().storeWipe().wipeStoreData("gone"));

  EXPECT_EQ(rowCounts(), expected);
  // What stays is the other store's, plus queued work that names no store.
  EXPECT_EQ(column("SELECT id FROM sync_queue ORDER BY id"),
            (std::vector<std::string>{"broken", "kept_queued", "nested", "nostore"}));
  EXPECT_EQ(column("SELECT id FROM stock_history"), (std::vector<std::string>{"kept_hist"}));
  EXPECT_EQ(column("SELECT id FROM invoice_items"), (std::vector<std::string>{"kept_invitem"}));
  EXPECT_EQ(column("SELECT id FROM local_service_job_payments"), (std::vector<std::string>{"kept_jobpay"}));
  EXPECT_EQ(announced, (std::set<std::string>{"local_sales", "sync_queue", "stock_history", "product_units",
                                              "invoices", "customers_table", "store_members"}));
}

TEST_F(StoreWipeTest, UploadsNamingNoStoreGoWithTheStoreOfTheRowTheyName) {
  fill("gone");
  fill("kept");
  // Refunds and change-IOU settlements carry no "storeId": the refund (or its
  // sale) and the IOU they name tell the store. Each case is queued and, with
  // no store of its own, parked too.
  struct Case {
    const char* id;
    const char* entityType;
    const char* localId;
    const char* payload;
    bool removed;
  };
  // "refund_gone_sale" names a refund that has no row, so only the sale in its payload leads to
  // the store. An IOU entry is found by its local id, since its payload says nothing of a store.
  // Entries that lead to no row stay, as nothing shows whose they are.
  const std::vector<Case> cases{
      {"refund_gone", "refund", "gone_refund", R"({"saleId":"gone_sale","restock":true})", true},
      {"refund_gone_sale", "refund", "refund-not-stored", R"({"saleId":"gone_sale"})", true},
      {"iou_gone", "change_iou", "gone_iou", R"({"settledByEmployeeId":"e1"})", true},
      {"refund_kept", "refund", "kept_refund", R"({"saleId":"kept_sale"})", false},
      {"iou_kept", "change_iou", "kept_iou", R"({"settledByEmployeeId":"e1"})", false},
      {"refund_unknown", "refund", "nowhere", R"({"saleId":"nowhere"})", false},
      {"iou_unknown", "change_iou", "nowhere", "{}", false},
      // Only refunds and IOUs are found through their rows.
      {"sale_named_by_id", "sale", "gone_sale", R"({"id":"gone_sale"})", false},
  };
  // Every case is written to both tables under one id. The parked copy has NULL as its store, so
  // the store column cannot find it and the rows it names have to.
  for (const auto& c : cases) {
    exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES (?, ?, 'update', ?, ?)",
         {c.id, c.entityType, c.localId, c.payload});
    exec("INSERT INTO sync_dead_letter (id, entity_type, operation, local_id, store_id, payload, failed_at) "
         "VALUES (?, ?, 'update', ?, NULL, ?, 0)",
         {c.id, c.entityType, c.localId, c.payload});
  }

  // The wipe also deletes the sale, the refund and the IOU these entries point to. The entries
  // must be matched before those rows go, or their store could no longer be told.
  await(db().storeWipe().wipeStoreData("gone"));

  // The queued and the parked copy must meet the same fate in each case.
  for (const auto& c : cases) {
    EXPECT_EQ(count("sync_queue", "id = '" + std::string(c.id) + "'"), c.removed ? 0 : 1) << c.id;
    EXPECT_EQ(count("sync_dead_letter", "id = '" + std::string(c.id) + "'"), c.removed ? 0 : 1) << c.id;
  }
  // The other store's own entries stay with it.
  EXPECT_EQ(count("sync_queue", "id = 'kept_queued'"), 1);
  EXPECT_EQ(count("sync_dead_letter", "id = 'kept_dead'"), 1);
}

// A wipe that stops halfway must leave the store as it was, not with some of its tables emptied.
TEST_F(StoreWipeTest, WipeIsAllOrNothing) {
  fill("gone");
  const auto before = rowCounts();
  // A trigger makes one of the late deletes fail.
  exec("CREATE TRIGGER refuse BEFORE DELETE ON store_members BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // RAISE(ABORT) undoes only the statement that failed. The deletes that ran before it come back
  // only if the wipe runs in one transaction and rolls it back. The error must also reach the
  // caller with its text.
  EXPECT_NE(failureOf(db().storeWipe().wipeStoreData("gone")).find("refused"), std::string::npos);
  EXPECT_EQ(rowCounts(), before);
}

// One dropped table is a child found through its parent and the other has a store column, so both
// ways of deleting have to cope with a missing table.
TEST_F(StoreWipeTest, ATableMissingFromAnOldFileDoesNotStopTheWipe) {
  fill("gone");
  exec("DROP TABLE voice_draft_lines");
  exec("DROP TABLE sync_cursors");
  await(db().storeWipe().wipeStoreData("gone"));
  // Only one store was filled, so every remaining table must be empty. The names are read again
  // after the drops, which keeps the two missing tables out of the count.
  for (const auto& t : userTables()) EXPECT_EQ(count(t), 0) << t;
}

}  // namespace
}  // namespace qiro::test
