// The session across launches against the development backend: an owner
// signs in, the application starts again without a network and restores the
// session from the device, the owner signs out, and the next launch finds
// nobody. Each launch is a fresh set of services over the same device state
// (the credential store, the boxes folder and the database folder).
#include <gtest/gtest.h>

#include <memory>

#include "core/bloc/store_bloc.h"
#include "core/network/api_client.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "dev_backend.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "support/test_support.h"

namespace qiro::auth {
namespace {

using qiro::test::run;
namespace demo = devbackend::demo;

// The services of one launch of the application.
struct Launch {
  Launch(std::shared_ptr<SecureStore> keychain, const std::filesystem::path& folder, BoxStore& boxes,
         const std::string& baseUrl, bool online)
      : secure(std::move(keychain)),
        db(AppDatabase::_openConnection({folder, folder})),
        api(secure, baseUrl),
        repository(api),
        storeBloc(&db.sync(), &secure,
                  SettingsSources{.openSettings = [&boxes]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                  .platformLanguage = {}}),
        appStart(AppStartServices{.storage = secure,
                                  .repository = repository,
                                  .stores = &storeBloc,
                                  .database = &db,
                                  .myStores = myStoresFrom(api),
                                  .hasNetwork = [online]() -> Task<bool> { return answer(online); }}),
        bloc(AuthBlocServices{
            .repository = repository, .storage = secure, .appStart = &appStart, .stores = &storeBloc, .database = &db}) {
    EXPECT_TRUE(HiveCache::openBox());
  }
  ~Launch() { qiro::test::drainEvents(); }

  static Task<bool> answer(bool online) { co_return online; }

  SecureStorageService secure;
  AppDatabase db;
  ApiClient api;
  AuthRepositoryImpl repository;
  StoreBloc storeBloc;
  AppStartCubit appStart;
  AuthBloc bloc;
};

class SessionBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devbackend::Options options;
    options.clock = std::make_shared<devbackend::ManualClock>();
    options.log = [](const std::string&) {};
    backend = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend->start().has_value());
  }
  void TearDown() override {
    if (backend) backend->stop();
  }

  std::unique_ptr<Launch> launch(bool online) {
    // Offline: the backend's address answers nothing.
    const std::string url = online ? backend->baseUrl() : std::string("http://127.0.0.1:9/api/v1");
    return std::make_unique<Launch>(keychain, dir.path(), boxes, url, online);
  }

  std::unique_ptr<devbackend::DevBackend> backend;
  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
  ScopedLanguageSources language{
      LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return std::string("en"); }}};
};

TEST_F(SessionBackendTest, SignInRestartOfflineAndSignOut) {
  std::string storeId;
  {
    auto first = launch(true);
    run(first->bloc.handle(AuthCheckRequested{}));
    run(first->appStart.checkSession());
    EXPECT_TRUE(first->appStart.isUnauthenticated());
    EXPECT_TRUE(std::holds_alternative<AuthUnauthenticated>(first->bloc.state()));

    run(first->bloc.handle(AuthLoginRequestEvent{demo::kOwnerPhone}));
    ASSERT_TRUE(first->bloc.stateAs<AuthLoginRequestSuccess>());
    EXPECT_TRUE(first->bloc.stateAs<AuthLoginRequestSuccess>()->exists);
    run(first->bloc.handle(AuthLoginEvent{demo::kOwnerPhone, demo::kOwnerPin}));
    const auto* signedIn = first->bloc.stateAs<AuthAuthenticated>();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(first->bloc.role(), "owner");
    EXPECT_TRUE(first->appStart.isAuthenticated());
    // What the sign-in screen does next: the stores go to the store state.
    auto stores = AuthBloc::storeModels(signedIn->stores, signedIn->user);
    ASSERT_FALSE(stores.empty());
    storeId = stores.front().id();
    run(first->storeBloc.handle(LoadStores{std::move(stores)}));
    EXPECT_EQ(first->storeBloc.state().currentStore->id(), storeId);
  }

  {
    // The next launch has no network: the session comes from the device.
    auto second = launch(false);
    run(second->bloc.handle(AuthCheckRequested{}));
    EXPECT_EQ(second->bloc.role(), "owner");
    run(second->appStart.checkSession());
    EXPECT_TRUE(second->appStart.isAuthenticated());
    ASSERT_TRUE(second->storeBloc.state().currentStore);
    EXPECT_EQ(second->storeBloc.state().currentStore->id(), storeId);
    EXPECT_TRUE(second->storeBloc.state().currentStore->hasPermission(permission::kRefund));

    // Signing out offline still ends the session on the device.
    run(second->bloc.handle(AuthLogoutEvent{}));
    EXPECT_TRUE(std::holds_alternative<AuthUnauthenticated>(second->bloc.state()));
    EXPECT_TRUE(second->appStart.isUnauthenticated());
  }

  auto third = launch(true);
  run(third->bloc.handle(AuthCheckRequested{}));
  run(third->appStart.checkSession());
  EXPECT_TRUE(std::holds_alternative<AuthUnauthenticated>(third->bloc.state()));
  EXPECT_TRUE(third->appStart.isUnauthenticated());
  EXPECT_EQ(run(third->secure.readAccessToken()), std::nullopt);
}

}  // namespace
}  // namespace qiro::auth
