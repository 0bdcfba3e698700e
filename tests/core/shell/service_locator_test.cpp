/*
 * Checks the service locator with three small types that depend on each other, Screen on Api and
 * Api on Store, and that log their construction. The locator is built over a ServiceRegistry, and
 * a singleton it builds can be found through both. The last test runs the application's own
 * registration and checks that it builds none of the services it asks about.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/api_client.h"
#include "core/router/router_session.h"
#include "core/shell/app_services.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/update/app_update.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro {
namespace {

// Written by the constructors below and shared by the whole program, so the fixture clears it
// before each test.
std::vector<std::string> built;

struct Store {
  Store() { built.push_back("Store"); }
};
struct Api {
  explicit Api(Store& s) : store(s) { built.push_back("Api"); }
  Store& store;
};
struct Screen {
  explicit Screen(Api& a) : api(a) { built.push_back("Screen"); }
  Api& api;
};
// The fixture leaves this type out; one test registers it itself.
struct Unregistered {};

class ServiceLocatorTest : public ::testing::Test {
 protected:
  ServiceLocatorTest() {
    built.clear();
    sl.registerLazySingleton<Store>([](ServiceLocator&) { return std::make_unique<Store>(); });
    // The builder asks the locator for its dependency, so a first request for Api builds Store
    // before Api.
    sl.registerLazySingleton<Api>([](ServiceLocator& l) { return std::make_unique<Api>(l.get<Store>()); });
    sl.registerFactory<Screen>([](ServiceLocator& l) { return std::make_unique<Screen>(l.get<Api>()); });
  }
  ServiceRegistry registry;
  // Must stay after the registry, which has to be constructed before it is handed over.
  ServiceLocator sl{registry};
};

TEST_F(ServiceLocatorTest, RegisteringBuildsNothingAndSingletonsAreBuiltOnce) {
  EXPECT_TRUE(built.empty());
  EXPECT_FALSE(sl.isBuilt<Api>());
  // This one call builds both objects. The later requests add nothing, so the list stays at Store,
  // Api.
  Api& api = sl.get<Api>();
  EXPECT_EQ(&sl.get<Api>(), &api);
  EXPECT_EQ(&api.store, &sl.get<Store>());
  EXPECT_EQ(built, (std::vector<std::string>{"Store", "Api"}));
  EXPECT_EQ(registry.find<Api>(), &api) << "the registry's accessors find it too";
  EXPECT_EQ(locate<Api>(registry), &api);
}

TEST_F(ServiceLocatorTest, FactoriesBuildANewObjectEachTime) {
  // The two screens differ but share one Api, as only Screen is registered as a factory.
  auto first = sl.create<Screen>();
  auto second = sl.create<Screen>();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(&first->api, &second->api);
}

TEST_F(ServiceLocatorTest, MisuseNamesTheType) {
  // Gives an empty string when nothing is thrown, in which the searched text is not found, so the
  // check fails. Exceptions other than logic errors pass through.
  const auto messageOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const std::logic_error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_NE(messageOf([&] { sl.get<Unregistered>(); }).find("Unregistered"), std::string::npos);
  // Screen is registered, but as a factory, so asking for it as a singleton is an error too.
  EXPECT_NE(messageOf([&] { sl.get<Screen>(); }).find("Screen"), std::string::npos);
  EXPECT_NE(messageOf([&] { sl.registerLazySingleton<Store>([](ServiceLocator&) { return std::make_unique<Store>(); }); })
                .find("already registered"),
            std::string::npos);
  // Looking a type up in the registry answers null where the locator's get throws.
  EXPECT_EQ(locate<Unregistered>(registry), nullptr);
}

TEST_F(ServiceLocatorTest, FailedBuildIsTriedAgainOnTheNextRequest) {
  int attempts = 0;
  sl.registerLazySingleton<Unregistered>([&](ServiceLocator&) -> std::unique_ptr<Unregistered> {
    // The exception must reach the caller and leave nothing behind, so that the second request
    // calls the builder again and attempts ends at 2.
    if (++attempts == 1) throw std::runtime_error("first build fails");
    return std::make_unique<Unregistered>();
  });
  EXPECT_THROW(sl.get<Unregistered>(), std::runtime_error);
  EXPECT_NO_THROW(sl.get<Unregistered>());
  EXPECT_EQ(attempts, 2);
}

TEST(AppServices, RegistrationBuildsNothingAndRunsOnce) {
  ServiceRegistry registry;
  ServiceLocator sl(registry);
  initDependencies(sl);
  EXPECT_TRUE(sl.isRegistered<StoreBloc>());
  EXPECT_TRUE(sl.isRegistered<ApiClient>());
  EXPECT_TRUE(sl.isRegistered<AppUpdateCubit>());
  // The features register their own services through the same call.
  EXPECT_TRUE(sl.isRegistered<auth::AuthBloc>());
  EXPECT_TRUE(sl.isRegistered<router::RouterSession>());
  EXPECT_TRUE(sl.isRegistered<ProductUnitRepository>());
  EXPECT_FALSE(sl.isBuilt<auth::AuthBloc>());
  EXPECT_FALSE(sl.isBuilt<SecureStorageService>());
  EXPECT_FALSE(sl.isBuilt<AppDatabase>());
  EXPECT_FALSE(sl.isBuilt<StoreBloc>());
  EXPECT_FALSE(sl.isBuilt<MaintenanceCubit>());
  // A second registration over the same locator is refused.
  EXPECT_THROW(initDependencies(sl), std::invalid_argument);
}

}  // namespace
}  // namespace qiro
