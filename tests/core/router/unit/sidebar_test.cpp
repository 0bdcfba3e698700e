// Which items the desktop sidebar shows, which one is selected, and what a
// tap does.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <stdexcept>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/models/store_model.h"
#include "core/router/recording_navigator.h"
#include "core/router/sidebar.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "support/test_support.h"

namespace qiro::router {
namespace {

// The id is fixed at "s1", which the tests below rely on when they name the current store in a
// pull or a switch. By default the member is an owner with no explicit permissions.
StoreModel aStore(std::string businessType, std::optional<std::string> role = "owner", Json permissions = Json::object()) {
  StoreModel::Fields fields;
  fields.id = "s1";
  fields.name = "Boutique Akwa";
  fields.businessType = std::move(businessType);
  fields.role = std::move(role);
  fields.employeeSettings = std::move(permissions);
  return StoreModel(std::move(fields));
}

// Keeps the order of the items, so that tests can compare positions as well as presence.
std::vector<std::string> routesOf(const std::vector<SidebarItem>& items) {
  std::vector<std::string> out;
  for (const SidebarItem& item : items) out.push_back(item.route);
  return out;
}

bool has(const std::vector<std::string>& routes, std::string_view route) {
  return std::find(routes.begin(), routes.end(), route) != routes.end();
}

// The comparison covers order too. Services, jobs, commissions, swap and the activity page are
// absent, because those depend on a store or on facts that are empty here.
TEST(SidebarItems, WithoutAStoreEveryStoreIndependentItemShows) {
  const std::vector<std::string> expected = {
      "/dashboard", "/pos",     "/inventory",          "/transactions", "/analytics",
      "/customers", "/agent-orders", "/voice-intake",   "/invoices",     "/credits",
      "/change-iou/pending", "/expenses", "/employees", "/gamification", "/settings",
  };
  EXPECT_EQ(routesOf(sidebarItems(nullptr, {})), expected);
}

TEST(SidebarItems, FollowTheStoresCapabilitiesAndTheMembersPermissions) {
  struct Case {
    const char* name;
    std::optional<StoreModel> store;
    SidebarFacts facts;
    // These two lists test presence alone, so a case names just the routes it is about and need
    // not change when an unrelated item is added.
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const Json noRights = Json::object();
  const Json swapAndInvoice = {{"can_swap", true}, {"can_invoice", true}};
  // Swap needs a store that sells phones and a member who may swap. The owner has that right with
  // an empty permission object; a salesperson needs can_swap, and can_invoice for the invoices.
  // Phones without the right, or an owner without phones, both hide the item.
  const std::vector<Case> cases = {
      {"service-only store", aStore("service"), {},
       {"/services", "/jobs", "/commissions"}, {"/agent-orders", "/voice-intake"}},
      {"retail store", aStore("retail"), {},
       {"/agent-orders", "/voice-intake"}, {"/services", "/jobs", "/commissions"}},
      {"hybrid store", aStore("hybrid"), {},
       {"/agent-orders", "/voice-intake", "/services", "/jobs", "/commissions"}, {}},
      {"phone shop member without can_swap", aStore("retail", "salesperson", noRights), {std::nullopt, true},
       {}, {"/swap", "/invoices"}},
      {"phone shop member with the rights", aStore("retail", "salesperson", swapAndInvoice), {std::nullopt, true},
       {"/swap", "/invoices"}, {}},
      {"phone shop owner", aStore("retail"), {std::nullopt, true}, {"/swap", "/invoices"}, {}},
      {"owner of a shop without phones", aStore("retail"), {std::nullopt, false}, {}, {"/swap"}},
      {"stored employee id", aStore("retail", "salesperson"), {"e1", false}, {"/employees/e1/activity"}, {}},
      {"no employee id", aStore("retail"), {}, {}, {"/employees/e1/activity"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto routes = routesOf(sidebarItems(c.store ? &*c.store : nullptr, c.facts));
    for (const auto& r : c.shown) EXPECT_TRUE(has(routes, r)) << r;
    for (const auto& r : c.hidden) EXPECT_FALSE(has(routes, r)) << r;
    // Whatever the capabilities and permissions add or remove, the settings stay the last item.
    EXPECT_EQ(routes.back(), "/settings");
  }
}

TEST(SidebarItems, MyActivityComesBeforeAchievements) {
  const auto routes = routesOf(sidebarItems(nullptr, {"e1", false}));
  // The list is long enough for end() - 3: the fifteen items shown without a store, plus the
  // activity page brought in by the employee id.
  const std::vector<std::string> tail(routes.end() - 3, routes.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"/employees/e1/activity", "/gamification", "/settings"}));
}

TEST(SidebarFactsTest, AreReadFromTheSourcesAndFailuresHideThem) {
  int sellsPhonesCalls = 0;
  // The phone source answers true for "s1" alone, so the positive result below also proves that
  // the store id is passed on unchanged.
  SidebarSources working{
      .sellsPhones = [&](std::string id) -> Task<bool> {
        ++sellsPhonesCalls;
        co_return id == "s1";
      },
      .employeeId = []() -> Task<std::optional<std::string>> { co_return "e1"; },
  };
  const SidebarFacts facts = test::run(sidebarFacts(working, "s1"));
  EXPECT_TRUE(facts.sellsPhones);
  EXPECT_EQ(facts.employeeId, "e1");

  // Without a store id the database is not asked.
  EXPECT_FALSE(test::run(sidebarFacts(working, "")).sellsPhones);
  // Still one call, the one made for "s1": an empty id gives false without asking the source.
  EXPECT_EQ(sellsPhonesCalls, 1);

  // These lambdas contain no co_return and so are plain functions that throw at the call itself,
  // before any task exists. Failures are absorbed at that point too, and each fact falls back to
  // its empty value.
  SidebarSources failing{
      .sellsPhones = [](std::string) -> Task<bool> { throw std::runtime_error("no database"); },
      .employeeId = []() -> Task<std::optional<std::string>> { throw std::runtime_error("no keyring"); },
  };
  const SidebarFacts none = test::run(sidebarFacts(failing, "s1"));
  EXPECT_FALSE(none.sellsPhones);
  EXPECT_FALSE(none.employeeId.has_value());
}

class SidebarModelTest : public ::testing::Test {
 protected:
  SidebarModelTest() { haptics.events.clear(); }
  // Runs before the fields are destroyed, so work still queued by a model or the bloc finds the
  // flags, boxes and services it refers to.
  ~SidebarModelTest() override { test::drainEvents(); }

  // The sources read the fixture's fields when they are called, not when they are made. A test can
  // change sellsPhones after building a model, and the next reading of the facts sees it.
  SidebarSources sources() {
    return SidebarSources{
        .sellsPhones = [this](std::string) -> Task<bool> { co_return sellsPhones; },
        .employeeId = [this]() -> Task<std::optional<std::string>> { co_return employeeId; },
    };
  }
  // The sources with the store pulls followed: `pullDone` tells one ended.
  SidebarSources followingPulls() {
    SidebarSources following = sources();
    following.followPulls = [this](std::function<void(const std::string&)> done) {
      // Keeps the model's callback so that a test can play the end of a pull. The subscription's
      // cancel function clears it again, which makes a set pullDone the sign that a model is
      // following.
      pullDone = std::move(done);
      return Subscription([this] { pullDone = nullptr; });
    };
    return following;
  }
  std::vector<std::string> modelRoutes(const SidebarModel& model) { return routesOf(model.items()); }
  // Joins the routes of all selected rows. An empty string means that none is selected, and two
  // selected rows would give a joined text that matches no single route.
  QString selected(const SidebarModel& model) {
    QString out;
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.data(model.index(row), SidebarModel::SelectedRole).toBool()) {
        out += model.data(model.index(row), SidebarModel::RouteRole).toString();
      }
    }
    return out;
  }

  // The order of these fields counts, since they are destroyed in reverse: the boxes live in the
  // directory, the bloc opens its settings from the boxes, and each scoped override refers to the
  // object declared before it.
  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  bool sellsPhones = false;
  std::optional<std::string> employeeId;
  std::function<void(const std::string&)> pullDone;
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
  testing::RecordingNavigator navigation{"/inventory"};
  ScopedService<Navigator> scopedNavigation{navigation};
};

TEST_F(SidebarModelTest, SelectsByExactPathAndMyActivityOfTheStoredEmployee) {
  employeeId = "e1";
  SidebarModel model(&stores, nullptr, sources());
  // The model reads its facts through coroutines; the events are drained so that the employee id
  // has arrived before the rows are looked at.
  test::drainEvents();
  ASSERT_TRUE(has(modelRoutes(model), "/employees/e1/activity"));

  model.setCurrentPath("/employees/e1/activity");
  EXPECT_EQ(selected(model), "/employees/e1/activity");
  model.setCurrentPath("/pos");
  EXPECT_EQ(selected(model), "/pos");
  model.setCurrentPath("/invoices/new");
  // A page below a section does not select it: "/invoices/new" leaves "/invoices" unselected.
  EXPECT_EQ(selected(model), "");
}

// The haptic answers the tap itself, so it comes even when the item is the current page.
// Navigation is compared with the path set on the model and skipped when they are equal.
TEST_F(SidebarModelTest, TapGivesTheHapticAndGoesUnlessAlreadyThere) {
  SidebarModel model(&stores, nullptr, sources());
  model.setCurrentPath("/inventory");
  model.activate("/inventory");
  EXPECT_EQ(haptics.events, std::vector{design::HapticKind::selection});
  EXPECT_TRUE(navigation.calls().empty());

  model.activate("/pos");
  EXPECT_EQ(haptics.events.size(), 2u);
  ASSERT_EQ(navigation.calls().size(), 1u);
  // A sidebar tap replaces the stack with go() and does not push, so sections do not pile up on
  // each other.
  EXPECT_EQ(navigation.calls()[0].kind, testing::RecordingNavigator::Kind::go);
  EXPECT_EQ(navigation.lastLocation(), "/pos");
}

TEST_F(SidebarModelTest, ReadsTheStoreAndItsFactsAgainWhenTheStoreChanges) {
  sellsPhones = true;
  SidebarModel model(&stores, nullptr, sources());
  test::drainEvents();
  // No store: no facts (Swap needs a store id), the product items show.
  EXPECT_FALSE(has(modelRoutes(model), "/swap"));
  EXPECT_TRUE(has(modelRoutes(model), "/voice-intake"));
  EXPECT_EQ(model.storeName(), "");

  // The handler runs to its end first, then the drain lets the model take the new store and read
  // its facts.
  test::run(stores.handle(LoadStores{{aStore("service")}}));
  test::drainEvents();
  EXPECT_EQ(model.storeName(), "Boutique Akwa");
  // Swap follows from the phone fact and the owner's rights, not from the business type, so a
  // service-only store shows it while losing the product items.
  EXPECT_TRUE(has(modelRoutes(model), "/swap"));
  EXPECT_TRUE(has(modelRoutes(model), "/services"));
  EXPECT_FALSE(has(modelRoutes(model), "/voice-intake"));
}

// A store update that changes no item keeps the rows, so that a click being
// made on one is not lost to the list being made again.
TEST_F(SidebarModelTest, AnUpdateThatChangesNoItemKeepsTheRows) {
  SidebarSources following = followingPulls();
  test::run(stores.handle(LoadStores{{aStore("retail")}}));
  SidebarModel model(&stores, nullptr, following);
  test::drainEvents();
  // Stops the test here if nothing follows the pulls, as calling an empty std::function throws.
  ASSERT_TRUE(pullDone);
  // Both spies are attached after the first reading has settled, so the rows' initial build is not
  // counted.
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  pullDone("s1");  // the facts read again, the same
  test::drainEvents();
  // Equal items are reported as changed data on the existing rows. A model reset would make a view
  // create its delegates again.
  EXPECT_EQ(resets.size(), 0);
  EXPECT_GE(changes.size(), 1);

  sellsPhones = true;  // a new item: the rows are made again
  pullDone("s1");
  test::drainEvents();
  // One reset for the new item, with none from the earlier reading that found the same facts.
  EXPECT_EQ(resets.size(), 1);
  EXPECT_TRUE(has(modelRoutes(model), "/swap"));
}

// The store's state emits without changing the store (the start chooses the
// store already current, a store's settings change) and the session refreshes
// the list: the items read from the facts stay meanwhile, so the rows are not
// made twice and the list keeps its scroll.
TEST_F(SidebarModelTest, AnEmissionThatKeepsTheStoreKeepsItsFactsWhileTheyAreReadAgain) {
  ASSERT_TRUE(HiveCache::openBox());  // a switch keeps its choice there
  sellsPhones = true;
  test::run(stores.handle(LoadStores{{aStore("retail")}}));
  SidebarModel model(&stores, nullptr, sources());
  test::drainEvents();
  ASSERT_TRUE(has(modelRoutes(model), "/swap"));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  // Each step starts a new reading of the facts without changing the store, by way of the bloc in
  // one case and of the model in the other.
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps{
      {"the current store chosen again", [&] { test::run(stores.handle(SwitchStore{"s1"})); }},
      {"a session refresh", [&] { model.reload(); }},
  };
  for (const Step& step : steps) {
    step.run();
    // Checked before the events are drained, while the new reading is still pending. If the old
    // facts were dropped when it starts, Swap would vanish here and return later, resetting the
    // rows twice.
    EXPECT_TRUE(has(modelRoutes(model), "/swap")) << step.what << ": while the facts are read again";
    test::drainEvents();
    EXPECT_TRUE(has(modelRoutes(model), "/swap")) << step.what;
    EXPECT_EQ(resets.size(), 0) << step.what;
  }
}

TEST_F(SidebarModelTest, AFinishedPullOfTheCurrentStoreReadsTheFactsAgain) {
  SidebarSources following = followingPulls();
  test::run(stores.handle(LoadStores{{aStore("retail")}}));
  {
    SidebarModel model(&stores, nullptr, following);
    test::drainEvents();
    EXPECT_FALSE(has(modelRoutes(model), "/swap"));
    ASSERT_TRUE(pullDone);

    // Changing the source alone alters nothing in the model; it takes a finished pull to make it
    // read again.
    sellsPhones = true;  // the pull wrote the store's first phone
    // The callback gets the id of the pulled store. One that is not the current store is ignored,
    // so the new phone fact stays unread until "s1" is reported.
    pullDone("another store");
    test::drainEvents();
    EXPECT_FALSE(has(modelRoutes(model), "/swap"));
    pullDone("s1");
    test::drainEvents();
    EXPECT_TRUE(has(modelRoutes(model), "/swap"));
  }
  // Leaving the block destroyed the model and with it the subscription, whose cancel function
  // emptied the callback. Otherwise a later pull would call into a destroyed model.
  EXPECT_FALSE(pullDone) << "the model's end ends its following";
}

}  // namespace
}  // namespace qiro::router
