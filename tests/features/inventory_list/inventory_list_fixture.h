#pragma once
// A real database at a fixed fake time, a loaded store state whose current
// store is "s1" (XAF unless given), and short ways to write product rows.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/task.h"
#include "support/test_support.h"

namespace qiro::test {

class InventoryListTest : public StoreDataTest {
 protected:
  // A store switch keeps the store in `app_cache`.
  InventoryListTest() { EXPECT_TRUE(HiveCache::openBox()); }

  // The current store is the first: an owner's, or a salesperson's with the flags given.
  void loadStores(std::vector<std::string> ids = {"s1"}, std::string currency = "XAF",
                  std::optional<Json> employeeSettings = std::nullopt) {
    std::vector<StoreModel> list;
    for (const std::string& id : ids) {
      StoreModel::Fields f;
      f.id = id;
      f.name = "Store " + id;
      f.currency = currency;
      f.role = employeeSettings ? "salesperson" : "owner";
      f.employeeSettings = employeeSettings;
      list.emplace_back(std::move(f));
    }
    run(stores.handle(LoadStores{std::move(list)}));
    drainEvents();
  }

  // One product row of store s1; `extra` sets or overrides columns.
  void productRow(const std::string& id, RowMap extra = {}) {
    RowMap row{{"id", id},           {"store_id", "s1"},          {"custom_name", id}, {"cost_price", 500},
               {"selling_price", 800}, {"quantity", 10},          {"low_stock_threshold", 5},
               {"tracks_stock", 1},    {"sync_status", "synced"}, {"updated_at", kNow / 1000}};
    for (auto& [k, v] : extra) row[k] = v;
    std::string columns;
    std::string marks;
    SqlArgs args;
    for (auto& [k, v] : row) {
      columns += (columns.empty() ? "" : ", ") + k;
      marks += marks.empty() ? "?" : ", ?";
      args.push_back(v);
    }
    exec("INSERT INTO local_products (" + columns + ") VALUES (" + marks + ")", std::move(args));
  }

  // A change of the product's count that the watched list hears of.
  void setQuantity(const std::string& id, std::int64_t quantity) {
    await(db().products().updateProductFields(id, LocalProductsCompanion{.quantity = quantity}));
  }

  // Unix seconds `days` before the fake now.
  static std::int64_t daysAgo(std::int64_t days) { return kNow / 1000 - days * 86'400; }

  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
};

}  // namespace qiro::test
