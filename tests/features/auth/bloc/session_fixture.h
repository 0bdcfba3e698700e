#pragma once
// The session's world for the authentication state holders: a fake backend
// on loopback behind the real repository, an in-memory secure store, the
// `app_cache` and `settings` boxes in a temporary folder, a database for the
// stock ledger, the store state, a fake clock, and a switchable network.
// Every state either holder emits is recorded.
#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/next_turn.h"
#include "core/bloc/store_bloc.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "support/test_support.h"

namespace qiro::auth::test {

using qiro::test::run;

// An unsigned token whose payload is {"exp": exp}.
inline std::string tokenExpiringAt(std::int64_t exp) {
  const QByteArray payload = QByteArray::fromStdString(R"({"exp":)" + std::to_string(exp) + "}");
  const QByteArray encoded =
      payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return "eyJhbGciOiJIUzI1NiJ9." + encoded.toStdString() + ".c2ln";
}

class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() {
    EXPECT_TRUE(HiveCache::openBox());
    QObject::connect(&bloc, &AuthBloc::stateChanged, [this] { states.push_back(bloc.state()); });
    QObject::connect(&appStart, &AppStartCubit::stateChanged, [this] { starts.push_back(appStart.state()); });
  }
  ~SessionFixture() override {
    server.release();
    qiro::test::drainEvents();
  }

  // ---- the secure store ----
  void put(const std::string& key, const std::string& value) { run(secure.write(key, value)); }
  std::optional<std::string> stored(const std::string& key) { return run(secure.read(key)); }
  bool secureStoreEmpty() {
    for (const std::string& key : SecureStorageService::allKeys()) {
      if (stored(key)) return false;
    }
    return true;
  }

  // ---- the backend ----
  void answer(const std::string& method, const std::string& path, int status, const Json& body) {
    server.answer(method, "/api/v1" + path, status, json::dump(body));
  }
  std::size_t calls(const std::string& method, const std::string& path) const {
    return server.count(method, "/api/v1" + path);
  }
  static Json error(const std::string& code, Json extra = Json::object()) {
    Json e = {{"code", code}, {"message", code + " message"}};
    for (const auto& [k, v] : extra.items()) e[k] = v;
    return Json{{"error", e}};
  }

  // ---- the holders ----
  void handle(AuthEvent event) { run(bloc.handle(std::move(event))); }
  template <class S>
  const S& stateIs() {
    const S* s = bloc.stateAs<S>();
    EXPECT_NE(s, nullptr) << "state index " << bloc.state().index();
    static const S none{};
    return s ? *s : none;
  }
  // The ids of the stores the store state holds, and its current store.
  std::vector<std::string> loadedStoreIds() const {
    std::vector<std::string> ids;
    for (const auto& s : storeBloc.state().stores) ids.push_back(s.id());
    return ids;
  }
  std::optional<std::string> currentStoreId() const {
    const auto& current = storeBloc.state().currentStore;
    return current ? std::optional(current->id()) : std::nullopt;
  }
  // Records a stock movement now and answers its `created_by`.
  std::optional<std::string> movementActor(const std::string& movementId) {
    NewStockMovement movement;
    movement.id = movementId;
    movement.storeId = "s-1";
    movement.productId = "p-1";
    movement.delta = 1;
    movement.reason = "restock";
    EXPECT_TRUE(run(db.products().recordStockMovement(movement)));
    const auto rows = run(db.products().pendingStockMovements(movementId));
    return rows.empty() ? std::nullopt : rows.front().readOptionalText("created_by");
  }

  SettingsSources settingsSources() {
    return SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = {}};
  }

  qiro::test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  FakeClock fakeClock;
  ScopedClock scopedClock{fakeClock};
  ScopedLanguageSources language{
      LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return std::string("en"); }}};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  StoreBloc storeBloc{&db.sync(), &secure, settingsSources()};
  qiro::test::FakeHttpServer server;
  ApiClient api{secure, server.baseUrl()};
  AuthRepositoryImpl repository{api};

  // The network and the server's store list, as the cubit sees them.
  bool network = false;
  int networkChecks = 0;
  std::vector<StoreModel> serverStores;
  int storeFetches = 0;

  AppStartCubit appStart{AppStartServices{
      .storage = secure,
      .repository = repository,
      .stores = &storeBloc,
      .database = &db,
      .myStores = [this]() -> Task<std::vector<StoreModel>> { return fetchServerStores(); },
      .hasNetwork = [this]() -> Task<bool> { return checkNetwork(); }}};
  // The store lists handed over to keep their receipt layouts.
  std::vector<Json> layoutLists;
  // Tells the bloc that a store pull ended.
  std::function<void(const std::string& storeId)> pullEnded;
  AuthBloc bloc{AuthBlocServices{.repository = repository,
                                 .storage = secure,
                                 .verifier = nullptr,
                                 .appStart = &appStart,
                                 .stores = &storeBloc,
                                 .database = &db,
                                 .saveReceiptLayouts = [this](Json stores) { return keepLayouts(std::move(stores)); },
                                 .followPulls = [this](std::function<void(const std::string&)> listener) {
                                   pullEnded = std::move(listener);
                                   return Subscription();
                                 }}};

  std::vector<AuthState> states;
  std::vector<AppStartState> starts;

 private:
  Task<> keepLayouts(Json stores) {
    layoutLists.push_back(std::move(stores));
    co_return;
  }
  Task<std::vector<StoreModel>> fetchServerStores() {
    ++storeFetches;
    co_await NextTurn{};  // a server never answers within the call
    co_return serverStores;
  }
  Task<bool> checkNetwork() {
    ++networkChecks;
    co_return network;
  }
};

}  // namespace qiro::auth::test
