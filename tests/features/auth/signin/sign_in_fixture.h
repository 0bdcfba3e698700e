#pragma once
// What every sign-in screen test runs with: boxes in a temporary folder, fake
// time, recorded haptics, a recording navigator, the real authentication
// holder over a scripted repository and a memory secure store, and the real
// store state, all in force through the service registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_registry.h"
#include "core/router/app_router.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/router/recording_navigator.h"  // tests/core/router
#include "fake_auth_repository.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "support/test_support.h"

namespace qiro::auth::testing {

using design::HapticKind;
using Nav = qiro::testing::RecordingNavigator;

// A store object as the server sends it.
inline Json storeJson(const std::string& id, const std::string& name = "Store") {
  return Json{{"id", id}, {"name", name}, {"category", "general"}, {"city", "Douala"}};
}

// The `data` of a sign-in answer with `storeCount` stores.
inline AnswerData signInAnswer(int storeCount, const std::string& role = "owner") {
  Json stores = Json::array();
  for (int i = 0; i < storeCount; ++i) stores.push_back(storeJson("s" + std::to_string(i + 1)));
  return AnswerData{Json{{"accessToken", "access"},
                         {"refreshToken", "refresh"},
                         {"user", Json{{"id", "u1"}, {"role", role}}},
                         {"stores", stores}}};
}

class SignInTest : public ::testing::Test {
 protected:
  SignInTest() { EXPECT_TRUE(HiveCache::openBox()); }
  ~SignInTest() override { test::drainEvents(); }

  SettingsSources settingsSources() {
    return SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = [] { return std::string("en"); }};
  }
  // Shows the French texts from now on.
  void speakFrench() { ASSERT_TRUE(locale.setLocale("fr")); }

  std::vector<HapticKind> takeHaptics() { return std::exchange(haptics.events, {}); }
  std::optional<std::string> stored(std::string_view key) {
    return test::run(secure.read(std::string(key)));
  }

  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  FakeClock fakeClock;
  ScopedClock scopedClock{fakeClock};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
  Nav nav{"/welcome"};
  ScopedService<Navigator> scopedNav{nav};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  LocaleCubit locale{settingsSources(), false};
  ScopedService<LocaleCubit> scopedLocale{locale};
  StoreBloc stores{nullptr, &secure, settingsSources()};
  ScopedService<StoreBloc> scopedStores{stores};
  FakeAuthRepository repo;
  AuthBloc bloc{AuthBlocServices{repo, secure}};
  ScopedService<AuthBloc> scopedBloc{bloc};
};

}  // namespace qiro::auth::testing
