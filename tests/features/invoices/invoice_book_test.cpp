// The invoice book on a real database at a fake time: numbering, issue,
// settling into a sale (one transaction), cancelling, holds and what each
// change tells its followers.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/storage/handsets/store_data_fixture.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/utils/money_bound.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/invoices/data/invoice_repository.h"

namespace qiro::invoices {
namespace {

using qiro::test::await;

// Builds one line. Without a product it is a custom line; a unit ties it to one handset. Ids need
// to be unique only within their invoice, because issue() stores them behind the invoice id: "a"
// becomes "id1_a".
InvoiceLine lineOf(std::string id, std::optional<std::string> product, std::string name, std::int64_t quantity,
                   std::int64_t price, std::optional<std::string> unit = std::nullopt) {
  return InvoiceLine{.id = std::move(id),
                     .productId = std::move(product),
                     .itemName = std::move(name),
                     .quantity = quantity,
                     .unitPrice = price,
                     .unitId = std::move(unit)};
}

// A book whose side effects can be predicted and counted. Ids come from one counter shared by
// invoices and sales, so the sale of the first invoice is "id2". Time is the fixture's fake clock,
// which starts in 2025, and that year shows in the numbers.
class InvoiceBookTest : public qiro::test::StoreDataTest {
 protected:
  // The costs differ on purpose, 60000 on the product and 61000 on the handsets, so a test can
  // tell which one a sale line took. p2 counts 5 pieces but has only two registered handsets, so a
  // plain line can ask for more phones than there are handsets to mark as sold.
  void SetUp() override {
    // p1 a plain product; p2 a phone with two handsets in stock.
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) VALUES "
         "('p1', 's1', 'Charger', 400, 1500, 10), ('p2', 's1', 'Galaxy A14', 60000, 85000, 5)");
    for (const char* unit : {"u1", "u2"}) {
      exec("INSERT INTO product_units (id, product_id, store_id, imei, cost_price, selling_price, status, created_at, "
           "updated_at) VALUES (?, 'p2', 's1', NULL, 61000, 90000, 'in_stock', 1, 1)",
           SqlArgs{unit});
    }
  }

  // Sets only the store, the currency and the lines. Tests that need a discount, a customer or a
  // payment method add it to the request before issuing.
  IssueRequest request(std::vector<InvoiceLine> lines, std::string store = "s1") {
    IssueRequest r;
    r.storeId = std::move(store);
    r.currency = "XAF";
    r.lines = std::move(lines);
    return r;
  }
  Invoice issue(std::vector<InvoiceLine> lines, std::string store = "s1") {
    return await(book.issue(request(std::move(lines), std::move(store))));
  }
  std::int64_t quantity(const std::string& product) {
    return std::stoll(cell("SELECT quantity FROM local_products WHERE id = ?", SqlArgs{product}));
  }
  // Everything a settle or cancel may write.
  std::vector<std::string> snapshot() {
    // Rows become texts, so two snapshots compare with ==. Statuses and quantities are included to
    // catch updates as well as new rows. IFNULL is needed because joining a NULL with || makes the
    // whole text NULL in SQL.
    std::vector<std::string> all;
    for (const char* sql : {"SELECT id || status || IFNULL(sale_id, '-') || sync_status FROM invoices ORDER BY id",
                            "SELECT id || grand_total FROM local_sales ORDER BY id",
                            "SELECT id FROM local_sale_items ORDER BY id", "SELECT id FROM stock_movements ORDER BY id",
                            "SELECT id || status || IFNULL(sold_sale_id, '-') FROM product_units ORDER BY id",
                            "SELECT id FROM sync_queue ORDER BY id", "SELECT id || quantity FROM local_products"}) {
      for (auto& v : column(sql)) all.push_back(std::move(v));
    }
    return all;
  }

  // Both counters are declared before book, whose callbacks change them through this.
  int ids = 0;
  int syncRequests = 0;
  DevicePassportRepository passports{db()};
  // The unit repository gets an empty callback, so syncRequests counts only what the book itself
  // asks for.
  ProductUnitRepository units{db(), passports, [] {}};
  InvoiceRepository book{db(), units, [this] { ++syncRequests; }, [this] { return "id" + std::to_string(++ids); }};
};

TEST_F(InvoiceBookTest, NumbersRunPerStoreAndYear) {
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}).number, "INV-2025-0001");
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}).number, "INV-2025-0002");
  // The same number as the first invoice of s1: the count is kept for each store.
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}, "s2").number, "INV-2025-0001");
  exec("INSERT INTO invoices (id, store_id, number, issued_at, updated_at) VALUES ('old', 's1', 'INV-2025-9999', 1, 1)");
  // Four digits are a minimum width, not a limit, so 9999 is followed by 10000.
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}).number, "INV-2025-10000");
  // Shows that the highest number is found by value. Compared as text, "10000" sorts before
  // "9999", and 10000 would be given out a second time.
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}).number, "INV-2025-10001");
  // Half a minute into the new year in local time. East of Greenwich it is still 2025 in UTC at
  // that moment, so the year must come from the local date.
  fake.setNow(DateTime::local({.year = 2026, .month = 1, .day = 1, .second = 30}).toTimePoint());
  EXPECT_EQ(issue({lineOf("a", std::nullopt, "Repair", 1, 100)}).number, "INV-2026-0001");
}

TEST_F(InvoiceBookTest, IssueWritesTheRowsItsLinesAndTheCreateEntry) {
  // The subtotal is 2 * 5000 + 1 * 0 = 10000, and a price of 0 is accepted. The discount of 15000
  // is stored as given, while the total stops at 0 and does not become -5000.
  auto r = request({lineOf("a", "p1", "Charger", 2, 5000), lineOf("b", std::nullopt, "Fitting", 1, 0)});
  r.discountAmount = 15000;
  r.customerName = "Awa";
  r.paymentMethod = InvoicePaymentMethod::mtnMomo;
  const Invoice v = await(book.issue(r));
  EXPECT_EQ(v.id, "id1");
  EXPECT_EQ(v.subtotal, 10000);
  EXPECT_EQ(v.discountAmount, 15000);
  EXPECT_EQ(v.grandTotal, 0);
  EXPECT_EQ(v.currency, "XAF");
  ASSERT_EQ(v.lines.size(), 2u);
  EXPECT_EQ(v.lines[0].id, "id1_a");
  EXPECT_EQ(v.lines[1].id, "id1_b");
  // The columns are joined into one text, in order: customer NULL, tax 0, issuer NULL, unpaid,
  // pending_create, mtn_momo, and 1 because both times are equal.
  EXPECT_EQ(cell("SELECT IFNULL(customer_id, 'NULL') || tax_amount || IFNULL(issued_by, 'NULL') || status || "
                 "sync_status || payment_method || (issued_at = updated_at) FROM invoices"),
            "NULL0NULLunpaidpending_createmtn_momo1");
  EXPECT_EQ(column("SELECT total_price FROM invoice_items ORDER BY rowid"), (std::vector<std::string>{"10000", "0"}));
  // The upload carries the bare line ids "a" and "b", while the table holds "id1_a" and "id1_b".
  // Values that were not given are present as null.
  const Json payload = Json::parse(cell("SELECT payload FROM sync_queue WHERE id = 'invoice_create_id1'"));
  EXPECT_TRUE(payload["customerId"].is_null());
  EXPECT_EQ(payload["taxAmount"], 0);
  EXPECT_EQ(payload["number"], "INV-2025-0001");
  EXPECT_EQ(payload["items"][0]["id"], "a");
  EXPECT_EQ(payload["items"][1]["id"], "b");
  EXPECT_TRUE(payload["items"][1]["productId"].is_null());
  EXPECT_TRUE(payload["dueDate"].is_null());
  EXPECT_EQ(syncRequests, 1);
}

TEST_F(InvoiceBookTest, IssueRefusesWhatIsNoInvoice) {
  const std::vector<std::pair<const char*, std::vector<InvoiceLine>>> cases = {
      {"no lines", {}},
      {"quantity 0", {lineOf("a", "p1", "Charger", 0, 100)}},
      {"negative price", {lineOf("a", "p1", "Charger", 1, -100)}},
  };
  // Broken lines raise invalid_argument and amounts that are too large raise AmountOutOfBounds, so
  // a caller can tell the two apart.
  for (const auto& [name, lines] : cases) {
    EXPECT_THROW(await(book.issue(request(lines))), std::invalid_argument) << name;
  }
  // Amounts beyond the money bound, typed or summed.
  const std::vector<std::pair<const char*, std::vector<InvoiceLine>>> beyond = {
      {"a price beyond the bound", {lineOf("a", "p1", "Charger", 1, 9'000'000'000'000'000'000)}},
      {"a line total beyond the bound", {lineOf("a", "p1", "Charger", 3, 400'000'000'000)}},
      {"lines that sum beyond the bound",
       {lineOf("a", "p1", "Charger", 1, money::kMaxAmount), lineOf("b", "p1", "Charger", 1, 1)}},
  };
  // The price of 9e18 still fits in 64 bits, but adding to it or multiplying it could overflow, so
  // the bound has to be checked on the single amount too. Three pieces at 400'000'000'000 make
  // 1'200'000'000'000 for the line. The last case is over the bound by exactly 1, and only in the
  // sum.
  for (const auto& [name, lines] : beyond) {
    EXPECT_THROW(await(book.issue(request(lines))), money::AmountOutOfBounds) << name;
  }
  auto discounted = request({lineOf("a", "p1", "Charger", 1, 100)});
  // A discount is checked against the bound as well, even though one above the subtotal is
  // otherwise accepted.
  discounted.discountAmount = 9'000'000'000'000'000'000;
  EXPECT_THROW(await(book.issue(discounted)), money::AmountOutOfBounds);
  // The refusals come before any write: no row, no queue entry and no request to sync.
  EXPECT_EQ(count("invoices"), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(syncRequests, 0);
}

TEST_F(InvoiceBookTest, SettlingCustomLinesBooksTheSaleWithoutMovements) {
  const Invoice v = issue({lineOf("a", std::nullopt, "Fitting", 2, 2500)});
  const auto sale = await(book.settle(v.id, std::string("emp-1")));
  ASSERT_EQ(sale, "id2");
  // Reads as item type "custom", an empty product id, the bar, quantity 2 and cost 0. The product
  // id must be an empty text and not NULL, or the joined value would be NULL.
  EXPECT_EQ(cell("SELECT item_type || product_id || '|' || quantity || cost_price FROM local_sale_items"), "custom|20");
  EXPECT_EQ(count("stock_movements"), 0);
  // The rowid gives the order of writing: the sale's entry is queued before the settle entry of
  // the invoice.
  EXPECT_EQ(column("SELECT id FROM sync_queue ORDER BY rowid"),
            (std::vector<std::string>{"invoice_create_id1", "sync_id2", "invoice_settle_id1"}));
  // The invoice has not been uploaded yet, so it stays pending_create after settling. An invoice
  // already synced moves to pending_update instead, as the cancel test below shows.
  EXPECT_EQ(cell("SELECT status || sale_id || sync_status || (settled_at IS NOT NULL) FROM invoices"),
            "paidid2pending_create1");
  // Salesperson, method, note and total in one text. The method is cash when the request names
  // none, the note is the invoice number, and the total is 2 * 2500 = 5000.
  EXPECT_EQ(cell("SELECT salesperson_id || payment_method || payment_note || grand_total FROM local_sales"),
            "emp-1cashINV-2025-00015000");
}

// The 120 EUR invoice of a store that counts in francs once became a sale of
// 120 francs.
TEST_F(InvoiceBookTest, ASettledInvoicesSaleKeepsTheInvoicesCurrency) {
  auto inEuros = request({lineOf("a", std::nullopt, "Consulting", 1, 120)});
  inEuros.currency = "EUR";
  const Invoice euros = await(book.issue(inEuros));
  const Invoice francs = issue({lineOf("a", std::nullopt, "Fitting", 1, 5000)});
  const auto euroSale = await(book.settle(euros.id, std::nullopt));
  const auto francSale = await(book.settle(francs.id, std::nullopt));
  ASSERT_TRUE(euroSale && francSale);
  // The query returns the store's sales in any currency but the given one, so XAF finds the euro
  // sale. The lower-case "eur" finds only the franc sale, so the case of the code does not matter.
  EXPECT_EQ(await(db().sales().otherCurrencySaleIds("s1", "XAF")), std::set<std::string>{*euroSale});
  EXPECT_EQ(await(db().sales().otherCurrencySaleIds("s1", "eur")), std::set<std::string>{*francSale});
  EXPECT_TRUE(await(db().sales().otherCurrencySaleIds("s2", "XAF")).empty());
}

TEST_F(InvoiceBookTest, SettlingSellsHandsetsAndTakesStock) {
  // Another unpaid invoice holds u1: the plain line of 3 phones sells u2 only.
  const Invoice holder = issue({lineOf("h", "p2", "Galaxy A14 (u1)", 1, 85000, "u1")});
  // 3 * 85000 + 2 * 1500 = 258000. Stock falls by the full quantities, p2 from 5 to 2 and p1 from
  // 10 to 8, although only one free handset can be marked as sold.
  auto r = request({lineOf("a", "p2", "Galaxy A14", 3, 85000), lineOf("b", "p1", "Charger", 2, 1500)});
  r.discountAmount = 300000;  // more than the subtotal
  r.paymentMethod = InvoicePaymentMethod::orangeMoney;
  const Invoice v = await(book.issue(r));
  const auto sale = await(book.settle(v.id, std::nullopt));
  ASSERT_TRUE(sale);
  // u1 stays in stock because the other invoice holds it, and its absence does not stop the sale
  // of three phones.
  EXPECT_EQ(column("SELECT id || status || IFNULL(sold_sale_id, '-') FROM product_units ORDER BY id"),
            (std::vector<std::string>{"u1in_stock-", "u2sold" + *sale}));
  EXPECT_EQ(quantity("p2"), 2);
  EXPECT_EQ(quantity("p1"), 8);
  // The sale gave the whole subtotal away, not more; its lines carry their cost.
  EXPECT_EQ(cell("SELECT subtotal || '/' || discount_amount || '/' || grand_total || payment_method FROM local_sales"),
            "258000/258000/0momo_orange");
  // The sale speaks the point of sale's vocabulary of methods, as does its upload.
  EXPECT_EQ(Json::parse(cell("SELECT payload FROM sync_queue WHERE id = ?", SqlArgs{"sync_" + *sale}))["paymentMethod"],
            "momo_orange");
  // A line that names no handset takes the product's cost, 60000, even though u2 with its cost of
  // 61000 went with it.
  EXPECT_EQ(column("SELECT cost_price FROM local_sale_items ORDER BY rowid"),
            (std::vector<std::string>{"60000", "400"}));
  // The invoice keeps its own figures.
  EXPECT_EQ(cell("SELECT discount_amount FROM invoices WHERE id = ?", SqlArgs{v.id}), "300000");

  // The holder's own handset is sold with it, at the handset's cost; its
  // passport's sale names the store.
  exec("UPDATE product_units SET imei = '356938035643809' WHERE id = 'u1'");
  exec("INSERT INTO device_passports (imei, store_id, unit_id, status, created_at, updated_at) "
       "VALUES ('356938035643809', 's1', 'u1', 'in_stock', 1, 1)");
  const auto second = await(book.settle(holder.id, std::nullopt, "Boutique Akwa"));
  ASSERT_TRUE(second);
  EXPECT_EQ(cell("SELECT status || sold_sale_id FROM product_units WHERE id = 'u1'"), "sold" + *second);
  // This line names u1, so the cost is the handset's 61000 and not the product's 60000.
  EXPECT_EQ(cell("SELECT cost_price FROM local_sale_items WHERE sale_id = ?", SqlArgs{*second}), "61000");
  const Json history = Json::parse(cell("SELECT history_json FROM device_passports"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["type"], "sold");
  EXPECT_EQ(history[0]["storeName"], "Boutique Akwa");
  EXPECT_EQ(cell("SELECT sold_by_store_name FROM device_passports"), "Boutique Akwa");
}

TEST_F(InvoiceBookTest, AFaultAtAnyStepOfSettlingKeepsNothing) {
  // Each entry is the moment at which a trigger aborts one kind of write. Together they cover the
  // sale, its lines, both queue entries, the stock movement, the handset and the invoice.
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"sale", "BEFORE INSERT ON local_sales"},
      {"sale line", "BEFORE INSERT ON local_sale_items"},
      {"sale entry", "BEFORE INSERT ON sync_queue WHEN NEW.id LIKE 'sync_%'"},
      {"movement", "BEFORE INSERT ON stock_movements"},
      {"handset", "BEFORE UPDATE ON product_units"},
      {"invoice", "BEFORE UPDATE ON invoices"},
      {"settle entry", "BEFORE INSERT ON sync_queue WHEN NEW.id LIKE 'invoice_settle_%'"},
  };
  // One line with a handset and one without, so that settling makes every kind of write in the
  // table above. With a custom line alone the movement and handset triggers would never fire.
  const Invoice v = issue({lineOf("a", "p2", "Galaxy A14", 1, 85000, "u1"), lineOf("b", "p1", "Charger", 1, 1500)});
  const auto before = snapshot();
  const int requestsBefore = syncRequests;
  for (const auto& [name, when] : steps) {
    exec(std::string("CREATE TRIGGER fault ") + when + " BEGIN SELECT RAISE(ABORT, 'fault'); END");
    // The throw also proves that the trigger fired; a settle that missed it would succeed and sell
    // the invoice before the next step.
    EXPECT_ANY_THROW(await(book.settle(v.id, std::nullopt))) << name;
    // The trigger is dropped before the next round, which creates another under the same name.
    exec("DROP TRIGGER fault");
    EXPECT_EQ(snapshot(), before) << name;
  }
  EXPECT_EQ(syncRequests, requestsBefore);
  // With the faults gone the same invoice settles, so the failed tries left it unpaid and usable.
  EXPECT_TRUE(await(book.settle(v.id, std::nullopt)));
}

TEST_F(InvoiceBookTest, SettleAndCancelOnlyChangeUnpaidInvoices) {
  const Invoice paid = issue({lineOf("a", "p1", "Charger", 1, 1500)});
  ASSERT_TRUE(await(book.settle(paid.id, std::nullopt)));
  auto after = snapshot();
  // Settling twice yields no second sale: the repeat returns nullopt, just as an unknown id does,
  // and leaves the rows untouched.
  EXPECT_EQ(await(book.settle(paid.id, std::nullopt)), std::nullopt);
  EXPECT_FALSE(await(book.cancel(paid.id)));
  EXPECT_EQ(snapshot(), after);
  EXPECT_EQ(await(book.settle("missing", std::nullopt)), std::nullopt);
  EXPECT_FALSE(await(book.cancel("missing")));

  const Invoice open = issue({lineOf("a", "p1", "Charger", 1, 1500)});
  // Plays the part of a finished upload. From "synced" a cancel moves the invoice to
  // pending_update, because the server already knows it.
  exec("UPDATE invoices SET sync_status = 'synced' WHERE id = ?", SqlArgs{open.id});
  EXPECT_TRUE(await(book.cancel(open.id)));
  EXPECT_EQ(cell("SELECT status || sync_status || (cancelled_at IS NOT NULL) FROM invoices WHERE id = ?",
                 SqlArgs{open.id}),
            "cancelledpending_update1");
  const Json payload = Json::parse(cell("SELECT payload FROM sync_queue WHERE id = ?",
                                        SqlArgs{"invoice_cancel_" + open.id}));
  EXPECT_EQ(payload["storeId"], "s1");
  EXPECT_TRUE(payload.contains("cancelledAt"));
  // Taken again after the cancel, so the comparison below covers just the two refused calls.
  after = snapshot();
  EXPECT_FALSE(await(book.cancel(open.id)));
  EXPECT_EQ(await(book.settle(open.id, std::nullopt)), std::nullopt);
  EXPECT_EQ(snapshot(), after);
  // 10 less the one piece of the paid invoice. The cancelled one took no stock at any point.
  EXPECT_EQ(quantity("p1"), 9);
}

TEST_F(InvoiceBookTest, HoldsCountUnpaidInvoicesOfTheStore) {
  const Invoice open = issue({lineOf("a", "p1", "Charger", 2, 1500), lineOf("b", "p2", "A14", 1, 85000, "u1"),
                              lineOf("c", std::nullopt, "Fitting", 4, 100)});
  // The empty unit id ties the line to no handset: it counts towards the quantity held of p2 but
  // adds nothing to the held units.
  issue({lineOf("a", "p1", "Charger", 3, 1500), lineOf("b", "p2", "A14", 1, 85000, "")});
  const Invoice paid = issue({lineOf("a", "p1", "Charger", 5, 1500)});
  const Invoice cancelled = issue({lineOf("a", "p2", "A14", 1, 85000, "u2")});
  issue({lineOf("a", "p1", "Charger", 7, 1500)}, "s2");
  ASSERT_TRUE(await(book.settle(paid.id, std::nullopt)));
  ASSERT_TRUE(await(book.cancel(cancelled.id)));
  // p1 is 2 + 3 = 5 and p2 is 1 + 1 = 2. Left out are the 5 already paid, the cancelled phone, the
  // 7 of store s2 and the custom line, which has no product.
  EXPECT_EQ(await(book.reserved("s1")), (std::map<std::string, std::int64_t>{{"p1", 5}, {"p2", 2}}));
  EXPECT_EQ(await(book.reservedUnits("s1")), (std::set<std::string>{"u1"}));
  const auto free = await(book.freeUnits("s1", "p2"));
  ASSERT_EQ(free.size(), 1u);
  // u1 is held by the open invoice, and cancelling let go of u2. The phone line without a handset
  // takes none off this list.
  EXPECT_EQ(free[0].id, "u2");
  (void)open;
}

TEST_F(InvoiceBookTest, EveryChangeAnnouncesItsTablesAndRenewsTheList) {
  std::vector<std::string> announced;
  auto sub = db().tableUpdates(TableUpdateQuery{.tables = {"invoices", "invoice_items"}},
                               [&](const std::vector<TableUpdate>& updates) {
                                 for (const auto& u : updates) announced.push_back(u.table);
                               });
  std::vector<std::size_t> lists;
  auto watch = book.watchAll("s1");
  watch.setOnData([&](const std::vector<Invoice>& list) { lists.push_back(list.size()); });
  // The watch first delivers the list as it stands. That is drained and cleared, so that what
  // follows comes from changes alone.
  qiro::test::drainEvents();
  lists.clear();

  const Invoice a = issue({lineOf("a", "p1", "Charger", 1, 1500)});
  // Looked at without draining first: the tables are announced by the time issue() has finished,
  // while the lists are read after a drain.
  EXPECT_NE(std::find(announced.begin(), announced.end(), "invoice_items"), announced.end());
  qiro::test::drainEvents();
  // One list holding one invoice: issuing writes to several tables, yet followers get a single
  // renewal.
  EXPECT_EQ(lists, (std::vector<std::size_t>{1}));

  for (const auto& change : {std::string("settle"), std::string("cancel")}) {
    announced.clear();
    // The first round settles invoice a. It is paid after that and can no longer be cancelled, so
    // the second round issues a new one.
    const Invoice v = change == "settle" ? a : issue({lineOf("a", "p1", "Charger", 1, 1500)});
    // Issuing in the second round announces tables and renews the list too. Both records are
    // emptied here so that only the settle or cancel is counted.
    qiro::test::drainEvents();
    lists.clear();
    announced.clear();
    if (change == "settle") {
      ASSERT_TRUE(await(book.settle(v.id, std::nullopt)));
    } else {
      ASSERT_TRUE(await(book.cancel(v.id)));
    }
    EXPECT_NE(std::find(announced.begin(), announced.end(), "invoices"), announced.end()) << change;
    qiro::test::drainEvents();
    EXPECT_EQ(lists.size(), 1u) << change;
  }
  // A pull's merge announces the tables but renews no list.
  lists.clear();
  // Merges a row as a pull from the server would. It is a new invoice of the watched store, so an
  // empty record below means the renewal was left out and not that there was nothing to show.
  await(db().invoices().hydrateInvoices("s1", {Json::parse(R"({"id":"srv","number":"INV-2025-0100"})")}));
  qiro::test::drainEvents();
  EXPECT_TRUE(lists.empty());
}

}  // namespace
}  // namespace qiro::invoices
