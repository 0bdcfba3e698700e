#pragma once
// The add-product form over a real database at a fixed fake time: a loaded
// store state whose current store is "s1" ("Boutique Akwa", Douala, XAF),
// the real product creation with its attribute and handset repositories, a
// recording navigator, recorded haptics, and catalogue calls each test
// answers (recorded queries, answers from the test).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_registry.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/task.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_handset_units.h"
#include "features/categories/domain/models/category_template.h"
#include "features/categories/presentation/categories/template_product_categories.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/data/products/product_creation.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"
#include "features/inventory/presentation/add_product/add_product_state.h"
#include "support/test_support.h"

namespace qiro::test {

class AddProductTest : public StoreDataTest {
 protected:
  // The current store: an owner's, or a salesperson's with the flags given.
  void loadStore(std::optional<Json> employeeSettings = std::nullopt, std::string currency = "XAF") {
    StoreModel::Fields f;
    f.id = "s1";
    f.name = "Boutique Akwa";
    f.city = "Douala";
    f.currency = std::move(currency);
    f.role = employeeSettings ? "salesperson" : "owner";
    f.employeeSettings = std::move(employeeSettings);
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }

  // The answers are copied explicitly: GCC 12 moves a member named in a
  // lambda's co_return, which would empty it after the first call.
  inventory::AddProductServices services() {
    inventory::AddProductServices s;
    s.stores = &stores;
    s.savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return std::optional<std::string>(savedStoreId); };
    s.searchGlobalProducts = [this](std::string query) -> Task<Either<std::vector<Json>>> {
      searches.push_back(query);
      co_return Either<std::vector<Json>>(catalogue);
    };
    s.marketPrices = [this](std::string id, std::optional<std::string> city) -> Task<Either<ServerMap>> {
      marketAsks.push_back({id, city});
      co_return Either<ServerMap>(marketAnswer);
    };
    s.templates = [this](std::string) -> Task<std::vector<CategoryChoice>> {
      std::vector<CategoryChoice> offered;
      for (const CategoryTemplate& t : offeredTemplates) offered.push_back(categoryChoiceOf(t));
      co_return offered;
    };
    s.categories = &productCategories;
    s.nameTaken = [this](std::string storeId, std::string name) {
      return creation.nameTaken(std::move(storeId), std::move(name));
    };
    s.create = [this](NewProduct product, TimePoint now) { return creation.create(std::move(product), now); };
    s.language = [this] { return language; };
    return s;
  }

  std::unique_ptr<inventory::AddProductState> makeForm(std::optional<VoicePrefill> prefill = std::nullopt) {
    auto form = std::make_unique<inventory::AddProductState>(services(), std::move(prefill), nullptr);
    drainEvents();
    return form;
  }

  // A store template with an optional IMEI field, counted by quantity.
  static CategoryTemplate imeiTemplate() {
    CategoryTemplate t;
    t.id = "tpl-imei";
    t.nameEn = "Used phones";
    t.storeId = "s1";
    CategoryField imei;
    imei.key = "imei";
    imei.labelEn = "IMEI";
    imei.type = CategoryFieldType::Identifier;
    t.fields.push_back(imei);
    return t;
  }

  // The product's create entry as the backend receives it.
  std::string queuedPayload(const std::string& productId) {
    return cell("SELECT payload FROM sync_queue WHERE id = 'sync_' || ?", {productId});
  }

  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  testing::RecordingNavigator navigator{"/add-product"};
  ScopedService<Navigator> scopedNavigator{navigator};

  DevicePassportRepository passports{db()};
  int syncRequests = 0;
  ProductUnitRepository units{db(), passports, [this] { ++syncRequests; }};
  ProductAttributesRepository attributes{db(), [this] { ++syncRequests; }};
  ProductHandsetUnits handsetUnits{units};
  ProductCreation creation{db(), attributes, handsetUnits, [this] { ++syncRequests; }};
  TemplateProductCategories productCategories;

  Language language = Language::english;
  std::optional<std::string> savedStoreId;
  std::vector<CategoryTemplate> offeredTemplates;
  std::vector<std::string> searches;
  Either<std::vector<Json>> catalogue = std::vector<Json>{};
  std::vector<std::pair<std::string, std::optional<std::string>>> marketAsks;
  Either<ServerMap> marketAnswer = ServerMap{Json::object()};
};

}  // namespace qiro::test
