/*
 * Gives each test its own database, stores and services, already filled before the test body
 * starts. The members are built in the order they are declared, then the constructor opens the
 * cache box, inserts the products and units, and loads the stores. A test writes through the same
 * invoice book that the services hand to the screens, so what it issues is what a screen reads.
 * Documents a screen presents end up in a list the test can inspect, or fail on demand.
 */
#pragma once
// The invoice book over a real database in a temporary folder, a store
// state with the stores a test loads, an in-memory secure store, and the
// invoice screens' services pointing at them. Store "s1" sells a charger
// (p1) and a phone (p2) with two handsets in stock (u1 at 90,000, u2 at 0).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_services.h"
#include "support/test_support.h"

namespace qiro::invoices::test {

using qiro::test::run;
using qiro::test::spinUntil;

// By default an owner with no employee settings. Tests of the lock pass the salesperson role with
// an empty object, which grants nothing. The name is built from the field and not from the
// parameter, which has already been moved from.
inline StoreModel storeOf(std::string id, std::string role = "owner", std::optional<Json> permissions = std::nullopt,
                          std::string currency = "XAF") {
  StoreModel::Fields f;
  f.id = std::move(id);
  f.name = "Store " + f.id;
  f.city = "Douala";
  f.role = std::move(role);
  f.currency = std::move(currency);
  f.employeeSettings = std::move(permissions);
  return StoreModel(std::move(f));
}

inline InvoiceLine plainLine(std::string id, std::string product, std::int64_t quantity, std::int64_t price) {
  return InvoiceLine{.id = std::move(id), .productId = std::move(product), .itemName = "Charger",
                     .quantity = quantity, .unitPrice = price};
}

class InvoiceScreensTest : public ::testing::Test {
 protected:
  // Uses EXPECT and not ASSERT, since GoogleTest's ASSERT macros return from the function and
  // cannot be used in a constructor. The stock of 2 given to p2 matches the two units added after
  // it.
  InvoiceScreensTest() {
    EXPECT_TRUE(HiveCache::openBox());
    run(db.customStatement(
        "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, updated_at) "
        "VALUES ('p1', 's1', 'Charger', 400, 1500, 10, 2), ('p2', 's1', 'Galaxy A14', 60000, 85000, 2, 1)"));
    addUnit("u1", "356938035643809", 90000);
    addUnit("u2", std::nullopt, 0);
    loadStores({storeOf("s1"), storeOf("s2")}, "s1");
  }

  // An absent IMEI is bound as SQL NULL and not as empty text.
  void addUnit(const std::string& id, std::optional<std::string> imei, std::int64_t price) {
    run(db.customStatement(
        "INSERT INTO product_units (id, product_id, store_id, imei, cost_price, selling_price, status, created_at, "
        "updated_at) VALUES (?, 'p2', 's1', ?, 61000, ?, 'in_stock', 1, 1)",
        SqlArgs{id, imei ? SqlValue(*imei) : SqlValue(), price}));
  }

  // Loading comes first and the switch follows only when the store then current is not the wanted
  // one. Tests also call this midway, to change the role or the current store under an open
  // screen.
  void loadStores(std::vector<StoreModel> stores, const std::string& current) {
    run(bloc.handle(LoadStores{std::move(stores)}));
    if (bloc.state().currentStore && bloc.state().currentStore->id() != current) run(bloc.handle(SwitchStore{current}));
  }

  // The currency is francs whatever the store, so a test that needs another currency, method or
  // customer fills in its own request.
  Invoice issue(std::vector<InvoiceLine> lines, std::string store = "s1", std::int64_t discount = 0) {
    IssueRequest r;
    r.storeId = std::move(store);
    r.currency = "XAF";
    r.lines = std::move(lines);
    r.discountAmount = discount;
    return run(book.issue(std::move(r)));
  }

  // The services hold plain pointers to this fixture's members, so a screen built from them must
  // be gone before the fixture is. Screens kept in a derived class or in a test body meet this, as
  // they are destroyed first.
  InvoiceServices services() {
    InvoiceServices s;
    s.book = &book;
    s.stores = &bloc;
    s.secure = &secure;
    s.present = [this](QByteArray bytes, QString name, QString subject) -> Task<> {
      // The flag is read at the moment of presenting, so a test can set it after the screen was
      // opened.
      if (presentFails) throw std::runtime_error("the preview failed");
      presented.push_back({bytes, name, subject});
      co_return;
    };
    return s;
  }

  struct Presented {
    QByteArray bytes;
    QString name;
    QString subject;
  };

  // The declaration order matters: the folder comes first because the boxes and the database take
  // its path, and the repositories come after the database they refer to. Destruction runs the
  // other way round, so the folder goes last.
  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  StoreBloc bloc{&db.sync(), &secure,
                 SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                 .platformLanguage = {}}};
  DevicePassportRepository passports{db};
  ProductUnitRepository units{db, passports, [] {}};
  InvoiceRepository book{db, units, [] {}};
  std::vector<Presented> presented;
  bool presentFails = false;
};

}  // namespace qiro::invoices::test
