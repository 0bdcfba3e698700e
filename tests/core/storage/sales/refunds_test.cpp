// Full refunds: one per sale, the refunded-ids watch, the upload mark, and a
// refund recorded together with its movements and its queue entry.
#include <gtest/gtest.h>

#include <set>

#include "core/utils/date_time.h"
#include "sales_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// Tests that need stock add the products first and then call soldSale(), which counts them down.
// refundRows() shows the stored refunds in the order they were written.
class RefundTest : public SalesTest {
 protected:
  SaleRefund refund(const std::string& id, const std::string& saleId, bool restock = true,
                    std::optional<std::string> reason = std::nullopt) {
    // The extra 123456 microseconds make the time end between two milliseconds, so the stored
    // 1700000000123 shows how it is rounded. Each refund gets the same time, amount and store
    // unless a test changes them.
    return SaleRefund{.amount = 2500,
                      .id = id,
                      .reason = std::move(reason),
                      .refundedAt = atSeconds(kNowSeconds) + 123456us,
                      .restock = restock,
                      .saleId = saleId,
                      .storeId = "st"};
  }
  // Joins a row's columns into one string for a single comparison. The nullable columns need
  // COALESCE, because in SQL joining text with NULL makes the whole result NULL.
  std::vector<std::string> refundRows() {
    return raw().strings(
        "SELECT id || ' ' || sale_id || ' ' || store_id || ' ' || amount || ' ' || COALESCE(reason, 'NULL') || ' ' || "
        "is_full_refund || ' ' || restock || ' ' || sync_status || ' ' || refunded_at || ' ' || "
        "COALESCE(refunded_by_employee_id, 'NULL') || ' ' || COALESCE(remote_id, 'NULL') "
        "FROM sale_refunds_table ORDER BY rowid");
  }
  // A sale of two lines of p1, one of p2 and a service line, with stock counted down.
  void soldSale(const std::string& saleId) {
    // The quantities are given per product, not per line: the two p1 lines of 2 and 3 make 5, and
    // the service line has no entry.
    SaleCheckout c{.sale = saleRow(saleId, "st", kNowSeconds - 60),
                   .lines = {lineRow(saleId, "p1", 2, 500, 0, "a"), lineRow(saleId, "", 1, 900, 0, "svc"),
                             lineRow(saleId, "p2", 1), lineRow(saleId, "p1", 3, 500, 0, "b")},
                   .stockQuantities = {{"p1", 5}, {"p2", 1}}};
    c.queuePayload["storeId"] = "st";
    await(db().sales().checkoutSale(c));
  }
};

TEST_F(RefundTest, ASaleIsRefundedOnceAndTheRowHoldsWhatWasGiven) {
  const auto first = refund("r1", "s1", false);
  EXPECT_FALSE(await(db().sales().isSaleRefunded("s1")));
  EXPECT_TRUE(await(db().sales().insertSaleRefund(first)));
  const auto second = refund("r2", "s1", true, "changed mind");
  // A second refund under a new id is refused by returning false, not by an error, and the first
  // row stays as it was.
  EXPECT_FALSE(await(db().sales().insertSaleRefund(second)));
  EXPECT_TRUE(await(db().sales().isSaleRefunded("s1")));
  EXPECT_FALSE(await(db().sales().isSaleRefunded("s2")));
  // Milliseconds are the floor of the microseconds; restock false is 0, no reason NULL.
  EXPECT_EQ(refundRows(),
            std::vector<std::string>{"r1 s1 st 2500 NULL 1 0 pending_create 1700000000123 NULL NULL"});

  const auto withReason = refund("r3", "s3", true, "damaged");
  EXPECT_TRUE(await(db().sales().insertSaleRefund(withReason)));
  EXPECT_EQ(refundRows().back(), "r3 s3 st 2500 damaged 1 1 pending_create 1700000000123 NULL NULL");

  // An id that already exists fails on the key and writes nothing.
  const auto sameId = refund("r1", "s4");
  // Here the sale is not yet refunded but the refund id is taken. Unlike a repeated refund of one
  // sale, this comes back as an error.
  EXPECT_NE(failureOf(db().sales().insertSaleRefund(sameId)), "");
  EXPECT_FALSE(await(db().sales().isSaleRefunded("s4")));
}

TEST_F(RefundTest, MarkingARefundSyncedStoresTheServerIdAndIgnoresUnknownIds) {
  const auto r = refund("r1", "s1", false);
  await(db().sales().insertSaleRefund(r));
  await(db().sales().markRefundSynced("r1", "srv-7"));
  // Marking an id that is not there completes without an error and leaves r1 alone.
  EXPECT_EQ(failureOf(db().sales().markRefundSynced("nope", "srv-8")), "");
  EXPECT_EQ(refundRows(), std::vector<std::string>{"r1 s1 st 2500 NULL 1 0 synced 1700000000123 NULL srv-7"});
}

TEST_F(RefundTest, TheRefundedIdsWatchShowsARefundAsSoonAsItIsRecorded) {
  // Recorded before the watch starts, so the first delivery already has something to show. The
  // refund of the other store must not appear in it.
  const auto before = refund("r0", "s0");
  await(db().sales().insertSaleRefund(before));
  auto elsewhere = refund("rx", "sx");
  elsewhere.storeId = "st2";
  await(db().sales().insertSaleRefund(elsewhere));

  std::vector<std::set<std::string>> seen;
  auto watch = db().sales().watchRefundedSaleIds("st", [&](const std::set<std::string>& ids) { seen.push_back(ids); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::set<std::string>{"s0"});

  const auto later = refund("r1", "s1");
  await(db().sales().insertSaleRefund(later));
  // The new set may arrive after the insert has returned, so the test waits for it. It holds the
  // earlier sale as well, being the whole set and not just the change.
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], (std::set<std::string>{"s0", "s1"}));

  // A refused second refund and an upload mark change nothing that is shown.
  const auto again = refund("r2", "s1");
  await(db().sales().insertSaleRefund(again));
  await(db().sales().markRefundSynced("r1", "srv"));
  // Drained before counting, so a delivery still on its way would be seen as a third one.
  drainEvents();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(RefundTest, ARestockingRefundCommitsRowMovementsAndQueueEntryTogether) {
  // The stock equals what soldSale() sells, 5 and 1, so the sale takes both products to 0 and a
  // full restock brings back exactly these numbers.
  addProduct("p1", "st", 5);
  addProduct("p2", "st", 1);
  soldSale("s1");
  ASSERT_EQ(quantityOf("p1"), 0);
  // Removes the entries queued by the checkout, leaving the refund's own to be compared below.
  raw().exec("DELETE FROM sync_queue");

  const auto r = refund("r1", "s1", true, "wrong size");
  EXPECT_TRUE(await(db().sales().refundSale(r)));
  EXPECT_EQ(quantityOf("p1"), 5);
  EXPECT_EQ(quantityOf("p2"), 1);
  // There is one movement per product: the p1 lines of 2 and 3 come back as a single 5, and the
  // service line gives none. The id is built from the sale and the product, not from the refund.
  EXPECT_EQ(raw().strings("SELECT id || ' ' || delta || ' ' || reason || ' ' || ref_id || ' ' || created_at "
                          "FROM stock_movements WHERE reason = 'refund' ORDER BY rowid"),
            (std::vector<std::string>{"refund_s1_p1 5 refund s1 1700000000123", "refund_s1_p2 1 refund s1 1700000000123"}));
  // The refund goes up ahead of its restock: a refund the server refuses
  // takes its restock back before it was sent.
  EXPECT_EQ(queueIds(),
            (std::vector<std::string>{"sync_r1", "stock_movement_refund_s1_p1", "stock_movement_refund_s1_p2"}));

  // Created at the refund time.
  const auto refundedAt = DateTime::fromTimePoint(r.refundedAt).toIso8601();
  // The queue keeps its time in whole seconds, 1700000000, while the movements above carry the
  // same moment in milliseconds.
  EXPECT_EQ(queued("sync_r1"),
            (std::map<std::string, std::string>{
                {"entity_type", "refund"},
                {"operation", "create"},
                {"local_id", "r1"},
                {"status", "pending"},
                {"created_at", "1700000000"},
                {"payload", R"({"saleId":"s1","reason":"wrong size","restock":true,"refundedAt":")" + refundedAt +
                                R"("})"}}));
  EXPECT_EQ(refundedAt.find('Z'), std::string::npos);  // local time, no zone

  // A second refund of the sale writes nothing at all.
  const auto again = refund("r2", "s1");
  // Had the restock run again, p1 would now stand at 10. The refusal has to come before any
  // movement or queue entry is written.
  EXPECT_FALSE(await(db().sales().refundSale(again)));
  EXPECT_EQ(quantityOf("p1"), 5);
  EXPECT_EQ(queueIds().size(), 3u);
  EXPECT_EQ(refundRows().size(), 1u);
}

TEST_F(RefundTest, ARefundWithoutRestockQueuesItselfAndMovesNoStock) {
  addProduct("p1", "st", 5);
  addProduct("p2", "st", 1);
  soldSale("s1");
  // With restock off, the stock stays at the 0 the sale left behind and the refund's entry is
  // queued without movements.
  const auto r = refund("r1", "s1", false);
  EXPECT_TRUE(await(db().sales().refundSale(r)));
  EXPECT_EQ(quantityOf("p1"), 0);
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM stock_movements WHERE reason = 'refund'"), 0);
  // A refund without a reason sends the key with null rather than leaving it out.
  EXPECT_EQ(queued("sync_r1")["payload"], R"({"saleId":"s1","reason":null,"restock":false,"refundedAt":")" +
                                              DateTime::fromTimePoint(r.refundedAt).toIso8601() + R"("})");
}

TEST_F(RefundTest, ARefundWhoseMovementFailsKeepsNothing) {
  addProduct("p1", "st", 5);
  addProduct("p2", "st", 1);
  soldSale("s1");
  raw().exec("DELETE FROM sync_queue");
  // A movement that the unique index refuses: same product, reason and cause, with a unit.
  raw().exec("CREATE UNIQUE INDEX refuse_refunds ON stock_movements(product_id) WHERE reason = 'refund'");
  // Takes the one place the index allows for a refund of p2. The movement of p1 is written first
  // and succeeds, so the failure comes halfway through, with work already done that has to be
  // undone.
  raw().exec("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, ref_id, created_at) "
             "VALUES ('earlier', 'st', 'p2', 1, 'refund', 'other', 0)");

  const auto r = refund("r1", "s1");
  EXPECT_NE(failureOf(db().sales().refundSale(r)), "");
  EXPECT_FALSE(await(db().sales().isSaleRefunded("s1")));
  EXPECT_EQ(quantityOf("p1"), 0);
  EXPECT_TRUE(queueIds().empty());
  // The one left is the row inserted by hand above. The movement of p1 went back together with the
  // refund.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM stock_movements WHERE reason = 'refund'"), 1);
}

}  // namespace
}  // namespace qiro::test
