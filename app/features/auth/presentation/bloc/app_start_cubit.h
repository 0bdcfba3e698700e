#pragma once
// The launch decision: is somebody signed in? The splash screen runs the
// check once per launch and routes on its answer; the router re-runs its
// redirect on every emission and sends private locations to /welcome while
// the answer is unauthenticated. AuthBloc marks it authenticated after every
// saved sign-in and unauthenticated after sign-out and deletion.
//
// Offline first: a device that holds a token, or a stored user or store list
// ("local session material"), is signed in even without a network. The
// access token's `exp` claim is read WITHOUT verifying the signature, only to
// decide when to renew it; it grants nothing (the server checks every
// request):
//   - expired means now > exp - 60 s (59 s ahead counts as expired, 61 s as
//     valid); a missing or unreadable `exp` counts as expired;
//   - a valid token is answered from storage alone; when it expires within
//     30 minutes and a refresh token is stored, a silent refresh starts in
//     the background;
//   - an expired token with a refresh token and a network is renewed first
//     (at most 8 s); when that fails the stored material still signs in.
// The network test asks the platform's monitor, then opens a TCP connection
// to each probe endpoint in turn with a 3 s connect time-out.
//
// Restoring a session: the salesperson's employee id becomes the stock-ledger
// actor; the cached store list (or the stored `stores_data`) goes to
// StoreBloc with the last active store; then the server's list
// (GET /stores/mine) replaces it in the background.
//
// States have no value equality: every emission reaches the listeners, also
// when the kind does not change. All on the UI thread; times on qiro::clock().
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/models/store_model.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {
class ApiClient;
class AppDatabase;
class ConnectivitySource;
class SecureStorageService;
class StoreBloc;
class StoreRepository;
class TcpConnector;
}  // namespace qiro

namespace qiro::auth {

class AuthRepository;

enum class AppStartState { loading, authenticated, unauthenticated };

// The user's stores from the server; an empty list on any failure.
using MyStoresSource = std::function<Task<std::vector<StoreModel>>()>;
// Whether the device can reach the internet now. Never throws.
using NetworkCheck = std::function<Task<bool>()>;

// The application's one token refresh, shared with the API client (which
// stores the new tokens): the new access token, or nothing. Never throws.
using SessionRefresh = std::function<Task<std::optional<std::string>>()>;

struct AppStartServices {
  SecureStorageService& storage;
  AuthRepository& repository;   // the bare token refresh, when no shared one is given
  // The silent refresh goes through it, so that it and the API client never
  // spend the same refresh token twice; empty: the repository's refresh.
  SessionRefresh sharedRefresh;
  StoreBloc* stores = nullptr;  // gets the restored list; null: skipped
  AppDatabase* database = nullptr;
  MyStoresSource myStores;      // empty: no background store refresh
  NetworkCheck hasNetwork;      // empty: no network
};

// Reading the access token's expiry (unverified; see above).
namespace token {
// `exp` of a three-part JWT whose middle part is base64url JSON; nullopt
// when the token has another form or anything fails.
std::optional<std::int64_t> expiryOf(const std::string& accessToken);
// now (seconds, millisecond precision) > exp - 60; true without an `exp`.
bool isExpired(const std::string& accessToken, TimePoint now);
// now > exp - 1800 s; true without an `exp`.
bool isExpiringSoon(const std::string& accessToken, TimePoint now);
}  // namespace token

// The platform monitor, then each endpoint with a 3 s connect time-out.
NetworkCheck makeNetworkCheck(std::shared_ptr<ConnectivitySource> connectivity,
                              std::vector<ProbeEndpoint> endpoints,
                              std::shared_ptr<TcpConnector> connector = nullptr);

// The repository's store list (which must outlive the source), in the
// server's order; an empty list when the repository answers a failure.
MyStoresSource myStoresFrom(StoreRepository& repository);
// The same through a repository of its own over `api` (which must outlive
// the source) that copies no receipt layouts.
MyStoresSource myStoresFrom(ApiClient& api);

// Sets the database's stock-ledger actor (the employee id stamped on every
// stock movement recorded on this device); nothing without a database.
void setStockLedgerActor(AppDatabase* database, std::optional<std::string> employeeId);

class AppStartCubit : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
  Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY stateChanged)
  Q_PROPERTY(bool unauthenticated READ isUnauthenticated NOTIFY stateChanged)

 public:
  static constexpr Millis kRefreshLimit{8'000};
  static constexpr Millis kProbeTimeout{3'000};

  explicit AppStartCubit(AppStartServices services, QObject* parent = nullptr);
  ~AppStartCubit() override;

  AppStartState state() const { return state_; }
  bool isLoading() const { return state_ == AppStartState::loading; }
  bool isAuthenticated() const { return state_ == AppStartState::authenticated; }
  bool isUnauthenticated() const { return state_ == AppStartState::unauthenticated; }

  // Decides and emits; returns when it has emitted its answer. A second
  // call while one runs returns at once and emits nothing.
  Task<> checkSession();
  // The splash screen's fallback: only while loading, decides from the
  // stored tokens, user and stores alone (no expiry, no network).
  Task<> emergencyComplete();
  // AuthBloc: after every saved sign-in / after sign-out and deletion.
  void markAuthenticated();
  void markUnauthenticated();


 signals:
  // On every emission, also of the same state.
  void stateChanged();

 private:
  struct Stored;
  void emitState(AppStartState state);
  Task<Stored> readStored();
  Task<bool> refreshSilently(std::string refreshToken);
  Task<> restoreSession();
  // `user`: the stored user, whose own stores get the owner's role.
  Task<> backgroundRefresh(Json user);

  AppStartServices services_;
  AppStartState state_ = AppStartState::loading;
  bool busy_ = false;
  // Bumped by markUnauthenticated: background work of an ended session
  // (silent refresh, store refresh, restore) writes nothing more.
  std::uint64_t session_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::auth
