// Recording sales (alone and as a whole checkout), reading and watching them,
// the payment-method totals, the sale link and the cost repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/utils/date_time.h"
#include "sales_fixture.h"

namespace qiro::test {
namespace {

// The helpers read the tables with plain SQL, so what a test sees does not depend on the queries
// it is testing.
class SaleRecordingTest : public SalesTest {
 protected:
  // Sorting by rowid gives the order in which the rows were written.
  std::vector<std::string> saleIds() {
    return raw().strings("SELECT id FROM local_sales ORDER BY rowid");
  }
  std::vector<std::string> lineIds() {
    return raw().strings("SELECT id FROM local_sale_items ORDER BY rowid");
  }
  std::vector<std::string> movements() {
    return raw().strings("SELECT id || ' ' || delta || ' ' || reason || ' ' || ref_id FROM stock_movements ORDER BY rowid");
  }

  // The quantities are passed apart from the lines and are not worked out from them, so a test has
  // to keep the two in step.
  SaleCheckout checkout(const std::string& saleId, std::vector<LocalSaleItemsCompanion> lines,
                        ProductQuantities quantities) {
    SaleCheckout c{.sale = saleRow(saleId, "st", kNowSeconds, 2500, "momo_mtn"), .lines = std::move(lines)};
    // The order of these assignments matters: the payload is later compared as exact text and
    // lists its keys in the order they were set.
    c.queuePayload["storeId"] = "st";
    c.queuePayload["salespersonId"] = "";
    c.queuePayload["discountAmount"] = 0;
    c.stockQuantities = std::move(quantities);
    return c;
  }
};

TEST_F(SaleRecordingTest, RecordsTheSaleAndItsLinesInOrderAndNotifiesOnceAtCommit) {
  // The outer list has one element per notification, the inner one the table updates it carried.
  // This lets the test count both.
  std::vector<std::vector<TableUpdate>> notified;
  TableUpdateQuery query{.tables = {"local_sales", "local_sale_items"}};
  auto subscription = db().tableUpdates(query, [&](const auto& u) { notified.push_back(u); });

  const auto sale = saleRow("s1", "st", kNowSeconds);
  // The products are deliberately not in alphabetical order, so reading them back as p2, p1, svc
  // shows that the order of recording is kept.
  const std::vector<LocalSaleItemsCompanion> lines{lineRow("s1", "p2", 1), lineRow("s1", "p1", 3),
                                                   lineRow("s1", "", 1, 2000, 0, "svc")};
  EXPECT_EQ(await(db().sales().recordLocalSale(sale, lines)), "s1");

  std::vector<std::string> read;
  for (const auto& item : await(db().sales().getSaleItems("s1"))) read.push_back(item.id);
  EXPECT_EQ(read, (std::vector<std::string>{"s1_p2", "s1_p1", "s1_svc"}));
  ASSERT_EQ(notified.size(), 1u);
  // One update per table, not per row: one sale and three lines come to 2.
  EXPECT_EQ(notified[0].size(), 2u);

  // No line list: the sale alone.
  const auto alone = saleRow("s2", "st", kNowSeconds);
  EXPECT_EQ(await(db().sales().recordLocalSale(alone, {})), "s2");
  EXPECT_TRUE(await(db().sales().getSaleItems("s2")).empty());
  // An unknown sale gives an empty list, the same as a sale without lines.
  EXPECT_TRUE(await(db().sales().getSaleItems("nothing")).empty());
}

TEST_F(SaleRecordingTest, AFailedInsertKeepsNeitherTheSaleNorAnyLine) {
  // Recorded up front so that one case can collide with its id. It is also the one sale expected
  // to remain after each case.
  recordSale("taken", "st", kNowSeconds);
  struct Case {
    const char* name;
    LocalSalesCompanion sale;
    std::vector<LocalSaleItemsCompanion> lines;
  };
  // Used below as the second line of a sale, after a valid one, so both the sale and its first
  // line have been written by the time the insert fails.
  LocalSaleItemsCompanion noName = lineRow("s3", "p2", 1);
  noName.productName = Value<std::string>::absent();
  // Line ids are made from the sale and the product, so two p1 lines of s1 both become s1_p1 and
  // the second is refused.
  const std::vector<Case> cases{
      {"two lines with one id", saleRow("s1", "st", kNowSeconds), {lineRow("s1", "p1", 1), lineRow("s1", "p1", 2)}},
      {"a sale id already recorded", saleRow("taken", "st", kNowSeconds), {lineRow("taken", "p9", 1)}},
      {"a line without a required value", saleRow("s3", "st", kNowSeconds), {lineRow("s3", "p1", 1), noName}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh counter and subscription for each case, so the notification of the sale recorded
    // above is not counted.
    int notifications = 0;
    TableUpdateQuery query{.tables = {"local_sales", "local_sale_items"}};
    auto subscription = db().tableUpdates(query, [&](const auto&) { ++notifications; });
    EXPECT_NE(failureOf(db().sales().recordLocalSale(c.sale, c.lines)), "");
    EXPECT_EQ(saleIds(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(lineIds().empty());
    EXPECT_EQ(notifications, 0);
  }
}

TEST_F(SaleRecordingTest, InsideACallersTransactionTheSaleRollsBackWithIt) {
  std::function<Task<>()> body = [this]() -> Task<> {
    const auto sale = saleRow("s1", "st", kNowSeconds);
    const std::vector<LocalSaleItemsCompanion> lines{lineRow("s1", "p1", 1)};
    // The recording has succeeded by the time the exception is thrown. It joins the surrounding
    // transaction instead of committing by itself, otherwise s1 would survive.
    co_await db().sales().recordLocalSale(sale, lines);
    throw std::runtime_error("invoice update failed");
  };
  // The caller gets its own exception back with the message unchanged, after the rollback.
  EXPECT_EQ(failureOf(db().transaction(body)), "invoice update failed");
  EXPECT_TRUE(saleIds().empty());
  EXPECT_TRUE(lineIds().empty());
}

TEST_F(SaleRecordingTest, CheckoutCommitsSaleLinesQueueEntryAndMovementsTogether) {
  // p2 has just 2 in stock while 5 are sold, to show what happens when a sale goes beyond the
  // known stock.
  addProduct("p1", "st", 10);
  addProduct("p2", "st", 2);
  // The service line sits between the two products and has no quantity, so it is recorded as a
  // line but moves no stock.
  const auto c = checkout("s1", {lineRow("s1", "p1", 2), lineRow("s1", "", 1, 700, 0, "svc"), lineRow("s1", "p2", 5)},
                          {{"p1", 2}, {"p2", 5}});
  EXPECT_EQ(await(db().sales().checkoutSale(c)), "s1");

  EXPECT_EQ(saleIds(), std::vector<std::string>{"s1"});
  EXPECT_EQ(lineIds(), (std::vector<std::string>{"s1_p1", "s1_svc", "s1_p2"}));
  // The sale's entry comes first, so the upload finds the sale before its movements.
  EXPECT_EQ(queueIds(), (std::vector<std::string>{"sync_s1", "stock_movement_sale_s1_p1", "stock_movement_sale_s1_p2"}));
  // The queue entry is named after the sale, and its creation time is the sale's own time in whole
  // seconds.
  EXPECT_EQ(queued("sync_s1"), (std::map<std::string, std::string>{
                                   {"entity_type", "sale"},
                                   {"operation", "create"},
                                   {"local_id", "s1"},
                                   {"status", "pending"},
                                   {"created_at", "1700000000"},
                                   {"payload", R"({"storeId":"st","salespersonId":"","discountAmount":0})"}}));
  // Three entries, the sale's and two movements, all start with no attempts made and a limit of 5.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM sync_queue WHERE attempts = 0 AND max_attempts = 5"), 3);
  EXPECT_EQ(movements(), (std::vector<std::string>{"sale_s1_p1 -2 sale s1", "sale_s1_p2 -5 sale s1"}));
  EXPECT_EQ(quantityOf("p1"), 8);
  EXPECT_EQ(quantityOf("p2"), 0);  // never below 0; the movement keeps -5

  // The same checkout again fails on the sale id and counts nothing down twice.
  EXPECT_NE(failureOf(db().sales().checkoutSale(c)), "");
  // A second countdown would leave 6. The sale's id is what guards against a repeated checkout, so
  // it must keep failing on that id rather than replacing the row.
  EXPECT_EQ(quantityOf("p1"), 8);
  EXPECT_EQ(movements().size(), 2u);
  EXPECT_EQ(queueIds().size(), 3u);
}

TEST_F(SaleRecordingTest, ACheckoutThatFailsAnywhereKeepsNothing) {
  addProduct("p1", "st", 10);
  struct Case {
    const char* name;
    const char* saleId;
    const char* breakingSql;  // run first, when set
    int lines;                // copies of one line, all with the same id
  };
  // The last case breaks the ledger for good, so it comes last.
  const Case cases[] = {
      {"duplicate line ids", "s1", nullptr, 2},
      {"the movement cannot be written", "s2", "DROP TABLE stock_movements", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Run before the checkout is built, so the failure it causes comes from within the checkout's
    // transaction.
    if (c.breakingSql) raw().exec(c.breakingSql);
    // Builds the list from copies of one line. Two copies clash on their id, while a single copy
    // is valid, so in the second case the lines go in and the movement is what fails.
    const std::vector<LocalSaleItemsCompanion> lines(c.lines, lineRow(c.saleId, "p1", 1));
    const auto sale = checkout(c.saleId, lines, {{"p1", 1}});
    EXPECT_NE(failureOf(db().sales().checkoutSale(sale)), "");
    EXPECT_TRUE(saleIds().empty());
    EXPECT_TRUE(lineIds().empty());
    EXPECT_TRUE(queueIds().empty());
    // The stock is checked too, since a countdown that outlived the failed sale would leave 9.
    EXPECT_EQ(quantityOf("p1"), 10);
  }
}

TEST_F(SaleRecordingTest, SaleListsAreNewestFirstAndWatchesFollowChanges) {
  // Recorded oldest first, so a list in insertion order would fail the check. The third sale has
  // the same time as "new" and differs by store.
  recordSale("old", "st", kNowSeconds - 100);
  recordSale("new", "st", kNowSeconds);
  recordSale("other", "elsewhere", kNowSeconds);
  std::vector<std::string> got;
  for (const auto& s : await(db().sales().getSalesForStore("st"))) got.push_back(s.id);
  EXPECT_EQ(got, (std::vector<std::string>{"new", "old"}));
  EXPECT_TRUE(await(db().sales().getSalesForStore("none")).empty());

  std::vector<std::size_t> listSizes;
  auto list = db().sales().watchSalesForStore("st", [&](const std::vector<LocalSale>& rows) { listSizes.push_back(rows.size()); });
  std::vector<std::optional<std::string>> one;
  // Watches a sale that does not exist yet. The watch starts with an empty value instead of
  // waiting or failing, and the callback keeps that apart from a sale's status.
  auto single = db().sales().watchSale("later", [&](const std::optional<LocalSale>& s) {
    one.push_back(s ? std::optional(s->syncStatus) : std::nullopt);
  });
  EXPECT_EQ(listSizes, std::vector<std::size_t>{2});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], std::nullopt);

  recordSale("later", "st", kNowSeconds + 5);
  // Waits for the second value, as it may come after the insert has returned.
  ASSERT_TRUE(spinUntil([&] { return one.size() == 2; }));
  EXPECT_EQ(one[1], "pending_create");
  // Sets two columns and leaves the others unset, so the update changes nothing else in the row.
  const LocalSalesCompanion synced{.remoteId = std::optional<std::string>("srv-1"), .syncStatus = std::string("synced")};
  await(db().update(synced, AppDatabase::localSales.id.equals("later")));
  ASSERT_TRUE(spinUntil([&] { return one.size() == 3; }));
  EXPECT_EQ(one[2], "synced");
  // Looks at the last size alone, because the number of times the list is delivered is not fixed
  // here: "old", "new" and "later" make 3.
  EXPECT_EQ(listSizes.back(), 3u);
}

TEST_F(SaleRecordingTest, PaymentMethodTotalsCountTheStartAndLeaveOutTheEnd) {
  // Both ends are local midnights, so the test works in whatever time zone it runs.
  const auto dayStart = DateTime::local({.year = 2024, .month = 5, .day = 1}).toTimePoint();
  const auto nextDay = DateTime::local({.year = 2024, .month = 5, .day = 2}).toTimePoint();
  const std::int64_t start = db::toUnixSeconds(dayStart), end = db::toUnixSeconds(nextDay);
  struct Sale {
    const char* id;
    std::int64_t at;
    std::int64_t total;
    const char* method;
  };
  // The sales sit on both sides of each boundary: "before" and "last" lie one second ahead of the
  // start and the end, "midnight" and "next" exactly on them. The range includes its start and
  // leaves out its end.
  const Sale sales[] = {
      {"before", start - 1, 9000, "cash"},   {"midnight", start, 1000, "cash"},
      {"noon", start + 43200, 500, "cash"},  {"momo", start + 60, 4000, "momo_mtn"},
      {"spelled", start + 61, 100, "mtn_momo"}, {"last", end - 1, 200, "momo_mtn"},
      {"next", end, 7000, "cash"},
  };
  for (const auto& s : sales) recordSale(s.id, "st", s.at, s.total, s.method);
  recordSale("other store", "st2", start + 10, 50000, "cash");

  const auto totals = await(db().sales().salesByPaymentMethod("st", dayStart, nextDay));
  // momo_mtn is 4000 + 200 = 4200 from two sales and cash is 1000 + 500 = 1500, with the larger
  // total first. The method is grouped exactly as stored, so mtn_momo stays a separate row.
  EXPECT_EQ(totals, (std::vector<PaymentMethodTotal>{{"momo_mtn", 2, 4200}, {"cash", 2, 1500}, {"mtn_momo", 1, 100}}));
  EXPECT_TRUE(await(db().sales().salesByPaymentMethod("st", atSeconds(0), atSeconds(1000))).empty());
}

TEST_F(SaleRecordingTest, SaleLinkTellsWhetherAServerIdIsKnownOrStillComing) {
  // The expected link pairs the server id, if there is one, with a flag that is true when the id
  // is known or can still come.
  struct Case {
    const char* id;
    std::optional<std::string> remoteId;
    const char* status;
    SaleLink expected;
  };
  // The id is trimmed before use, so "  srv-9 " gives "srv-9" and a blank one counts as missing. A
  // known id wins over a failed status. Without an id the status decides: pending_create may still
  // get one, sync_failed and abandoned will not.
  const std::vector<Case> cases{
      {"spaced", std::string("  srv-9 "), "synced", {std::string("srv-9"), true}},
      {"failed but known", std::string("srv-8"), "sync_failed", {std::string("srv-8"), true}},
      {"pending", std::nullopt, "pending_create", {std::nullopt, true}},
      {"blank remote", std::string("   "), "pending_create", {std::nullopt, true}},
      {"failed", std::nullopt, "sync_failed", {std::nullopt, false}},
      {"abandoned", std::nullopt, "abandoned", {std::nullopt, false}},
  };
  for (const auto& c : cases) {
    // Inserted directly, because these states need a remote id and a status that a freshly
    // recorded sale does not have.
    auto row = saleRow(c.id, "st", kNowSeconds);
    row.remoteId = c.remoteId;
    row.syncStatus = std::string(c.status);
    await(db().insert(row));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(await(db().sales().saleLink(c.id)), c.expected);
  }
  // A sale not on the device gets the same answer as a failed one: no id, and none to wait for.
  EXPECT_EQ(await(db().sales().saleLink("unknown")), (SaleLink{std::nullopt, false}));
}

TEST_F(SaleRecordingTest, CostRepairFillsOnlyZeroCostLinesOfProductsWithACost) {
  addProduct("priced", "st", 5, 1500);
  addProduct("free", "st", 5, 0);
  addProduct("elsewhere", "st2", 5, 900);
  const auto sale = saleRow("s1", "st", kNowSeconds);
  // Lines a and b are of the same product and differ in their cost alone, so they show that the
  // repair looks at each line and not just at its product.
  const std::vector<LocalSaleItemsCompanion> lines{
      lineRow("s1", "priced", 1, 2000, 0, "a"), lineRow("s1", "priced", 1, 2000, 1200, "b"),
      lineRow("s1", "free", 1, 2000, 0, "c"), lineRow("s1", "elsewhere", 1, 2000, 0, "d")};
  await(db().sales().recordLocalSale(sale, lines));

  await(db().sales().repairSaleItemCostPrices("st"));
  // Line a goes from 0 to 1500 and b keeps its 1200. c stays at 0 because its product has no cost,
  // d because its product belongs to another store.
  EXPECT_EQ(raw().strings("SELECT id || '=' || cost_price FROM local_sale_items ORDER BY id"),
            (std::vector<std::string>{"s1_a=1500", "s1_b=1200", "s1_c=0", "s1_d=0"}));
  // A store without products: nothing to do.
  EXPECT_EQ(failureOf(db().sales().repairSaleItemCostPrices("empty")), "");
}

TEST_F(SaleRecordingTest, CostRepairTakesEachLineItsProductsCostByTheSameRuleAsBefore) {
  // The costs cover the edge of the rule, which takes a product's cost when it is above 0: 1 is
  // the smallest that counts, while 0 and -300 do not.
  addProduct("priced", "st", 5, 1500);
  addProduct("cheapest", "st", 5, 1);
  addProduct("free", "st", 5, 0);
  addProduct("refund", "st", 5, -300);
  addProduct("elsewhere", "st2", 5, 900);
  struct Case {
    const char* sale;       // s1 is a sale of the store, s2 one of another store
    const char* productId;  // "" is a service line
    std::int64_t cost;
    std::int64_t expected;
  };
  const std::vector<Case> cases{
      {"s1", "priced", 0, 1500},    // recorded before the cost was known
      {"s1", "priced", 1200, 1200}, // a cost of its own stays
      {"s1", "priced", -1, -1},     // so does any cost other than 0
      {"s1", "cheapest", 0, 1},     // the smallest cost that counts
      {"s1", "free", 0, 0},         // the product has no cost either
      {"s1", "refund", 0, 0},       // nor a negative one
      {"s1", "elsewhere", 0, 0},    // a product of another store
      {"s1", "gone", 0, 0},         // a product not on the device
      {"s1", "", 0, 0},             // a service line
      {"s2", "priced", 0, 1500},    // lines are matched by product, whatever the sale's store
  };
  // Grouped by sale, because a sale and its lines are recorded in one call. The expected texts are
  // collected in the same pass, so each stays tied to its case.
  std::map<std::string, std::vector<LocalSaleItemsCompanion>> bySale;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The index makes each line's id unique although products repeat: the second case becomes
    // s1_line1 and expects "s1_line1=1200".
    const std::string key = "line" + std::to_string(i);
    bySale[c.sale].push_back(lineRow(c.sale, c.productId, 1, 2000, c.cost, key));
    expected.push_back(std::string(c.sale) + "_" + key + "=" + std::to_string(c.expected));
  }
  for (auto& [saleId, lines] : bySale) {
    // s2 is recorded for st2 while its product belongs to st. The repair for st still reaches that
    // line.
    const auto sale = saleRow(saleId, saleId == "s1" ? "st" : "st2", kNowSeconds);
    await(db().sales().recordLocalSale(sale, lines));
  }
  // Puts the expected texts into the order the query returns. Sorting whole texts matches sorting
  // by id as long as the index has a single digit, which holds for these ten cases.
  std::sort(expected.begin(), expected.end());

  int notified = 0;
  // Subscribed after the sales are recorded, so the counter reflects the repair and not the
  // inserts.
  const auto follow = db().tableUpdates(TableUpdateQuery{{"local_sale_items"}, std::nullopt},
                                        [&](const std::vector<TableUpdate>&) { ++notified; });
  await(db().sales().repairSaleItemCostPrices("st"));
  EXPECT_EQ(raw().strings("SELECT id || '=' || cost_price FROM local_sale_items ORDER BY id"), expected);
  // Asks for at least one notification and leaves open how many the repair sends.
  EXPECT_GE(notified, 1);  // the screens that show profit read the lines again
}

}  // namespace
}  // namespace qiro::test
