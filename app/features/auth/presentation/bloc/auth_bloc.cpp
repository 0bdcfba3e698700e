/*
 * Runs the authentication events: asks the repository, stores what the answer brings and emits the
 * state the screens show. An event enters through add, which starts handle as a detached task;
 * dispatch picks the handler by the event's type, and handle turns an exception that escapes it
 * into a log line and, while loading, an error state. Handlers that wait on the server take a
 * ticket before the wait and stop once it is no longer current; sign-out and a completed deletion
 * raise generation_ to end earlier sessions. Sign-in answers go through saveTokens before the
 * signed-in state is emitted, so its listeners find the session already stored. Sign-out and
 * deletion both finish through clearSession.
 */
#include "features/auth/presentation/bloc/auth_bloc.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/l10n/feature_texts.h"
#include "core/notifications/notification_service.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/text.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/domain/auth_answers.h"
#include "features/auth/presentation/auth_texts.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"

namespace qiro::auth {

namespace {

using Keys = SecureStorageService;

std::string key(std::string_view k) { return std::string(k); }

// The member `key` of `data` when it is an object, else an empty object.
Json objectOr(const Json& data, const char* key) {
  if (!data.is_object()) return Json::object();
  const auto it = data.find(key);
  return it != data.end() && it->is_object() ? *it : Json::object();
}

// The member `key` of `data` when it is an array, else an empty array.
Json arrayOr(const Json& data, const char* key) {
  if (!data.is_object()) return Json::array();
  const auto it = data.find(key);
  return it != data.end() && it->is_array() ? *it : Json::array();
}

// The member as text, or nullopt when it is missing or has another type: an id sent as the number
// 42 gives nullopt, not "42". An empty string comes back as an empty string, so callers that need
// content test for it themselves.
std::optional<std::string> textOf(const Json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(key);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only the JSON boolean counts: the text "true" or the number 1 gives false, as does a missing
// member.
bool isTrue(const Json& data, const char* key) {
  if (!data.is_object()) return false;
  const auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

// A missing value and one that trims to nothing both become "", so a single empty() test covers
// the two.
std::string trimmedText(const std::optional<std::string>& value) {
  return value ? text::trimmed(*value) : std::string();
}

// Copies the user's permission flags into the store of a salesperson's
// answer, unless the store carries flags of its own (which win).
void mirrorPermissionsIntoStore(Json& data) {
  if (!data.is_object()) return;
  const auto store = data.find("store");
  const auto user = data.find("user");
  if (store == data.end() || !store->is_object() || user == data.end() || !user->is_object()) return;
  // An empty settings object counts as no flags: a store with {} takes over the user's
  // permissions, while a store with even one flag keeps its own set whole. The two sets are not
  // merged.
  const auto own = store->find("employeeSettings");
  if (own != store->end() && own->is_object() && !own->empty()) return;
  const auto permissions = user->find("permissions");
  if (permissions == user->end() || !permissions->is_object() || permissions->empty()) return;
  (*store)["employeeSettings"] = *permissions;
}

// A sign-in answer's user and its one store (salesperson answers).
AuthAuthenticated salespersonSignedIn(const Json& data) {
  AuthAuthenticated state{objectOr(data, "user"), Json::array()};
  const Json store = objectOr(data, "store");
  // objectOr answers {} for a missing store as well, so the member is tested again; otherwise an
  // answer without a store would give the user one empty store record. contains comes first
  // because operator[] on a const object needs the key to exist.
  if (data.is_object() && data.contains("store") && data["store"].is_object()) state.stores.push_back(store);
  return state;
}

}  // namespace

// The role is read at each callback, not here, so the subscription can be made before anybody has
// signed in. It does nothing while the user is an owner or no user is signed in.
AuthBloc::AuthBloc(AuthBlocServices services, QObject* parent) : QObject(parent), services_(services) {
  if (services_.followPulls) {
    pulls_ = services_.followPulls([this](const std::string&) {
      if (role() == QStringLiteral("salesperson")) add(AuthRefreshProfileEvent{});
    });
  }
}

// Detached handlers may still be suspended when the object goes. They hold their own copy of this
// shared flag and read it on resuming, before they touch a member.
AuthBloc::~AuthBloc() { *alive_ = false; }

void AuthBloc::emitState(AuthState state) {
  // Counted before the equality test, so that an emission without a signal also tells
  // onCheckRequested that something has happened meanwhile. Listeners hear only real changes:
  // emitting an equal state twice signals once.
  ++emissions_;
  if (state == state_) return;
  state_ = std::move(state);
  emit stateChanged();
}

// Empty in any state but AuthAuthenticated, so also while a request of a signed-in user has the
// state at AuthLoading.
QString AuthBloc::role() const {
  const auto* signedIn = stateAs<AuthAuthenticated>();
  if (!signedIn) return {};
  return QString::fromStdString(textOf(signedIn->user, "role").value_or(""));
}

// Both values are replaced together: a call without a resend token drops the earlier one, so that
// it does not stay paired with a new verification id.
void AuthBloc::setOtpState(std::string verificationId, std::optional<std::string> resendToken) {
  verificationId_ = std::move(verificationId);
  resendToken_ = std::move(resendToken);
}

void AuthBloc::clearOtpState() {
  verificationId_.reset();
  resendToken_.reset();
}

// Reads each record on its own, so one bad record does not cost the others: of three records whose
// second one throws, two models are returned. The result can therefore be shorter than the list,
// and positions in the two need not match.
std::vector<StoreModel> AuthBloc::storeModels(const Json& stores, const Json& user) {
  std::vector<StoreModel> models;
  if (!stores.is_array()) return models;
  for (const Json& store : withOwnerRoles(stores, user)) {
    if (!store.is_object()) continue;
    try {
      models.push_back(StoreModel::fromJson(store));
    } catch (const std::exception&) {
      // A record that does not read as a store is left out.
    }
  }
  return models;
}

// Events are not queued: a second event does not wait for the first one's handler, so handlers can
// interleave wherever they await. Nobody awaits the detached task, which is why handle catches the
// exceptions itself.
void AuthBloc::add(AuthEvent event) { detach(handle(std::move(event))); }

// The flag is copied before the first wait because the catch blocks may run after the object is
// gone. SecureStoreError is caught first since the first matching handler wins, and the general
// one would lose its kind.
Task<> AuthBloc::handle(AuthEvent event) {
  const auto alive = alive_;
  try {
    co_await dispatch(std::move(event));
  } catch (const SecureStoreError& error) {
    // The server signed the user in but the session has nowhere to be kept:
    // the user is told what to fix, not that something went wrong.
    if (!*alive) co_return;
    logLine("bootstrap", std::string("authentication step failed: ") + error.what());
    // Outside loading nobody waits for an answer: when a write fails during a background profile
    // refresh, the signed-in state stays and the failure is only logged.
    if (!isLoading()) co_return;
    const bool noKeyring = error.kind() == ErrorKind::Unavailable || error.kind() == ErrorKind::Permanent;
    emitState(AuthError{noKeyring ? l10n::featureText(kAuthTexts, "authKeyringUnavailable", deviceLanguage()).toStdString()
                                  : BootstrapStrings::forDevice().somethingWentWrong()});
  } catch (const std::exception& error) {
    // A failure outside the requests (the secure store refusing a write):
    // the screen waiting on this request is told, not left loading.
    if (!*alive) co_return;
    logLine("bootstrap", std::string("authentication step failed: ") + error.what());
    if (isLoading()) emitState(AuthError{BootstrapStrings::forDevice().somethingWentWrong()});
  }
}

// The visitor is a plain function that returns the handler's task, not a coroutine, so its
// captures need not outlive the visit. The event is moved into the handler's by-value parameter
// and lives in that coroutine's frame across its waits.
Task<> AuthBloc::dispatch(AuthEvent event) {
  return std::visit(
      [this](auto&& e) -> Task<> {
        using E = std::decay_t<decltype(e)>;
        // The last branch takes whatever no earlier one names, so a new event type added without a
        // branch of its own compiles and refreshes the profile.
        if constexpr (std::is_same_v<E, AuthCheckRequested>) return onCheckRequested();
        else if constexpr (std::is_same_v<E, AuthFirebaseLoginEvent>) return onFirebaseLogin();
        else if constexpr (std::is_same_v<E, AuthCheckPhoneEvent>) return onCheckPhone(std::move(e));
        else if constexpr (std::is_same_v<E, AuthPhoneSubmitted>) return onPhoneSubmitted(std::move(e));
        else if constexpr (std::is_same_v<E, AuthVerifyPhoneEvent>) return onVerifyPhone(std::move(e));
        else if constexpr (std::is_same_v<E, AuthSetPinEvent>) return onSetPin(std::move(e));
        else if constexpr (std::is_same_v<E, AuthCompleteSetupEvent>) return onCompleteSetup(std::move(e));
        else if constexpr (std::is_same_v<E, AuthLoginRequestEvent>) return onLoginRequest(std::move(e));
        else if constexpr (std::is_same_v<E, AuthLoginEvent>) return onLogin(std::move(e));
        else if constexpr (std::is_same_v<E, AuthResetPinEvent>) return onResetPin(std::move(e));
        else if constexpr (std::is_same_v<E, AuthSalespersonLookupEvent>) return onSalespersonLookup(std::move(e));
        else if constexpr (std::is_same_v<E, AuthSalespersonLoginEvent>) return onSalespersonLogin(std::move(e));
        else if constexpr (std::is_same_v<E, AuthSalespersonSetPinEvent>) return onSalespersonSetPin(std::move(e));
        else if constexpr (std::is_same_v<E, AuthLogoutEvent>) return onLogout();
        else if constexpr (std::is_same_v<E, AuthDeleteAccountEvent>) return onDeleteAccount();
        else if constexpr (std::is_same_v<E, AuthUserUpdatedEvent>) return onUserUpdated(std::move(e));
        else return onRefreshProfile();
      },
      std::move(event));
}

// ---- persistence -------------------------------------------------------------

Task<> AuthBloc::syncEmployeeIdentity(const Json& user) {
  // The reference is used after a wait, so the caller must keep the user alive until this task is
  // done; the callers here hold it in their own frames and await it. It belongs after each change
  // of the user: without it, an owner who signs in after a salesperson would have stock movements
  // stamped with that salesperson's id.
  const auto id = textOf(user, "id");
  // A salesperson without a usable id is handled like an owner: the stored id is deleted and the
  // actor is unset. A missing role never compares equal, because an empty optional differs from
  // any value.
  if (textOf(user, "role") == kSalespersonRole && id && !id->empty()) {
    co_await services_.storage.write(key(Keys::kEmployeeId), *id);
    setStockLedgerActor(services_.database, *id);
  } else {
    co_await services_.storage.deleteKey(key(Keys::kEmployeeId));
    setStockLedgerActor(services_.database, std::nullopt);
  }
}

// Stores a sign-in answer in a fixed order: tokens, user, employee identity, stores, receipt
// layouts; only then is the launch decision told and the device registered. It returns in the same
// way when the session ended midway, with the later steps left out. The answer is taken by value
// so that it stays valid across the waits.
Task<> AuthBloc::saveTokens(Json data) {
  // Every write checks the session first: a sign-out that started meanwhile
  // owns the secure store from then on.
  const auto session = ticket();
  const auto current = [&] { return session.current(); };
  auto& storage = services_.storage;

  const std::string access = trimmedText(textOf(data, "accessToken"));
  const std::string refresh = trimmedText(textOf(data, "refreshToken"));
  // An answer without one of the tokens leaves the stored one in place; a blank token never
  // overwrites a usable one.
  if (!access.empty()) co_await storage.write(key(Keys::kAccessToken), access);
  if (!current()) co_return;
  if (!refresh.empty()) co_await storage.write(key(Keys::kRefreshToken), refresh);
  if (!current()) co_return;

  const bool hasUser = data.is_object() && data.contains("user") && data["user"].is_object();
  const Json user = hasUser ? data["user"] : Json::object();
  if (hasUser) {
    co_await storage.write(key(Keys::kUserData), json::dump(user));
    if (!current()) co_return;
    co_await syncEmployeeIdentity(user);
  } else {
    // Without a user in the answer nobody is known to be a salesperson, so an employee id left
    // from an earlier session must not go on stamping movements. The stored user record itself is
    // not touched.
    co_await storage.deleteKey(key(Keys::kEmployeeId));
    setStockLedgerActor(services_.database, std::nullopt);
  }
  if (!current()) co_return;

  // An answer that yields no store list leaves the stored list, the cache and the receipt layouts
  // as they are.
  if (const auto list = SignInAnswer::fromData(data).storeList) {
    co_await storage.write(key(Keys::kStoresData), json::dump(*list));
    if (!current()) co_return;
    try {
      // All records are converted before the first cache write, so one that throws leaves the
      // cache unchanged rather than half filled. When the list has entries, the first store
      // becomes the last active one.
      std::vector<StoreModel> models;
      for (const Json& store : withOwnerRoles(*list, user)) models.push_back(StoreModel::fromJson(store));
      co_await HiveStoreCache::saveStores(models);
      if (!models.empty()) co_await HiveStoreCache::saveLastActiveStoreId(models.front().id());
    } catch (const std::exception&) {
      // The cache is a copy; the stored list above is what counts.
    }
    if (!current()) co_return;
    // The receipts of the first session print in the store's own layout.
    if (services_.saveReceiptLayouts) {
      co_await services_.saveReceiptLayouts(*list);
      if (!current()) co_return;
    }
  }

  // The session is already stored here, so an exception from the launch decision must not turn a
  // completed sign-in into an error.
  try {
    if (services_.appStart) services_.appStart->markAuthenticated();
  } catch (const std::exception&) {
  }
  NotificationService::instance().registerDevice();
}

// Each step that can throw is guarded on its own, so that a secure store that refuses to clear
// does not keep the cache, the store holder or the launch decision from being reset. The launch
// decision comes last: when the router reacts to it, the earlier user's data has already been
// dealt with.
Task<> AuthBloc::clearSession() {
  try {
    co_await services_.storage.clearAll();
  } catch (const std::exception& error) {
    logLine("bootstrap", std::string("sign-out: secure store not cleared: ") + error.what());
  }
  setStockLedgerActor(services_.database, std::nullopt);
  try {
    co_await HiveStoreCache::clear();
  } catch (const std::exception&) {
  }
  // The next user must not see this one's stores.
  if (services_.stores) services_.stores->reset();
  try {
    if (services_.appStart) services_.appStart->markUnauthenticated();
  } catch (const std::exception&) {
  }
}

// ---- start-up and sign-up ------------------------------------------------------

Task<> AuthBloc::onCheckRequested() {
  // The stored session only answers when nothing has happened meanwhile: a
  // sign-in started while the store was being read is newer.
  const auto emissions = emissions_;
  const auto alive = alive_;
  // The flag is tested first because emissions_ is a member of the object. If the count was 3 at
  // the start and a sign-in has emitted AuthLoading, it is 4 now, and the stored session is
  // dropped without an emission.
  const auto current = [&] { return *alive && emissions == emissions_; };
  auto& storage = services_.storage;
  std::optional<std::string> access, refresh, userData, storesData;
  try {
    // The storage service goes with the holder: each read starts only while
    // the holder lives.
    access = co_await storage.readAccessToken();
    if (!*alive) co_return;
    refresh = co_await storage.readRefreshToken();
    if (!*alive) co_return;
    userData = co_await storage.read(key(Keys::kUserData));
    if (!*alive) co_return;
    storesData = co_await storage.read(key(Keys::kStoresData));
  } catch (const std::exception& error) {
    // A store that cannot be read holds no usable session.
    if (!current()) co_return;
    logLine("bootstrap", std::string("stored session unreadable: ") + error.what());
    emitState(AuthUnauthenticated{});
    co_return;
  }
  if (!current()) co_return;
  // Either token alone is enough for a session, and expiry is not examined here: a device with
  // only a refresh token is answered as signed in.
  if (!access && !refresh) {
    emitState(AuthUnauthenticated{});
    co_return;
  }
  AuthAuthenticated state;
  // A stored user that does not parse as an object also discards the stored stores, and the state
  // goes out with neither. A user that is missing or empty does not: the stores are still read.
  bool decoding = true;
  if (userData && !userData->empty()) {
    const auto user = json::tryParse(*userData);
    if (user && user->is_object()) {
      state.user = *user;
    } else {
      decoding = false;
    }
  }
  if (decoding && storesData && !storesData->empty()) {
    const auto stores = json::tryParse(*storesData);
    if (stores && stores->is_array()) state.stores = *stores;
  }
  emitState(std::move(state));
  NotificationService::instance().registerDevice();
}

Task<> AuthBloc::onFirebaseLogin() {
  // The loading state between two attempts matters: a second AuthError with the same text would
  // equal the current state and signal nothing.
  emitState(AuthLoading{});
  emitState(AuthError{l10n::featureText(kAuthTexts, "authPhoneSignInUnavailable", deviceLanguage()).toStdString()});
  co_return;
}

Task<> AuthBloc::onCheckPhone(AuthCheckPhoneEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.checkPhone(event.countryCode + event.phone);
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  // A request that succeeds can still carry a refusal in its data, so both are tested before the
  // number is remembered for the sign-up.
  if (const auto refusal = PhoneCheck::fromData(result->json).refusal(BootstrapStrings::forDevice())) {
    emitState(AuthError{*refusal});
    co_return;
  }
  // Copied before the event's strings are moved into the state below; in the other order the
  // remembered number could be left empty.
  signupPhone_ = event.phone;
  signupCountryCode_ = event.countryCode;
  emitState(AuthPhoneAvailable{std::move(event.phone), std::move(event.countryCode)});
}

Task<> AuthBloc::onPhoneSubmitted(AuthPhoneSubmitted event) {
  signupPhone_ = event.phone;
  signupCountryCode_ = event.countryCode;
  emitState(AuthSignupProgress{std::move(event.phone), std::move(event.countryCode), 1});
  co_return;
}

Task<> AuthBloc::onVerifyPhone(AuthVerifyPhoneEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.verifyPhone(std::move(event.phone), std::move(event.proof));
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  // The setup token is looked at first, so an answer holding both tokens continues the sign-up
  // instead of signing in. With neither, the user gets the general error.
  const std::string setupToken = textOf(result->json, "setupToken").value_or("");
  if (!setupToken.empty()) {
    emitState(AuthPhoneVerified{setupToken});
    co_return;
  }
  if (!trimmedText(textOf(result->json, "accessToken")).empty()) {
    // The exchange signed an existing account in.
    co_await saveTokens(result->json);
    if (!session.current()) co_return;
    emitState(AuthAuthenticated{objectOr(result->json, "user"), arrayOr(result->json, "stores")});
    co_return;
  }
  emitState(AuthError{BootstrapStrings::forDevice().somethingWentWrong()});
}

Task<> AuthBloc::onSetPin(AuthSetPinEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.setPin(std::move(event.setupToken), std::move(event.pin));
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  // A successful answer without a token cannot continue the sign-up, as the next step has to send
  // it, so it is reported as an error.
  const std::string token = textOf(result->json, "setupToken").value_or("");
  if (token.empty()) {
    emitState(AuthError{BootstrapStrings::forDevice().couldNotStartSignup()});
    co_return;
  }
  emitState(AuthPinSet{token});
}

Task<> AuthBloc::onCompleteSetup(AuthCompleteSetupEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  CompleteSetupRequest request{std::move(event.setupToken), std::move(event.fullName),  std::move(event.email),
                               std::move(event.storeCategory), std::move(event.storeName), std::move(event.storeCity)};
  const auto result = co_await services_.repository.completeSetup(std::move(request));
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  const Json data = result->json;
  co_await saveTokens(data);
  if (!session.current()) co_return;
  const Json stores = arrayOr(data, "stores");
  // The first store becomes the current one. With an empty list, or a first record without a text
  // id, nothing is written and the sign-in still completes.
  if (!stores.empty()) {
    if (const auto id = textOf(stores.front(), "id")) {
      co_await services_.storage.write(key(Keys::kCurrentStoreId), *id);
      if (!session.current()) co_return;
    }
  }
  emitState(AuthAuthenticated{objectOr(data, "user"), stores});
}

// ---- owner login and PIN reset ---------------------------------------------------

Task<> AuthBloc::onLoginRequest(AuthLoginRequestEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.loginRequest(event.phone);
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  // An unknown or locked number is an answer here, not an error: the success state is emitted with
  // exists false or locked true, so its readers must look at both before asking for the PIN.
  const LoginRequestInfo info = LoginRequestInfo::fromData(result->json, clock().now());
  emitState(AuthLoginRequestSuccess{std::move(event.phone), info.exists, info.locked, info.lockedMinutes});
}

namespace {

// The state after a refused owner or salesperson sign-in: the PIN's attempts
// or the lock, else the error's message.
AuthState loginFailure(const ApiException& error) {
  // Missing details get defaults: a wrong PIN without a count shows 0 attempts left, and a lock
  // without a duration shows 15 minutes. A locked account that reports 5 minutes gives 0 attempts,
  // locked, 5.
  if (error.code() == "WRONG_PIN") return AuthLoginFailed{error.attemptsRemaining().value_or(0), false, std::nullopt};
  if (error.code() == "ACCOUNT_LOCKED") return AuthLoginFailed{0, true, error.lockedMinutes().value_or(15)};
  return AuthError{error.message()};
}

}  // namespace

Task<> AuthBloc::onLogin(AuthLoginEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.login(std::move(event.phone), std::move(event.pin));
  if (!session.current()) co_return;
  if (!result) {
    emitState(loginFailure(result.error()));
    co_return;
  }
  const Json data = result->json;
  co_await saveTokens(data);
  // saveTokens also returns normally when a sign-out overtook it, so the ticket is tested again;
  // without this the emission would show the user as signed in after the sign-out.
  if (!session.current()) co_return;
  emitState(AuthAuthenticated{objectOr(data, "user"), arrayOr(data, "stores")});
}

// A successful reset answers with a whole session, so it signs the user in directly, unlike
// onSetPin, which only passes on a token for the next step.
Task<> AuthBloc::onResetPin(AuthResetPinEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.resetPin(std::move(event.setupToken), std::move(event.pin));
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  const Json data = result->json;
  co_await saveTokens(data);
  if (!session.current()) co_return;
  emitState(AuthAuthenticated{objectOr(data, "user"), arrayOr(data, "stores")});
}

// ---- salesperson ---------------------------------------------------------------

Task<> AuthBloc::onSalespersonLookup(AuthSalespersonLookupEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.salespersonLookup(event.email);
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  const Json& data = result->json;
  if (!isTrue(data, "exists")) {
    emitState(AuthSalespersonNotFound{});
    co_return;
  }
  // A missing or non-boolean flag counts as a first login. The data is known to be an object here,
  // because isTrue has already found a member in it.
  const bool firstLogin = data.contains("isFirstLogin") && data["isFirstLogin"].is_boolean()
                              ? data["isFirstLogin"].get<bool>()
                              : true;
  emitState(AuthSalespersonFound{textOf(data, "storeName").value_or(""), textOf(data, "ownerName").value_or(""),
                                 textOf(data, "storeId").value_or(""), firstLogin, std::move(event.email)});
}

Task<> AuthBloc::onSalespersonLogin(AuthSalespersonLoginEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.salespersonLogin(std::move(event.email), std::move(event.pin));
  if (!session.current()) co_return;
  if (!result) {
    emitState(loginFailure(result.error()));
    co_return;
  }
  Json data = result->json;
  if (isTrue(data, "requiresPinChange")) {
    // Nothing is stored before the salesperson has chosen their own PIN.
    emitState(AuthSalespersonRequiresPinChange{textOf(data, "firstLoginToken").value_or("")});
    co_return;
  }
  // Done before saving, so that the stored store record and the emitted one carry the same
  // permission flags.
  mirrorPermissionsIntoStore(data);
  co_await saveTokens(data);
  if (!session.current()) co_return;
  emitState(salespersonSignedIn(data));
}

// Continues a sign-in that stopped at AuthSalespersonRequiresPinChange: the token from that state
// buys the session, which is stored only now.
Task<> AuthBloc::onSalespersonSetPin(AuthSalespersonSetPinEvent event) {
  const auto session = ticket();
  emitState(AuthLoading{});
  const auto result =
      co_await services_.repository.salespersonSetPin(std::move(event.firstLoginToken), std::move(event.pin));
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    co_return;
  }
  Json data = result->json;
  mirrorPermissionsIntoStore(data);
  co_await saveTokens(data);
  if (!session.current()) co_return;
  emitState(salespersonSignedIn(data));
}

// ---- profile -------------------------------------------------------------------

Task<> AuthBloc::onUserUpdated(AuthUserUpdatedEvent event) {
  const auto* signedIn = stateAs<AuthAuthenticated>();
  if (!signedIn) co_return;
  const auto session = ticket();
  // signedIn points into state_, which another event may replace during a wait, so the user and
  // the stores are copied before the first one.
  Json user = signedIn->user.is_object() ? signedIn->user : Json::object();
  const Json stores = signedIn->stores;
  if (event.user.is_object()) {
    // The merge goes one level deep: members absent from the event stay, but a nested object is
    // replaced whole. With {"a":{"x":1},"b":2} and an update {"a":{"y":3}}, the result is
    // {"a":{"y":3},"b":2}.
    for (const auto& [k, v] : event.user.items()) user[k] = v;
  }
  co_await services_.storage.write(key(Keys::kUserData), json::dump(user));
  if (!session.current()) co_return;
  co_await syncEmployeeIdentity(user);
  if (!session.current()) co_return;
  emitState(AuthAuthenticated{std::move(user), stores});
}

// Works behind the screens: no loading state is emitted, and a failed request or an empty profile
// ends it without a word, leaving the present session untouched.
Task<> AuthBloc::onRefreshProfile() {
  const auto* signedIn = stateAs<AuthAuthenticated>();
  if (!signedIn) co_return;
  const auto session = ticket();
  const Json currentStores = signedIn->stores;
  const auto result = co_await services_.repository.fetchProfile();
  // A profile that arrives after a sign-out would bring the user back.
  if (!session.current()) co_return;
  if (!result || result->json.empty()) co_return;
  Json profile = result->json;
  mirrorPermissionsIntoStore(profile);
  if (!profile.contains("user") || !profile["user"].is_object()) co_return;
  const Json user = profile["user"];
  // A list in the profile wins over a single store, which is wrapped into a list of one; with
  // neither, the stores known before the request are kept.
  Json stores = currentStores;
  if (profile.contains("stores") && profile["stores"].is_array()) {
    stores = profile["stores"];
  } else if (profile.contains("store") && profile["store"].is_object()) {
    stores = Json::array();
    stores.push_back(profile["store"]);
  }
  co_await services_.storage.write(key(Keys::kUserData), json::dump(user));
  if (!session.current()) co_return;
  if (!stores.empty()) {
    co_await services_.storage.write(key(Keys::kStoresData), json::dump(stores));
    if (!session.current()) co_return;
  }
  co_await syncEmployeeIdentity(user);
  if (!session.current()) co_return;
  try {
    // An empty result is not passed on, so the store holder keeps what it has. A failure here does
    // not hold back the refreshed profile.
    auto models = storeModels(stores, user);
    if (!models.empty() && services_.stores) services_.stores->add(LoadStores{std::move(models)});
  } catch (const std::exception&) {
  }
  emitState(AuthAuthenticated{user, stores});
}

// ---- sign-out and deletion -------------------------------------------------------

Task<> AuthBloc::onLogout() {
  // From here on, answers to earlier requests are dropped.
  ++generation_;
  // A sign-out watches only the object's life, not a ticket: once begun it has to clear the
  // session to the end, even if another sign-out raises generation_ meanwhile.
  const auto alive = alive_;
  clearOtpState();
  std::optional<std::string> refresh;
  try {
    // Read before clearSession wipes the store, because the server call needs it. If it cannot be
    // read or none is stored, the server is not told and the device is signed out all the same.
    refresh = co_await services_.storage.readRefreshToken();
  } catch (const std::exception&) {
  }
  if (refresh) {
    // The result is ignored: an offline sign-out still completes.
    [[maybe_unused]] const auto ignored = co_await services_.repository.logout(*refresh);
  }
  if (!*alive) co_return;
  co_await clearSession();
  if (!*alive) co_return;
  emitState(AuthUnauthenticated{});
}

Task<> AuthBloc::onDeleteAccount() {
  const auto session = ticket();
  // The account's stores, taken before anything changes: the signed-in
  // state's list and the store holder's.
  std::vector<StoreModel> stores;
  // Keeps the first record for each id and skips records without one: s1, s2 from the state and
  // s2, s3 from the store holder give s1, s2, s3.
  const auto remember = [&stores](const StoreModel& store) {
    const bool known = std::any_of(stores.begin(), stores.end(), [&](const StoreModel& s) { return s.id() == store.id(); });
    if (!store.id().empty() && !known) stores.push_back(store);
  };
  if (const auto* signedIn = stateAs<AuthAuthenticated>()) {
    for (const auto& store : storeModels(signedIn->stores, signedIn->user)) remember(store);
  }
  if (services_.stores) {
    for (const auto& store : services_.stores->state().stores) remember(store);
  }
  // A refused deletion changes nothing: the session goes back to what it was.
  AuthState before = state_;
  emitState(AuthLoading{});
  const auto result = co_await services_.repository.deleteAccount();
  if (!session.current()) co_return;
  if (!result) {
    emitState(AuthError{result.error()});
    // The error goes out first so that its listeners can show the message, then the earlier
    // signed-in state returns. The ticket is tested again because a listener may have started a
    // sign-out. From any other earlier state the error simply stays.
    if (session.current() && std::holds_alternative<AuthAuthenticated>(before)) emitState(std::move(before));
    co_return;
  }
  // Raised only after the server has agreed, so a refused deletion leaves other requests valid. It
  // also outdates this handler's own ticket, which is why the tests below ask only whether the
  // object still lives.
  ++generation_;
  // The account is gone on the server: its stores' local data goes too, so
  // that nothing of it is shown or uploaded for the next user.
  if (services_.forgetStores) {
    try {
      co_await services_.forgetStores(std::move(stores));
    } catch (const std::exception& error) {
      logLine("bootstrap", std::string("account deletion: local data not forgotten: ") + error.what());
    }
    if (!*session.alive) co_return;
  }
  co_await clearSession();
  if (!*session.alive) co_return;
  emitState(AuthUnauthenticated{});
}

}  // namespace qiro::auth
