/*
 * Sets up the surroundings that the change-IOU state tests share: a clock the test moves, a
 * temporary database and box store, an in-memory secure store, a store bloc, and recorders for
 * navigation and haptics. A test seeds rows with addIou, picks the current store and its rights
 * with loadStores or salesperson, then builds a state from services() and reads the outcome back
 * with cell. The states reach the secure store through a gate, so a test can hold a read and
 * choose when it is answered. The database, bloc and recorders are shared by whatever states one
 * test opens.
 */
#pragma once
// The change-IOU states over a real book in a temporary folder, a store state
// whose stores carry rights, the secure store in memory (current store
// "s1", employee "e1"), a recording navigator and haptics, at a fake time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/clock.h"
#include "features/change_iou/data/change_iou_repository.h"
#include "features/change_iou/presentation/screens/change_iou_services.h"
#include "support/held_secure_store.h"
#include "support/test_support.h"

namespace qiro::change_iou::test {

using qiro::test::HeldSecureStore;
using qiro::test::run;

// With the default arguments the store belongs to an owner and carries no rights object; the tests
// expect that owner to issue and settle. An empty object is a different case: a salesperson who
// has neither right.
inline StoreModel iouStore(std::string id, std::string role = "owner", std::optional<Json> rights = std::nullopt) {
  StoreModel::Fields f;
  f.id = std::move(id);
  f.name = "Store " + f.id;
  f.role = std::move(role);
  f.employeeSettings = std::move(rights);
  return StoreModel(std::move(f));
}

class ChangeIouScreensTest : public ::testing::Test {
 protected:
  // These values go straight to the memory store, behind the gate that the states read through.
  ChangeIouScreensTest() {
    EXPECT_TRUE(HiveCache::openBox());  // the store state keeps the current store's data there
    run(memory->write("current_store_id", "s1"));
    run(memory->write("employee_id", "e1"));
  }

  // The switch runs only when loading left another store current, so asking for the store already
  // chosen sends no second event.
  void loadStores(std::vector<StoreModel> stores, const std::string& current) {
    run(bloc.handle(LoadStores{std::move(stores)}));
    if (bloc.state().currentStore && bloc.state().currentStore->id() != current) {
      run(bloc.handle(SwitchStore{current}));
    }
  }
  // A salesperson of s1 with these rights.
  void salesperson(Json rights) { loadStores({iouStore("s1", "salesperson", std::move(rights))}, "s1"); }

  // The result holds pointers into the fixture, so a state built from it must be gone before the
  // fixture's members are. The home route is read when it is asked for, so a test may change home
  // after this call.
  ChangeIouServices services() {
    ChangeIouServices s;
    s.book = &book;
    s.secure = &secure;
    s.stores = &bloc;
    s.language = [] { return Language::english; };
    s.homeRoute = [this] { return home; };
    return s;
  }

  void addIou(const std::string& id, const std::string& store, const std::string& code, std::int64_t amount,
              std::int64_t issuedAt, const std::string& status = "pending", const std::string& name = "Awa") {
    run(db.customStatement(
        "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, sync_status, issued_at) "
        "VALUES (?, ?, ?, ?, ?, ?, 'synced', ?)",
        SqlArgs{id, store, name, code, amount, status, issuedAt}));
  }
  // Gives the first column of the first row as text. No row gives an empty string and an SQL null
  // gives "NULL", so a test can tell the two apart.
  std::string cell(const std::string& sql, SqlArgs args = {}) {
    const auto rows = run(db.customSelect(sql, std::move(args)));
    if (rows.empty()) return "";
    return rows.front().values().at(0).toText().value_or("NULL");
  }

  // Order matters from here down: members are built top to bottom and destroyed in reverse, and
  // later ones take references or pointers to earlier ones, such as the bloc to db and secure.
  FakeClock fake{TimePoint{std::chrono::seconds{1'750'000'000}}};
  ScopedClock scopedClock{fake};
  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  std::shared_ptr<HeldSecureStore> gated = std::make_shared<HeldSecureStore>(memory);
  SecureStorageService secure{gated};
  StoreBloc bloc{&db.sync(), &secure,
                 SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                 .platformLanguage = {}}};
  int syncRequests = 0;
  ChangeIouRepository book{db, [this] { ++syncRequests; }};
  testing::RecordingNavigator nav;
  ScopedService<Navigator> scopedNav{nav};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
  std::string home = "/dashboard";
};

}  // namespace qiro::change_iou::test
