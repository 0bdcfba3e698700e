#pragma once
// The store state with one current store, recording navigator, clipboard
// and haptics, and a member repository whose answers the test holds back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_registry.h"
#include "core/router/recording_navigator.h"
#include "core/services/clipboard.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "features/employees/held_employee_repository.h"
#include "features/employees/presentation/common/employees_services.h"
#include "support/test_support.h"

namespace qiro::test {

class EmployeesScreenTest : public ::testing::Test {
 protected:
  void loadStore(std::string id = "s1", std::string role = "owner") {
    StoreModel::Fields f;
    f.id = std::move(id);
    f.name = "Boutique Akwa";
    f.role = std::move(role);
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }
  // Loads "s1" and "s2" itself before switching, so loadStore is not needed first and either id is
  // a store the state knows.
  void switchTo(std::string id) {
    // A store switch keeps the store in `app_cache`.
    EXPECT_TRUE(HiveCache::openBox());
    StoreModel::Fields a;
    a.id = "s1";
    a.name = "Boutique Akwa";
    StoreModel::Fields b;
    b.id = "s2";
    b.name = "Epicerie Bastos";
    run(stores.handle(LoadStores{{StoreModel(std::move(a)), StoreModel(std::move(b))}}));
    run(stores.handle(SwitchStore{std::move(id)}));
    drainEvents();
  }

  // The pointers and the captured `this` refer to the fixture, so the result must not outlive it.
  // Role and phone flag are read at each call: a test may change them after the screen is open.
  employees::EmployeesServices services() {
    employees::EmployeesServices s;
    s.repository = &repo;
    s.stores = &stores;
    s.role = [this] { return role; };
    s.sellsPhones = [this](std::string) -> Task<bool> { co_return sellsPhones; };
    return s;
  }

  QTemporaryDir boxDir;
  // Needs boxDir's path, so it is declared after it; members go in reverse order, so the store is
  // gone before its folder.
  BoxStore boxes{boxDir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  qiro::testing::RecordingNavigator navigator{"/employees"};
  ScopedService<Navigator> scopedNavigator{navigator};
  RecordingClipboard clipboardRecord;
  ScopedService<Clipboard> scopedClipboard{clipboardRecord};
  HeldEmployeeRepository repo;
  QString role = "owner";
  bool sellsPhones = false;
};

}  // namespace qiro::test
