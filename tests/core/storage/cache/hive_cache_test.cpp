/*
 * Exercises the static HiveCache and HiveStoreCache calls, the settings box and the receipt
 * counters against real box files in a temporary directory. The fixture opens app_cache in a
 * BoxStore of its own; a test writes through the cache calls and then reads back through them,
 * through the raw Box, or from the bytes on disk. Restarting between write and read proves that a
 * value reached the file and not just memory. Other tests put malformed values or damaged frames
 * in place by hand, to pin down which reads fall back to a default, which throw TypeError, and
 * when the box is dropped and started afresh.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/storage/boxes/box_store.h"
#include "core/storage/boxes/box_test_util.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/cache/receipt_counter_box.h"
#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "core/storage/secure/task_errors.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::run;

using test::catching;

// Gives each test a fresh directory and store with app_cache already open. The static cache calls
// take no store argument; they reach store_ through scoped_, which is why closing store_ in a test
// also affects HiveCache.
class CacheTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on app_cache
  // being open.
  void SetUp() override { ASSERT_TRUE(HiveCache::openBox().has_value()); }
  // Dereferences the lookup without a check, so call it only while app_cache is open, and fetch
  // the box again after a restart instead of keeping the reference.
  Box& appCache() { return *store_.box("app_cache"); }
  // Closes and reopens every box, as a restart would.
  void restart() {
    // This closes whatever boxes are open, but only app_cache is opened again below. A test that
    // also uses the settings box has to call openSettingsBox() itself afterwards.
    store_.closeAll();
    ASSERT_TRUE(HiveCache::openBox().has_value());
  }

  // The declaration order matters: members are destroyed in reverse, so scoped_ goes before the
  // store_ it refers to, and store_ before the directory that holds its files.
  test::TempDir dir_;
  BoxStore store_{dir_.path()};
  ScopedBoxStore scoped_{store_};
};

// Builds a store from the least JSON these tests need, an id and a name; a stored map without a
// name is expected to raise TypeError. Entries in `extra` are assigned last, so they add fields or
// replace those two.
StoreModel makeStore(const std::string& id, Json extra = Json::object()) {
  Json j = {{"id", id}, {"name", "Shop " + id}};
  for (auto& [k, v] : extra.items()) j[k] = v;
  return StoreModel::fromJson(j);
}

// Pins the literal key and stored value of each write, because data already on a device is found
// again only under the same key. The cases use different keys, so they can share one box.
TEST_F(CacheTest, WritesLandUnderTheirExactKeys) {
  const struct Case {
    const char* name;
    std::function<Task<>()> write;
    const char* key;
    BoxValue stored;
  } cases[] = {
      {"receipt phone flag", [] { return HiveCache::setShowReceiptPhone("s1", false); }, "store_receipt_phone_s1",
       false},
      {"tax config", [] { return HiveCache::saveTaxConfig("s1", "TVA", 19.25); }, "store_tax_s1",
       BoxMap{{"percent", 19.25}, {"label", "TVA"}}},
      {"integral tax percent stays a double", [] { return HiveCache::saveTaxConfig("s2", "VAT", 18); },
       "store_tax_s2", BoxMap{{"percent", 18.0}, {"label", "VAT"}}},
      {"payment method through saveBool", [] { return HiveCache::saveBool("last_payment_method_s1", "momo_mtn"); },
       "last_payment_method_s1", "momo_mtn"},
      {"owner flag", [] { return HiveCache::saveBool("owner_notif_iou_alerts", false); }, "owner_notif_iou_alerts",
       false},
      {"last active store", [] { return HiveStoreCache::saveLastActiveStoreId("s9"); }, "last_active_store_id", "s9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.write());
    restart();
    const BoxValue* v = appCache().get(std::string(c.key));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, c.stored);
    // The type is checked apart from equality, so a percent saved from the integer 18 must really
    // be stored as a double, whatever == makes of 18 and 18.0. Values without a percent take the
    // Double fallback and pass.
    EXPECT_EQ(v->find("percent") ? v->find("percent")->type() : BoxType::Double, BoxType::Double);
  }
}

TEST_F(CacheTest, FlagsAnswerTheirDefaultsUntilSet) {
  const struct Case {
    cache::BoolSetting setting;
    bool expected;
  } cases[] = {
      {cache::kOwnerPosShowPriceOptions, false}, {cache::kOwnerAutoTrackStockExpense, false},
      {cache::kOwnerNotifSalesAlerts, true},     {cache::kOwnerNotifLowStockAlerts, true},
      {cache::kOwnerNotifCreditAlerts, true},    {cache::kOwnerNotifIouAlerts, true},
      {cache::kOwnerNotifExpiryAlerts, true},
  };
  // Each flag is read before anything is stored and again after saving the opposite of its
  // default, so a getter that ignored either the default or the box would fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.key);
    EXPECT_EQ(HiveCache::getBool(c.setting), c.expected);
    run(HiveCache::saveBool(std::string(c.setting.key), !c.expected));
    EXPECT_EQ(HiveCache::getBool(c.setting), !c.expected);
  }
  EXPECT_TRUE(HiveCache::getShowReceiptPhone("new-store"));
  EXPECT_FALSE(HiveCache::getBool(cache::perStoreKey(cache::kAgentListedPrefix, "s1")));
  EXPECT_FALSE(HiveCache::getString(cache::perStoreKey(cache::kLastPaymentMethodPrefix, "s1")).has_value());
}

// saveBool also accepts texts and numbers, so a key can hold a kind the reader did not ask for.
// Such a value is not converted: a stored 3 is not true, and getBool answers the fallback it was
// given, which is false when none is passed.
TEST_F(CacheTest, ReadsOfAnotherKindAnswerTheDefault) {
  run(HiveCache::saveBool("last_payment_method_s1", "cash"));
  run(HiveCache::saveBool("flag", true));
  run(HiveCache::saveBool("count", 3));
  EXPECT_FALSE(HiveCache::getBool("last_payment_method_s1"));
  EXPECT_TRUE(HiveCache::getBool("last_payment_method_s1", true));
  EXPECT_FALSE(HiveCache::getBool("count"));
  EXPECT_EQ(HiveCache::getString("last_payment_method_s1"), "cash");
  EXPECT_FALSE(HiveCache::getString("flag").has_value());
  EXPECT_FALSE(HiveCache::getString("count").has_value());
}

TEST_F(CacheTest, TaxConfig) {
  const struct Case {
    const char* name;
    std::optional<BoxValue> stored;
    std::optional<TaxConfig> expected;
  } cases[] = {
      {"no entry", std::nullopt, std::nullopt},
      {"percent 0", BoxMap{{"percent", 0.0}, {"label", "VAT"}}, std::nullopt},
      {"negative percent", BoxMap{{"percent", -5.0}, {"label", "VAT"}}, std::nullopt},
      {"no percent", BoxMap{{"label", "VAT"}}, std::nullopt},
      {"not a map", BoxValue("19.25"), std::nullopt},
      {"blank label", BoxMap{{"percent", 19.25}, {"label", "   "}}, TaxConfig{"VAT", 19.25}},
      {"no label", BoxMap{{"percent", 5.5}}, TaxConfig{"VAT", 5.5}},
      {"label trimmed", BoxMap{{"percent", 10.0}, {"label", " TVA "}}, TaxConfig{"TVA", 10.0}},
      {"integer percent", BoxMap{{"label", "GST"}, {"percent", 7}}, TaxConfig{"GST", 7.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one key, so a case without a value must clear what an earlier one left. The
    // first case removes a key that was never stored, and that must succeed too.
    if (c.stored) {
      ASSERT_TRUE(appCache().put(std::string("store_tax_s1"), *c.stored));
    } else {
      ASSERT_TRUE(appCache().remove(std::string("store_tax_s1")));
    }
    EXPECT_EQ(HiveCache::getTaxConfig("s1"), c.expected);
  }
  // A percent that is present but is text throws, whereas a missing percent or an entry that is
  // not a map just means no tax config.
  ASSERT_TRUE(appCache().put(std::string("store_tax_s1"), BoxMap{{"percent", "19"}}));
  EXPECT_THROW(HiveCache::getTaxConfig("s1"), TypeError);
}

TEST_F(CacheTest, ClearingATaxConfigRemovesOnlyThatStore) {
  run(HiveCache::saveTaxConfig("s1", "VAT", 19.25));
  run(HiveCache::saveTaxConfig("s2", "TVA", 5));
  run(HiveCache::clearTaxConfig("s1"));
  restart();
  EXPECT_FALSE(HiveCache::getTaxConfig("s1").has_value());
  EXPECT_EQ(HiveCache::getTaxConfig("s2"), (TaxConfig{"TVA", 5.0}));
}

TEST_F(CacheTest, StoreListSurvivesARestartAndClearKeepsOtherEntries) {
  EXPECT_TRUE(run(HiveStoreCache::getStores()).empty());
  const std::vector<StoreModel> stores{
      makeStore("a", {{"role", "owner"}, {"logoUrl", "u"}, {"address", nullptr}}),
      makeStore("b", {{"role", "salesperson"}, {"employeeSettings", {{"can_swap", true}}}, {"pendingSyncCount", 2}})};
  run(HiveStoreCache::saveStores(stores));
  run(HiveStoreCache::saveLastActiveStoreId("b"));
  run(HiveCache::saveTaxConfig("a", "VAT", 19.25));
  restart();

  const BoxValue* raw = appCache().get(std::string("cached_stores"));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->type(), BoxType::List);
  const auto back = run(HiveStoreCache::getStores());
  ASSERT_EQ(back.size(), 2U);
  // Models are compared through their JSON, which covers the nested employee settings and the null
  // address in one go.
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].toJson(), stores[i].toJson());
  // Store "a" was built with the logoUrl "u", yet the reloaded model must have none.
  EXPECT_FALSE(back[0].logoUrl().has_value());
  EXPECT_TRUE(back[1].hasPermission("can_swap"));
  EXPECT_EQ(back[1].pendingSyncCount(), 2);
  EXPECT_EQ(run(HiveStoreCache::getLastActiveStoreId()), "b");

  // The settings box keeps its own last active store id, separate from the one in app_cache.
  // Filling it here shows below that clear() leaves that box alone.
  auto settings = cache::openSettingsBox();
  ASSERT_TRUE(settings.has_value());
  ASSERT_TRUE((*settings)->put(std::string(cache::kLocale), "fr"));
  ASSERT_TRUE((*settings)->put(std::string(cache::kSettingsLastActiveStoreId), "b"));

  // The file is read before the restart, so the store data must be gone from disk once clear()
  // itself has finished, not merely at some later open.
  run(HiveStoreCache::clear());
  // Nothing of the signed-out user's stores is left in the file either.
  const auto file = test::readFile(BoxPaths::of(dir_.path(), "app_cache").box);
  const std::string bytes(file.begin(), file.end());
  EXPECT_EQ(bytes.find("salesperson"), std::string::npos);
  EXPECT_EQ(bytes.find("can_swap"), std::string::npos);
  restart();
  settings = cache::openSettingsBox();
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(*(*settings)->get(std::string(cache::kLocale)), BoxValue("fr"));
  EXPECT_EQ(*(*settings)->get(std::string(cache::kSettingsLastActiveStoreId)), BoxValue("b"));
  EXPECT_TRUE(run(HiveStoreCache::getStores()).empty());
  EXPECT_FALSE(run(HiveStoreCache::getLastActiveStoreId()).has_value());
  EXPECT_EQ(HiveCache::getTaxConfig("a"), (TaxConfig{"VAT", 19.25}));
}

// Unlike the flag getters, the store reads do not fall back when an entry has the wrong shape;
// they throw. The values are put straight into the box because saveStores takes only models.
TEST_F(CacheTest, StoreEntriesOfTheWrongShapeRaiseTypeErrors) {
  const struct Case {
    const char* name;
    const char* key;
    BoxValue stored;
    std::function<void()> read;
  } cases[] = {
      {"store list that is a map", "cached_stores", BoxMap{{"id", "a"}}, [] { run(HiveStoreCache::getStores()); }},
      {"store list of texts", "cached_stores", BoxList{"a"}, [] { run(HiveStoreCache::getStores()); }},
      {"store map with a number key", "cached_stores", BoxList{BoxMap{{1, "a"}}},
       [] { run(HiveStoreCache::getStores()); }},
      {"store map without a name", "cached_stores", BoxList{BoxMap{{"id", "a"}}},
       [] { run(HiveStoreCache::getStores()); }},
      {"last active id that is a number", "last_active_store_id", 5,
       [] { run(HiveStoreCache::getLastActiveStoreId()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(appCache().put(std::string(c.key), c.stored));
    EXPECT_THROW(c.read(), TypeError);
    ASSERT_TRUE(appCache().remove(std::string(c.key)));
  }
}

TEST_F(CacheTest, AnUnreadableAppCacheIsDeletedAndOpenedAfresh) {
  // With this size claimingLists makes a body of 1048568 bytes: 3 for the key, then 5 for each
  // list, which is 209713 levels. The outermost list claims 1048560 elements, exactly the bytes
  // left after its count, so checking a count against the remaining bytes does not reject it; the
  // depth has to be handled as well.
  constexpr std::size_t kMiB = 1 << 20;
  const struct Case {
    const char* name;
    test::Bytes tail;
  } cases[] = {
      // A frame with a good checksum but a value type no box holds.
      {"an unknown value type", test::frameAround(test::concat({test::textKey("k"), {12}}))},
      {"lists nested a MiB deep, each claiming every byte left", test::crafted::claimingLists(kMiB)},
      {"a list claiming four billion values", test::crafted::hugeCount(10, kMiB)},
  };
  const auto paths = BoxPaths::of(dir_.path(), "app_cache");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(HiveCache::saveBool("flag", true));
    store_.closeAll();
    // The bad frame goes after intact ones, with the box closed first. The earlier "flag" entry is
    // still readable in the file, so a size of 0 after opening shows that the whole box was
    // discarded and not just its tail.
    test::writeFile(paths.box, test::concat({test::readFile(paths.box), c.tail}));
    test::LogCapture log;
    auto box = HiveCache::openBox();
    ASSERT_TRUE(box.has_value()) << box.error().message;
    EXPECT_EQ((*box)->size(), 0U);
    EXPECT_FALSE(HiveCache::getBool("flag"));
    EXPECT_TRUE(log.contains("[HiveCache] app_cache could not be opened"));
  }
}

// The box would save what it could not read back, and the next start would
// lose the whole app_cache with it; the save fails instead and leaves the
// box as it was.
TEST_F(CacheTest, AStoreTheBoxCouldNotReadBackIsNotSaved) {
  run(HiveStoreCache::saveStores({makeStore("s1")}));
  run(HiveCache::saveBool("owner_pos_show_price_options", true));
  const auto before = test::readFile(BoxPaths::of(dir_.path(), "app_cache").box);

  Json settings = {{"canGiveDiscount", true}};
  // The 255 wraps around the innermost map make 256 nested maps, before counting the store's own
  // map and the list that holds it.
  for (int i = 0; i < 255; ++i) settings = Json{{"nested", std::move(settings)}};
  std::vector<StoreModel> deep{makeStore("s2", {{"employeeSettings", settings}})};
  const auto caught = run(test::catching(HiveStoreCache::saveStores(std::move(deep))));
  ASSERT_TRUE(caught.error);
  // Only BoxError is caught here, so an exception of another type escapes and fails the test.
  try {
    std::rethrow_exception(caught.error);
  } catch (const BoxError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::InvalidInput);
  }
  // Comparing the whole file shows that the refused save left no partial frame behind.
  EXPECT_EQ(test::readFile(BoxPaths::of(dir_.path(), "app_cache").box), before);

  restart();
  const auto stores = run(HiveStoreCache::getStores());
  ASSERT_EQ(stores.size(), 1U);
  EXPECT_EQ(stores[0].id(), "s1");
  EXPECT_TRUE(HiveCache::getBool("owner_pos_show_price_options"));
}

TEST_F(CacheTest, ASecondFailureToOpenTheAppCacheIsReturned) {
  // The fixture's own hold on app_cache has to be released first, or the second store could not
  // open it.
  store_.closeAll();
  // Another opener holds the lock, so both attempts fail.
  BoxStore other(dir_.path());
  ASSERT_TRUE(other.open("app_cache").has_value());
  EXPECT_FALSE(HiveCache::openBox().has_value());
}

// Without an open box a write throws, so lost data is noticed, while reads answer as if nothing
// were stored.
TEST_F(CacheTest, WritesToABoxThatIsNotOpenFail) {
  store_.closeAll();
  EXPECT_THROW(run(HiveCache::saveBool("flag", true)), BoxError);
  EXPECT_THROW(run(HiveStoreCache::clear()), BoxError);
  EXPECT_FALSE(HiveCache::getBool("flag"));
  EXPECT_TRUE(run(HiveStoreCache::getStores()).empty());
}

// settingIfOpen does not open the box itself: it has no value until openSettingsBox() has run.
// Opening again hands back the same box.
TEST_F(CacheTest, SettingsAreReadOutsideTheScreensOnlyWhenOpen) {
  EXPECT_FALSE(cache::settingIfOpen(cache::kLocale).has_value());
  auto settings = cache::openSettingsBox();
  ASSERT_TRUE(settings.has_value());
  ASSERT_TRUE((*settings)->put(std::string("locale"), "fr"));
  EXPECT_EQ(cache::settingIfOpen(cache::kLocale), "fr");
  EXPECT_EQ(*cache::openSettingsBox(), *settings);
}

TEST(ChooseCurrentStore, RememberedStoreElseTheFirst) {
  const std::vector<StoreModel> stores{makeStore("a"), makeStore("b")};
  const struct Case {
    std::optional<std::string> remembered;
    const char* expected;
  } cases[] = {{"b", "b"}, {"gone", "a"}, {std::nullopt, "a"}};
  for (const auto& c : cases) EXPECT_EQ(chooseCurrentStore(stores, c.remembered)->id(), c.expected);
  // An empty list gives null even when an id is remembered, so callers must check the result
  // before using it.
  EXPECT_EQ(chooseCurrentStore({}, "a"), nullptr);
}

// The counter key combines the store id with the eight characters at position 5 of the receipt id,
// which change with the day. A new store or a new day therefore starts again at 0001. The fake
// clock keeps the day fixed until the test advances it.
TEST_F(CacheTest, ReceiptCountersArePerStoreAndPerDay) {
  FakeClock fake;
  ScopedClock scopedClock(fake);
  BoxReceiptCounterStore counters;
  EXPECT_FALSE(counters.isOpen());
  ReceiptIdGenerator generator(counters);
  const auto first = run(generator.generate("s1"));
  const auto second = run(generator.generate("s1"));
  const auto otherStore = run(generator.generate("s2"));
  EXPECT_TRUE(counters.isOpen());
  EXPECT_EQ(first.substr(first.size() - 5), "-0001");
  EXPECT_EQ(second.substr(second.size() - 5), "-0002");
  EXPECT_EQ(otherStore.substr(otherStore.size() - 5), "-0001");

  // Counters are integers on disk and survive a restart.
  const std::string key = ReceiptIdGenerator::counterKey("s1", first.substr(5, 8));
  // This closes the receipts box as well, so the 2 read back below comes from the file. The
  // generator opened that box by itself on first use; here the test opens it explicitly.
  store_.closeAll();
  run(counters.open());
  EXPECT_EQ(counters.counter(key), 2);
  EXPECT_EQ(store_.box("receipts")->get(key)->type(), BoxType::Int);

  // A full 24 hours reaches the next day whatever time the fake clock starts at, and the count for
  // "s1" goes from 2 back to 1.
  fake.advance(std::chrono::hours(24));
  const auto nextDay = run(generator.generate("s1"));
  EXPECT_NE(nextDay.substr(5, 8), first.substr(5, 8));
  EXPECT_EQ(nextDay.substr(nextDay.size() - 5), "-0001");
}

}  // namespace
}  // namespace qiro
