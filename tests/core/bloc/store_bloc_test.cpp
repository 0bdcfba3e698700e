/*
 * Checks the store list's bloc together with the places it writes to: a settings box, a secure
 * store, a store cache and a database sync queue, over a temporary directory or memory. Most tests
 * hand an event to the bloc and wait until its handler ends, then compare the state with what was
 * saved. Tests of ordering queue events instead and let the event loop run them. The fixture
 * records the kind of each announced state, which shows when an event was ignored. Sign-out is
 * played by reset, which must also stop a load still waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/currency_context.h"
#include "core/bloc/store_bloc.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "support/test_support.h"

namespace qiro {
namespace {

StoreModel store(std::string id, std::string currency = "XAF") {
  StoreModel::Fields fields;
  fields.id = std::move(id);
  fields.name = "Store " + fields.id;
  fields.currency = std::move(currency);
  return StoreModel(std::move(fields));
}

std::vector<std::string> idsOf(const std::vector<StoreModel>& stores) {
  std::vector<std::string> ids;
  for (const auto& s : stores) ids.push_back(s.id());
  return ids;
}

class StoreBlocTest : public ::testing::Test {
 protected:
  StoreBlocTest() {
    EXPECT_TRUE(HiveCache::openBox());
    // Appends each announced kind; tests clear the list to look at one step alone.
    QObject::connect(&bloc, &StoreBloc::stateChanged, [this] { kinds.push_back(bloc.state().kind); });
  }
  // Runs while the members still exist, so work left in the event loop finishes against live
  // objects.
  ~StoreBlocTest() override { test::drainEvents(); }

  SettingsSources settingsSources() {
    // Only the bloc's path honours the switch; setting() and saveSetting() open the box directly.
    return SettingsSources{.openSettings = [this]() -> Result<Box*> {
                             if (settingsBroken) return fail(ErrorKind::Transient, "settings unavailable");
                             return boxes.open(cache::kSettingsBox);
                           },
                           .platformLanguage = {}};
  }
  std::optional<std::string> setting() {
    const BoxValue* v = (*boxes.open(cache::kSettingsBox))->get(std::string(cache::kSettingsLastActiveStoreId));
    const std::string* s = v ? v->getIf<std::string>() : nullptr;
    return s ? std::optional(*s) : std::nullopt;
  }
  // ASSERT_TRUE needs a void function and, on failure, leaves only this helper, not the test.
  void saveSetting(const std::string& id) {
    ASSERT_TRUE((*boxes.open(cache::kSettingsBox))->put(std::string(cache::kSettingsLastActiveStoreId), id));
  }
  std::optional<std::string> secureStoreId() {
    return test::run(secure.read(std::string(SecureStorageService::kCurrentStoreId)));
  }
  // Waits for the handler and passes on what it throws; bloc.add() only queues the event.
  void run(StoreEvent event) { test::run(bloc.handle(std::move(event))); }
  void load(std::vector<StoreModel> stores) { run(LoadStores{std::move(stores)}); }

  // Declaration order is a rule here: the directory comes before the stores in it, and the
  // database and secure store before the bloc, which is given their addresses.
  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  bool settingsBroken = false;
  StoreBloc bloc{&db.sync(), &secure, settingsSources()};
  std::vector<StoreStateKind> kinds;
};

TEST_F(StoreBlocTest, LoadingAnEmptyListHasNoCurrentStoreAndWritesNothing) {
  load({});
  EXPECT_EQ(bloc.state().kind, StoreStateKind::loaded);
  EXPECT_TRUE(bloc.state().stores.empty());
  EXPECT_FALSE(bloc.state().currentStore);
  EXPECT_FALSE(setting());
  EXPECT_FALSE(secureStoreId());
  // The addresses are compared: without a current store the shared default itself comes back, not
  // a copy.
  EXPECT_EQ(&currencyOf(&bloc), &defaultCurrency);
}

TEST_F(StoreBlocTest, LoadingChoosesTheSavedStoreElseTheFirst) {
  struct Case {
    std::optional<std::string> saved;
    std::string current;
    std::string settingAfter;
  };
  // A saved id missing from the list falls back to the first store, and the fallback is saved:
  // "gone" becomes "s1".
  const Case cases[] = {
      {"s2", "s2", "s2"},
      {"gone", "s1", "s1"},
      {std::nullopt, "s1", "s1"},
  };
  for (const Case& c : cases) {
    // An earlier round's load saved its choice, which would hide the case without one.
    ASSERT_TRUE((*boxes.open(cache::kSettingsBox))->remove(std::string(cache::kSettingsLastActiveStoreId)));
    if (c.saved) saveSetting(*c.saved);
    load({store("s1"), store("s2")});
    ASSERT_TRUE(bloc.state().currentStore) << c.saved.value_or("<none>");
    EXPECT_EQ(bloc.state().currentStore->id(), c.current);
    EXPECT_EQ(setting(), c.settingAfter);
    EXPECT_EQ(secureStoreId(), c.current);
  }
}

TEST_F(StoreBlocTest, SecureStoreFailureStillLoadsButSettingsFailureEndsTheHandler) {
  memory->failWith(ErrorKind::Unavailable);
  load({store("s1")});
  EXPECT_EQ(bloc.state().kind, StoreStateKind::loaded);

  // Reset first, so that the final `initial` shows the failed load never reached `loaded`.
  bloc.reset();
  settingsBroken = true;
  EXPECT_THROW(load({store("s1")}), BoxError);
  EXPECT_EQ(bloc.state().kind, StoreStateKind::initial);
}

TEST_F(StoreBlocTest, SwitchingPassesThroughSwitchingAndKeepsTheChoice) {
  load({store("s1"), store("s2", "USD")});
  kinds.clear();
  run(SwitchStore{"s2"});
  EXPECT_EQ(kinds, (std::vector{StoreStateKind::switching, StoreStateKind::loaded}));
  EXPECT_EQ(bloc.state().currentStore->id(), "s2");
  EXPECT_EQ(setting(), "s2");
  EXPECT_EQ(test::run(HiveStoreCache::getLastActiveStoreId()), "s2");
  EXPECT_EQ(secureStoreId(), "s2");
  EXPECT_EQ(currencyOf(&bloc).code, "USD");
  EXPECT_EQ(bloc.currencySymbol(), "$");
  EXPECT_EQ(bloc.money(1500), "$1,500.00");
}

TEST_F(StoreBlocTest, EventsThatNeedALoadedListAreIgnoredOtherwise) {
  run(SwitchStore{"s1"});
  run(AddStore{store("s9")});
  run(UpdateStoreCurrency{"s1", "USD"});
  EXPECT_EQ(bloc.state().kind, StoreStateKind::initial);
  EXPECT_TRUE(kinds.empty());
  EXPECT_TRUE(test::run(db.sync().getSyncQueueSnapshot()).empty());

  load({store("s1")});
  kinds.clear();
  // Even with a loaded list, an id that is not in it changes nothing and announces nothing.
  run(SwitchStore{"unknown"});
  EXPECT_TRUE(kinds.empty());
  EXPECT_EQ(bloc.state().currentStore->id(), "s1");
}

TEST_F(StoreBlocTest, SwitchRightAfterLoadWhileNothingIsLoadedIsIgnored) {
  saveSetting("s1");
  // Both events are queued before the loop runs. The switch is handled while the list is not yet
  // loaded, so "s1", the saved store, stays current.
  bloc.add(LoadStores{{store("s1"), store("s2")}});
  bloc.add(SwitchStore{"s2"});
  ASSERT_TRUE(test::spinUntil([&] { return bloc.isLoaded(); }));
  test::drainEvents();
  EXPECT_EQ(bloc.state().currentStore->id(), "s1");
  EXPECT_EQ(setting(), "s1");
}

TEST_F(StoreBlocTest, AddedStoreBecomesCurrentAndIsCached) {
  load({store("s1")});
  run(AddStore{store("s2")});
  EXPECT_EQ(idsOf(bloc.state().stores), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(bloc.state().currentStore->id(), "s2");
  EXPECT_EQ(idsOf(test::run(HiveStoreCache::getStores())), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(test::run(HiveStoreCache::getLastActiveStoreId()), "s2");
  EXPECT_EQ(setting(), "s2");
  EXPECT_EQ(secureStoreId(), "s2");
}

TEST_F(StoreBlocTest, AddressAndBusinessTypeChangeListCurrentStoreAndCache) {
  load({store("s1"), store("s2")});
  // Nothing was saved beforehand, so "s1" is current and "s2" is not: both the current store's
  // copy and a plain list entry are covered.
  run(UpdateStoreAddress{"s1", "Rue 1"});
  run(UpdateStoreBusinessType{"s1", "service"});
  run(UpdateStoreBusinessType{"s2", "hybrid"});
  EXPECT_EQ(bloc.state().currentStore->address(), "Rue 1");
  EXPECT_EQ(bloc.state().currentStore->businessType(), "service");
  EXPECT_EQ(bloc.state().stores[1].businessType(), "hybrid");
  const auto cached = test::run(HiveStoreCache::getStores());
  ASSERT_EQ(cached.size(), 2u);
  EXPECT_EQ(cached[0].address(), "Rue 1");
  EXPECT_EQ(cached[1].businessType(), "hybrid");
  EXPECT_TRUE(test::run(db.sync().getSyncQueueSnapshot()).empty()) << "only the currency is queued";
}

TEST_F(StoreBlocTest, AClearedAddressLeavesTheStoreWithoutOne) {
  load({store("s1")});
  run(UpdateStoreAddress{"s1", "Rue 1"});
  // nullopt is a value to store here, not a sign for "leave unchanged".
  run(UpdateStoreAddress{"s1", std::nullopt});
  EXPECT_EQ(bloc.state().currentStore->address(), std::nullopt);
  EXPECT_EQ(bloc.state().stores[0].address(), std::nullopt);
  const auto cached = test::run(HiveStoreCache::getStores());
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].address(), std::nullopt);
}

TEST_F(StoreBlocTest, QueuedCurrencyIsOneRowAndOverridesTheServerList) {
  load({store("s1"), store("s2")});
  run(UpdateStoreCurrency{"s1", "EUR"});
  // The row id is built from the store id, so the second change replaces the first: EUR gives way
  // to USD in one row.
  run(UpdateStoreCurrency{"s1", "USD"});
  EXPECT_EQ(currencyOf(&bloc).code, "USD");

  const auto rows = test::run(db.sync().getSyncQueueSnapshot());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "store_settings_s1");
  EXPECT_EQ(rows[0].entityType, "store_settings");
  EXPECT_EQ(rows[0].operation, "update");
  EXPECT_EQ(rows[0].localId, "s1");
  // Parsed before comparing, so spacing and key order do not matter.
  EXPECT_EQ(Json::parse(rows[0].payload), Json::parse(R"({"storeId":"s1","currency":"USD"})"));

  // The server has not seen the change yet: its list still says XAF.
  load({store("s1", "XAF"), store("s2", "XAF")});
  EXPECT_EQ(bloc.state().currentStore->currency(), "USD");
  EXPECT_EQ(bloc.state().stores[0].currency(), "USD");
  EXPECT_EQ(bloc.state().stores[1].currency(), "XAF");

  test::run(db.sync().deleteSyncItem("store_settings_s1"));
  load({store("s1", "XAF")});
  EXPECT_EQ(bloc.state().currentStore->currency(), "XAF") << "the overlay ends with its row";
}

TEST_F(StoreBlocTest, SignOutForgetsTheStoresAndDropsALateLoad) {
  load({store("s1", "USD")});
  bloc.reset();
  EXPECT_EQ(bloc.state().kind, StoreStateKind::initial);
  EXPECT_TRUE(bloc.state().stores.empty());
  EXPECT_EQ(&currencyOf(&bloc), &defaultCurrency);

  // The sign-out cleared the secure store; a load that started before it
  // neither shows its stores nor writes them back.
  test::run(secure.deleteKey(std::string(SecureStorageService::kCurrentStoreId)));
  // The first load saved "s1"; clearing it means a value found later can only come from the late
  // load.
  ASSERT_TRUE((*boxes.open(cache::kSettingsBox))->remove(std::string(cache::kSettingsLastActiveStoreId)));
  // reset() comes before the queued load has run, and the load must notice this when its turn
  // comes.
  bloc.add(LoadStores{{store("s2")}});
  bloc.reset();
  test::drainEvents();
  EXPECT_EQ(bloc.state().kind, StoreStateKind::initial);
  EXPECT_FALSE(secureStoreId());
  EXPECT_FALSE(setting());
  // After sign-out no list is loaded, so a switch has nothing to choose from and is ignored.
  bloc.switchTo("s2");
  test::drainEvents();
  EXPECT_FALSE(bloc.isLoaded());
}

TEST_F(StoreBlocTest, CurrencyContextFollowsTheCurrentStore) {
  QiroCurrencyContext none(nullptr);
  EXPECT_EQ(none.money(1500), "1,500 FCFA");

  // The context is built before a load and kept to the end, so each read must fetch the currency
  // from the bloc again.
  QiroCurrencyContext context(&bloc);
  EXPECT_EQ(context.currencyCode(), "XAF") << "nothing loaded yet";
  load({store("s1", "NGN"), store("s2", "eur")});
  EXPECT_EQ(context.currencySymbol(), "₦");
  EXPECT_EQ(context.money(1500), "₦1,500.00");
  run(SwitchStore{"s2"});
  EXPECT_EQ(context.currencyCode(), "EUR") << "codes are compared upper-cased";
  run(UpdateStoreCurrency{"s2", "JPY"});
  EXPECT_EQ(context.currencyCode(), "XAF") << "an unknown code falls back to XAF";
}

}  // namespace
}  // namespace qiro
