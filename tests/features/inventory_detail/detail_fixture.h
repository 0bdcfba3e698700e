#pragma once
// A real database at a fixed fake time with product "p1" of store "s1"
// (cost 1000, selling 1500, 10 on hand, threshold 5), a loaded store state
// whose current store is "s1" ("Boutique Akwa", XAF, Douala), a recording
// navigator, and the product page's services over them; the secure store's
// current store is `savedStore` ("s1" unless a test changes it).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/task.h"
#include "features/categories/presentation/categories/template_product_categories.h"
#include "features/inventory/data/repositories/product_edit_repository.h"
#include "features/inventory/presentation/detail/product_detail_state.h"
#include "support/test_support.h"

namespace qiro::test {

class DetailTest : public StoreDataTest {
 protected:
  void SetUp() override {
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
         "low_stock_threshold, sync_status) VALUES ('p1', 's1', 'Rice 5kg', 1000, 1500, 10, 5, 'synced')");
  }

  // The current store: an owner's, or a salesperson's with the flags given.
  void loadStore(std::optional<Json> employeeSettings = std::nullopt, std::string currency = "XAF") {
    StoreModel::Fields f;
    f.id = "s1";
    f.name = "Boutique Akwa";
    f.city = "Douala";
    f.currency = std::move(currency);
    f.role = employeeSettings ? "salesperson" : "owner";
    f.employeeSettings = employeeSettings;
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }

  static ProductModel productP1() {
    return ProductModel({.id = "p1", .storeId = "s1", .customName = "Rice 5kg", .costPrice = 1000,
                         .sellingPrice = 1500, .quantity = 10, .lowStockThreshold = 5, .tracksStock = true});
  }

  inventory::ProductDetailServices services() {
    inventory::ProductDetailServices s;
    s.stores = &stores;
    s.savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return std::optional<std::string>(savedStore); };
    s.edits = std::make_shared<ProductEditRepository>(db(), [this] { ++syncRequests; });
    s.attributeValues = [this](std::string id) -> Task<Json> {
      co_return co_await db().catalogue().productAttributeValues(std::move(id));
    };
    s.categoryIds = [this](std::string storeId) -> Task<std::map<std::string, std::string>> {
      co_return co_await db().catalogue().loadCategoryIdsForStore(std::move(storeId));
    };
    s.categories = &productCategories;
    s.followStoredProduct(db());
    return s;
  }

  // The queue rows, "id entity operation local payload", in insertion order.
  std::vector<std::string> queue() {
    return column("SELECT id || ' ' || entity_type || ' ' || operation || ' ' || local_id || ' ' || payload "
                  "FROM sync_queue ORDER BY rowid");
  }

  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  testing::RecordingNavigator navigator;
  ScopedService<Navigator> scopedNavigator{navigator};
  std::optional<std::string> savedStore = "s1";
  int syncRequests = 0;
  TemplateProductCategories productCategories;
};

}  // namespace qiro::test
