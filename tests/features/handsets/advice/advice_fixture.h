#pragma once
// The unit repository over a real database at a fixed fake time, a loaded
// store state whose current store is "s1" ("Boutique Akwa", XAF), recorded
// haptics and a count of the sync requests.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/task.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "support/test_support.h"

namespace qiro::test {

class AdviceTest : public StoreDataTest {
 protected:
  void SetUp() override {
    exec("INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity) "
         "VALUES ('p1', 's1', 90000, 150000, 0)");
  }

  // The current store: an owner's, or a salesperson's with the flags given.
  void loadStore(std::optional<Json> employeeSettings = std::nullopt) {
    StoreModel::Fields f;
    f.id = "s1";
    f.name = "Boutique Akwa";
    f.role = employeeSettings ? "salesperson" : "owner";
    f.employeeSettings = employeeSettings;
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }

  // An in-stock unit of product p1 taken in `days` ago.
  void unitRow(const std::string& id, std::int64_t days, std::int64_t price, std::int64_t cost,
               RowMap extra = {}) {
    const auto created = clock().now() - std::chrono::days(days);
    RowMap row{{"id", id},
               {"product_id", "p1"},
               {"store_id", "s1"},
               {"selling_price", price},
               {"cost_price", cost},
               {"status", "in_stock"},
               {"created_at", std::chrono::duration_cast<std::chrono::milliseconds>(created.time_since_epoch()).count()}};
    for (auto& [k, v] : extra) row[k] = v;
    await(db().handsets().upsertUnit(std::move(row)));
  }

  // The store state keeps its choice in a settings box of its own folder.
  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  DevicePassportRepository passports{db()};
  int syncRequests = 0;
  ProductUnitRepository units{db(), passports, [this] { ++syncRequests; }};
};

}  // namespace qiro::test
