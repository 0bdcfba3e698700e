#pragma once
// The handset views' states over a real database at a fixed fake time: the
// product "p1" of store "s1" (cost 90,000, price 150,000), the real unit,
// passport, attribute and template repositories, a loaded store state
// ("Boutique Akwa", XAF), a language state, recorded haptics and a count of
// the sync requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"
#include "support/test_support.h"

namespace qiro::test {

class HandsetsTest : public StoreDataTest {
 protected:
  void SetUp() override {
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) "
         "VALUES ('p1', 's1', 'Samsung Galaxy A14', 90000, 150000, 0)");
    loadStore();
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

  // The product's category and values.
  void productValues(const std::string& categoryId, Json values) {
    await(attributes.save(categoryId, "p1", "s1", std::move(values)));
  }

  // A unit of product p1 written straight into the table.
  void unitRow(const std::string& id, const std::string& status, std::int64_t price, RowMap extra = {}) {
    RowMap row{{"id", id}, {"product_id", "p1"}, {"store_id", "s1"}, {"selling_price", price}, {"status", status}};
    for (auto& [k, v] : extra) row[k] = v;
    await(db().handsets().upsertUnit(std::move(row)));
  }

  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  SettingsSources settings{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = [] { return std::string("en"); }};
  StoreBloc stores{nullptr, nullptr, settings};
  LocaleCubit locale{settings, false};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  DevicePassportRepository passports{db()};
  int syncRequests = 0;
  ProductUnitRepository units{db(), passports, [this] { ++syncRequests; }};
  ProductAttributesRepository attributes{db(), [] {}};
  CategoryTemplateRepository templates{db(), [] {}};
};

}  // namespace qiro::test
