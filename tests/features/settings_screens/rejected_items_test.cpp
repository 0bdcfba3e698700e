// The rejected-items list: which store's items it shows and how many, its
// lines, Retry and Discard, and the empty state.
#include <gtest/gtest.h>

#include <memory>

#include "features/settings/presentation/rejected/rejected_items_state.h"
#include "settings_fixture.h"

namespace qiro::settings::testing {
namespace {

// Tests fill the dead-letter table with refuse, open the list on it and compare what it shows.
// queued reads the sync_queue table directly, so a test can tell what Retry or Discard did to the
// queue apart from what the list displays.
class RejectedItemsTest : public SettingsTest {
 protected:
  void refuse(const std::string& id, std::optional<std::string> store, std::string payload = "{}",
              std::string error = "refused", std::optional<std::int64_t> status = std::nullopt,
              std::string entity = "sale") {
    SyncQueueData item;
    item.id = id;
    item.entityType = std::move(entity);
    item.operation = "create";
    item.localId = "l-" + id;
    item.payload = std::move(payload);
    item.status = "failed";
    item.attempts = 5;
    test::run(db().sync().moveToDeadLetter(item, std::move(error), std::move(store), status));
    // One second passes after an item is stored, so no two items share a rejection time. The
    // newest-first order that the tests expect rests on this, and the last item refused lies 1000
    // ms before the fake clock's present.
    fakeClock.advance(std::chrono::seconds(1));
  }
  std::unique_ptr<RejectedItemsState> openList() {
    auto list = std::make_unique<RejectedItemsState>(services(), nullptr);
    // Loading is run to its end before the list is handed out, so a test can read itemViews at
    // once.
    test::run(list->load());
    return list;
  }
  static std::vector<std::string> ids(const RejectedItemsState& list) {
    std::vector<std::string> out;
    for (const auto& item : list.itemViews()) out.push_back(item.id);
    return out;
  }
  std::vector<QueryRow> queued() { return test::run(db().customSelect("SELECT * FROM sync_queue")); }
};

TEST_F(RejectedItemsTest, TheNewestHundredOfTheCurrentStore) {
  for (int i = 0; i < 150; ++i) refuse("s" + std::to_string(i), std::string("S"));
  // The item of T is the newest of all, so it would head the list if the store were not taken into
  // account.
  refuse("other", std::string("T"));
  loadStores({{"S", "XAF"}, {"T", "XAF"}});

  auto list = openList();
  ASSERT_EQ(list->itemViews().size(), 100u);
  EXPECT_EQ(ids(*list).front(), "s149");
  // The list starts at s149 and holds 100 items, so the last one is 149 - 99 = 50.
  EXPECT_EQ(ids(*list).back(), "s50");

  test::run(list->runDiscard("s149"));
  // Discarding leaves 149 items for S, and the list fills up to a hundred again with the next
  // older one: s148 down to s49.
  ASSERT_EQ(list->itemViews().size(), 100u);
  EXPECT_EQ(ids(*list).front(), "s148");
  EXPECT_EQ(ids(*list).back(), "s49");
}

TEST_F(RejectedItemsTest, WithoutACurrentStoreEveryStoresItemsShow) {
  refuse("a", std::string("S"));
  refuse("b", std::string("T"));
  // An item stored without a store shows up here too, beside those of S and T.
  refuse("c", std::nullopt);
  auto list = openList();
  EXPECT_EQ(ids(*list), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(RejectedItemsTest, EachCardsLines) {
  refuse("p", std::nullopt, R"({"amountPaid":2500})", "ignored", 403, "credit_payment");
  auto list = openList();
  ASSERT_EQ(list->itemViews().size(), 1u);
  const RejectedItemView& view = list->itemViews().front();
  EXPECT_EQ(view.title, "Outstanding Credits");
  // The status 403 decides the reason, so the stored error text "ignored" does not appear.
  EXPECT_EQ(view.reason, "You no longer have permission for this action.");
  EXPECT_EQ(view.amount, "2,500");
  // refuse moved the clock on by a second after storing the item, hence the 1000 ms taken off.
  EXPECT_EQ(view.time, rejectedTime(fakeClock.nowMillis() - 1000));
}

TEST_F(RejectedItemsTest, RetryQueuesAFreshRowAndStartsNoSync) {
  refuse("sale_x", std::nullopt, R"({"storeId":"S","grandTotal":100})");
  auto list = openList();

  test::run(list->runRetry("sale_x"));

  EXPECT_TRUE(list->empty());
  const auto rows = queued();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().readText("id"), "sale_x");
  // The refused item had failed after 5 attempts; the queued row starts over as pending with 0,
  // while id and payload are carried across unchanged.
  EXPECT_EQ(rows.front().readText("status"), "pending");
  EXPECT_EQ(rows.front().readInt("attempts"), 0);
  EXPECT_EQ(rows.front().readText("payload"), R"({"storeId":"S","grandTotal":100})");
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(RejectedItemsTest, RetryLeavesANewerQueuedChangeAsItIs) {
  refuse("sale_x", std::nullopt, R"({"v":"refused"})");
  SyncQueueCompanion newer;
  // Same id as the refused item, so the retry meets a row that is already queued.
  newer.id = std::string("sale_x");
  newer.entityType = std::string("sale");
  newer.operation = std::string("create");
  newer.localId = std::string("l-sale_x");
  newer.payload = std::string(R"({"v":"newer"})");
  newer.status = std::string("failed");
  newer.attempts = std::int64_t{2};
  test::run(db().sync().enqueueSync(std::move(newer)));
  auto list = openList();

  test::run(list->runRetry("sale_x"));

  EXPECT_TRUE(list->empty());
  const auto rows = queued();
  ASSERT_EQ(rows.size(), 1u);
  // The queued row keeps its payload, status and attempts, because the refused data is older. The
  // item still leaves the list.
  EXPECT_EQ(rows.front().readText("payload"), R"({"v":"newer"})");
  EXPECT_EQ(rows.front().readText("status"), "failed");
  EXPECT_EQ(rows.front().readInt("attempts"), 2);
}

TEST_F(RejectedItemsTest, DiscardDeletesOnlyTheItem) {
  refuse("a", std::nullopt);
  refuse("b", std::nullopt);
  auto list = openList();
  test::run(list->runDiscard("a"));
  EXPECT_EQ(ids(*list), std::vector<std::string>{"b"});
  EXPECT_TRUE(queued().empty());
  // An id that is not in the list changes nothing.
  test::run(list->runDiscard("gone"));
  EXPECT_EQ(ids(*list), std::vector<std::string>{"b"});
}

TEST_F(RejectedItemsTest, AFailedReadShowsTheEmptyState) {
  refuse("a", std::nullopt);
  // Without its table the read fails; the list must then end up empty and no longer loading, not
  // stuck halfway.
  test::run(db().customStatement("DROP TABLE sync_dead_letter"));
  auto list = openList();
  EXPECT_TRUE(list->empty());
  EXPECT_FALSE(list->loading());
}

}  // namespace
}  // namespace qiro::settings::testing
