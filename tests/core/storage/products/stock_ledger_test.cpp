// The stock ledger: movements with their count change and queue entry,
// idempotence, sale decrements, opening and reconcile balances, the rebuild,
// and the movement reads and repairs used by the upload.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ledger_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// Runs the product store against a test database and checks three things that must move together:
// the product's count, the sum of its movements, and the sync queue. A test records movements
// directly, as sale decrements or through seeding and rebuilding, then reads the tables back with
// raw SQL. The count stops at 0 while the ledger sum may go negative, so the two can differ until
// a rebuild. Movement ids make a repeated call harmless, and the fake clock supplies the times
// that appear in ids and rows. The last tests follow a movement through upload: reading it,
// marking it and recovering its product id.
NewStockMovement movement(const std::string& id, const std::string& productId, std::int64_t delta,
                          const std::string& reason = "restock", std::optional<std::string> refId = "r1") {
  NewStockMovement m;
  m.id = id;
  m.storeId = "s1";
  m.productId = productId;
  m.delta = delta;
  m.reason = reason;
  m.refId = std::move(refId);
  return m;
}

// One step of a ledger story.
struct Step {
  // Sale goes through decrementProductQuantities, Refund and Restock record a movement directly,
  // SetCount overwrites the count and then seeds the ledger, and Rebuild ignores amount and ref.
  enum Kind { Sale, Refund, Restock, SetCount, Rebuild } kind;
  std::int64_t amount = 0;
  std::string ref;
};

// The expected count and balance are kept apart because they part ways when a sale exceeds the
// count. A story without a Rebuild step expects lastRebuild to be 0, the value the loop starts
// with.
struct LedgerStory {
  const char* name;
  std::int64_t openingCount;  // the product's count when created (seeded)
  std::vector<Step> steps;
  std::int64_t count;         // afterwards
  std::int64_t balance;
  std::int64_t lastRebuild;   // what the last Rebuild returned (when the story has one)
};

// Each story replays its steps on a product of its own and compares the end state. The stories
// share one database, so ids and refs must not collide between them.
TEST_F(LedgerTest, SequencesOfCountsSalesAndCorrectionsKeepTheLedgerAndTheCount) {
  // Worked example, the restock after a dry sale: opening 1 and a sale of 4 give count 0 (not -3)
  // and balance -3. A restock of 5 then gives count 5 but balance 2, because the lost 3 are still
  // in the ledger. Adding a Rebuild brings the count down to that 2. In the first story the ledger
  // stands at -3, so the rebuild returns -3 but stores 0.
  const std::vector<LedgerStory> stories{
      {"sale beyond the count keeps the full delta; rebuild never goes below 0",
       2, {{Step::Sale, 5, "a"}, {Step::Rebuild}}, 0, -3, -3},
      {"sales and a refund", 10, {{Step::Sale, 3, "a"}, {Step::Sale, 4, "b"}, {Step::Refund, 3, "a"}}, 6, 6, 0},
      {"the same sale recorded twice counts once", 10, {{Step::Sale, 3, "a"}, {Step::Sale, 3, "a"}}, 7, 7, 0},
      {"a count set from outside is reconciled, then sold from",
       10, {{Step::SetCount, 12}, {Step::Sale, 2, "a"}}, 10, 10, 0},
      {"a restock after the count ran dry", 1, {{Step::Sale, 4, "a"}, {Step::Restock, 5, "r"}}, 5, 2, 0},
      {"rebuild after a dry sale and a restock sets the ledger's count",
       1, {{Step::Sale, 4, "a"}, {Step::Restock, 5, "r"}, {Step::Rebuild}}, 2, 2, 2},
      {"zero opening, restock then sale", 0, {{Step::Restock, 3, "r"}, {Step::Sale, 1, "a"}}, 2, 2, 0},
  };
  int n = 0;
  for (const auto& story : stories) {
    const std::string p = "p" + std::to_string(++n);
    const LocalProductsCompanion product{.id = p, .storeId = "s1", .costPrice = 1, .sellingPrice = 2,
                                         .quantity = story.openingCount};
    // Inserting the product also opens its ledger: with count 10 and sales of 3 and 4 plus a
    // refund of 3, the balance ends at 6 without any seeding step in the story.
    await(db().products().insertProduct(product));
    std::int64_t rebuilt = 0;
    for (const auto& step : story.steps) {
      // Gives each step its own millisecond, since reconcile ids and movement times are taken from
      // the clock.
      fakeClock.advance(1ms);
      switch (step.kind) {
        case Step::Sale: {
          const ProductQuantities q{{p, step.amount}};
          // The ref is prefixed with the product id, so ref "a" becomes "p1a" in the first story
          // and "p2a" in the second. Repeating it within one story yields the same movement id,
          // which is what makes the duplicate sale count once: 10 - 3 = 7.
          await(db().products().decrementProductQuantities("s1", q, p + step.ref));
          break;
        }
        case Step::Refund:
          // The refund carries the sale's ref but has its own id and reason, so it is not taken
          // for a repeat of the sale.
          await(db().products().recordStockMovement(movement("refund_" + p + step.ref + "_" + p, p, step.amount, "refund",
                                                  p + step.ref)));
          break;
        case Step::Restock:
          await(db().products().recordStockMovement(movement("restock_" + p + step.ref, p, step.amount, "restock", step.ref)));
          break;
        // Mimics a count that arrives from elsewhere: the field update changes the count alone,
        // then seeding adds the difference to the ledger. From 10 to 12 that is a movement of +2,
        // and the following sale of 2 leaves both at 10. Without the second call the ledger would
        // stay 2 behind.
        case Step::SetCount: {
          const LocalProductsCompanion count{.quantity = step.amount};
          await(db().products().updateProductFields(p, count));
          await(db().products().seedOpeningBalance(p, step.amount, "s1"));
          break;
        }
        case Step::Rebuild:
          rebuilt = await(db().products().rebuildStockFromLedger("s1", p));
          break;
      }
    }
    EXPECT_EQ(quantityOf(p), story.count) << story.name;
    EXPECT_EQ(balanceOf(p), story.balance) << story.name;
    EXPECT_EQ(rebuilt, story.lastRebuild) << story.name;
  }
}

// One recorded movement must produce the ledger row, the new count and the queue entry in a single
// commit. Watching the tables shows whether they were really written together.
TEST_F(LedgerTest, MovementWritesItsRowCountAndQueueEntryTogether) {
  putProduct("p1", 4);
  db().products().stockLedgerActor = "emp-7";
  std::vector<std::vector<TableUpdate>> seen;
  // Each callback adds one batch to seen, so its size counts notifications rather than changed
  // rows. The product is created before listening starts and therefore does not show up.
  const auto listener = db().tableUpdates({{"local_products", "sync_queue"}},
                                          [&](const std::vector<TableUpdate>& u) { seen.push_back(u); });
  NewStockMovement m = movement("intake_u1", "p1", 1, "intake", "u1");
  m.unitId = "u1";
  m.note = "new stock";
  // The odd 456 ms shows that the movement keeps its own time to the millisecond. Advancing the
  // clock afterwards keeps that time distinct from "now", so a mix-up of the two would be visible.
  m.at = TimePoint{1'600'000'000'456ms};
  fakeClock.advance(5s);

  EXPECT_TRUE(await(db().products().recordStockMovement(m)));

  EXPECT_EQ(raw().strings("SELECT store_id || '|' || product_id || '|' || unit_id || '|' || delta || '|' || reason || "
                          "'|' || ref_id || '|' || note || '|' || created_at || '|' || created_by || '|' || sync_status "
                          "FROM stock_movements WHERE id = 'intake_u1'"),
            std::vector<std::string>{"s1|p1|u1|1|intake|u1|new stock|1600000000456|emp-7|pending_create"});
  // The count's time is now, in seconds, not the movement's time.
  EXPECT_EQ(raw().strings("SELECT quantity || '|' || updated_at FROM local_products WHERE id = 'p1'"),
            std::vector<std::string>{"5|" + std::to_string(kStartSeconds + 5)});
  // The payload holds just the store id; the movement is found through local_id. The entry's id is
  // "stock_movement_" plus the movement id, its time is in seconds, and next_retry_at is NULL
  // because nothing has been tried yet.
  EXPECT_EQ(raw().strings("SELECT entity_type || '|' || operation || '|' || local_id || '|' || payload || '|' || "
                          "status || '|' || attempts || '|' || max_attempts || '|' || created_at || '|' || "
                          "IFNULL(next_retry_at, '-') FROM sync_queue WHERE id = 'stock_movement_intake_u1'"),
            std::vector<std::string>{"stock_movement|create|intake_u1|{\"storeId\":\"s1\"}|pending|0|5|" +
                                     std::to_string(kStartSeconds + 5) + "|-"});
  // Told once, at the commit.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::vector<TableUpdate>{{"local_products", UpdateKind::Update},
                                               {"sync_queue", UpdateKind::Insert}}));

  // No actor, no time: created_by stays NULL and the time is now.
  db().products().stockLedgerActor.reset();
  // The default time is in milliseconds, start + 5000, whereas the product's updated_at above
  // counted the same 5 seconds in whole seconds.
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("restock_x", "p1", 2))));
  EXPECT_EQ(raw().strings("SELECT IFNULL(created_by, '-') || '|' || created_at FROM stock_movements "
                          "WHERE id = 'restock_x'"),
            std::vector<std::string>{"-|" + std::to_string(kStartMillis + 5000)});
}

// A refusal takes one of two forms. A known id or a zero delta returns false, while a clash on the
// unique key under a new id fails with the database error. In both, count, ledger and queue must
// stay as the first movement left them.
TEST_F(LedgerTest, RefusedMovementsWriteNothing) {
  struct Case {
    const char* name;
    NewStockMovement second;  // recorded after "writeoff_u1" (-1, unit u1, ref u1)
    bool result;
    std::string error;        // part of the error message when it fails
  };
  // Takes the movement by value, so the changed copy is returned and the caller's argument is left
  // alone.
  auto withUnit = [](NewStockMovement m, std::string unit) {
    m.unitId = std::move(unit);
    return m;
  };
  // The second case shows that the id alone decides: a different delta, reason and ref under a
  // known id are dropped, not merged. The last case has a fresh id, so only the table's unique
  // constraint can stop it.
  const std::vector<Case> cases{
      {"the same id again", withUnit(movement("writeoff_u1", "p1", -1, "write_off", "u1"), "u1"), false, ""},
      {"the same id with another delta", movement("writeoff_u1", "p1", -3, "sale", "x"), false, ""},
      {"a zero delta", movement("restock_0", "p1", 0), false, ""},
      {"same product, reason, ref and unit under another id",
       withUnit(movement("writeoff_u1_again", "p1", -1, "write_off", "u1"), "u1"), false, "UNIQUE constraint failed"},
  };
  for (const auto& c : cases) {
    putProduct("p1", 5);
    NewStockMovement first = withUnit(movement("writeoff_u1", "p1", -1, "write_off", "u1"), "u1");
    ASSERT_TRUE(await(db().products().recordStockMovement(first)));
    // Snapshots taken after the first movement, so the comparison below isolates what the second
    // one did.
    const auto movementsBefore = movementsOf("p1");
    const auto queueBefore = queueIds();

    if (c.error.empty()) {
      EXPECT_EQ(await(db().products().recordStockMovement(c.second)), c.result) << c.name;
    } else {
      EXPECT_NE(failureOf(db().products().recordStockMovement(c.second)).find(c.error), std::string::npos) << c.name;
    }
    // 5 - 1 = 4 comes from the first movement alone. A 3 in the constraint case would mean the
    // count change outlived the failed insert.
    EXPECT_EQ(quantityOf("p1"), 4) << c.name;
    EXPECT_EQ(movementsOf("p1"), movementsBefore) << c.name;
    EXPECT_EQ(queueIds(), queueBefore) << c.name;

    // The cases reuse the same product and movement ids, so leftovers would make the next case's
    // first movement be refused.
    await(db().customStatement("DELETE FROM stock_movements"));
    await(db().customStatement("DELETE FROM sync_queue"));
    await(db().customStatement("DELETE FROM local_products"));
  }
}

// Both movements share product, reason and ref, but their unit_id is NULL. SQLite treats NULLs as
// distinct in a unique constraint, so the pair is accepted and both count: 5 - 1 - 1 = 3.
TEST_F(LedgerTest, MovementsWithoutAUnitAreUniqueByIdAlone) {
  putProduct("p1", 5);
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("m1", "p1", -1, "sale", "sale-1"))));
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("m2", "p1", -1, "sale", "sale-1"))));
  EXPECT_EQ(quantityOf("p1"), 3);
  EXPECT_EQ(queueIds(), (std::vector<std::string>{"stock_movement_m1", "stock_movement_m2"}));
}

// The movement is new but its queue id is already taken. Recording must still succeed, and must
// neither fail on the duplicate nor reset the entry's status, payload or attempts. The query has
// no filter, so it also proves that no second entry was added.
TEST_F(LedgerTest, AnExistingQueueEntryOfTheMovementStaysUntouched) {
  putProduct("p1", 5);
  const SyncQueueCompanion parked{.id = "stock_movement_m1", .entityType = "stock_movement", .operation = "create",
                                  .localId = "m1", .payload = "{\"storeId\":\"old\"}", .status = "failed",
                                  .attempts = 3};
  await(db().sync().enqueueSync(parked));
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("m1", "p1", -1))));
  EXPECT_EQ(raw().strings("SELECT payload || '|' || status || '|' || attempts FROM sync_queue"),
            std::vector<std::string>{"{\"storeId\":\"old\"}|failed|3"});
}

// The count change applies to the product with that id in that store. Here p1 belongs to another
// store and "ghost" has no product row, yet both movements are kept and queued, so the ledger can
// hold a balance for a product the device does not know.
TEST_F(LedgerTest, MovementOfAProductUnknownInThatStoreIsRecordedWithoutACountChange) {
  putProduct("p1", 5, "other-store");
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("m1", "p1", -2))));
  EXPECT_TRUE(await(db().products().recordStockMovement(movement("m2", "ghost", -2))));
  EXPECT_EQ(quantityOf("p1"), 5);
  EXPECT_EQ(balanceOf("ghost"), -2);
  EXPECT_EQ(queueIds(), (std::vector<std::string>{"stock_movement_m1", "stock_movement_m2"}));
}

TEST_F(LedgerTest, MovementJoinsAnEnclosingTransactionAndRollsBackWithIt) {
  putProduct("p1", 5);
  // The sale runs inside the caller's transaction and does not commit by itself, so the later
  // exception undoes movement, count and queue entry together.
  const auto error = failureOf(db().transaction([&]() -> Task<> {
    const ProductQuantities sold{{"p1", 2}};
    co_await db().products().decrementProductQuantities("s1", sold, "sale-1");
    throw std::runtime_error("checkout failed");
  }));
  EXPECT_EQ(error, "checkout failed");
  EXPECT_EQ(quantityOf("p1"), 5);
  EXPECT_TRUE(movementsOf("p1").empty());
  EXPECT_TRUE(queueIds().empty());

  // The same sale ref is used again on purpose. Had the rolled-back movement survived, this call
  // would be taken for a repeat and the count would stay at 5 instead of dropping to 3.
  await(db().transaction([&]() -> Task<> {
    const ProductQuantities sold{{"p1", 2}};
    co_await db().products().decrementProductQuantities("s1", sold, "sale-1");
  }));
  EXPECT_EQ(quantityOf("p1"), 3);
}

TEST_F(LedgerTest, SaleDecrementSkipsEmptyLinesSumsRepeatsAndIsIdempotent) {
  for (const char* p : {"a", "b", "c", "d"}) putProduct(p, 10);
  // Lines of 0 or less are skipped, and repeated products are summed into one movement: b gets 2 +
  // 3 = 5. Summing matters because the id is built from sale and product, so a second line for b
  // would otherwise look like a repeat and be lost.
  const ProductQuantities sold{{"b", 2}, {"a", 0}, {"c", -1}, {"b", 3}, {"d", 1}};
  await(db().products().decrementProductQuantities("s1", sold, "S"));
  await(db().products().decrementProductQuantities("s1", sold, "S"));

  // Ordering by rowid shows the insertion order, which follows the first appearance of each
  // product in the sale. Two rows after two calls prove that the second call added nothing.
  EXPECT_EQ(raw().strings("SELECT id || ':' || delta || ':' || reason || ':' || ref_id || ':' || IFNULL(unit_id, '-') "
                          "|| ':' || IFNULL(note, '-') FROM stock_movements ORDER BY rowid"),
            (std::vector<std::string>{"sale_S_b:-5:sale:S:-:-", "sale_S_d:-1:sale:S:-:-"}));
  EXPECT_EQ(quantityOf("a"), 10);
  EXPECT_EQ(quantityOf("b"), 5);
  EXPECT_EQ(quantityOf("c"), 10);
  EXPECT_EQ(quantityOf("d"), 9);
  EXPECT_EQ(queueIds(), (std::vector<std::string>{"stock_movement_sale_S_b", "stock_movement_sale_S_d"}));
}

// Outside a transaction each product's movement stands by itself: a is committed before b fails. A
// caller who needs the whole sale or nothing has to wrap the call in a transaction, as in the
// rollback test above.
TEST_F(LedgerTest, SaleDecrementStopsAtTheFirstErrorKeepingEarlierMovements) {
  putProduct("a", 10);
  putProduct("b", 10);
  // A trigger stands in for a database error on the second product.
  await(db().customStatement(
      "CREATE TEMP TRIGGER refuse_b BEFORE INSERT ON stock_movements WHEN NEW.product_id = 'b' "
      "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
  // Product c does not exist, but that would not prevent a movement. Its absence from the ledger
  // therefore shows that the loop ended at b.
  const ProductQuantities sold{{"a", 1}, {"b", 1}, {"c", 1}};
  EXPECT_NE(failureOf(db().products().decrementProductQuantities("s1", sold, "S")).find("disk trouble"), std::string::npos);
  EXPECT_EQ(raw().strings("SELECT id FROM stock_movements"), std::vector<std::string>{"sale_S_a"});
  EXPECT_EQ(quantityOf("a"), 9);
  EXPECT_EQ(quantityOf("b"), 10);
  EXPECT_EQ(queueIds(), std::vector<std::string>{"stock_movement_sale_S_a"});
}

// Seeding writes the difference between the given count and the ledger sum. An empty ledger gets
// an "opening" movement with a fixed id, while a ledger with movements gets a "reconcile" one
// whose id holds the time and whose note names the count. No difference means no movement.
TEST_F(LedgerTest, OpeningBalanceBringsTheLedgerToACountSetFromOutside) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> existing;  // deltas already in the ledger
    std::int64_t quantity;
    std::vector<std::string> written;    // "id:delta:reason:status" of the new movements
    std::string note;                    // of the written movement
  };
  const std::string ms = std::to_string(kStartMillis);
  // Example: 4 + 6 = 10 against a count of 12 gives +2, and 10 against 8 gives -2. A negative
  // count is taken as it stands, so -3 opens the ledger at -3. The rows are written as "synced",
  // which fits the check below that nothing is queued.
  const std::vector<Case> cases{
      {"no movements, count 0", {}, 0, {}, ""},
      {"no movements, count 5", {}, 5, {"opening_P:5:opening:synced"}, ""},
      {"no movements, negative count", {}, -3, {"opening_P:-3:opening:synced"}, ""},
      {"ledger 10, count 12", {4, 6}, 12, {"reconcile_P_" + ms + ":2:reconcile:synced"},
       "count set to 12 from outside the ledger"},
      {"ledger 10, count 8", {10}, 8, {"reconcile_P_" + ms + ":-2:reconcile:synced"},
       "count set to 8 from outside the ledger"},
      {"ledger 10, count 10", {10}, 10, {}, ""},
      {"ledger 3, count 0", {3}, 0, {"reconcile_P_" + ms + ":-3:reconcile:synced"},
       "count set to 0 from outside the ledger"},
  };
  for (const auto& c : cases) {
    int i = 0;
    // The "old" prefix matters: the query further down uses it to leave these rows out.
    for (auto d : c.existing) putMovement("old" + std::to_string(++i), "P", d);
    const auto before = movementsOf("P");
    await(db().products().seedOpeningBalance("P", c.quantity, "s1"));
    std::vector<std::string> added;
    for (const auto& m : movementsOf("P")) {
      if (std::find(before.begin(), before.end(), m) == before.end()) added.push_back(m);
    }
    EXPECT_EQ(added, c.written) << c.name;
    if (!c.written.empty()) {
      EXPECT_EQ(raw().strings("SELECT store_id || '|' || IFNULL(unit_id, '-') || '|' || IFNULL(ref_id, '-') || '|' || "
                              "IFNULL(note, '-') || '|' || created_at || '|' || IFNULL(created_by, '-') "
                              "FROM stock_movements WHERE id NOT LIKE 'old%'"),
                std::vector<std::string>{"s1|-|-|" + (c.note.empty() ? "-" : c.note) + "|" + ms + "|-"})
          << c.name;
      EXPECT_EQ(balanceOf("P"), c.quantity) << c.name;
    }
    // Seeding the same count again writes nothing; nothing is ever queued.
    await(db().products().seedOpeningBalance("P", c.quantity, "s1"));
    EXPECT_EQ(movementsOf("P").size(), before.size() + c.written.size()) << c.name;
    EXPECT_TRUE(queueIds().empty()) << c.name;
    await(db().customStatement("DELETE FROM stock_movements"));
  }
}

// The time in a reconcile id is not enough when the clock has not moved. The second one gets the
// suffix "_2", so both differences survive: 10 + 2 + 3 = 15. With a shared id the +3 would have no
// row of its own.
TEST_F(LedgerTest, TwoReconcilesInOneMillisecondBothCount) {
  putMovement("old", "P", 10);
  await(db().products().seedOpeningBalance("P", 12, "s1"));
  await(db().products().seedOpeningBalance("P", 15, "s1"));  // same fake millisecond
  EXPECT_EQ(balanceOf("P"), 15);
  const std::string ms = std::to_string(kStartMillis);
  EXPECT_EQ(movementsOf("P"), (std::vector<std::string>{"old:10:sale:synced",
                                                         "reconcile_P_" + ms + ":2:reconcile:synced",
                                                         "reconcile_P_" + ms + "_2:3:reconcile:synced"}));
}

// The sum filters on product alone. Moving b to another store and abandoning it still leaves 5 - 2
// = 3, and a product without movements sums to 0 rather than failing.
TEST_F(LedgerTest, BalanceSumsEveryMovementOfTheProductWhateverStoreAndStatus) {
  putMovement("a", "P", 5);
  putMovement("b", "P", -2);
  putMovement("c", "Q", 100);
  await(db().customStatement("UPDATE stock_movements SET store_id = 's2', sync_status = 'abandoned' WHERE id = 'b'"));
  EXPECT_EQ(balanceOf("P"), 3);
  EXPECT_EQ(balanceOf("nothing"), 0);
}

// The correction reaches the server as a movement of its own: until it is
// uploaded a pulled count keeps it, and the ledger still sums as before, so
// the count and the ledger agree afterwards.
TEST_F(LedgerTest, RebuildSetsTheCountOfThatStoreOnlyAndQueuesTheCorrection) {
  // The count of 50 has no ledger behind it but the 7 below, which is the gap that the rebuild has
  // to close.
  putProduct("P", 50);
  putMovement("a", "P", 7);
  fakeClock.advance(3s);
  // The sum is returned whichever store is asked for, but the product is not in "other", so
  // nothing is written.
  EXPECT_EQ(await(db().products().rebuildStockFromLedger("other", "P")), 7);
  EXPECT_EQ(quantityOf("P"), 50);
  EXPECT_TRUE(queueIds().empty());
  EXPECT_EQ(await(db().products().rebuildStockFromLedger("s1", "P")), 7);
  EXPECT_EQ(raw().strings("SELECT quantity || '|' || updated_at || '|' || sync_status FROM local_products"),
            std::vector<std::string>{"7|" + std::to_string(kStartSeconds + 3) + "|synced"});
  EXPECT_EQ(balanceOf("P"), 7);

  const std::string ms = std::to_string(kStartMillis + 3000);
  const std::string before = std::to_string(kStartMillis + 2999);
  const std::string correction = "count_P_" + ms;
  // The rebuild writes two movements that cancel out. A synced +43 first lifts the ledger from 7
  // to the old count of 50, dated one millisecond earlier, and then the pending -43 brings it to
  // 7. With the -43 alone the balance would end at -36.
  EXPECT_EQ(movementsOf("P"), (std::vector<std::string>{"a:7:sale:synced", correction + ":-43:reconcile:pending_create",
                                                         "reconcile_P_" + before + ":43:reconcile:synced"}));
  EXPECT_EQ(queueIds(), std::vector<std::string>{"stock_movement_" + correction});
  // The history row shares the correction's id, which ties the two together when the upload is
  // marked as done.
  EXPECT_EQ(raw().strings("SELECT id || '|' || change_amount || '|' || reason || '|' || note || '|' || sync_status "
                          "FROM stock_history"),
            std::vector<std::string>{correction + "|-43|reconcile|count corrected to 7|pending_create"});
  // The ledger lists the correction first.
  const auto listed = await(db().products().stockMovementsFor("P"));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed.front().readText("id"), correction);

  // A pull before the upload: the server still says 50, the device keeps 7.
  LocalProduct server;
  server.id = "P";
  server.storeId = "s1";
  server.costPrice = 100;
  server.sellingPrice = 150;
  server.quantity = 50;
  server.syncStatus = "synced";
  // The pending delta is applied on top of the pulled count: 50 - 43 = 7.
  await(db().products().mergePulledProducts("s1", {server}));
  EXPECT_EQ(quantityOf("P"), 7);
  // Uploaded: the server's count holds it, and its change-log row is settled.
  await(db().products().markStockMovementSynced(correction));
  server.quantity = 7;
  await(db().products().mergePulledProducts("s1", {server}));
  EXPECT_EQ(quantityOf("P"), 7);
  EXPECT_EQ(balanceOf("P"), 7);
  EXPECT_EQ(raw().strings("SELECT sync_status FROM stock_history"), std::vector<std::string>{"synced"});

  // Already at its ledger's count: nothing more is written.
  EXPECT_EQ(await(db().products().rebuildStockFromLedger("s1", "P")), 7);
  EXPECT_EQ(queueIds().size(), 1u);
  EXPECT_EQ(movementsOf("P").size(), 3u);
}

// Times run from 1000 to 1104, so the newest hundred are m104 down to m5, and m0 to m4 fall off.
// Sorting by id as text would put m99 first, so the expected ends also prove the order by time.
TEST_F(LedgerTest, MovementListIsTheNewestHundred) {
  for (int i = 0; i < 105; ++i) {
    await(db().customStatement(
        "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at) VALUES (?, 's1', 'P', 1, "
        "'restock', ?)",
        {"m" + std::to_string(i), 1000 + i}));
  }
  putMovement("other", "Q", 1);
  const auto rows = await(db().products().stockMovementsFor("P"));
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().readText("id"), "m104");
  EXPECT_EQ(rows.back().readText("id"), "m5");
  EXPECT_EQ(rows.front().readInt("created_at"), 1104);
  // The insert left created_by out, yet the column must be present in the row that is returned.
  EXPECT_TRUE(rows.front().has("created_by"));
}

// Despite its name, pendingStockMovements selects by id and not by status: it still returns m1
// after it is synced or abandoned. An unknown id gives an empty list.
TEST_F(LedgerTest, UploadReadsAndMarksOneMovementById) {
  putProduct("P", 5);
  EXPECT_TRUE(await(db().products().pendingStockMovements("missing")).empty());
  ASSERT_TRUE(await(db().products().recordStockMovement(movement("m1", "P", 1))));
  ASSERT_TRUE(await(db().products().recordStockMovement(movement("m2", "P", 1, "restock", "r2"))));

  struct Case {
    std::function<Task<>(AppDatabase&)> mark;
    std::string status;
  };
  // The cases run in order on the same row, so the second also shows that abandoning overwrites
  // "synced".
  const std::vector<Case> cases{
      {[](AppDatabase& d) { return d.products().markStockMovementSynced("m1"); }, "synced"},
      {[](AppDatabase& d) { return d.products().abandonStockMovement("m1"); }, "abandoned"},
  };
  for (const auto& c : cases) {
    await(c.mark(db()));
    const auto rows = await(db().products().pendingStockMovements("m1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].readText("sync_status"), c.status);
    EXPECT_EQ(rows[0].readInt("delta"), 1);
  }
  // The neighbour m2 keeps its status, so marking touches one id only.
  EXPECT_EQ(await(db().products().pendingStockMovements("m2"))[0].readText("sync_status"), "pending_create");
}

// Recovery follows the movement's unit_id to the unit and copies that unit's product id into the
// movement. When the link leads nowhere it returns nullopt and leaves the old id in place.
TEST_F(LedgerTest, ProductIdIsRecoveredFromTheMovementsUnitOnly) {
  struct Case {
    const char* name;
    std::optional<std::string> unitId;  // of the movement
    std::string unitRow;                // product_units row values, or empty for none
    std::optional<std::string> recovered;
  };
  // In the second case the unit row exists but the movement does not name it, so it must not be
  // guessed. An empty product id in the unit counts as none, otherwise the movement would lose its
  // "P-old".
  const std::vector<Case> cases{
      {"unit of an existing product", "u1", "('u1', 'P-new', 's1', 1, 1)", "P-new"},
      {"movement without a unit", std::nullopt, "('u1', 'P-new', 's1', 1, 1)", std::nullopt},
      {"unit gone", "u1", "", std::nullopt},
      {"unit with an empty product id", "u1", "('u1', '', 's1', 1, 1)", std::nullopt},
  };
  for (const auto& c : cases) {
    await(db().customStatement(
        "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, created_at) "
        "VALUES ('m', 's1', 'P-old', ?, 1, 'intake', 1)",
        {c.unitId}));
    if (!c.unitRow.empty()) {
      await(db().customStatement("INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) "
                                 "VALUES " + c.unitRow));
    }
    EXPECT_EQ(await(db().products().recoverMovementProductId("m")), c.recovered) << c.name;
    EXPECT_EQ(raw().strings("SELECT product_id FROM stock_movements"),
              std::vector<std::string>{c.recovered.value_or("P-old")})
        << c.name;
    await(db().customStatement("DELETE FROM stock_movements"));
    await(db().customStatement("DELETE FROM product_units"));
  }
  EXPECT_EQ(await(db().products().recoverMovementProductId("no-such-movement")), std::nullopt);
}

// The entry leaves status and time unset. The status becomes pending_create, and the time is
// compared with SQLite's own clock, not the fake one, with two seconds of slack. The BETWEEN
// yields 1 when it holds.
TEST_F(LedgerTest, StockHistoryEntryTakesItsDefaults) {
  const StockHistoryCompanion entry{.id = "stock_P_1", .productId = "P", .changeAmount = 4, .reason = "restock",
                                    .note = "supplier"};
  const auto rowid = await(db().products().logStockChange(entry));
  EXPECT_EQ(rowid, raw().scalar("SELECT rowid FROM stock_history WHERE id = 'stock_P_1'"));
  EXPECT_EQ(raw().strings("SELECT change_amount || '|' || sync_status || '|' || "
                          "(CAST(strftime('%s','now') AS INTEGER) - recorded_at BETWEEN 0 AND 2) FROM stock_history"),
            std::vector<std::string>{"4|pending_create|1"});
  // The change amount has no default, so leaving it out must fail with an error that names the
  // field.
  const StockHistoryCompanion incomplete{.id = "x", .productId = "P"};
  EXPECT_NE(failureOf(db().products().logStockChange(incomplete)).find("changeAmount"), std::string::npos);
}

}  // namespace
}  // namespace qiro::test
