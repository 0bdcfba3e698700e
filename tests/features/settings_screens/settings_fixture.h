/*
 * Builds the collaborators of a settings screen as members and hands out pointers to them through
 * services(), so that a screen state and its test work on the same sign-in, stores, sync counts
 * and server. Members are constructed in the order of their declaration, and several initializers
 * use earlier members: the store state opens the database through db(), which needs the folder,
 * the ladder flag and db_ to exist. Moving a member can therefore break construction. The pointers
 * are valid only while the fixture lives, so a state built from them must not be used after it.
 */
#pragma once
// What the settings screen tests run with: boxes and a database in a
// temporary folder, fake time, recorded haptics, a recording navigator, an
// HTTP server on loopback for the notification preferences, the real
// authentication holder over a scripted repository, the real store state
// over the database's queue, and a sync status whose counts the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/bloc/theme_cubit.h"
#include "core/design/haptics.h"
#include "core/di/service_registry.h"
#include "core/network/fake_http_server.h"  // tests/core/network
#include "core/network/http_client.h"
#include "core/router/app_router.h"
#include "core/router/recording_navigator.h"  // tests/core/router
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/di/ladder_flag.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull_health.h"
#include "core/sync/sync_status_cubit.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/signin/fake_auth_repository.h"  // tests/features/auth/signin
#include "features/settings/presentation/common/settings_services.h"
#include "support/test_support.h"

namespace qiro::settings::testing {

using Nav = qiro::testing::RecordingNavigator;

class SettingsTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so boxes and scopedBoxes are in place before the
  // cache box is opened.
  SettingsTest() { EXPECT_TRUE(HiveCache::openBox()); }
  // The body runs before the members are destroyed, so http and server still exist while open
  // requests come to an end.
  ~SettingsTest() override { test::finishRequestsInFlight(http); }

  SettingsSources settingsSources() {
    // The platform language is fixed to English, so expected texts don't depend on the machine
    // that runs the tests.
    return SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = [] { return std::string("en"); }};
  }

  SettingsServices services() {
    SettingsServices s;
    s.auth = &auth;
    s.stores = &stores;
    s.sync = &syncStatus;
    s.theme = &theme;
    s.locale = &locale;
    s.queue = &db().sync();
    s.pulls = &pulls;
    s.http = &http;
    // The two answers are read when the task runs, not when the services are built, so a test may
    // change them afterwards.
    s.forceRetryAll = [this]() -> Task<int> { co_return forceRetryAnswer; };
    s.backupPendingToRecovery = [this]() -> Task<int> { co_return backupAnswer; };
    return s;
  }

  // The first call creates the database and runs one query to its end before returning it; later
  // calls return the same object. That first call comes from the initializer of stores, so the
  // database is open before a test body starts.
  AppDatabase& db() {
    if (!db_) {
      AppDatabaseOptions options;
      options.ladderFlag = &ladder;
      db_ = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
      test::run(db_->customSelect("SELECT 1"));
    }
    return *db_;
  }

  // Signs in with this user object (and one store "S").
  void signIn(Json user) {
    Json stores = Json::array({Json{{"id", "S"}, {"name", "Boutique Akwa"}, {"city", "Douala"}}});
    // The scripted answer has to be in place before the login event is handled, since that event
    // asks the repository for it.
    repo.loginAnswer = auth::AnswerData{Json{{"accessToken", "access"},
                                             {"refreshToken", "refresh"},
                                             {"user", std::move(user)},
                                             {"stores", std::move(stores)}}};
    test::run(auth.handle(auth::AuthLoginEvent{"+237670000001", "1234"}));
    ASSERT_TRUE(auth.isAuthenticated());
  }
  // Loads stores (the first becomes current) with these currencies.
  void loadStores(const std::vector<std::pair<std::string, std::string>>& idAndCurrency) {
    std::vector<StoreModel> list;
    for (const auto& [id, currency] : idAndCurrency) {
      StoreModel::Fields f;
      f.id = id;
      f.name = "Store " + id;
      f.currency = currency;
      list.emplace_back(std::move(f));
    }
    test::run(stores.handle(LoadStores{std::move(list)}));
  }
  void setSyncCounts(std::int64_t pending, std::int64_t failed) {
    // Reports the counts through the callback that syncStatus handed over when it subscribed, as a
    // real change in the queue would.
    if (onCounts) onCounts(SyncCounts{pending, failed});
  }

  bool boxHolds(std::string_view key) {
    // Without an open cache box the answer is false, the same as for a missing key.
    Box* box = cache::appCacheBox();
    return box && box->contains(BoxKey(std::string(key)));
  }

  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  FakeClock fakeClock;
  ScopedClock scopedClock{fakeClock};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
  Nav nav{"/settings"};
  ScopedService<Navigator> scopedNav{nav};
  LadderFlag ladder;
  // Must stay above stores, whose initializer fills this pointer through db(). It is also
  // destroyed after stores, which holds a pointer to the database's queue.
  std::unique_ptr<AppDatabase> db_;
  test::FakeHttpServer server;
  // Takes the address of server, which therefore has to be declared first.
  HttpClient http{HttpClient::Options{.baseUrl = server.baseUrl()}};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  LocaleCubit locale{settingsSources(), false};
  ThemeCubit theme{settingsSources(), [] { return false; }, false};
  StoreBloc stores{&db().sync(), &secure, settingsSources()};
  auth::testing::FakeAuthRepository repo;
  auth::AuthBloc auth{auth::AuthBlocServices{repo, secure}};
  // Must be declared before syncStatus, whose subscribe function assigns to it.
  std::function<void(const SyncCounts&)> onCounts;
  SyncStatusCubit syncStatus{[this](std::function<void(const SyncCounts&)> callback) -> std::shared_ptr<void> {
    onCounts = std::move(callback);
    // Reports zero counts straight away, so tests begin with nothing pending or failed. The shared
    // int returned below is merely a handle for the subscription and carries no data.
    onCounts(SyncCounts{});
    return std::make_shared<int>(0);
  }};
  PullHealth pulls;
  int forceRetryAnswer = 0;
  int backupAnswer = 0;
};

}  // namespace qiro::settings::testing
