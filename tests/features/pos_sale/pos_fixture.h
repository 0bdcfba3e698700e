/*
 * Gives each test a fresh world of real stores and repositories in which only the backend is
 * faked. A test usually adds rows, calls loadStores(), then open(), which builds the state from
 * services() and waits for its first binding. services() hands out pointers to the fixture's own
 * members, so rows a test adds are what the state reads. The cart book and the remembered payments
 * live in the fixture rather than in the state, and so survive closing and reopening the screen.
 */
#pragma once
// The point-of-sale state over a real database in a temporary folder, a
// store state with two stores, the product and handset repositories, and a
// fake backend on loopback answering every store's products with an empty
// page unless a test says otherwise.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/pos/data/cart_book.h"
#include "features/pos/presentation/pos/pos_state.h"
#include "support/test_support.h"

namespace qiro::pos::test {

using qiro::test::run;
using qiro::test::spinUntil;

// The defaults give an owner of a retail store. Permissions matter to tests that use another role,
// and stay absent unless given.
inline StoreModel storeOf(std::string id, std::string businessType = "retail", std::string role = "owner",
                          std::optional<Json> permissions = std::nullopt) {
  StoreModel::Fields f;
  f.id = std::move(id);
  // Reads f.id and not the parameter, which has been moved from by now.
  f.name = "Store " + f.id;
  f.businessType = std::move(businessType);
  f.role = std::move(role);
  f.employeeSettings = std::move(permissions);
  return StoreModel(std::move(f));
}

// A product as the server sends it. Its cost of 500 differs from the 100 of addProduct().
inline Json productJson(const std::string& id, std::int64_t quantity = 5, std::int64_t price = 1000) {
  return Json{{"id", id},          {"customName", "Item " + id}, {"costPrice", 500}, {"sellingPrice", price},
              {"quantity", quantity}, {"lowStockThreshold", 2},     {"tracksStock", true}, {"isActive", true}};
}

// The base for the tests of the point of sale. The members are declared in the order they depend
// on each other, with the state last.
class PosTest : public ::testing::Test {
 protected:
  PosTest() {
    EXPECT_TRUE(HiveCache::openBox());
    // The API client reads its tokens through the secure storage built on this memory, so they are
    // written before any test makes a request.
    run(memory->write("access_token", "acc-1"));
    run(memory->write("refresh_token", "ref-1"));
    for (const char* store : {"s1", "s2", "s3"}) answerProducts(store, Json::array());
  }
  ~PosTest() override {
    // The state goes first, while all it points to still exists. Requests it started may still be
    // running, so they are finished before the database and the server are destroyed.
    state.reset();
    qiro::test::finishRequestsInFlight(api.http());
  }

  // The store state with these stores, `current` chosen.
  void loadStores(std::vector<StoreModel> stores, const std::string& current) {
    run(bloc.handle(LoadStores{std::move(stores)}));
    // Loading the stores already makes one of them current, so a switch is needed only when that
    // is not the wanted one.
    if (bloc.state().currentStore && bloc.state().currentStore->id() != current) {
      run(bloc.handle(SwitchStore{current}));
    }
  }

  // Answers GET /stores/<store>/products with these products (one page).
  void answerProducts(const std::string& store, Json products) {
    server.answer("GET", "/api/v1/stores/" + store + "/products", 200,
                  Json{{"data", {{"products", std::move(products)}}}}.dump());
  }
  // The number of pulls received so far, which tests use to tell how often the state bound to a
  // store.
  std::size_t productPulls(const std::string& store) const {
    return server.count("GET", "/api/v1/stores/" + store + "/products");
  }

  // The smallest set the state runs on. Checkout, sync status and news of first pulls are left
  // out; a test that needs one adds it to the returned copy.
  PosServices services() {
    PosServices s;
    s.db = &db;
    s.api = &api;
    s.inventory = &inventory;
    s.units = &units;
    s.invoiceBook = &invoiceBook;
    s.stores = &bloc;
    s.carts = &carts;
    // Read at each call, so a test may set the flag after this returns.
    s.showPriceOptions = [this] { return showPriceOptions; };
    s.rememberedPayment = [this](const std::string& store) -> std::optional<std::string> {
      const auto it = rememberedPayments.find(store);
      if (it == rememberedPayments.end()) return std::nullopt;
      return it->second;
    };
    s.rememberPayment = [this](const std::string& store, const std::string& id) { rememberedPayments[store] = id; };
    s.language = [] { return Language::english; };
    return s;
  }

  // Opens the screen's state and waits until its first binding settled:
  // the pull answered and the products shown or an error set.
  PosState& open() {
    state = std::make_unique<PosState>(services());
    settle();
    return *state;
  }
  // Waits until the bound store's loading ended and the event loop is idle.
  void settle() {
    // The loading flag can end before the queued updates are delivered, hence the drain after the
    // wait.
    spinUntil([this] { return !state->loading(); });
    qiro::test::drainEvents();
  }

  // A row as if already synced, unless another status is given; "pending_update" marks a change
  // not yet sent, which a pull must not overwrite.
  void addProduct(const std::string& id, const std::string& store, std::int64_t quantity, std::int64_t price,
                  bool tracks = true, std::optional<std::int64_t> minPrice = std::nullopt,
                  const std::string& syncStatus = "synced") {
    LocalProductsCompanion p{.id = id,
                             .storeId = store,
                             .customName = "Item " + id,
                             .minPrice = minPrice,
                             .costPrice = 100,
                             .sellingPrice = price,
                             .quantity = quantity,
                             .lowStockThreshold = 2,
                             .tracksStock = tracks,
                             .syncStatus = syncStatus};
    run(db.products().insertProduct(p));
  }
  void addHandset(const std::string& id, const std::string& product, const std::string& store,
                  std::optional<std::string> imei, std::optional<std::string> key, std::optional<std::string> label,
                  std::int64_t price) {
    // Written with SQL directly, so any IMEI or variant may be absent and is stored as NULL. The
    // cost is fixed at 100.
    run(db.customStatement(
        "INSERT INTO product_units (id, product_id, store_id, imei, variant_key, variant_label, cost_price, "
        "selling_price, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 100, ?, 'in_stock', 1, 1)",
        SqlArgs{id, product, store, imei ? SqlValue(*imei) : SqlValue(), key ? SqlValue(*key) : SqlValue(),
                label ? SqlValue(*label) : SqlValue(), price}));
  }
  // An unpaid invoice of the store holding `quantity` of the product (and the handset, when given).
  void holdForInvoice(const std::string& invoice, const std::string& store, const std::string& product,
                      std::int64_t quantity, std::optional<std::string> unit = std::nullopt) {
    // Only the "unpaid" status makes the invoice hold stock. The item's id derives from the
    // invoice's, so each call needs a new invoice id.
    run(db.customStatement(
        "INSERT INTO invoices (id, store_id, number, status, issued_at, updated_at) VALUES (?, ?, ?, 'unpaid', 1, 1)",
        SqlArgs{invoice, store, "INV-" + invoice}));
    run(db.customStatement(
        "INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_id) VALUES (?, ?, ?, 'x', ?, ?)",
        SqlArgs{invoice + "-1", invoice, product, quantity, unit ? SqlValue(*unit) : SqlValue()}));
  }

  // Changes the product table so the watch delivers again, and waits for the
  // handset counts and holds read after it.
  void reloadCounts() {
    state->refresh();
    settle();
  }

  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  // Construction follows this order and destruction reverses it: the folder outlives the boxes and
  // the database opened in it, and the repositories are gone before the database they refer to.
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  StoreBloc bloc{&db.sync(), &secure,
                 SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                 .platformLanguage = {}}};
  qiro::test::FakeHttpServer server;
  ApiClient api{secure, server.baseUrl()};
  InventoryRepository inventory{api};
  DevicePassportRepository passports{db};
  ProductUnitRepository units{db, passports, [] {}};
  invoices::InvoiceRepository invoiceBook{db, units, [] {}};
  // Kept outside the state, one cart per store.
  CartBook carts;
  bool showPriceOptions = false;
  std::map<std::string, std::string> rememberedPayments;
  std::unique_ptr<PosState> state;
};

}  // namespace qiro::pos::test
