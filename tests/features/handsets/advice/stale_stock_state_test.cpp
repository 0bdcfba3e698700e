// The stale-stock screen's state: what a card shows, dropping and keeping a
// price, overlapping loads, and the right to manage stock.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/network/completion.h"
#include "features/handsets/presentation/advice/stale_stock_state.h"
#include "advice_fixture.h"

namespace qiro::test {
namespace {

using inventory::StaleStockServices;
using inventory::StaleStockState;

// Runs the stale-stock state over the real unit repository and database, and in one test over
// loads that the test finishes by hand. Constructing the state starts a load for the current
// store, so rows and loadStore() come before it, and drainEvents() lets the load end before the
// list is read. Changing the threshold or calling refresh() loads again. A price drop goes the
// other way, through the save service into product_units and the sync queue, and the tests read
// those tables back with SQL.
class StaleStockStateTest : public AdviceTest {
 protected:
  // Both lambdas capture the fixture, whose repository and store state must outlive the
  // StaleStockState built from them; a state local to the test body meets this, as it is destroyed
  // before the fixture.
  StaleStockServices realServices() {
    return {.stores = &stores,
            .load = [this](std::string id, int days) { return units.staleStockForStore(std::move(id), days); },
            .save = [this](ProductUnit u) { return units.save(std::move(u)); }};
  }
  // The index must be below state.count(), since QList::at gives no fallback for a bad one; this
  // is why the tests check the count with ASSERT_EQ before reading a card.
  QVariantMap card(const StaleStockState& state, int i) { return state.items().at(i).toMap(); }
};

// Cards come oldest first: 130, 65, then 61 days. The title is the variant label, else the IMEI,
// else the first eight characters of the id, so "u-plain-0003" becomes "u-plain-".
TEST_F(StaleStockStateTest, ACardShowsTheAgeTheSuggestionAndTheDifference) {
  loadStore();
  unitRow("u-amber-0001", 65, 150'000, 90'000, {{"variant_label", "128 GB · Black"}});
  unitRow("u-red-000002", 130, 150'000, 90'000, {{"imei", "356938035643809"}});
  unitRow("u-plain-0003", 61, 100'000, 50'000);
  // Old enough by far at 400 days, but its cost of 120,000 is above its price of 100,000, and it
  // is left out of the list and of the tied-up sum.
  unitRow("u-cost-00004", 400, 100'000, 120'000);
  StaleStockState state(realServices(), nullptr);
  drainEvents();

  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(state.allowed());
  EXPECT_EQ(state.threshold(), 60);
  ASSERT_EQ(state.count(), 3);
  const QVariantMap red = card(state, 0);
  EXPECT_EQ(red["title"], "356938035643809");
  EXPECT_EQ(red["days"].toLongLong(), 130);
  EXPECT_EQ(red["late"], true);
  // 130 days hold two full periods of 60, so 10 % comes off: 150,000 becomes 135,000.
  EXPECT_EQ(red["suggestedText"], "135,000 FCFA");
  const QVariantMap amber = card(state, 1);
  EXPECT_EQ(amber["title"], "128 GB · Black");
  EXPECT_EQ(amber["days"].toLongLong(), 65);
  EXPECT_EQ(amber["late"], false);
  EXPECT_EQ(amber["currentText"], "150,000 FCFA");
  // 65 days hold one period of 60: 5 % off 150,000 is 142,500, shown as the rounded 145,000. The
  // difference below is taken from the rounded price, hence 5,000 and not 7,500.
  EXPECT_EQ(amber["suggestedText"], "145,000 FCFA");
  EXPECT_EQ(amber["differenceText"], "5,000 FCFA");
  EXPECT_EQ(card(state, 2)["title"], "u-plain-");
  // The sum uses selling prices, not costs: 150,000 + 150,000 + 100,000.
  EXPECT_EQ(state.tiedUp(), 400'000);

  // The threshold is both the age limit and the length of a period. At 90 days the units of 65 and
  // 61 days leave the list; at 30 they return, and the suggestion grows with the number of
  // periods.
  state.pickThreshold(90);
  drainEvents();
  ASSERT_EQ(state.count(), 1);
  EXPECT_EQ(card(state, 0)["unitId"], "u-red-000002");
  state.pickThreshold(30);
  drainEvents();
  ASSERT_EQ(state.count(), 3);
  EXPECT_EQ(card(state, 1)["suggestedText"], "135,000 FCFA");  // 65 days: two periods, 10 %
}

TEST_F(StaleStockStateTest, DropStoresTheSuggestedPriceForTheNextSyncPassAndReloads) {
  loadStore();
  unitRow("u1", 65, 150'000, 90'000);
  // Starting from "synced" proves that the "pending_update" read after the drop was written by the
  // drop and not left by the insert.
  exec("UPDATE product_units SET sync_status = 'synced'");
  StaleStockState state(realServices(), nullptr);
  drainEvents();
  QSignalSpy updated(&state, &StaleStockState::priceUpdated);

  // The price to store is not passed in: dropPrice() takes it from the suggestion for that unit,
  // so the unit has to be in the loaded list.
  run(state.dropPrice("u1"));

  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(cell("SELECT selling_price || ' ' || sync_status FROM product_units WHERE id = 'u1'"),
            "145000 pending_update");
  // Exactly one queue row is expected, keyed by entity type and unit id. Its payload carries the
  // store id and not the new price.
  EXPECT_EQ(column("SELECT id || ' ' || entity_type || ' ' || operation || ' ' || payload FROM sync_queue"),
            (std::vector<std::string>{R"(product_unit_u1 product_unit update {"storeId":"s1"})"}));
  // The drop reprices the single unit; the product keeps the 150000 inserted by SetUp().
  EXPECT_EQ(cell("SELECT selling_price FROM local_products WHERE id = 'p1'"), "150000");
  EXPECT_EQ(syncRequests, 0);  // it leaves with the worker's next pass
  ASSERT_EQ(state.count(), 1);
  // The reload starts from the stored price: 5 % off 145,000 is 137,750, which rounds to 140,000.
  EXPECT_EQ(card(state, 0)["currentText"], "145,000 FCFA");
  EXPECT_EQ(card(state, 0)["suggestedText"], "140,000 FCFA");
  EXPECT_EQ(recordedHaptics.events.front(), design::HapticKind::medium);
}

TEST_F(StaleStockStateTest, KeepHidesTheUnitUntilTheNextLoad) {
  loadStore();
  unitRow("u1", 65, 150'000, 90'000);
  unitRow("u2", 70, 120'000, 90'000);
  StaleStockState state(realServices(), nullptr);
  drainEvents();
  ASSERT_EQ(state.count(), 2);

  // Keeping a unit changes what is shown and nothing in the database. The tied-up sum follows the
  // visible cards, falling from 270,000 to 150,000, and refresh() brings the unit back.
  state.keep("u2");
  EXPECT_EQ(state.count(), 1);
  EXPECT_EQ(state.tiedUp(), 150'000);
  EXPECT_EQ(cell("SELECT selling_price FROM product_units WHERE id = 'u2'"), "120000");

  state.refresh();
  drainEvents();
  EXPECT_EQ(state.count(), 2);
}

TEST_F(StaleStockStateTest, OnlyTheNewestLoadIsShown) {
  loadStore();
  // Declared before the state because the load lambda holds a reference to it; locals are
  // destroyed in reverse order, so the state goes first.
  std::vector<std::pair<int, Completion<std::vector<StaleUnit>>>> pending;
  StaleStockServices services{.stores = &stores,
                              .load = [&](std::string, int days) -> Task<std::vector<StaleUnit>> {
                                Completion<std::vector<StaleUnit>> done;
                                // The copy kept here and the one awaited below share one outcome,
                                // so calling set() on the stored copy ends the matching load.
                                pending.emplace_back(days, done);
                                co_return co_await done;
                              },
                              .save = {}};
  auto answerFor = [](int days) {
    StaleUnit s;
    // The id carries the threshold that was asked for, which tells whose answer ended up on
    // screen.
    s.unit.id = "for-" + std::to_string(days);
    return std::vector<StaleUnit>{s};
  };
  StaleStockState state(std::move(services), nullptr);
  state.pickThreshold(30);
  // Both loads have already started without any event being drained: one from the constructor with
  // the default of 60 days, one from pickThreshold(30).
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].first, 60);

  pending[1].second.set(answerFor(30));
  // This answer arrives after the newer one and must be dropped; if it were applied, the card
  // would read "for-60" under a threshold of 30.
  pending[0].second.set(answerFor(60));  // the slow first load ends last

  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.threshold(), 30);
  ASSERT_EQ(state.count(), 1);
  EXPECT_EQ(card(state, 0)["unitId"], "for-30");
}

TEST_F(StaleStockStateTest, WithoutTheRightToManageStockNothingIsLoadedOrWritten) {
  const struct {
    const char* name;
    std::optional<Json> flags;
    bool allowed;
  } cases[] = {
      {"owner", std::nullopt, true},
      {"salesperson with the right", Json{{"can_manage_inventory", true}}, true},
      {"salesperson without it", Json{{"can_manage_inventory", false}}, false},
      {"salesperson with no flags", Json::object(), false},
  };
  // Inserted once, before the loop, so a count of zero in a refused case comes from the missing
  // right and not from an empty table.
  unitRow("u1", 65, 150'000, 90'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadStore(c.flags);
    int loads = 0;
    StaleStockServices services = realServices();
    // The init-capture copies the original function before the assignment replaces it. Calling
    // services.load from inside the lambda instead would make it call itself.
    services.load = [&, inner = services.load](std::string id, int days) {
      ++loads;
      return inner(std::move(id), days);
    };
    StaleStockState state(std::move(services), nullptr);
    drainEvents();
    EXPECT_EQ(state.allowed(), c.allowed);
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(loads, c.allowed ? 1 : 0);
    EXPECT_EQ(state.count(), c.allowed ? 1 : 0);
  }

  // The right taken away while the screen is open: the drop writes nothing.
  loadStore(Json{{"can_manage_inventory", true}});
  StaleStockState state(realServices(), nullptr);
  drainEvents();
  ASSERT_EQ(state.count(), 1);
  // The card is already loaded when the right goes away, so dropPrice() has to check the right at
  // the time of the call and cannot rely on the check made at loading.
  loadStore(Json{{"can_manage_inventory", false}});
  QSignalSpy updated(&state, &StaleStockState::priceUpdated);
  run(state.dropPrice("u1"));
  EXPECT_FALSE(state.allowed());
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(cell("SELECT selling_price FROM product_units WHERE id = 'u1'"), "150000");
  EXPECT_EQ(count("sync_queue"), 0);
}

TEST_F(StaleStockStateTest, WithoutAStoreTheLoadingEndsWithAnEmptyList) {
  // The unit exists but loadStore() is not called, so the empty list is due to there being no
  // current store. Loading must still end, or the screen would wait for good.
  unitRow("u1", 65, 150'000, 90'000);
  StaleStockState state(realServices(), nullptr);
  drainEvents();
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.count(), 0);
}

}  // namespace
}  // namespace qiro::test
