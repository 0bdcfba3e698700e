// The product catalogue: inserts with their ledger seeding, reads and watches
// of a store's products, field updates, pulled batches and the re-keying of
// everything that refers to a product.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>

#include <functional>
#include <stdexcept>

#include "ledger_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// A product as made on this device: both prices are given, and the times are left out so that the
// database fills them in. The name and the pending_create status are part of what the field update
// test expects to read back.
LocalProductsCompanion newProduct(const std::string& id, std::int64_t quantity) {
  return LocalProductsCompanion{.id = id, .storeId = "s1", .customName = "Rice 5kg", .costPrice = 100,
                                .sellingPrice = 150, .quantity = quantity, .syncStatus = "pending_create"};
}

// A product as the server would send it: synced, with fixed times that rows read back as 1000 and
// 2000 seconds. No remote id is set, so a test that matches rows by remote id has to add one.
LocalProduct pulled(const std::string& id, std::int64_t quantity) {
  LocalProduct p;
  p.id = id;
  p.storeId = "s1";
  p.costPrice = 10;
  p.sellingPrice = 20;
  p.quantity = quantity;
  p.syncStatus = "synced";
  p.createdAt = TimePoint{1000s};
  p.updatedAt = TimePoint{2000s};
  return p;
}

// Adds to the ledger fixture a merge that keeps running while the test body goes on, so a test can
// act between two of its transactions.
class ProductQueriesTest : public LedgerTest {
 protected:
  // Filled in by the detached merge through a reference, so the object has to outlive it. The
  // tests spin until ended is true before they leave the scope that holds it.
  struct MergeUnderway {
    // Set as the last step of the merge, so once it is true the error text is final too.
    bool ended = false;
    std::string error;  // a DatabaseError's message
  };
  // Stores 600 products, starts merging them back at a new price, and turns
  // the event loop one turn at a time until the merge has written its first
  // slice: the rest is still to come.
  void startMergeAndWaitForItsFirstSlice(MergeUnderway& merge) {
    // The rows are first stored at the price of 20 that pulled() gives. The merge brings 25, so a
    // row's price alone tells whether the merge has reached it.
    std::vector<LocalProduct> catalogue;
    for (int i = 0; i < 600; ++i) catalogue.push_back(pulled("P" + std::to_string(i), 10));
    await(db().products().syncProducts(catalogue));
    for (auto& p : catalogue) p.sellingPrice = 25;
    // Not awaited: the merge goes on by itself whenever the event loop turns, which leaves the
    // caller in control between its slices.
    qiro::detach(mergeAtNewPrice(std::move(catalogue), merge));
    auto* loop = QAbstractEventDispatcher::instance();
    // Five seconds at most, so that a merge which never writes cannot hang the test run.
    const QDeadlineTimer deadline(5000);
    // P0 is the first product of the catalogue. The separate connection sees committed data only,
    // so a price of 25 there means the transaction of the first slice has ended, not merely begun.
    while (raw().scalar("SELECT selling_price FROM local_products WHERE id = 'P0'") != 25 && !deadline.hasExpired()) {
      // Without the flag to wait for more events this returns once the pending ones are handled,
      // so the price is checked again after each short turn and the merge cannot run far ahead
      // unseen.
      loop->processEvents(QEventLoop::AllEvents);
    }
  }

 private:
  // The catalogue is taken by value so that the coroutine's own frame holds it: the caller's
  // vector is gone long before the merge ends. Only the result object is shared with the test.
  Task<> mergeAtNewPrice(std::vector<LocalProduct> catalogue, MergeUnderway& merge) {
    try {
      // A failure has nobody awaiting it here, so a DatabaseError is turned into text that the
      // test can compare.
      co_await db().products().mergePulledProducts("s1", std::move(catalogue));
    } catch (const DatabaseError& e) {
      merge.error = e.what();
    }
    // Placed after the handler so that it is reached on success and on a DatabaseError alike; the
    // tests that spin on it would otherwise wait in vain after a failed merge.
    merge.ended = true;
  }
};

// Keeps the order of the rows, so comparing its result checks the sorting as well as the
// selection.
std::vector<std::string> idsOf(const std::vector<LocalProduct>& products) {
  std::vector<std::string> ids;
  for (const auto& p : products) ids.push_back(p.id);
  return ids;
}

// The opening movement carries the whole count as its delta, negative counts included, and is
// already synced. A count of zero gets no movement, since an empty ledger adds up to zero as it
// is.
TEST_F(ProductQueriesTest, InsertSeedsTheOpeningBalanceOfTheCount) {
  struct Case {
    std::int64_t quantity;
    std::vector<std::string> movements;
  };
  const std::vector<Case> cases{
      {5, {"opening_P:5:opening:synced"}},
      {0, {}},
      {-2, {"opening_P:-2:opening:synced"}},
  };
  for (const auto& c : cases) {
    // Every case inserts the same id, so from the second on the insert replaces the row of the
    // case before.
    await(db().products().insertProduct(newProduct("P", c.quantity)));
    EXPECT_EQ(movementsOf("P"), c.movements) << c.quantity;
    EXPECT_EQ(quantityOf("P"), c.quantity);
    // Neither the insert nor its opening movement puts anything in the upload queue.
    EXPECT_TRUE(queueIds().empty());
    // Empties the ledger so that the next insert counts as an opening again. With the 5 of the
    // first case still there, the next count would be met by a reconcile movement instead.
    await(db().customStatement("DELETE FROM stock_movements"));
  }
}

TEST_F(ProductQueriesTest, InsertRefusedByTheIntegrityCheckWritesNeitherRowNorMovement) {
  // Only the cost price is missing. The quantity of 5 would have earned an opening movement, so
  // the empty ledger below shows that the refusal stops the seeding as well.
  const LocalProductsCompanion noCost{.id = "P", .storeId = "s1", .sellingPrice = 150, .quantity = 5};
  EXPECT_NE(failureOf(db().products().insertProduct(noCost)).find("costPrice: This value was required"), std::string::npos);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products"), 0);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM stock_movements"), 0);
}

// A second insert under the same id is not a partial update: columns the new companion leaves out
// go back to their defaults or to null, while the ledger is kept and brought to the new count.
TEST_F(ProductQueriesTest, ReinsertReplacesTheWholeRowAndReconcilesADifferentCount) {
  LocalProductsCompanion first = newProduct("P", 5);
  first.createdAt = TimePoint{1000s};
  first.minPrice = std::optional<std::int64_t>(120);
  await(db().products().insertProduct(first));

  // Leaves out the name, the minimum price, the status and the creation time that the first insert
  // had set, to show that none of them survives.
  const LocalProductsCompanion again{.id = "P", .storeId = "s1", .costPrice = 100, .sellingPrice = 160,
                                     .quantity = 7};
  await(db().products().insertProduct(again));

  const auto row = await(db().products().getProduct("P"));
  ASSERT_TRUE(row);
  // The column's default, in place of the pending_create of the first insert.
  EXPECT_EQ(row->syncStatus, "synced");
  EXPECT_EQ(row->minPrice, std::nullopt);
  EXPECT_EQ(row->customName, std::nullopt);
  EXPECT_EQ(row->sellingPrice, 160);
  // The creation time is filled in by SQLite's own clock, which the fake clock does not govern, so
  // it is compared with the real time and given two seconds of slack. The 1000 seconds of the
  // first insert would fall far outside.
  EXPECT_EQ(raw().scalar("SELECT CAST(strftime('%s','now') AS INTEGER) - created_at BETWEEN 0 AND 2 "
                         "FROM local_products"),
            1);
  // The ledger held 5 and the new count is 7, so a movement of +2 closes the gap. Its id carries
  // the fake clock's milliseconds, which is why it can be written out here exactly.
  EXPECT_EQ(movementsOf("P"), (std::vector<std::string>{"opening_P:5:opening:synced",
                                                         "reconcile_P_" + std::to_string(kStartMillis) +
                                                             ":2:reconcile:synced"}));
  // An unknown id gives an empty result, not an error.
  EXPECT_EQ(await(db().products().getProduct("nothing")), std::nullopt);
}

// Five products that differ in store, active flag, deletion and update time. The inactive b and
// the foreign d have the latest times, so a query that forgot one of its filters would show them
// at the front.
class StoreProductsTest : public ProductQueriesTest {
 protected:
  void SetUp() override {
    struct Row {
      const char* id;
      const char* store;
      bool active;
      bool deleted;
      std::int64_t updated;
    };
    for (const Row& r : std::vector<Row>{{"a", "s1", true, false, 100},
                                         {"b", "s1", false, false, 500},
                                         {"c", "s1", true, true, 300},
                                         {"d", "s2", true, false, 900},
                                         {"e", "s1", true, false, 200}}) {
      LocalProductsCompanion p = newProduct(r.id, 1);
      p.storeId = std::string(r.store);
      p.isActive = r.active;
      p.updatedAt = TimePoint{std::chrono::seconds{r.updated}};
      // The value is wrapped in an optional because the column can be null: the companion tells a
      // column left out from one set to null.
      if (r.deleted) p.deletedAt = std::optional<TimePoint>(TimePoint{50s});
      // Written directly and not through insertProduct, so the rows start without any ledger
      // movement.
      await(db().insert(p));
    }
  }
};

TEST_F(StoreProductsTest, ListKeepsActiveProductsDeletedOnesIncludedNewestFirst) {
  // By update time: c at 300, e at 200, a at 100. The deleted c stays in the list; the inactive b
  // and the other store's d do not.
  EXPECT_EQ(idsOf(await(db().products().getProductsForStore("s1"))), (std::vector<std::string>{"c", "e", "a"}));
  EXPECT_TRUE(await(db().products().getProductsForStore("nobody")).empty());
  // The count takes every row of the store.
  EXPECT_EQ(await(db().products().countProductsForStore("s1")), 4);
  // The 4 above are a, b, c and e: unlike the list, the count looks at the store alone and takes
  // the inactive b too.
  EXPECT_EQ(await(db().products().countProductsForStore("nobody")), 0);
}

TEST_F(ProductQueriesTest, NamesOfTheStoresActiveProductsTakeTheCustomNameElseTheEnglishOne) {
  struct Row {
    const char* id;
    const char* store;
    bool active;
    std::optional<std::string> custom;
    std::optional<std::string> english;
  };
  // Only a null custom name falls back to the English one. The blank row keeps its empty name
  // although "Soap" is there, and a product with neither name is still listed, with an empty text.
  for (const Row& r : std::vector<Row>{{"custom", "s1", true, "Rice 5kg", "Rice"},
                                       {"english", "s1", true, std::nullopt, "Phone case"},
                                       {"neither", "s1", true, std::nullopt, std::nullopt},
                                       {"blank", "s1", true, "", "Soap"},
                                       {"inactive", "s1", false, "Old", std::nullopt},
                                       {"elsewhere", "s2", true, "Other store", std::nullopt}}) {
    LocalProductsCompanion p = newProduct(r.id, 1);
    p.storeId = std::string(r.store);
    p.isActive = r.active;
    // Overwrites the name that newProduct() gave, with null where the case has none; without it no
    // row would ever reach the fallback.
    p.customName = r.custom;
    p.globalNameEn = r.english;
    await(db().insert(p));
  }
  const std::map<std::string, std::string> expected{
      {"custom", "Rice 5kg"}, {"english", "Phone case"}, {"neither", ""}, {"blank", ""}};
  EXPECT_EQ(await(db().products().productNamesForStore("s1")), expected);
  EXPECT_TRUE(await(db().products().productNamesForStore("nobody")).empty());
}

TEST_F(StoreProductsTest, WatchDeliversNowAndAfterEveryProductChange) {
  std::vector<std::vector<std::string>> seen;
  // The first rows arrive during this call, which is why the next check needs no turn of the event
  // loop. Later deliveries do need one and are waited for with spinUntil.
  auto watch = db().products().watchProductsForStore("s1", [&](const auto& rows) { seen.push_back(idsOf(rows)); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"c", "e", "a"}));

  // An update time of 1000 is later than the 300 of c, so a moves from the last place to the first
  // and the second delivery can be told from the first by its order.
  const LocalProductsCompanion touched{.updatedAt = TimePoint{1000s}};
  EXPECT_EQ(await(db().products().updateProductFields("a", touched)), 1);
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"a", "c", "e"}));

  // A ledger movement changes the count, which the watch shows too.
  NewStockMovement m;
  m.id = "restock_1";
  m.storeId = "s1";
  m.productId = "e";
  m.delta = 4;
  m.reason = "restock";
  // True means the movement was recorded. The count of e goes from 1 to 5 with the delta of 4.
  ASSERT_TRUE(await(db().products().recordStockMovement(m)));
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 3; }));
  // The product is now first in the list, ahead of the 1000 given to a: recording a movement
  // renews the update time as well as the count.
  EXPECT_EQ(watch.latest()->front().id, "e");
  EXPECT_EQ(watch.latest()->front().quantity, 5);
}

// The result is the number of rows changed: 0 for an unknown id and for a companion with no column
// set, 1 otherwise.
TEST_F(StoreProductsTest, FieldUpdateWritesOnlyThePresentColumns) {
  struct Case {
    const char* name;
    std::string id;
    LocalProductsCompanion changes;
    int changed;
    std::string row;  // of product "a" afterwards: custom_name|cost|status|deleted_at
  };
  // The cases run in order on the same row and build on each other: the cost of 90 written by the
  // price edit is still expected after the deletion and the restore. The restore sets deletedAt to
  // an empty optional, which writes null, while the cases that leave it out do not touch the
  // column.
  const std::vector<Case> cases{
      {"unknown product", "zz", LocalProductsCompanion{.costPrice = 1}, 0, "Rice 5kg|100|pending_create|-"},
      {"price edit", "a",
       LocalProductsCompanion{.costPrice = 90, .sellingPrice = 140, .syncStatus = "pending_update"}, 1,
       "Rice 5kg|90|pending_update|-"},
      {"soft delete", "a", LocalProductsCompanion{.deletedAt = std::optional<TimePoint>(TimePoint{60s})}, 1,
       "Rice 5kg|90|pending_update|60"},
      {"restore", "a", LocalProductsCompanion{.deletedAt = std::optional<TimePoint>()}, 1,
       "Rice 5kg|90|pending_update|-"},
      {"no column at all", "a", LocalProductsCompanion{}, 0, "Rice 5kg|90|pending_update|-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(await(db().products().updateProductFields(c.id, c.changes)), c.changed) << c.name;
    // The null deletion time is replaced by a dash because in SQL joining any text with null gives
    // null, which would lose the whole line.
    EXPECT_EQ(raw().strings("SELECT custom_name || '|' || cost_price || '|' || sync_status || '|' || "
                            "IFNULL(deleted_at, '-') FROM local_products WHERE id = 'a'"),
              std::vector<std::string>{c.row})
        << c.name;
  }
  // Still the five rows of the setup: updating an unknown id does not create a product.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products"), 5);
}

TEST_F(ProductQueriesTest, PulledProductsReplaceLocalRowsAndReconcileTheirLedgers) {
  // Count and ledger start in step at 10, so the only gap the pull can find is the one it brings
  // itself.
  putProduct("known", 10);
  putMovement("old", "known", 10);
  // Still waiting for its upload, with an opening movement of 4. The pulled count is 4 as well, so
  // its status is overwritten but its ledger gains nothing.
  await(db().products().insertProduct(newProduct("pending", 4)));

  const std::vector<LocalProduct> batch{pulled("known", 8), pulled("fresh", 3), pulled("pending", 4),
                                        pulled("empty", 0)};
  await(db().products().syncProducts(batch));

  // The server says 8 and the ledger 10, so the reconcile movement is -2; the old movement is left
  // as it was.
  EXPECT_EQ(movementsOf("known"), (std::vector<std::string>{"old:10:sale:synced",
                                                             "reconcile_known_" + std::to_string(kStartMillis) +
                                                                 ":-2:reconcile:synced"}));
  // A product without any ledger gets an opening movement for the pulled count, not a reconcile
  // one.
  EXPECT_EQ(movementsOf("fresh"), std::vector<std::string>{"opening_fresh:3:opening:synced"});
  EXPECT_EQ(movementsOf("pending"), std::vector<std::string>{"opening_pending:4:opening:synced"});
  EXPECT_TRUE(movementsOf("empty").empty());
  // The pulled row wins whatever the local one's status.
  EXPECT_EQ(raw().strings("SELECT id || '|' || sync_status || '|' || quantity || '|' || created_at "
                          "FROM local_products ORDER BY id"),
            (std::vector<std::string>{"empty|synced|0|1000", "fresh|synced|3|1000", "known|synced|8|1000",
                                      "pending|synced|4|1000"}));
}

TEST_F(ProductQueriesTest, PulledBatchIsWrittenWholeOrNotAtAll) {
  // The trigger is temporary, so it belongs to the database's own connection and does not stay in
  // the file.
  await(db().customStatement("CREATE TEMP TRIGGER refuse_bad BEFORE INSERT ON local_products "
                             "WHEN NEW.id = 'bad' BEGIN SELECT RAISE(ABORT, 'bad row'); END"));
  // The good row comes first. ABORT undoes only the failing statement, so the good row and its
  // opening movement can vanish only because the transaction around the whole batch is rolled
  // back.
  const std::vector<LocalProduct> batch{pulled("good", 3), pulled("bad", 1)};
  EXPECT_NE(failureOf(db().products().syncProducts(batch)).find("bad row"), std::string::npos);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products"), 0);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM stock_movements"), 0);
}

// A refresh from the server meets the store's rows by id or remote id: a row
// with unsent changes keeps its values and takes only the active flag, the
// remote id and the update time; any other row is rewritten under its own
// id, the global product id and the expiry date kept unless the server sent
// them.
TEST_F(ProductQueriesTest, PulledProductsMergeWithTheRowsStandingForThem) {
  // One local row, then one pull of the server's product R. The price shows whose values won: 20
  // is the server's, while 99 and 77 belong to local rows.
  struct Case {
    const char* name;
    LocalProductsCompanion local;
    bool serverSendsExtras;
    std::string expected;  // id|remote|status|price|active|updated|global|expiry of the row the pull wrote
  };
  // In the pending cases the server's price and extras are ignored, yet active turns 0 and the
  // update time 2000. The remote id is compared without its surrounding blanks: " R " finds its
  // row and is stored as "R". The row of store s2 holds the same remote id, but the pull for s1
  // passes it by and writes a new row R.
  const std::vector<Case> cases = {
      {"no local row", {.id = "other", .storeId = "s1", .costPrice = 1, .sellingPrice = 1, .quantity = 1}, false,
       "R|R|synced|20|0|2000|-|-"},
      {"synced row under the server id",
       {.id = "R", .storeId = "s1", .globalProductId = "g-old", .costPrice = 1, .sellingPrice = 1, .quantity = 1,
        .expiryDate = "2027-01-01", .syncStatus = "synced"},
       false, "R|R|synced|20|0|2000|g-old|2027-01-01"},
      {"the server's extras win",
       {.id = "R", .storeId = "s1", .globalProductId = "g-old", .costPrice = 1, .sellingPrice = 1, .quantity = 1,
        .expiryDate = "2027-01-01", .syncStatus = "synced"},
       true, "R|R|synced|20|0|2000|g-new|2028-02-02"},
      {"pending row under the server id",
       {.id = "R", .storeId = "s1", .costPrice = 1, .sellingPrice = 99, .quantity = 1, .isActive = true,
        .syncStatus = "pending_update", .updatedAt = TimePoint{500s}},
       true, "R|R|pending_update|99|0|2000|-|-"},
      {"pending row made here, mapped by remote id",
       {.id = "local-1", .storeId = "s1", .costPrice = 1, .sellingPrice = 77, .quantity = 1, .remoteId = " R ",
        .syncStatus = "pending_update"},
       false, "local-1|R|pending_update|77|0|2000|-|-"},
      {"synced row made here, mapped by remote id",
       {.id = "local-1", .storeId = "s1", .costPrice = 1, .sellingPrice = 77, .quantity = 1, .remoteId = "R",
        .syncStatus = "synced"},
       false, "local-1|R|synced|20|0|2000|-|-"},
      {"another store's row is never met",
       {.id = "x2", .storeId = "s2", .costPrice = 1, .sellingPrice = 55, .quantity = 1, .remoteId = "R",
        .syncStatus = "pending_update"},
       false, "R|R|synced|20|0|2000|-|-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must meet its own local row only. Ledger rows of earlier cases remain, which does
    // not matter here because the count is not among the columns compared.
    await(db().customStatement("DELETE FROM local_products"));
    await(db().products().insertProduct(c.local));
    LocalProduct server = pulled("R", 2);
    server.remoteId = "R";
    // The opposite of the active flag the local rows have, so a 0 in the result proves that the
    // flag was taken from the server even for a pending row.
    server.isActive = false;
    if (c.serverSendsExtras) {
      server.globalProductId = "g-new";
      server.expiryDate = "2028-02-02";
    }
    await(db().products().mergePulledProducts("s1", {server}));
    // Selects any row of s1 that could stand for R, under the server's id or by remote id. Had the
    // pull written a second row beside local-1, two rows would come back and the size check would
    // fail. The row called "other" has no remote id and stays out.
    const auto rows = raw().strings(
        "SELECT id || '|' || IFNULL(remote_id, '-') || '|' || sync_status || '|' || selling_price || '|' || is_active "
        "|| '|' || updated_at || '|' || IFNULL(global_product_id, '-') || '|' || IFNULL(expiry_date, '-') "
        "FROM local_products WHERE store_id = 's1' AND (id = 'R' OR remote_id IS NOT NULL)");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], c.expected);
  }
}

// The point of sale, the inventory list and the import refresh counts the
// same way as the store pull: the server's count plus the sale still queued.
TEST_F(ProductQueriesTest, PulledCountsKeepTheSalesNotUploadedYet) {
  // Starts at 10 and sells 3, which leaves 7 here while the server still counts 10.
  await(db().products().syncProducts({pulled("R", 10)}));
  NewStockMovement sale{.id = "sale_1_R", .storeId = "s1", .productId = "R", .delta = -3, .reason = "sale"};
  ASSERT_TRUE(await(db().products().recordStockMovement(std::move(sale))));
  // The server does not know of the sale yet: 10 - 3 keeps the count at 7 instead of putting the
  // sold pieces back.
  await(db().products().mergePulledProducts("s1", {pulled("R", 10)}));
  EXPECT_EQ(raw().strings("SELECT quantity FROM local_products WHERE id = 'R'"), std::vector<std::string>{"7"});
  // Once uploaded, the server's count holds it.
  await(db().products().markStockMovementSynced("sale_1_R"));
  // The server's 7 now includes the sale. Taking the movement off once more would give 4, so the
  // result depends on its being marked as synced first.
  await(db().products().mergePulledProducts("s1", {pulled("R", 7)}));
  EXPECT_EQ(raw().strings("SELECT quantity FROM local_products WHERE id = 'R'"), std::vector<std::string>{"7"});
}

// A whole catalogue is merged in several transactions: every row is written,
// and a sale still queued counts in whichever part holds its product.
TEST_F(ProductQueriesTest, AMergeOfManyProductsWritesEveryOneWithItsQueuedSales) {
  // The sale is on the last product of the 600, far beyond the first slice, so the queued sales
  // have to be taken into account in a later transaction as well.
  NewStockMovement sale{.id = "sale_1_P599", .storeId = "s1", .productId = "P599", .delta = -2, .reason = "sale"};
  await(db().products().syncProducts({pulled("P599", 10)}));
  ASSERT_TRUE(await(db().products().recordStockMovement(std::move(sale))));
  std::vector<LocalProduct> catalogue;
  for (int i = 0; i < 600; ++i) catalogue.push_back(pulled("P" + std::to_string(i), 10));
  await(db().products().mergePulledProducts("s1", std::move(catalogue)));
  // P599 was there before the merge and is met by its id, so the total is 600 and not 601.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products WHERE store_id = 's1'"), 600);
  // The server's 10 less the 2 still queued; P0, which has no sale, keeps the plain 10.
  EXPECT_EQ(raw().strings("SELECT quantity FROM local_products WHERE id = 'P599'"), std::vector<std::string>{"8"});
  EXPECT_EQ(raw().strings("SELECT quantity FROM local_products WHERE id = 'P0'"), std::vector<std::string>{"10"});
}

// Each opening of the point of sale or the inventory merges the server's
// catalogue again: a product that comes out as its row stands is not written
// again, so the store's product lists are not read again for nothing. A
// changed product is written, and every ledger still follows its count.
TEST_F(ProductQueriesTest, AMergeWritesOnlyTheProductsThatChange) {
  // At 300 products the catalogue is longer than the first slice, so the comparison with the
  // stored rows is tried in more than one transaction.
  std::vector<LocalProduct> catalogue;
  for (int i = 0; i < 300; ++i) {
    catalogue.push_back(pulled("P" + std::to_string(i), 10));
    // The pulled time becomes 2000.250 while the row keeps 2000. Compared to the millisecond,
    // every product would seem changed at each merge and be written again.
    catalogue.back().updatedAt += 250ms;  // the server's times carry milliseconds; rows keep seconds
  }
  await(db().products().mergePulledProducts("s1", catalogue));
  // Counts notifications, not rows, so the cases ask only whether there was one at all.
  int productWrites = 0;
  const auto listener = db().tableUpdates({.tables = {"local_products"}},
                                          [&](const std::vector<TableUpdate>&) { ++productWrites; });
  struct Case {
    const char* name;
    // Edits the one catalogue shared by all cases, so changes add up: the price of 25 is still
    // sent in the cases that follow.
    std::function<void(std::vector<LocalProduct>&)> change;
    bool written;
    std::vector<std::string> p7;  // price, count and ledger of P7 afterwards
  };
  // The changed count goes from 10 to 4 and the ledger sum has to follow it to 4. The merge after
  // it sends the same values again and must find nothing left to write.
  const std::vector<Case> cases{
      {"the same catalogue", [](std::vector<LocalProduct>&) {}, false, {"20|10|10"}},
      {"one price changed", [](std::vector<LocalProduct>& c) { c[7].sellingPrice = 25; }, true, {"25|10|10"}},
      {"one count changed", [](std::vector<LocalProduct>& c) { c[7].quantity = 4; }, true, {"25|4|4"}},
      {"the same again", [](std::vector<LocalProduct>&) {}, false, {"25|4|4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(catalogue);
    // Clears what the case before has counted, just ahead of the merge being measured.
    productWrites = 0;
    await(db().products().mergePulledProducts("s1", catalogue));
    EXPECT_EQ(productWrites > 0, c.written);
    EXPECT_EQ(raw().strings("SELECT selling_price || '|' || quantity || '|' || (SELECT SUM(delta) FROM "
                            "stock_movements WHERE product_id = 'P7') FROM local_products WHERE id = 'P7'"),
              c.p7);
  }
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products WHERE store_id = 's1'"), 300);
}

TEST_F(ProductQueriesTest, AnEditMadeWhileAMergeIsUnderwayIsKept) {
  // The merge writes its first slice; a later product is edited before its own.
  MergeUnderway merge;
  startMergeAndWaitForItsFirstSlice(merge);
  // If the merge had ended already, the edit below would come after it and the test would prove
  // nothing.
  ASSERT_FALSE(merge.ended);
  // Made through a second connection, as the last product of the catalogue still waits for its
  // slice. The pending status makes the merge keep the row's values, which works only if the merge
  // looks at the row when it reaches that slice and not once at the start.
  raw().exec("UPDATE local_products SET custom_name = 'Mine', selling_price = 30, sync_status = 'pending_update' "
             "WHERE id = 'P599'");
  ASSERT_TRUE(spinUntil([&] { return merge.ended; }));
  EXPECT_EQ(merge.error, "");
  EXPECT_EQ(raw().strings("SELECT custom_name || ' ' || selling_price || ' ' || sync_status FROM local_products "
                          "WHERE id = 'P599'"),
            std::vector<std::string>{"Mine 30 pending_update"});
  // All products but the edited one, which stands at 30: the merge went on normally around it.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_products WHERE selling_price = 25"), 599);
}

// The application may close while a catalogue is being merged (the window
// closed during a pull): the merge waiting for its next turn ends with an
// error and touches nothing of the closed database.
TEST_F(ProductQueriesTest, AMergeUnderwayWhenTheDatabaseClosesEndsWithAnError) {
  MergeUnderway merge;
  startMergeAndWaitForItsFirstSlice(merge);
  ASSERT_FALSE(merge.ended);
  // Destroys the database while the merge is suspended between two slices. The merge has to notice
  // this when it resumes, before it uses anything the database owned.
  db_.reset();
  ASSERT_TRUE(spinUntil([&] { return merge.ended; }));
  EXPECT_NE(merge.error.find("closed"), std::string::npos) << merge.error;
  // What was written before stays; the rest comes with the next merge.
  EXPECT_EQ(RawDb(file()).scalar("SELECT COUNT(*) FROM local_products WHERE selling_price = 25"), 250);
}

// ---- re-keying a product -----------------------------------------------------------

struct Reference {
  const char* table;
  // Not the same name everywhere: voice draft lines have their own column, and the queue tables
  // hold the product in local_id.
  const char* column;
  std::string insert;  // one row naming the product {P} and one naming "OTHER"
};

// Fills in the id wherever the mark stands. Each search starts again from the beginning of the
// text, so the id must not contain the mark itself, or the loop would never end.
std::string withProduct(std::string sql, const std::string& id) {
  for (auto at = sql.find("{P}"); at != std::string::npos; at = sql.find("{P}")) sql.replace(at, 3, id);
  return sql;
}

// Every place a product id is held, with a row to put there.
const std::vector<Reference>& references() {
  // The product_attributes entry has to stay first: the test of a taken key uses it by its index.
  // Row keys are built from the product id, so the rows for two products can stand side by side.
  // The payloads of the two queue tables do not name the product, which keeps them out of the
  // counts of payloadsMentioning(). A new table that holds product ids needs an entry here to be
  // covered by the tests below.
  static const std::vector<Reference> list{
      {"product_attributes", "product_id",
       "INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) VALUES ('{P}', 's1', '{}', 1)"},
      {"product_units", "product_id",
       "INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) VALUES ('u-{P}', '{P}', 's1', 1, 1)"},
      {"device_passports", "product_id",
       "INSERT INTO device_passports (imei, store_id, product_id, created_at, updated_at) "
       "VALUES ('imei-{P}', 's1', '{P}', 1, 1)"},
      {"stock_movements", "product_id",
       "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at) "
       "VALUES ('opening_{P}', 's1', '{P}', 3, 'opening', 1)"},
      {"local_sale_items", "product_id",
       "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, total_price) "
       "VALUES ('li-{P}', 'sale-1', '{P}', 'n', 1, 5, 5)"},
      {"local_service_job_items", "product_id",
       "INSERT INTO local_service_job_items (id, job_id, product_id, item_name) VALUES ('ji-{P}', 'job-1', '{P}', 'n')"},
      {"pending_photo_uploads", "product_id",
       "INSERT INTO pending_photo_uploads (id, store_id, product_id, field_key, slot, local_path, created_at) "
       "VALUES ('ph-{P}', 's1', '{P}', 'photos', 'front', '/tmp/a.jpg', 1)"},
      {"invoice_items", "product_id",
       "INSERT INTO invoice_items (id, invoice_id, product_id, item_name) VALUES ('ii-{P}', 'inv-1', '{P}', 'n')"},
      {"voice_draft_lines", "matched_product_id",
       "INSERT INTO voice_draft_lines (id, draft_id, product_name, matched_product_id) "
       "VALUES ('vl-{P}', 'd1', 'n', '{P}')"},
      {"stock_history", "product_id",
       "INSERT INTO stock_history (id, product_id, change_amount, reason) VALUES ('stock_{P}_1', '{P}', 2, 'restock')"},
      {"sync_queue", "local_id",
       "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) "
       "VALUES ('sync_{P}', 'product', 'create', '{P}', '{\"storeId\":\"s1\",\"customName\":\"n\"}')"},
      {"sync_dead_letter", "local_id",
       "INSERT INTO sync_dead_letter (id, entity_type, operation, local_id, payload, failed_at) "
       "VALUES ('product_attributes_{P}', 'product_attributes', 'update', '{P}', '{\"storeId\":\"s1\"}', 1)"},
  };
  return list;
}

// Fills every referring table for two products: OLD, which is re-keyed, and OTHER, whose rows must
// come through untouched.
class RemapTest : public ProductQueriesTest {
 protected:
  void SetUp() override {
    for (const auto& r : references()) {
      for (const char* id : {"OLD", "OTHER"}) await(db().customStatement(withProduct(r.insert, id)));
    }
    // Queued and parked payloads that mention the product.
    await(db().customStatement(
        "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES "
        "('sync_stock_OLD_1', 'restock', 'create', 'stock_OLD_1', "
        "'{\"storeId\":\"s1\",\"productId\":\"OLD\",\"quantity\":2}'), "
        "('sync_stock_OTHER_1', 'restock', 'create', 'stock_OTHER_1', "
        "'{\"storeId\":\"s1\",\"productId\":\"OTHER\",\"quantity\":2}')"));
    // With this parked entry OLD is named in two payloads, one in each queue table, while OTHER is
    // named in one. The counts in the tests below rest on that.
    await(db().customStatement(
        "INSERT INTO sync_dead_letter (id, entity_type, operation, local_id, payload, failed_at) VALUES "
        "('sync_stock_OLD_0', 'restock', 'create', 'stock_OLD_0', '{\"productId\":\"OLD\"}', 1)"));
  }

  // Table and column names cannot be bound as arguments, so the statement is put together as text
  // from the fixed list above.
  std::int64_t rowsNaming(const Reference& r, const std::string& id) {
    return raw().scalar(std::string("SELECT COUNT(*) FROM ") + r.table + " WHERE " + r.column + " = '" + id + "'");
  }
  // Counts rows of both queue tables, not occurrences. The id is searched with its quotes, so a
  // longer text that merely contains it, such as stock_OLD_1, does not count.
  std::int64_t payloadsMentioning(const std::string& id) {
    return raw().scalar("SELECT (SELECT COUNT(*) FROM sync_queue WHERE instr(payload, '\"" + id + "\"') > 0) + "
                        "(SELECT COUNT(*) FROM sync_dead_letter WHERE instr(payload, '\"" + id + "\"') > 0)");
  }
};

// Runs over the whole reference list, so a table the re-keying forgot would fail under its own
// name.
TEST_F(RemapTest, EveryReferenceMovesToTheNewIdAndNothingElseChanges) {
  await(db().products().remapProductId("OLD", "NEW"));
  for (const auto& r : references()) {
    EXPECT_EQ(rowsNaming(r, "OLD"), 0) << r.table;
    EXPECT_EQ(rowsNaming(r, "NEW"), 1) << r.table;
    EXPECT_EQ(rowsNaming(r, "OTHER"), 1) << r.table;
  }
  // Both payloads that named OLD now name NEW, the parked one included.
  EXPECT_EQ(payloadsMentioning("OLD"), 0);
  EXPECT_EQ(payloadsMentioning("NEW"), 2);
  EXPECT_EQ(payloadsMentioning("OTHER"), 1);
  // The rest of the payload stays as it was, with the same order of fields and the quantity still
  // a number.
  EXPECT_EQ(raw().strings("SELECT payload FROM sync_queue WHERE id = 'sync_stock_OLD_1'"),
            std::vector<std::string>{"{\"storeId\":\"s1\",\"productId\":\"NEW\",\"quantity\":2}"});
  // Ids are kept: they are idempotence and queue keys.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM stock_movements WHERE id = 'opening_OLD'"), 1);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM sync_queue WHERE id = 'sync_OLD'"), 1);
  // The movement still has the id opening_OLD, but its 3 pieces now count for NEW: the balance
  // goes by the product column.
  EXPECT_EQ(balanceOf("NEW"), 3);
}

// Re-keying a product to its own id must not be taken for a clash with itself: no row may be lost
// or merged away.
TEST_F(RemapTest, EqualIdsChangeNothing) {
  await(db().products().remapProductId("OLD", "OLD"));
  for (const auto& r : references()) EXPECT_EQ(rowsNaming(r, "OLD"), 1) << r.table;
  EXPECT_EQ(payloadsMentioning("OLD"), 2);
}

TEST_F(RemapTest, TableWhoseKeyIsTakenStaysWhileTheOthersMove) {
  // NEW already has its attributes, so the row of OLD cannot take that key. The clash is settled
  // for this table alone: its row stays under OLD, no error is raised and the other tables still
  // move.
  await(db().customStatement(withProduct(references()[0].insert, "NEW")));  // product_attributes of NEW
  await(db().products().remapProductId("OLD", "NEW"));
  EXPECT_EQ(rowsNaming(references()[0], "OLD"), 1);
  // Starts at 1 to pass over the table whose key was taken.
  for (std::size_t i = 1; i < references().size(); ++i) EXPECT_EQ(rowsNaming(references()[i], "OLD"), 0);
  EXPECT_EQ(payloadsMentioning("OLD"), 0);
}

// The re-keying has to join a transaction the caller already holds. If it committed on its own,
// the error thrown after it would come too late to bring the old ids back.
TEST_F(RemapTest, RemapInsideACallersTransactionRollsBackWithIt) {
  const auto error = failureOf(db().transaction([&]() -> Task<> {
    co_await db().products().remapProductId("OLD", "NEW");
    throw std::runtime_error("re-key failed");
  }));
  // The caller's own error comes through the rollback unchanged.
  EXPECT_EQ(error, "re-key failed");
  for (const auto& r : references()) EXPECT_EQ(rowsNaming(r, "OLD"), 1) << r.table;
  EXPECT_EQ(payloadsMentioning("NEW"), 0);
}

// An id that is a prefix of another, or part of a longer text, is not that id.
TEST_F(ProductQueriesTest, RemapReplacesOnlyWholeIdValues) {
  // Holds p1 as a value at the top and inside a list, and also in three places that must stay: as
  // the start of p10, within the text of a note and as the name of a field.
  const std::string before =
      R"({"storeId":"s1","productId":"p1","items":[{"productId":"p10","qty":1},{"productId":"p1","qty":2}],)"
      R"("note":"p1 sold out","p1":"key, not value"})";
  // The same payload goes into two entries, one for a sale and one for the product p10, so the
  // rewriting is shown not to depend on the kind of entry.
  const SqlArgs rows{before, before};
  await(db().customStatement(
      "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES "
      "('sync_sale_1', 'sale', 'create', 'sale_1', ?), ('sync_p10', 'product', 'create', 'p10', ?)",
      rows));
  await(db().customStatement("INSERT INTO stock_history (id, product_id, change_amount, reason) VALUES "
                             "('h1', 'p1', 1, 'restock'), ('h10', 'p10', 1, 'restock')"));

  await(db().products().remapProductId("p1", "n1"));

  // Only the two productId values equal to p1 have changed, the nested one too; the order of the
  // fields is kept.
  const std::string after =
      R"({"storeId":"s1","productId":"n1","items":[{"productId":"p10","qty":1},{"productId":"n1","qty":2}],)"
      R"("note":"p1 sold out","p1":"key, not value"})";
  EXPECT_EQ(raw().strings("SELECT payload FROM sync_queue ORDER BY id"), (std::vector<std::string>{after, after}));
  // Neither local id is exactly p1, so both stay; p10 in particular is not turned into n10.
  EXPECT_EQ(raw().strings("SELECT id || ':' || local_id FROM sync_queue ORDER BY id"),
            (std::vector<std::string>{"sync_p10:p10", "sync_sale_1:sale_1"}));
  EXPECT_EQ(raw().strings("SELECT id || ':' || product_id FROM stock_history ORDER BY id"),
            (std::vector<std::string>{"h1:n1", "h10:p10"}));
}

// An entry keyed "product_" + old id meets the one already queued for the new
// id: one entry stays, under the new id, with the newer payload; a later
// change of the product then finds it.
TEST_F(ProductQueriesTest, RemapMergesTheOldIdsEntryIntoTheNewIdsEntry) {
  struct Case {
    const char* name;
    std::int64_t oldCreatedAt;
    std::int64_t newCreatedAt;
    const char* keptPayload;
  };
  // With the times 20 and 10 the old entry's price of 2 wins, and the id inside its payload is
  // rewritten to NEW. With 10 and 20 the price of 3 stays, and its payload gains no id field. In
  // both cases the entry left is keyed product_NEW.
  const std::vector<Case> cases{
      {"the old id's entry is newer", 20, 10, R"({"storeId":"s1","price":2,"id":"NEW"})"},
      {"the new id's entry is newer", 10, 20, R"({"storeId":"s1","price":3})"},
  };
  for (const auto& c : cases) {
    // The last case leaves its entry under product_NEW, which would clash with the one inserted
    // next.
    await(db().customStatement("DELETE FROM sync_queue"));
    const SqlArgs rows{c.oldCreatedAt, c.newCreatedAt};
    await(db().customStatement(
        "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, created_at) VALUES "
        "('product_OLD', 'product', 'update', 'OLD', '{\"storeId\":\"s1\",\"price\":2,\"id\":\"OLD\"}', ?), "
        "('product_NEW', 'product', 'update', 'NEW', '{\"storeId\":\"s1\",\"price\":3}', ?)",
        rows));

    await(db().products().remapProductId("OLD", "NEW"));

    // The query has no filter, so a leftover entry of the old id would show up as a second line.
    EXPECT_EQ(raw().strings("SELECT id || ' ' || local_id || ' ' || payload FROM sync_queue"),
              std::vector<std::string>{std::string("product_NEW NEW ") + c.keptPayload})
        << c.name;
    // A later edit is queued under the same key and has to land in the entry that was kept. Had
    // the merged entry stayed under product_OLD, there would now be two for one product.
    await(db().sync().enqueueEntity(sync::EntityType::Product, "NEW", sync::Operation::Update,
                                    Json{{"storeId", "s1"}, {"price", 4}}));
    EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM sync_queue"), 1) << c.name;
  }
}

}  // namespace
}  // namespace qiro::test
