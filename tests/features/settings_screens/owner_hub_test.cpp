// The owner settings hub and the settings entry: the notification
// preferences in step with the server, the local switches, the warning
// banner, the rejected-items row, the currency change and the store rows.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "features/settings/presentation/hub/owner_settings_state.h"
#include "features/settings/presentation/hub/settings_entry_state.h"
#include "settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

constexpr const char* kPrefsPath = "/api/v1/notification-preferences";

// Answers are scripted before openHub(), because constructing the hub already sends the first
// read. openHub() only drains events, so tests that depend on the preferences call settle() as
// well.
class OwnerHubTest : public SettingsTest {
 protected:
  std::unique_ptr<OwnerSettingsState> openHub() {
    auto hub = std::make_unique<OwnerSettingsState>(services(), nullptr);
    test::drainEvents();
    return hub;
  }
  void answerPrefs(int status, const std::string& body) { server.answer("GET", kPrefsPath, status, body); }
  // Waits for the hub's refresh to have finished.
  void settle(OwnerSettingsState& hub) { test::run(hub.refreshNotificationPreferences()); }
};

TEST_F(OwnerHubTest, TheServersPreferencesReplaceTheStoredOnesAndAreWrittenBack) {
  // The answer below leaves this preference out, so the stored false must survive the merge
  // instead of going back to the default true.
  test::run(HiveCache::saveBool(std::string(cache::kOwnerNotifExpiryAlerts.key), BoxValue(false)));
  answerPrefs(200, R"({"data":{"lowStockAlerts":false}})");

  auto hub = openHub();
  settle(*hub);

  // One false comes from the server and one from storage; the other three keep their default,
  // true.
  EXPECT_EQ(hub->notificationValues(), (NotificationValues{false, false, true, true, true}));
  // All the preferences are written back, not just the one the server named. The key itself is
  // checked because a missing value also shows as true.
  for (const auto& pref : kNotificationPreferences) EXPECT_TRUE(boxHolds(pref.setting.key)) << pref.member;
  EXPECT_FALSE(HiveCache::getBool(cache::kOwnerNotifLowStockAlerts));
  EXPECT_FALSE(HiveCache::getBool(cache::kOwnerNotifExpiryAlerts));
  EXPECT_TRUE(HiveCache::getBool(cache::kOwnerNotifSalesAlerts));
}

TEST_F(OwnerHubTest, AnUnreadableAnswerAppliesAndWritesNothing) {
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // In the first row lowStockAlerts is valid, but the bad iouAlerts beside it makes the hub drop
  // the whole answer, so lowStockAlerts stays true as well.
  const std::vector<Case> cases{
      {"a text where a boolean belongs", 200, R"({"lowStockAlerts":false,"iouAlerts":"false"})"},
      {"a body that is not an object", 200, R"("fine")"},
      {"an HTTP error", 500, R"({"error":{"code":"INTERNAL","message":"x"}})"},
  };
  // The rows share one store of settings, so a value written by one row would also fail the rows
  // after it.
  for (const auto& c : cases) {
    answerPrefs(c.status, c.body);
    auto hub = openHub();
    settle(*hub);
    EXPECT_EQ(hub->notificationValues(), (NotificationValues{true, true, true, true, true})) << c.name;
    for (const auto& pref : kNotificationPreferences) EXPECT_FALSE(boxHolds(pref.setting.key)) << c.name;
  }
}

TEST_F(OwnerHubTest, AHubClosedBeforeTheAnswerTakesNothing) {
  server.on("GET", kPrefsPath, [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.set_content(R"({"lowStockAlerts":false})", "application/json");
  });
  auto hub = std::make_unique<OwnerSettingsState>(services(), nullptr);
  // Waiting for the request to arrive ensures that the hub is destroyed while its read is still
  // unanswered.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kPrefsPath) == 1; }));
  hub.reset();
  server.release();
  // The condition is never true, so this runs events for the full 300 ms and gives the late answer
  // time to do harm. The result is ignored on purpose.
  test::spinUntil([] { return false; }, std::chrono::milliseconds(300));

  EXPECT_FALSE(boxHolds(cache::kOwnerNotifLowStockAlerts.key));
}

TEST_F(OwnerHubTest, ANotificationSwitchIsShownStoredAndPatchedAlone) {
  answerPrefs(200, "{}");
  server.answer("PATCH", kPrefsPath, 200, R"({"saleAlerts":false})");
  auto hub = openHub();
  settle(*hub);

  // The number is the position in NotificationValues, so 2 is the third switch.
  hub->setNotification(2, false);  // "Sales alerts"

  EXPECT_FALSE(hub->notificationValues()[2]);
  ASSERT_TRUE(test::spinUntil([&] { return server.count("PATCH", kPrefsPath) == 1; }));
  // The body holds the changed field alone. Its name on the wire is saleAlerts, while the cache
  // constant says SalesAlerts.
  EXPECT_EQ(Json::parse(server.requests("PATCH", kPrefsPath).front().body), (Json{{"saleAlerts", false}}));
  ASSERT_TRUE(test::spinUntil([] { return !HiveCache::getBool(cache::kOwnerNotifSalesAlerts); }));
}

TEST_F(OwnerHubTest, ARefusedPatchKeepsTheNewValue) {
  answerPrefs(200, "{}");
  // Unlike the toggle on the listing card, a refused change is not reverted here: false stays both
  // shown and stored after the 503.
  server.answer("PATCH", kPrefsPath, 503, R"({"error":{"code":"DOWN","message":"offline"}})");
  auto hub = openHub();
  settle(*hub);

  hub->setNotification(4, false);  // "IOU settled alerts"
  ASSERT_TRUE(test::spinUntil([&] { return server.count("PATCH", kPrefsPath) == 1; }));
  // Lets the handling of the refusal run, so that a revert would show up in the checks below.
  test::drainEvents();

  EXPECT_FALSE(hub->notificationValues()[4]);
  EXPECT_FALSE(HiveCache::getBool(cache::kOwnerNotifIouAlerts));
}

TEST_F(OwnerHubTest, TheTwoLocalPreferencesNeverReachTheServer) {
  answerPrefs(200, "{}");
  auto hub = openHub();
  settle(*hub);

  hub->setShowPriceOptions(true);
  hub->setAutoTrackExpense(true);
  ASSERT_TRUE(test::spinUntil([] {
    return HiveCache::getBool(cache::kOwnerPosShowPriceOptions) && HiveCache::getBool(cache::kOwnerAutoTrackStockExpense);
  }));
  EXPECT_TRUE(hub->showPriceOptions());
  EXPECT_TRUE(hub->autoTrackExpense());
  // Counted only after both values are stored, when the switches have done their local work.
  EXPECT_EQ(server.count("PATCH", kPrefsPath), 0u);
}

TEST_F(OwnerHubTest, TheWarningShowsFromFiveRecordsRedWhenFailed) {
  struct Case {
    std::int64_t pending;
    std::int64_t failed;
    bool visible;
    bool red;
    const char* title;
  };
  // The limit lies between 4 and 5. The third row has no pending records, so failed ones count
  // towards the limit and the title too, and turn the banner red.
  const std::vector<Case> cases{
      {4, 0, false, false, "4 records waiting to sync"},
      {5, 0, true, false, "5 records waiting to sync"},
      {0, 6, true, true, "6 records waiting to sync"},
      {0, 0, false, false, "0 records waiting to sync"},
  };
  answerPrefs(200, "{}");
  auto hub = openHub();
  // One hub goes through all the rows, so the last one also proves that a red banner disappears
  // again when the counts fall to zero.
  for (const auto& c : cases) {
    setSyncCounts(c.pending, c.failed);
    EXPECT_EQ(hub->bannerVisible(), c.visible) << c.title;
    EXPECT_EQ(hub->bannerFailed(), c.red) << c.title;
    EXPECT_EQ(hub->bannerColor(), QColor::fromRgba(c.red ? 0xFFEF4444 : 0xFFF59E0B)) << c.title;
    EXPECT_EQ(hub->bannerTitle().toStdString(), c.title);
  }
}

TEST_F(OwnerHubTest, TheSyncRowFollowsTheSyncStatus) {
  answerPrefs(200, "{}");
  auto hub = openHub();
  setSyncCounts(3, 0);
  EXPECT_EQ(hub->syncTitle(), "3 pending");
  EXPECT_EQ(hub->syncColor(), QColor::fromRgba(0xFFF59E0B));
  // Failed items take precedence: with 3 pending and 2 failed, the title names only the 2.
  setSyncCounts(3, 2);
  EXPECT_EQ(hub->syncTitle(), "2 failed");
  EXPECT_EQ(hub->syncSubtitle(), "Some items failed to sync");
  setSyncCounts(0, 0);
  EXPECT_EQ(hub->syncTitle(), "All synced");
  EXPECT_EQ(hub->syncColor(), QColor::fromRgba(0xFF10B981));
}

TEST_F(OwnerHubTest, TheRejectedRowCountsDeadLettersOfEveryStoreAtEachRebuild) {
  answerPrefs(200, "{}");
  auto hub = openHub();
  // Run to its end so that the hidden row is the result of a finished count of zero, not of a
  // count still on its way.
  test::run(hub->readDeadCount());
  EXPECT_FALSE(hub->rejectedVisible());

  for (const char* id : {"a", "b", "c"}) {
    SyncQueueData item;
    item.id = id;
    item.entityType = "sale";
    item.operation = "create";
    item.localId = id;
    item.payload = "{}";
    item.status = "failed";
    // Items a and b belong to store S and c to another store, so a total of 3 shows that the count
    // is not limited to one store. The comparison goes through std::string because comparing the
    // char pointers would compare addresses.
    test::run(db().sync().moveToDeadLetter(item, "refused", std::string(id == std::string("c") ? "other" : "S")));
  }
  // The items went straight into the database, so the hub is asked to count again; the count
  // arrives later and has to be waited for.
  hub->rebuild();
  ASSERT_TRUE(test::spinUntil([&] { return hub->rejectedVisible(); }));
  EXPECT_EQ(hub->rejectedSubtitle(), "3 items the server refused");
}

TEST_F(OwnerHubTest, OnlyAnotherCurrencyOfALoadedStoreIsQueued) {
  answerPrefs(200, "{}");
  // The hub works on S, the first store, as the starting currency XAF and the queued id further
  // down show.
  loadStores({{"S", "XAF"}, {"T", "NGN"}});
  auto hub = openHub();
  QSignalSpy messages(hub.get(), &OwnerSettingsState::message);
  EXPECT_EQ(hub->storeCountText(), "2 active stores");
  EXPECT_EQ(hub->currencyName(), "Central African CFA franc");

  ASSERT_TRUE(hub->startCurrencyChange());
  // Choosing the currency the store already has must do nothing: no message and no queued row.
  hub->currencyChosen("XAF");
  test::drainEvents();
  EXPECT_EQ(messages.count(), 0);
  EXPECT_EQ(test::run(db().customSelect("SELECT id FROM sync_queue")).size(), 0u);

  // Each choice is preceded by its own startCurrencyChange(), which returns true while a store is
  // loaded.
  ASSERT_TRUE(hub->startCurrencyChange());
  hub->currencyChosen("EUR");
  ASSERT_TRUE(test::spinUntil([&] { return hub->currencyCode() == "EUR"; }));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages.front().at(0)), "Currency updated");
  EXPECT_EQ(messages.front().at(1).value<QColor>(), QColor::fromRgba(0xFF10B981));
  const auto queued = test::run(db().customSelect("SELECT id FROM sync_queue"));
  ASSERT_EQ(queued.size(), 1u);
  // The queued id is built from the store's id, and the single row shows that store T was left
  // alone.
  EXPECT_EQ(queued.front().readText("id"), "store_settings_S");
  EXPECT_EQ(hub->currencyName(), "Euro");
}

TEST_F(OwnerHubTest, WithoutAStoreTheCurrencyIsXafAndCannotChange) {
  answerPrefs(200, "{}");
  auto hub = openHub();
  EXPECT_EQ(hub->storeCountText(), "0 active stores");
  EXPECT_EQ(hub->currencyCode(), "XAF");
  EXPECT_FALSE(hub->startCurrencyChange());
  // Even when a choice arrives after the refused start, nothing may be queued.
  hub->currencyChosen("EUR");
  test::drainEvents();
  EXPECT_EQ(test::run(db().customSelect("SELECT id FROM sync_queue")).size(), 0u);
}

TEST_F(OwnerHubTest, TheProfileFollowsTheSignedInUser) {
  answerPrefs(200, "{}");
  auto hub = openHub();
  // With nobody signed in, the profile falls back to placeholder texts, and the initial comes from
  // "Owner".
  EXPECT_EQ(hub->profileName(), "Owner");
  EXPECT_EQ(hub->profilePhone(), "No phone");
  EXPECT_EQ(hub->profileInitials(), "O");
  // The hub is already open, so it must pick up the new user by itself. "Awa Ndiaye" gives AN, one
  // letter from each word.
  signIn(Json{{"id", "u1"}, {"role", "owner"}, {"fullName", "Awa Ndiaye"}, {"phone", "+237670000001"}});
  EXPECT_EQ(hub->profileName(), "Awa Ndiaye");
  EXPECT_EQ(hub->profileInitials(), "AN");
}

TEST_F(OwnerHubTest, RowsOpenTheirScreensAndLogOutSignsOut) {
  answerPrefs(200, "{}");
  // Signing in first gives the log-out at the end a session to close.
  signIn(Json{{"id", "u1"}, {"role", "owner"}});
  auto hub = openHub();
  hub->openRejectedItems();
  hub->exportMyData();
  hub->openChangePin();
  // Each screen is pushed on top of the one before, so the stack lists them in the order of the
  // calls above.
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/settings/rejected-items", "/export-data",
                                                   "/settings/change-pin"}));
  hub->confirmLogOut();
  // Signing out finishes after confirmLogOut() has returned, so the new state is waited for.
  ASSERT_TRUE(test::spinUntil([&] { return auth.stateAs<auth::AuthUnauthenticated>() != nullptr; }));
}

TEST_F(OwnerHubTest, OnlyTheExactSalespersonRoleGetsTheSalespersonPage) {
  SettingsEntryState entry(&auth, nullptr);
  EXPECT_FALSE(entry.salesperson());  // nobody signed in
  QSignalSpy chosen(&entry, &SettingsEntryState::choiceChanged);
  // The capital S matters: roles are compared exactly, so this user does not get the salesperson
  // page.
  signIn(Json{{"id", "u1"}, {"role", "Salesperson"}});
  EXPECT_FALSE(entry.salesperson());
  // The signal comes even though the answer is still false. Only a minimum is checked, as one
  // sign-in may emit it more than once.
  EXPECT_GE(chosen.count(), 1);
  signIn(Json{{"id", "u2"}, {"role", "salesperson"}});
  EXPECT_TRUE(entry.salesperson());
}

}  // namespace
}  // namespace qiro::settings::testing
