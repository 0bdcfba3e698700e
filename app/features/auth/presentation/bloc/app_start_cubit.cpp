/*
 * Decides at start-up whether the user is signed in and brings the session's state back.
 * checkSession reads the stored tokens and data, renews the access token where needed, runs
 * restoreSession for a signed-in user and then reports the outcome through stateChanged.
 * restoreSession sets the stock ledger's actor, loads the stores kept on the device and starts
 * backgroundRefresh for the server's list. Two members guard work that resumes after a co_await:
 * alive_, a shared flag cleared by the destructor, and session_, a counter raised by
 * markUnauthenticated.
 */
#include "features/auth/presentation/bloc/app_start_cubit.h"

#include <QByteArray>
#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/network/api_client.h"
#include "core/network/completion.h"
#include "core/network/http_client.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/connectivity_source.h"
#include "core/sync/reachability_probe.h"
#include "core/utils/log.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/domain/auth_answers.h"
#include "features/dashboard/data/store_repository.h"

namespace qiro::auth {

namespace {

using Keys = SecureStorageService;

std::string storageKey(std::string_view k) { return std::string(k); }

bool nonEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

std::optional<std::string> stringField(const Json& data, const char* name) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(name);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The stores with the owner's role filled in where the record has none.
std::vector<StoreModel> withOwnerRoles(const std::vector<StoreModel>& stores, const Json& user) {
  // The role rule works on JSON, so the models are converted for it. It changes records in place
  // and neither drops nor reorders them, which is why list[i] can be matched with stores[i] below.
  Json list = Json::array();
  for (const StoreModel& store : stores) list.push_back(store.toJson());
  // The qualified name is needed: a plain withOwnerRoles would find the function being defined
  // here, which takes models.
  list = auth::withOwnerRoles(std::move(list), user);
  std::vector<StoreModel> result;
  result.reserve(stores.size());
  for (std::size_t i = 0; i < stores.size(); ++i) {
    // toJson leaves the logo out; keep it from the record.
    StoreModel::Fields fields = stores[i].fields();
    if (const auto role = stringField(list[i], "role")) fields.role = *role;
    result.emplace_back(std::move(fields));
  }
  return result;
}

// Both pointers are taken by value, so the coroutine's frame keeps the objects alive until the
// probe has finished. A connectivity source that throws counts as no network.
Task<bool> networkNow(std::shared_ptr<ConnectivitySource> connectivity, std::shared_ptr<ReachabilityProbe> probe) {
  ConnectionKinds kinds;
  try {
    kinds = connectivity->current();
  } catch (const std::exception&) {
    co_return false;
  }
  co_return co_await probe->isReachable(std::move(kinds));
}

// Runs the repository's refresh and hands its answer to `done`.
Task<> refreshInto(AuthRepository& repository, std::string refreshToken, Completion<std::optional<Json>> done) {
  // Each path sets `done`, because refreshSilently is waiting on it; a failed answer and an
  // exception both arrive there as nullopt.
  try {
    const auto answer = co_await repository.refreshTokens(std::move(refreshToken));
    done.set(answer ? std::optional<Json>(answer->json) : std::nullopt);
  } catch (const std::exception&) {
    done.set(std::nullopt);
  }
}

// Hands the list and then the current store to the store state, each step
// finished before the next (a switch while nothing is loaded is ignored).
Task<> loadIntoStoreState(StoreBloc* bloc, std::vector<StoreModel> stores, std::string currentId) {
  // With no stores nothing is handed over, and the store state keeps what it has.
  if (!bloc || stores.empty()) co_return;
  LoadStores load{std::move(stores)};
  co_await bloc->handle(std::move(load));
  SwitchStore choose{std::move(currentId)};
  co_await bloc->handle(std::move(choose));
}

}  // namespace

// ---- the token's expiry ------------------------------------------------------------

namespace token {

// Reads the exp claim from the middle of three parts separated by dots. "a.b.c" goes on to
// decoding, while "a.b" and "a.b.c.d" give nullopt, as does each later step that fails.
std::optional<std::int64_t> expiryOf(const std::string& accessToken) {
  const auto first = accessToken.find('.');
  if (first == std::string::npos) return std::nullopt;
  const auto second = accessToken.find('.', first + 1);
  if (second == std::string::npos || accessToken.find('.', second + 1) != std::string::npos) return std::nullopt;
  // The parts of a JWT come without base64 padding, which is added back here: a part of 10
  // characters gets two '=' and is then 12 long, a multiple of four.
  QByteArray middle = QByteArray::fromStdString(accessToken.substr(first + 1, second - first - 1));
  while (middle.size() % 4 != 0) middle.append('=');
  // By default Qt skips characters outside the alphabet; the abort flag turns them into a failure
  // instead, so a damaged part is not decoded to something else.
  const auto decoded =
      QByteArray::fromBase64Encoding(middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const auto claims = json::tryParse(decoded.decoded.toStdString());
  if (!claims || !claims->is_object()) return std::nullopt;
  const auto exp = claims->find("exp");
  if (exp == claims->end() || !exp->is_number_integer()) return std::nullopt;
  return exp->get<std::int64_t>();
}

namespace {
// Keeps the milliseconds as a fraction, so 1500 ms is 1.5 and the comparisons below are not
// rounded to a whole second.
double secondsOf(TimePoint now) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()) /
         1000.0;
}
}  // namespace

// A token counts as expired one minute early, and so does one whose expiry cannot be read. With
// exp = 10000 the limit is 9940: still valid at 9940.0, expired at 9940.5.
bool isExpired(const std::string& accessToken, TimePoint now) {
  const auto exp = expiryOf(accessToken);
  if (!exp) return true;
  return secondsOf(now) > static_cast<double>(*exp - 60);
}

// The same test with a margin of half an hour. With exp = 10000 a token is due for renewal after
// 8200 but usable until 9940; in that span checkSession signs in at once and renews in the
// background.
bool isExpiringSoon(const std::string& accessToken, TimePoint now) {
  const auto exp = expiryOf(accessToken);
  if (!exp) return true;
  return secondsOf(now) > static_cast<double>(*exp - 1800);
}

}  // namespace token

NetworkCheck makeNetworkCheck(std::shared_ptr<ConnectivitySource> connectivity, std::vector<ProbeEndpoint> endpoints,
                              std::shared_ptr<TcpConnector> connector) {
  // Created once and shared by all calls of the returned function and of its copies.
  auto probe = std::make_shared<ReachabilityProbe>(std::move(endpoints), AppStartCubit::kProbeTimeout,
                                                   std::move(connector));
  return [connectivity = std::move(connectivity), probe]() { return networkNow(connectivity, probe); };
}

namespace app_start_detail {

// A failed request gives an empty list, so it looks like an account without stores.
// backgroundRefresh writes nothing in either case.
Task<std::vector<StoreModel>> fetchMyStores(StoreRepository& repository) {
  auto stores = co_await repository.getMyStores();
  if (!stores) co_return std::vector<StoreModel>{};
  co_return std::move(*stores);
}

}  // namespace app_start_detail

// Captures a reference, so `repository` must outlive the returned function and the calls it
// started.
MyStoresSource myStoresFrom(StoreRepository& repository) {
  return [&repository]() { return app_start_detail::fetchMyStores(repository); };
}

MyStoresSource myStoresFrom(ApiClient& api) {
  // Owned by the returned function and its copies. A running fetch holds only a reference to it,
  // so one of them must be kept until the fetch is done.
  auto repository = std::make_shared<StoreRepository>(api, nullptr);
  return [repository]() { return app_start_detail::fetchMyStores(*repository); };
}

// nullopt clears the actor; without a database the call does nothing.
void setStockLedgerActor(AppDatabase* database, std::optional<std::string> employeeId) {
  if (database) database->products().stockLedgerActor = std::move(employeeId);
}

// ---- the cubit -------------------------------------------------------------------------

struct AppStartCubit::Stored {
  std::optional<std::string> access;
  std::optional<std::string> refresh;
  std::optional<std::string> userData;
  std::optional<std::string> storesData;

  // Presence is enough here, whereas hasMaterial also asks that the stored text is not empty.
  bool hasToken() const { return access || refresh; }
  bool hasMaterial() const { return nonEmpty(userData) || nonEmpty(storesData); }
};

AppStartCubit::AppStartCubit(AppStartServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Running coroutines hold their own pointer to this flag, so they can still read it after the
// cubit is gone.
AppStartCubit::~AppStartCubit() { *alive_ = false; }

// The state is set before the signal, so a directly connected slot that reads it sees the new
// value. The signal is emitted even when the state stays the same.
void AppStartCubit::emitState(AppStartState state) {
  state_ = state;
  emit stateChanged();
}

void AppStartCubit::markAuthenticated() { emitState(AppStartState::authenticated); }

void AppStartCubit::markUnauthenticated() {
  // Background work of the session that ends here writes nothing more.
  ++session_;
  emitState(AppStartState::unauthenticated);
}

Task<AppStartCubit::Stored> AppStartCubit::readStored() {
  auto& storage = services_.storage;
  Stored stored;
  stored.access = co_await storage.readAccessToken();
  stored.refresh = co_await storage.readRefreshToken();
  stored.userData = co_await storage.read(storageKey(Keys::kUserData));
  stored.storesData = co_await storage.read(storageKey(Keys::kStoresData));
  co_return stored;
}

// Three cases decide. Without tokens, stored user or store data alone signs the user in. With a
// valid access token the user is signed in at once. With a missing or expired one, a renewal is
// tried if there is a refresh token and a network, and otherwise the stored data decide, which
// lets a known user start offline.
Task<> AppStartCubit::checkSession() {
  // A second call while one is still waiting returns without effect.
  if (busy_) co_return;
  busy_ = true;
  // Copied into the frame, because the cubit itself may be destroyed during any co_await below.
  const auto alive = alive_;
  emitState(AppStartState::loading);
  try {
    const Stored stored = co_await readStored();
    const TimePoint now = clock().now();
    bool signedIn = false;
    if (!stored.hasToken()) {
      signedIn = stored.hasMaterial();
    } else if (stored.access && !token::isExpired(*stored.access, now)) {
      signedIn = true;
      if (stored.refresh && token::isExpiringSoon(*stored.access, now)) {
        // Renewed in the background; the answer does not wait for it.
        detach([](AppStartCubit* self, std::shared_ptr<bool> alive, std::string refresh) -> Task<> {
          if (*alive) [[maybe_unused]] const bool renewed = co_await self->refreshSilently(std::move(refresh));
        }(this, alive, *stored.refresh));
      }
    } else {
      // Without a hasNetwork service the device counts as offline.
      bool network = false;
      if (services_.hasNetwork) network = co_await services_.hasNetwork();
      if (!*alive) co_return;
      if (stored.refresh && network) {
        signedIn = co_await refreshSilently(*stored.refresh);
        if (!*alive) co_return;
        // A failed renewal alone does not sign the user out. The storage is read afresh instead of
        // reusing `stored`, since it may have changed during the wait.
        if (!signedIn) {
          // The stored tokens stay; the API client renews on the first 401.
          const Stored again = co_await readStored();
          signedIn = again.hasToken() || again.hasMaterial();
        }
      } else {
        signedIn = stored.hasMaterial();
      }
    }
    if (!*alive) co_return;
    // Done before the state is emitted, so that listeners of `authenticated` find the ledger's
    // actor and the store state already restored as far as possible.
    if (signedIn) co_await restoreSession();
    if (!*alive) co_return;
    emitState(signedIn ? AppStartState::authenticated : AppStartState::unauthenticated);
  } catch (const std::exception& error) {
    if (!*alive) co_return;
    logLine("bootstrap", std::string("session check failed: ") + error.what());
    // Cleared before the signal, so that a slot which calls checkSession again is not turned away
    // by the busy check.
    busy_ = false;
    emitState(AppStartState::unauthenticated);
  }
  if (*alive) busy_ = false;
}

// Ends a start that is still loading, using only what is stored: there is no network check and no
// renewal, and a token counts even if it has expired. Once the state has left `loading`, the call
// does nothing.
Task<> AppStartCubit::emergencyComplete() {
  if (state_ != AppStartState::loading) co_return;
  const auto alive = alive_;
  try {
    const Stored stored = co_await readStored();
    if (!*alive) co_return;
    const bool signedIn = stored.hasToken() || stored.hasMaterial();
    if (signedIn) co_await restoreSession();
    if (!*alive) co_return;
    emitState(signedIn ? AppStartState::authenticated : AppStartState::unauthenticated);
  } catch (const std::exception&) {
    if (*alive) emitState(AppStartState::unauthenticated);
  }
}

// Gives true only if new tokens were obtained for the session that asked. The renewal runs
// detached and sets a Completion that a timer also sets, so the wait lasts kRefreshLimit at most
// while the renewal itself may finish later. With a shared refresh, the `refreshToken` argument is
// not used.
Task<bool> AppStartCubit::refreshSilently(std::string refreshToken) {
  const auto alive = alive_;
  const auto session = session_;
  if (services_.sharedRefresh) {
    // The shared refresh stores the tokens itself (and nothing once the
    // session's refresh token is gone).
    Completion<bool> renewed;
    Timer limit = clock().singleShot(kRefreshLimit, [renewed] { renewed.set(false); });
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame, while captures would live in the temporary lambda, which is gone
    // once the detached task is suspended. The other detached lambdas here follow the same rule.
    detach([](SessionRefresh refresh, Completion<bool> done) -> Task<> {
      std::optional<std::string> token;
      try {
        token = co_await refresh();
      } catch (const std::exception&) {
        token.reset();
      }
      done.set(token.has_value());
    }(services_.sharedRefresh, renewed));
    const bool ok = co_await renewed;
    limit.cancel();
    co_return *alive && session == session_ && ok;
  }
  Completion<std::optional<Json>> done;
  Timer limit = clock().singleShot(kRefreshLimit, [done] { done.set(std::nullopt); });
  detach(refreshInto(services_.repository, std::move(refreshToken), done));
  const std::optional<Json> answer = co_await done;
  limit.cancel();
  // A refresh that finishes after a sign-out must not store a token again.
  if (!*alive || session != session_ || !answer) co_return false;
  const std::string access = stringField(*answer, "accessToken").value_or("");
  const std::string refresh = stringField(*answer, "refreshToken").value_or("");
  // Without a new access token nothing is written, so the stored pair stays as it was.
  if (access.empty()) co_return false;
  try {
    co_await services_.storage.write(storageKey(Keys::kAccessToken), access);
    // An answer without a refresh token leaves the stored one in place.
    if (!refresh.empty()) co_await services_.storage.write(storageKey(Keys::kRefreshToken), refresh);
  } catch (const std::exception&) {
    co_return false;
  }
  co_return true;
}

Task<> AppStartCubit::restoreSession() {
  const auto alive = alive_;
  const auto session = session_;
  // Tells whether this work still belongs to the session it began in. Begun at session 3, it goes
  // on while session_ is 3; a sign-out raises it to 4, and the next check ends the work before it
  // writes more.
  const auto current = [&] { return *alive && session == session_; };
  auto& storage = services_.storage;
  try {
    // 1. The salesperson's identity for the stock ledger.
    const auto userData = co_await storage.read(storageKey(Keys::kUserData));
    Json user = Json::object();
    // Missing user data also count as known: `user` stays an empty object, and the employee id is
    // cleared below. Only data that cannot be decoded leave the identity as it is.
    bool identityKnown = true;
    if (nonEmpty(userData)) {
      const auto parsed = json::tryParse(*userData);
      if (parsed && parsed->is_object()) {
        user = *parsed;
      } else {
        identityKnown = false;  // undecodable: nothing changes
      }
    }
    if (!current()) co_return;
    if (identityKnown) {
      const auto id = stringField(user, "id");
      // Both the role and a non-empty id are needed. For anyone else the key and the actor are
      // cleared, so that stock entries are not booked to a salesperson who used the device before.
      if (stringField(user, "role") == kSalespersonRole && id && !id->empty()) {
        co_await storage.write(storageKey(Keys::kEmployeeId), *id);
        setStockLedgerActor(services_.database, *id);
      } else {
        co_await storage.deleteKey(storageKey(Keys::kEmployeeId));
        setStockLedgerActor(services_.database, std::nullopt);
      }
    }
    if (!current()) co_return;

    // 2. The store list: the cache, else the stored list of the sign-in.
    std::vector<StoreModel> stores;
    try {
      stores = co_await HiveStoreCache::getStores();
    } catch (const std::exception&) {
      stores.clear();  // an unreadable cache counts as empty
    }
    if (stores.empty()) {
      const auto storesData = co_await storage.read(storageKey(Keys::kStoresData));
      if (nonEmpty(storesData)) {
        const auto parsed = json::tryParse(*storesData);
        std::vector<StoreModel> decoded;
        // Elements that are no objects are skipped, but an exception from fromJson drops the whole
        // list, so a partly decoded one is never cached.
        try {
          if (parsed && parsed->is_array()) {
            for (const Json& element : *parsed) {
              if (element.is_object()) decoded.push_back(StoreModel::fromJson(element));
            }
          }
        } catch (const std::exception&) {
          decoded.clear();
        }
        if (!decoded.empty()) {
          stores = std::move(decoded);
          // Fills the cache, so that the next start finds the list there without decoding the
          // stored text.
          co_await HiveStoreCache::saveStores(stores);
        }
      }
    }
    if (!current()) co_return;
    // Runs after the cache was written, so the roles filled in here reach the store state only;
    // the cache keeps the records as they were stored.
    stores = withOwnerRoles(stores, user);

    // 3. The current store: the last active one, else the first.
    const auto lastActive = co_await HiveStoreCache::getLastActiveStoreId();
    if (!current()) co_return;
    if (const StoreModel* chosen = chooseCurrentStore(stores, lastActive)) {
      // `chosen` points into `stores`, so the id is copied before the list is moved away.
      std::string chosenId = chosen->id();
      co_await loadIntoStoreState(services_.stores, std::move(stores), std::move(chosenId));
    }
    if (!current()) co_return;

    // 4. The server's list, without waiting for it.
    detach([](AppStartCubit* self, std::shared_ptr<bool> alive, Json owner) -> Task<> {
      if (*alive) co_await self->backgroundRefresh(std::move(owner));
    }(this, alive, std::move(user)));
  } catch (const std::exception& error) {
    logLine("bootstrap", std::string("session restore stopped: ") + error.what());
  }
}

// Replaces the device's store list with the server's, both in the cache and in the store state.
// `user` is the stored user and serves only to fill in missing roles; a failure is logged and
// leaves the signed-in state alone.
Task<> AppStartCubit::backgroundRefresh(Json user) {
  if (!services_.myStores) co_return;
  const auto alive = alive_;
  const auto session = session_;
  const auto current = [&] { return *alive && session == session_; };
  try {
    std::vector<StoreModel> stores;
    try {
      stores = co_await services_.myStores();
    } catch (const std::exception&) {
      stores.clear();
    }
    // A source that throws leaves the list empty as well, so an empty list never overwrites the
    // cached stores.
    if (!current() || stores.empty()) co_return;
    stores = withOwnerRoles(stores, user);
    co_await HiveStoreCache::saveStores(stores);
    // Checked again after each wait, so that a sign-out during a cache write stops the steps that
    // follow.
    if (!current()) co_return;
    auto currentId = co_await HiveStoreCache::getLastActiveStoreId();
    if (!currentId) currentId = stores.front().id();
    // Relies on the test for an empty list above: `chosen` is used without a null check.
    const StoreModel* chosen = chooseCurrentStore(stores, currentId);
    std::string chosenId = chosen->id();
    // Saved even when an id was already stored, since the store chosen from the new list can be a
    // different one.
    co_await HiveStoreCache::saveLastActiveStoreId(chosenId);
    if (!current()) co_return;
    co_await loadIntoStoreState(services_.stores, std::move(stores), std::move(chosenId));
  } catch (const std::exception& error) {
    logLine("bootstrap", std::string("store refresh stopped: ") + error.what());
  }
}


}  // namespace qiro::auth
