// The product edits and the restock: what each writes to the product row and
// the upload queue, that row and entries commit together, the restock's
// costs, ids and refusals.
#include <gtest/gtest.h>

#include <regex>

#include "core/storage/database/stores/product_store.h"
#include "features/inventory/domain/pricing/restock_cost.h"
#include "detail_fixture.h"

namespace qiro::test {
namespace {

// Milliseconds since the epoch. The ids built from this clock carry microseconds, hence the factor
// of 1000 wherever the two are compared.
constexpr std::int64_t kClockMillis = 1'750'000'000'123;  // the fixture's fake time

// "<prefix><micros>": the micros are whole and not before the fake clock.
::testing::AssertionResult carriesMicros(const std::string& id, const std::string& prefix) {
  // A lower bound is checked rather than equality because two edits may share one clock reading
  // and still need different ids, so the number may run ahead of the clock. The floor is
  // 1750000000123 × 1000 = 1750000000123000.
  if (!id.starts_with(prefix)) return ::testing::AssertionFailure() << id << " does not start with " << prefix;
  const std::string rest = id.substr(prefix.size());
  // regex_match must cover the whole remainder, so an empty tail or trailing text fails here. This
  // has to come before stoll, which throws on an empty string and would quietly accept digits
  // followed by other text.
  if (!std::regex_match(rest, std::regex("[0-9]+"))) return ::testing::AssertionFailure() << id;
  if (std::stoll(rest) < kClockMillis * 1000) return ::testing::AssertionFailure() << id << " is too early";
  return ::testing::AssertionSuccess();
}

// Both helpers are checked on plain numbers, without a database. The repository tests below reuse
// 3500 for 3 pieces and expect the same 1167 and 1039.
TEST(RestockCost, UnitCostAndAverageRoundUp) {
  struct UnitCase {
    std::int64_t batch, quantity, expected;
  };
  // 3500 / 3 = 1166.67 gives 1167 and 3 / 2 = 1.5 gives 2, while 9000 / 3 stays exactly 3000. A
  // quantity of 0 must give 0 instead of dividing by zero.
  const UnitCase units[] = {{3500, 3, 1167}, {1, 1, 1}, {3, 2, 2}, {0, 3, 0}, {100, 0, 0}, {9000, 3, 3000}};
  for (const UnitCase& c : units) {
    EXPECT_EQ(restockUnitCost(c.batch, c.quantity), c.expected) << c.batch << " / " << c.quantity;
  }
  struct AverageCase {
    const char* name;
    std::int64_t cost, stock, quantity, unitCost, expected;
  };
  // The worked example is (1000 × 10 + 1167 × 3) / 13 = 13501 / 13 = 1038.54, so 1039. The cheaper
  // batch gives (10000 + 5000) / 20 = 750. With a negative count, -3 + 3 = 0 and -5 + 3 = -2 leave
  // nothing to average over, so the old cost stays.
  const AverageCase averages[] = {
      {"the worked example", 1000, 10, 3, 1167, 1039},
      {"no stock: the new unit cost", 1000, 0, 3, 1167, 1167},
      {"an exact average stays", 1000, 1, 1, 1000, 1000},
      {"a negative count lifted to 0 keeps the cost", 1000, -3, 3, 1167, 1000},
      {"a negative count not lifted keeps the cost", 1000, -5, 3, 1167, 1000},
      {"a cheaper batch lowers it", 1000, 10, 10, 500, 750},
  };
  for (const AverageCase& c : averages) {
    EXPECT_EQ(restockAverageCost(c.cost, c.stock, c.quantity, c.unitCost), c.expected) << c.name;
  }
}

// Runs the repository on the fixture's database and watches its sync requests. Each request counts
// itself and records how many queue rows a second connection can see at that moment, which shows
// whether the repository asked for the upload before or after its commit.
class ProductEditTest : public DetailTest {
 protected:
  // The callback touches queuedAtRequest, which is declared later and so constructed later. That
  // works only as long as the repository does not call it from its constructor.
  ProductEditRepository edits{db(), [this] {
                                ++syncRequests;
                                // Only committed work is seen from another connection.
                                RawDb other(file());
                                // A request made inside the open transaction would record too few
                                // rows here, because SQLite hides uncommitted work from other
                                // connections.
                                queuedAtRequest.push_back(other.scalar("SELECT COUNT(*) FROM sync_queue"));
                              }};
  // One element for each sync request, in call order.
  std::vector<std::int64_t> queuedAtRequest;
};

// The column and the payload treat the minimum differently: the column keeps NULL and 0 apart,
// while the payload leaves minPrice out for both.
TEST_F(ProductEditTest, PricingWritesTheColumnsAndSendsTheMinimumOnlyAboveZero) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> minimum;
    const char* column;
    const char* payload;
  };
  const Case cases[] = {
      {"empty minimum", std::nullopt, "NULL", R"({"storeId":"s1","costPrice":900,"sellingPrice":1400})"},
      {"minimum 0", 0, "0", R"({"storeId":"s1","costPrice":900,"sellingPrice":1400})"},
      {"minimum 1200", 1200, "1200", R"({"storeId":"s1","costPrice":900,"sellingPrice":1400,"minPrice":1200})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a minimum of 700 and a synced row. Without this reset, a save that
    // skipped the minimum or the status could pass on values left by the case before.
    exec("UPDATE local_products SET min_price = 700, sync_status = 'synced'");
    exec("DELETE FROM sync_queue");
    run(edits.savePricing("s1", "p1", {.costPrice = 900, .sellingPrice = 1400, .minPrice = c.minimum}));
    // In SQL, joining text with NULL yields NULL for the whole expression, so the nullable column
    // goes through IFNULL. updated_at is stored in seconds, hence kNow / 1000.
    EXPECT_EQ(cell("SELECT cost_price || ' ' || selling_price || ' ' || IFNULL(min_price, 'NULL') || ' ' || "
                   "sync_status || ' ' || updated_at FROM local_products"),
              std::string("900 1400 ") + c.column + " pending_update " + std::to_string(kNow / 1000));
    const auto rows = column("SELECT id FROM sync_queue");
    // ASSERT rather than EXPECT, since rows[0] is read next.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_TRUE(carriesMicros(rows[0], "sync_product_update_p1_"));
    EXPECT_EQ(cell("SELECT entity_type || ' ' || operation || ' ' || local_id || ' ' || status || ' ' || payload "
                   "FROM sync_queue"),
              std::string("product update p1 pending ") + c.payload);
  }
}

// A cleared field is sent as an explicit null, unlike the pricing minimum, which is left out when
// empty.
TEST_F(ProductEditTest, DetailsWriteNullForAClearedCategoryOrUnitAndSendNull) {
  // Both fields start filled, so the NULL category and the new unit can only come from the save.
  exec("UPDATE local_products SET category = 'Food', unit = 'bag'");
  run(edits.saveDetails("s1", "p1", {.customName = "Riz 5kg", .category = std::nullopt, .unit = "sac"}));
  EXPECT_EQ(cell("SELECT custom_name || ' ' || IFNULL(category, 'NULL') || ' ' || IFNULL(unit, 'NULL') || ' ' || "
                 "sync_status FROM local_products"),
            "Riz 5kg NULL sac pending_update");
  // The payload is compared as text, so the order of its keys matters as well as their values.
  EXPECT_EQ(cell("SELECT payload FROM sync_queue"),
            R"({"storeId":"s1","customName":"Riz 5kg","category":null,"unit":"sac"})");
}

// Both mark the row as holding an unsent change, so a pull landing before
// their upload does not undo them.
TEST_F(ProductEditTest, DeleteAndRestoreMarkTheRowPendingAndQueueTheirOperation) {
  // Deleting is soft: the row stays and only receives a deleted_at stamp in seconds, which is what
  // lets restoreProduct bring it back.
  run(edits.deleteProduct("s1", "p1"));
  EXPECT_EQ(cell("SELECT deleted_at || ' ' || sync_status FROM local_products"),
            std::to_string(kNow / 1000) + " pending_update");
  run(edits.restoreProduct("s1", "p1"));
  EXPECT_EQ(cell("SELECT IFNULL(deleted_at, 'NULL') || ' ' || sync_status FROM local_products"),
            "NULL pending_update");
  // rowid gives the order of insertion. The clock stands still between the two calls, so a time
  // column could not separate them.
  const auto ids = column("SELECT id FROM sync_queue ORDER BY rowid");
  ASSERT_EQ(ids.size(), 2U);
  EXPECT_TRUE(carriesMicros(ids[0], "sync_product_delete_p1_"));
  // A restore is queued as an ordinary product update with a restore flag, so its id has the
  // update prefix.
  EXPECT_TRUE(carriesMicros(ids[1], "sync_product_update_p1_"));
  EXPECT_EQ(column("SELECT operation || ' ' || payload FROM sync_queue ORDER BY rowid"),
            (std::vector<std::string>{R"(delete {"storeId":"s1"})", R"(update {"storeId":"s1","restore":true})"}));
  EXPECT_EQ(syncRequests, 2);
}

// An id made from the clock reading alone would be the same for both saves. The two costs, 900 and
// 950, show that the second entry neither replaced the first nor was lost.
TEST_F(ProductEditTest, TwoEditsAtTheSameInstantAreTwoEntries) {
  // The fake clock does not move between them.
  run(edits.savePricing("s1", "p1", {.costPrice = 900, .sellingPrice = 1400, .minPrice = std::nullopt}));
  run(edits.savePricing("s1", "p1", {.costPrice = 950, .sellingPrice = 1400, .minPrice = std::nullopt}));
  const auto payloads = column("SELECT payload FROM sync_queue ORDER BY rowid");
  ASSERT_EQ(payloads.size(), 2U);
  EXPECT_NE(payloads[0], payloads[1]);
}

// Covers the rollback of the row when the second half of an edit, its queue entry, fails.
TEST_F(ProductEditTest, AnEditWhoseEntryCannotBeQueuedChangesNothing) {
  // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. The product
  // row therefore returns to its old values only if the repository rolls the whole transaction
  // back.
  exec("CREATE TRIGGER refuse_queue BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'queue refused'); END");
  using Edit = std::function<Task<TimePoint>()>;
  // The calls are wrapped in functions so that each edit starts inside the loop, under its own
  // trace, and not while the table is being built.
  const std::vector<std::pair<const char*, Edit>> cases = {
      {"pricing", [&] { return edits.savePricing("s1", "p1", {.costPrice = 1, .sellingPrice = 2, .minPrice = 1}); }},
      {"details", [&] { return edits.saveDetails("s1", "p1", {.customName = "X", .category = "Y", .unit = "Z"}); }},
      {"delete", [&] { return edits.deleteProduct("s1", "p1"); }},
  };
  // A snapshot of the row as one string. Nullable columns get a placeholder, otherwise one NULL
  // would turn the whole snapshot into NULL and hide changes in the others.
  const std::string before = cell("SELECT cost_price || selling_price || IFNULL(min_price, '-') || custom_name || "
                                  "IFNULL(deleted_at, '-') || sync_status || updated_at FROM local_products");
  for (const auto& [name, edit] : cases) {
    SCOPED_TRACE(name);
    EXPECT_ANY_THROW(run(edit()));
    EXPECT_EQ(cell("SELECT cost_price || selling_price || IFNULL(min_price, '-') || custom_name || "
                   "IFNULL(deleted_at, '-') || sync_status || updated_at FROM local_products"),
              before);
  }
  // A sync request is made only for an edit that succeeded, so none of the three refused ones may
  // have asked.
  EXPECT_EQ(syncRequests, 0);
}

// A name counts as taken when another product of the same store that is not deleted has it,
// ignoring case and surrounding spaces. The comparison is on the whole name, so Sugar does not
// match Sugar 1kg.
TEST_F(ProductEditTest, NameTakenByAnotherLiveProductOfTheStoreInAnyCase) {
  // The accented name is here because SQLite's built-in case folding covers ASCII only, so
  // matching éCLAIR to Éclair needs more than a plain lower().
  exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) VALUES "
       "('p2', 's1', '  Sugar 1kg ', 0, 0, 0), ('p3', 's1', 'Old Oil', 0, 0, 0), ('p4', 's2', 'Salt', 0, 0, 0), "
       "('p5', 's1', NULL, 0, 0, 0), ('p6', 's1', 'Éclair', 0, 0, 0)");
  // Frees the name Old Oil: a deleted product does not hold on to its name.
  exec("UPDATE local_products SET deleted_at = 1 WHERE id = 'p3'");
  // p5 has no custom name, only a global one, and a global name does not block anything.
  exec("UPDATE local_products SET global_name_en = 'Flour' WHERE id = 'p5'");
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"SUGAR 1KG", true},  {"sugar 1kg", true}, {"éCLAIR", true},  {"Old Oil", false},
      {"Salt", false},      {"Flour", false},    {"Rice 5kg", false}, {"Sugar", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(edits.nameTaken("s1", "p1", c.name)), c.taken) << c.name;
  }
}

// Follows one restock through every table it writes. The reference ties them together: it is the
// history row's id, part of the movement's id and part of two queue ids.
TEST_F(ProductEditTest, RestockWritesCostMovementChangeLogAndEntriesTogether) {
  const Result<RestockDone> done =
      run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 3, .batchCost = 3500, .note = "Lot 7"}));
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(carriesMicros(done->reference, "stock_p1_"));
  // The digits are kept because the price entry reuses the same number after its own prefix.
  const std::string micros = done->reference.substr(std::string("stock_p1_").size());
  // 10 on hand plus 3 gives 13, and the cost is 13501 / 13 rounded to 1039.
  EXPECT_EQ(done->quantity, 13);
  EXPECT_EQ(done->costPrice, 1039);

  EXPECT_EQ(cell("SELECT cost_price || ' ' || quantity || ' ' || sync_status FROM local_products"),
            "1039 13 pending_update");
  // created_at is in milliseconds here, while the product row's times are in seconds.
  EXPECT_EQ(cell("SELECT id || ' ' || delta || ' ' || reason || ' ' || ref_id || ' ' || note || ' ' || created_at "
                 "FROM stock_movements"),
            "restock_" + done->reference + " 3 restock " + done->reference + " Lot 7 " +
                std::to_string(kNow));
  EXPECT_EQ(cell("SELECT id || ' ' || product_id || ' ' || change_amount || ' ' || reason || ' ' || note || ' ' || "
                 "sync_status FROM stock_history"),
            done->reference + " p1 3 restock Lot 7 pending_create");
  // Three entries: the movement, the restock and the new cost. The product update carries only the
  // cost; the added quantity travels in the restock entry.
  EXPECT_EQ(queue(), (std::vector<std::string>{
                         "stock_movement_restock_" + done->reference + " stock_movement create restock_" +
                             done->reference + R"( {"storeId":"s1"})",
                         "sync_" + done->reference + " restock create " + done->reference +
                             R"( {"storeId":"s1","productId":"p1","quantity":3,"note":"Lot 7"})",
                         "sync_price_p1_" + micros + R"( product update p1 {"storeId":"s1","costPrice":1039})",
                     }));
  // A single request with all three entries already visible from outside, so it came after one
  // commit and not after each write.
  EXPECT_EQ(queuedAtRequest, (std::vector<std::int64_t>{3}));
}

// Without a batch cost above zero the quantity still grows, but the cost stays at 1000, the row
// stays synced and no price entry is queued.
TEST_F(ProductEditTest, RestockCostOnlyWithABatchCostAboveZero) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> batch;
    std::optional<std::string> note;
  };
  const Case cases[] = {{"no new price", std::nullopt, std::nullopt}, {"a batch cost of 0", 0, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves just this case's entries, so the payload query below cannot pick up the earlier
    // restock.
    exec("DELETE FROM sync_queue");
    const auto done = run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 2, .batchCost = c.batch,
                                         .note = c.note}));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->costPrice, 1000);
    EXPECT_EQ(cell("SELECT cost_price || ' ' || sync_status FROM local_products"), "1000 synced");
    EXPECT_EQ(count("sync_queue", "id LIKE 'sync_price_%'"), 0);
    // An absent note is left out of the payload, while the history row stores it as NULL.
    EXPECT_EQ(cell("SELECT payload FROM sync_queue WHERE entity_type = 'restock'"),
              R"({"storeId":"s1","productId":"p1","quantity":2})");
  }
  EXPECT_EQ(column("SELECT IFNULL(note, 'NULL') FROM stock_history"), (std::vector<std::string>{"NULL", "NULL"}));
}

// The request carries no stock figure, so the repository has to read the row when it writes.
// Averaging over the old 10 would give 1039 and a count of 13 instead of 1072 and 7.
TEST_F(ProductEditTest, RestockAveragesOverTheRowAsItIsNow) {
  // The page opened at 10 on hand; sales took the row to 4 since.
  exec("UPDATE local_products SET quantity = 4");
  const auto done = run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 3, .batchCost = 3500,
                                       .note = std::nullopt}));
  ASSERT_TRUE(done.has_value());
  // (1000 × 4 + 3 × 1167) / 7 = 1071.57...
  EXPECT_EQ(done->costPrice, 1072);
  EXPECT_EQ(done->quantity, 7);
  EXPECT_EQ(cell("SELECT cost_price || ' ' || quantity FROM local_products"), "1072 7");
}

// Refusals come back as an error value, not as an exception, unlike the database failures in the
// neighbouring tests.
TEST_F(ProductEditTest, RestockRefusalsWriteNothing) {
  struct Case {
    const char* name;
    RestockRequest request;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"no store", {.storeId = "", .productId = "p1", .quantity = 3, .batchCost = 3500, .note = {}},
       ErrorKind::InvalidInput},
      {"no product", {.storeId = "s1", .productId = "p9", .quantity = 3, .batchCost = 3500, .note = {}},
       ErrorKind::NotFound},
      {"quantity 0", {.storeId = "s1", .productId = "p1", .quantity = 0, .batchCost = {}, .note = {}},
       ErrorKind::InvalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto done = run(edits.restock(c.request));
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().kind, c.kind);
  }
  // Checked once after the loop, so the zeros cover all the refused requests together.
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(count("stock_movements"), 0);
  EXPECT_EQ(count("stock_history"), 0);
  EXPECT_EQ(cell("SELECT cost_price || ' ' || quantity FROM local_products"), "1000 10");
  EXPECT_EQ(syncRequests, 0);
}

TEST_F(ProductEditTest, ARestockThatFailsHalfWayUndoesEverything) {
  // The refusal hits the history insert, which is only one of the restock's several writes. The
  // unchanged cost, count, movements and queue show that the others do not survive on their own.
  exec("CREATE TRIGGER refuse_log BEFORE INSERT ON stock_history BEGIN SELECT RAISE(ABORT, 'log refused'); END");
  EXPECT_ANY_THROW(run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 3, .batchCost = 3500,
                                      .note = std::nullopt})));
  EXPECT_EQ(cell("SELECT cost_price || ' ' || quantity FROM local_products"), "1000 10");
  EXPECT_EQ(count("stock_movements"), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(syncRequests, 0);
}

// The reference is the history row's id and part of other ids, so two restocks under a stopped
// clock must not share one.
TEST_F(ProductEditTest, TwoRestocksAtTheSameInstantHaveDistinctReferences) {
  const auto first = run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 1, .batchCost = {}, .note = {}}));
  const auto second = run(edits.restock({.storeId = "s1", .productId = "p1", .quantity = 1, .batchCost = {}, .note = {}}));
  // Both results are checked before they are dereferenced.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->reference, second->reference);
  // 10 + 1 + 1: the second restock adds to what the first one wrote.
  EXPECT_EQ(cell("SELECT quantity FROM local_products"), "12");
  EXPECT_EQ(count("stock_movements"), 2);
}

}  // namespace
}  // namespace qiro::test
