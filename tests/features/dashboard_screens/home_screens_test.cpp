// The home screens' state classes over a real store state and database at a
// fixed fake time, with the pull and the navigation recorded.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/dashboard/data/home_sources.h"
#include "features/dashboard/domain/dashboard_cubit.h"
#include "features/dashboard/domain/more_menu.h"
#include "features/dashboard/presentation/more/home_navigation.h"
#include "features/dashboard/presentation/home/dashboard_screen_state.h"
#include "features/dashboard/presentation/home/salesperson_home_state.h"
#include "features/dashboard/presentation/more/owner_more_state.h"
#include "support/test_support.h"

namespace qiro::dashboard {
namespace {

// Puts the home screens' state objects on a real StoreBloc and a real database, while pulls,
// navigation and time are replaced by recorders and a fake clock. A test loads stores into the
// bloc, builds a state object, calls firstFrame where the screen would, and then reads its
// properties or the recorded pulls and routes. Work finishes through the event loop, so results
// are read after drainEvents or spinUntil. The menu tests skip the screens and turn entry lists
// straight into routes, whose order matters.
StoreModel storeOf(std::string id, std::string businessType = "retail", std::string role = "owner",
                   Json settings = Json()) {
  StoreModel::Fields f;
  f.id = std::move(id);
  f.name = "Store " + f.id;
  f.businessType = std::move(businessType);
  f.role = std::move(role);
  // A null argument leaves the settings unset instead of storing a JSON null in them.
  if (!settings.is_null()) f.employeeSettings = std::move(settings);
  return StoreModel(std::move(f));
}

// Keeps the order of the entries, so comparing the result checks the order of the menu as well as
// its content.
std::vector<std::string> routesOf(const QVariantList& entries) {
  std::vector<std::string> out;
  for (const QVariant& e : entries) out.push_back(e.toMap().value("route").toString().toStdString());
  return out;
}

// Members are built from top to bottom and destroyed from bottom to top, and several lean on those
// above: each Scoped object follows what it installs, and the boxes and the database follow the
// directory they live in.
class HomeScreensTest : public ::testing::Test {
 protected:
  // The body runs after all the members are built, so the scoped box store and clock are already
  // in place. The time is Thursday 11 December 2025, 10:00 local, on which the week label and
  // today's slot depend.
  HomeScreensTest() {
    EXPECT_TRUE(HiveCache::openBox());
    fake.setNow(DateTime::local({.year = 2025, .month = 12, .day = 11, .hour = 10}).toTimePoint());
  }
  // Lets queued work finish while the members it may use still exist; they are destroyed only
  // after this body.
  ~HomeScreensTest() override { test::drainEvents(); }

  // Returns once the bloc has handled the event, so a test can build its screen on the new list at
  // once.
  void load(std::vector<StoreModel> stores) { test::run(bloc.handle(LoadStores{std::move(stores)})); }
  void exec(const std::string& sql) { test::run(db.customStatement(sql)); }

  // The functions write into this fixture through this, so any state object given them must end
  // before the fixture does. The tests hold theirs as locals, which ensures it.
  HomeSources sources() {
    HomeSources s;
    s.pull = [this](const std::string& id) { pulls.push_back(id); };
    s.sellsPhones = [this](std::string id) -> Task<bool> {
      // Noted before the possible failure, so that a failed query counts as asked too.
      phoneQueries.push_back(id);
      if (phonesFail) throw std::runtime_error("query failed");
      co_return phoneStores.contains(id);
    };
    s.employeeId = [this]() -> Task<std::optional<std::string>> { co_return employeeId; };
    // Keeps the screen's callback for the test to call by hand, as if a pull had finished. Ending
    // the subscription empties pullDone, which shows that the screen has let go.
    s.followPulls = [this](std::function<void(const std::string&)> done) {
      pullDone = std::move(done);
      return Subscription([this] { pullDone = nullptr; });
    };
    // These two totals are not faked: they watch the real tables, so a test changes them by
    // inserting rows.
    s.creditTotal = [this](const std::string& id, LiveTotalSink sink) { return watchCreditTotal(db, id, sink); };
    s.changeTotal = [this](const std::string& id, LiveTotalSink sink) { return watchChangeTotal(db, id, sink); };
    return s;
  }
  std::unique_ptr<DashboardScreenState> screen() {
    return std::make_unique<DashboardScreenState>(&bloc, std::make_unique<DashboardCubit>(db), nullptr, sources(),
                                                  nullptr);
  }
  // The result of the wait is dropped, so a load that does not finish shows up in the expectations
  // after the call.
  void settle(DashboardScreenState& s) { test::spinUntil([&] { return !s.loading(); }); }

  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  StoreBloc bloc{&db.sync(), &secure};
  FakeClock fake;
  ScopedClock scopedClock{fake};
  testing::RecordingNavigator nav{"/dashboard"};
  ScopedService<Navigator> scopedNav{nav};
  design::RecordingHaptics taps;
  design::ScopedHaptics scopedTaps{taps};

  std::vector<std::string> pulls;
  std::vector<std::string> phoneQueries;
  std::set<std::string> phoneStores;
  bool phonesFail = false;
  std::function<void(const std::string&)> pullDone;
  std::optional<std::string> employeeId;
};

TEST_F(HomeScreensTest, TheFirstFrameBindsAndPullsOnceAndSwitchingWaitsForTheNewStore) {
  load({storeOf("A"), storeOf("B")});
  auto s = screen();
  // Building the screen must neither pull nor bind a store; both wait for the first frame.
  EXPECT_TRUE(pulls.empty());
  EXPECT_EQ(s->cubit()->boundStoreId(), "");

  s->firstFrame();
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
  EXPECT_EQ(s->cubit()->boundStoreId(), "A");

  // A copy of the pulls taken at the moment of switching. The final list alone could not tell
  // whether B was pulled before or after its store was loaded.
  std::vector<std::string> pullsAtSwitching;
  QObject::connect(&bloc, &StoreBloc::stateChanged, [&] {
    if (bloc.state().kind == StoreStateKind::switching) pullsAtSwitching = pulls;
  });
  s->pickStore("B");
  test::spinUntil([&] { return bloc.state().kind == StoreStateKind::loaded; });
  EXPECT_EQ(pullsAtSwitching, std::vector<std::string>{"A"});  // nothing while switching
  EXPECT_EQ(pulls, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s->cubit()->boundStoreId(), "B");
  EXPECT_EQ(s->storeName(), "Store B");
}

TEST_F(HomeScreensTest, TabsRebindOnDashboardAndOnReturnFromThePointOfSale) {
  load({storeOf("A")});
  auto s = screen();
  s->firstFrame();
  s->selectTab(2);
  EXPECT_EQ(s->currentTab(), 2);
  EXPECT_EQ(pulls.size(), 1u);

  // Tab 1 is no tab of its own: it opens /pos over the screen, so the current tab remains 2 and
  // nothing is pulled until the user comes back.
  s->selectTab(1);
  EXPECT_EQ(s->currentTab(), 2);  // the tab stays
  EXPECT_EQ(nav.lastLocation(), "/pos");
  EXPECT_EQ(pulls.size(), 1u);
  // Coming back pulls once, and choosing tab 0 once more, so the count goes 1, 2, 3. The events
  // have to run first, since the return is handled through them.
  nav.popWith();
  test::drainEvents();
  EXPECT_EQ(pulls.size(), 2u);

  s->selectTab(0);
  EXPECT_EQ(s->currentTab(), 0);
  EXPECT_EQ(pulls.size(), 3u);
}

TEST_F(HomeScreensTest, PickingTheCurrentStoreOnlyClosesAndCreatingOpensTheStoreTypeStep) {
  load({storeOf("A"), storeOf("B")});
  auto s = screen();
  int done = 0;
  QObject::connect(s.get(), &DashboardScreenState::pickerDone, [&] { ++done; });
  // The store is already the current one, so the picker closes and the bloc stays loaded without a
  // switch.
  s->pickStore("A");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(bloc.state().kind, StoreStateKind::loaded);

  s->createStore();
  EXPECT_EQ(done, 2);
  ASSERT_EQ(nav.lastLocation(), "/signup/store-type");
  const QVariantMap extra = nav.calls().back().value.toMap();
  EXPECT_EQ(extra.value("setupToken").toString(), "");
  EXPECT_EQ(extra.value("name").toString(), "");
  // Both checks are needed: a missing key would also read as null, and here the key has to be
  // present with a null value.
  EXPECT_TRUE(extra.contains("email"));
  EXPECT_TRUE(extra.value("email").isNull());
  EXPECT_TRUE(extra.value("isAddingNewStore").toBool());
}

TEST_F(HomeScreensTest, CardsShowTheFirstFiveLowStockRowsAndTheHealthColour) {
  load({storeOf("A")});
  // Even items have quantity 0 and odd ones 2, all under the threshold of 5, so all eight are low
  // and both kinds of row occur.
  for (int i = 0; i < 8; ++i) {
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
         "low_stock_threshold) VALUES ('p" + std::to_string(i) + "', 'A', 'Item " + std::to_string(i) + "', 1, 2, " +
         std::to_string(i % 2 == 0 ? 0 : 2) + ", 5)");
  }
  auto s = screen();
  s->firstFrame();
  settle(*s);
  const QVariantList rows = s->lowStockRows();
  ASSERT_EQ(rows.size(), 5);
  // The score counts all eight low products, not the five rows shown: 80 - 40 = 40. Five would
  // have given 55.
  EXPECT_EQ(s->healthScore(), 40);
  EXPECT_EQ(s->healthColour(), QColor("#FCD34D"));
  bool sawOut = false;
  bool sawLow = false;
  for (const QVariant& r : rows) {
    const QVariantMap row = r.toMap();
    if (row.value("out").toBool()) sawOut = true;
    if (!row.value("out").toBool() && row.value("quantity").toLongLong() == 2) sawLow = true;
  }
  EXPECT_TRUE(sawOut);
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(s->weekEmpty());
  EXPECT_EQ(s->weekLabel(), QString::fromUtf8("Dec 8 \u2013 Dec 14"));
  // Slots count from 0 on Monday, so Thursday is 3, although isoWeekday calls it 4.
  EXPECT_EQ(s->todaySlot(), 3);
}

TEST_F(HomeScreensTest, APageOverTheDashboardHoldsItsFiguresUntilItShowsAgain) {
  load({storeOf("A")});
  auto s = screen();
  QQuickItem view;
  // The screen learns from this item whether it is visible, so the test can cover and uncover it
  // with setVisible.
  s->attach(&view);
  s->firstFrame();
  settle(*s);
  ASSERT_EQ(s->todayRevenue(), 0);
  const auto sell = [&](const std::string& id) {
    // Names local_sales as the changed table so that live queries can hear of the sale. The time
    // comes from the fake clock, which places the sale in today's figures.
    test::run(db.customInsert("INSERT INTO local_sales (id, store_id, subtotal, grand_total, recorded_at) "
                              "VALUES (?, 'A', 500, 500, ?)",
                              {id, clock().nowSeconds()}, {"local_sales"}));
  };
  view.setVisible(false);  // the point of sale pushed over it
  sell("under-the-point-of-sale");
  // Gives a refresh the chance to arrive; without it the 0 below would hold even if the hidden
  // screen were updating.
  test::drainEvents();
  EXPECT_EQ(s->todayRevenue(), 0);
  view.setVisible(true);
  EXPECT_TRUE(test::spinUntil([&] { return s->todayRevenue() == 500; }));
}

TEST_F(HomeScreensTest, DebtCardsFollowTheStoresLiveLists) {
  load({storeOf("A")});
  exec("INSERT INTO customers_table (id, store_id, name, phone, total_debt, created_at, updated_at) VALUES "
       "('c1','A','Ama','1',0,0,0), ('c2','A','Ben','2',1500,0,0), ('c3','A','Cyr','3',2000,0,0), "
       "('c4','B','Dan','4',9000,0,0)");
  auto s = screen();
  // 0 + 1500 + 2000 = 3500, since the 9000 is owed to store B. It is read with no first frame and
  // no wait, so the total must be there as soon as the screen is built.
  EXPECT_EQ(s->creditTotal(), 3500);
  EXPECT_EQ(bloc.money(s->creditTotal()), QStringLiteral("3,500 FCFA"));
  EXPECT_EQ(s->changeTotal(), 0);
  test::run(db.customInsert("INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, "
                            "issued_at) VALUES ('i1','A','Ama','X1',250,'pending',0), ('i2','A','Ben','X2',99,'settled',0)",
                            {}, TableSet{"change_ious_table"}));
  // Only the pending 250 counts; the settled 99 is left out.
  test::spinUntil([&] { return s->changeTotal() == 250; });
  EXPECT_EQ(s->changeTotal(), 250);
  EXPECT_TRUE(s->canViewCredit());

  // Debts past the money bound (two of the largest, or rows from before
  // the bound) are shown marked, never as the bound itself nor wrapped.
  EXPECT_FALSE(s->creditExceeded());
  // The last two debts add up to 18,000,000,000,000,000,000, more than a signed 64-bit number
  // holds (about 9.22 times 10^18), so a plain sum would wrap.
  test::run(db.customInsert("INSERT INTO customers_table (id, store_id, name, phone, total_debt, created_at, "
                            "updated_at) VALUES ('c5','A','Eko','5',1000000000000,0,0), "
                            "('c6','A','Fon','6',9000000000000000000,0,0), ('c7','A','Gis','7',9000000000000000000,0,0)",
                            {}, TableSet{"customers_table"}));
  ASSERT_TRUE(test::spinUntil([&] { return s->creditExceeded(); }));
  EXPECT_EQ(s->sumText(double(s->creditTotal()), s->creditExceeded()), QStringLiteral("> 1,000,000,000,000 FCFA"));
}

TEST_F(HomeScreensTest, CreditNeedsItsGrantForASalesperson) {
  load({storeOf("A", "retail", "salesperson", Json::parse(R"({"can_view_credit":false})"))});
  auto s = screen();
  EXPECT_FALSE(s->canViewCredit());
}

TEST_F(HomeScreensTest, OwnerMoreEntriesFollowTheStore) {
  struct Case {
    const char* type;
    std::vector<std::string> routes;
  };
  // The lists are complete and in menu order. Hybrid has the product and the service entries
  // together, and no list has /swap because the phones flag passed below is false.
  const Case cases[] = {
      {"retail", {"/inventory", "/transactions", "/analytics", "/expenses", "/employees", "/customers", "/agent-orders",
                  "/voice-intake", "/invoices", "/credits", "/change-iou/pending", "/gamification", "/settings"}},
      {"service", {"/services", "/jobs", "/commissions", "/transactions", "/analytics", "/expenses", "/employees",
                   "/customers", "/invoices", "/credits", "/change-iou/pending", "/gamification", "/settings"}},
      {"hybrid", {"/inventory", "/services", "/jobs", "/commissions", "/transactions", "/analytics", "/expenses",
                  "/employees", "/customers", "/agent-orders", "/voice-intake", "/invoices", "/credits",
                  "/change-iou/pending", "/gamification", "/settings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const StoreModel store = storeOf("A", c.type);
    EXPECT_EQ(routesOf(menuEntryMaps(ownerMoreEntries(&store, false, std::nullopt))), c.routes);
  }
  // No store: the product entries and Invoices, no services, no Swap.
  const auto none = routesOf(menuEntryMaps(ownerMoreEntries(nullptr, false, std::nullopt)));
  EXPECT_EQ(none.front(), "/inventory");
  EXPECT_EQ(std::count(none.begin(), none.end(), "/services"), 0);
  EXPECT_EQ(std::count(none.begin(), none.end(), "/invoices"), 1);
  // A member without the grants sees neither Swap nor Invoices.
  const StoreModel member = storeOf("A", "retail", "salesperson", Json::parse(R"({"can_swap":1,"can_invoice":"true"})"));
  // The phones flag is true here, so it is not what hides Swap. The member's settings hold 1 and
  // the text "true", and neither counts as a grant in this menu.
  const auto memberRoutes = routesOf(menuEntryMaps(ownerMoreEntries(&member, true, std::nullopt)));
  EXPECT_EQ(std::count(memberRoutes.begin(), memberRoutes.end(), "/swap"), 0);
  EXPECT_EQ(std::count(memberRoutes.begin(), memberRoutes.end(), "/invoices"), 0);
}

TEST_F(HomeScreensTest, OwnerMorePageAsksThePhonesFlagPerStoreAndReadsTheEmployeeId) {
  employeeId = "e 1";
  phoneStores = {"A"};
  load({storeOf("A"), storeOf("B")});
  OwnerMoreState more(&bloc, sources(), nullptr);
  test::drainEvents();
  auto routes = routesOf(more.entries());
  EXPECT_EQ(std::count(routes.begin(), routes.end(), "/swap"), 1);
  // My Activity sits after Pending IOUs, before Achievements.
  const auto activity = std::find(routes.begin(), routes.end(), "/employees/e 1/activity");
  // Has to stop the test when the entry is missing, because the next two lines read the entries on
  // either side of it.
  ASSERT_NE(activity, routes.end());
  EXPECT_EQ(*(activity - 1), "/change-iou/pending");
  EXPECT_EQ(*(activity + 1), "/gamification");

  test::run(bloc.handle(SwitchStore{"B"}));
  test::spinUntil([&] { return phoneQueries.size() == 2; });
  test::drainEvents();
  routes = routesOf(more.entries());
  EXPECT_EQ(std::count(routes.begin(), routes.end(), "/swap"), 0);
  // One query per store, in the order the stores became current.
  EXPECT_EQ(phoneQueries, (std::vector<std::string>{"A", "B"}));

  more.open("/settings");
  EXPECT_EQ(nav.lastLocation(), "/settings");
}

TEST_F(HomeScreensTest, AFailedPhonesQueryKeepsTheFlagAndAsksAgain) {
  phoneStores = {"A"};
  load({storeOf("A"), storeOf("B")});
  OwnerMoreState more(&bloc, sources(), nullptr);
  test::drainEvents();
  ASSERT_TRUE(more.sellsPhones());
  phonesFail = true;
  test::run(bloc.handle(SwitchStore{"B"}));
  test::drainEvents();
  // Store B is current by now, but its query failed, so the answer for A stays instead of turning
  // into false.
  EXPECT_TRUE(more.sellsPhones());
  phonesFail = false;
  const auto asked = phoneQueries.size();
  // B is already the current store, so the way back to it leads through A; that makes the page ask
  // again, and this time the answer for B is false.
  test::run(bloc.handle(SwitchStore{"A"}));
  test::run(bloc.handle(SwitchStore{"B"}));
  test::drainEvents();
  EXPECT_GT(phoneQueries.size(), asked);
  EXPECT_FALSE(more.sellsPhones());
}

TEST_F(HomeScreensTest, OwnerMorePageAsksAgainWhenAPullOfItsStoreIsDone) {
  load({storeOf("A"), storeOf("B")});
  {
    OwnerMoreState more(&bloc, sources(), nullptr);
    test::drainEvents();
    EXPECT_FALSE(more.sellsPhones());
    // Calling an empty std::function throws, so the test stops here if the page did not start
    // following pulls.
    ASSERT_TRUE(pullDone);

    phoneStores = {"A"};  // the pull wrote the store's first phone
    // A finished pull of another store must not make the page ask, even though the answer for A
    // would now be different.
    pullDone("B");
    test::drainEvents();
    EXPECT_FALSE(more.sellsPhones());
    pullDone("A");
    test::drainEvents();
    EXPECT_TRUE(more.sellsPhones());
    const auto routes = routesOf(more.entries());
    EXPECT_EQ(std::count(routes.begin(), routes.end(), "/swap"), 1);
  }
  // The inner block has destroyed the page, and its subscription with it.
  EXPECT_FALSE(pullDone) << "the page's end ends its following";
}

TEST_F(HomeScreensTest, SalespersonEntriesFollowThePermissions) {
  struct Case {
    const char* permissions;
    std::vector<std::string> routes;
  };
  // Numbers count here when they are not zero, so 1 and 2.5 grant, while 0 and the text "true" do
  // not. Permissions that are no object, such as null or a list, grant nothing and leave the two
  // entries each salesperson gets.
  const Case cases[] = {
      {R"({"can_manage_inventory":true,"can_collect_credit":1})",
       {"/transactions", "/inventory", "/credits", "/salesperson/settings"}},
      {R"({"can_manage_inventory":"true","can_record_credit":0})", {"/transactions", "/salesperson/settings"}},
      {R"({"can_settle_iou":2.5})", {"/transactions", "/change-iou/pending", "/salesperson/settings"}},
      {R"(null)", {"/transactions", "/salesperson/settings"}},
      {R"([true])", {"/transactions", "/salesperson/settings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permissions);
    EXPECT_EQ(routesOf(menuEntryMaps(salespersonMoreEntries(Json::parse(c.permissions)))), c.routes);
  }
}

TEST_F(HomeScreensTest, SalespersonHomePullsOnceAfterTheFirstFrameAndKeepsItsTab) {
  load({storeOf("A")});
  SalespersonHomeState home(nullptr, &bloc, sources(), nullptr);
  EXPECT_TRUE(pulls.empty());
  home.firstFrame();
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
  // Changing tabs pulls nothing, unlike on the owner's dashboard; the list of pulls at the end
  // still holds a single A.
  home.selectTab(1);
  EXPECT_EQ(home.currentTab(), 1);
  EXPECT_EQ(routesOf(home.entries()), (std::vector<std::string>{"/transactions", "/salesperson/settings"}));
  home.selectTab(0);
  EXPECT_EQ(home.currentTab(), 0);
  // Later frames and store-list reloads pull nothing more.
  home.firstFrame();
  load({storeOf("A")});
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
}

// Right after a sign-in the first frame may come before the store list is
// read: the pull waits for the store instead of never starting.
TEST_F(HomeScreensTest, SalespersonHomePullsOnceTheStoreIsKnown) {
  SalespersonHomeState home(nullptr, &bloc, sources(), nullptr);
  home.firstFrame();
  EXPECT_TRUE(pulls.empty());
  load({storeOf("A")});
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
  // The first list released the waiting pull; a second one must not start another.
  load({storeOf("A")});
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
}

// A salesperson's window stays open for the day: the pull is asked for again
// at the sources' cadence, for the store current then, so that what the owner
// grants or withdraws arrives without a restart (the pull itself keeps its
// minimum interval).
TEST_F(HomeScreensTest, SalespersonHomeAsksForThePullAgainWhileItStaysOpen) {
  load({storeOf("A"), storeOf("B")});
  HomeSources every30s = sources();
  // Set before the sources are moved into the home state, as the test has no hold on them
  // afterwards.
  every30s.repullEvery = std::chrono::seconds(30);
  SalespersonHomeState home(nullptr, &bloc, std::move(every30s), nullptr);
  home.firstFrame();
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
  // One second short of the interval nothing may happen; the next second completes the 30 and
  // brings the second pull of A.
  fake.advance(std::chrono::seconds(29));
  EXPECT_EQ(pulls, std::vector<std::string>{"A"});
  fake.advance(std::chrono::seconds(1));
  EXPECT_EQ(pulls, (std::vector<std::string>{"A", "A"}));
  test::run(bloc.handle(SwitchStore{"B"}));
  fake.advance(std::chrono::seconds(30));
  // One pull of B in all, so the switch itself added none: the timer asked, using the store
  // current when it fired.
  EXPECT_EQ(pulls, (std::vector<std::string>{"A", "A", "B"}));
}

}  // namespace
}  // namespace qiro::dashboard
