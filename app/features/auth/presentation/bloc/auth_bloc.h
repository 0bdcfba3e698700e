#pragma once
// The signed-in user and every request that changes who it is: the start-up
// check of the stored session, the owner's sign-up (phone check, one-time
// code exchange, PIN, account and first store), the owner's login by phone
// and PIN, the PIN reset, the salesperson's login (with the choice of an own
// PIN at the first login), profile updates, sign-out and account deletion.
//
// One instance lives for the whole process (a lazy singleton of the service
// locator, which adds AuthCheckRequested when it builds it). Screens' state
// classes hold a reference to it, add events and react to `stateChanged`;
// they never call the repository themselves.
//
// States are values: a new state equal to the current one is not emitted
// again, so `stateChanged` fires once per real change. Events start their
// handler at once and are not queued: handlers of different events may
// interleave at their waits.
//
// Every successful sign-in is saved before `AuthAuthenticated` is emitted:
// the tokens, the user (`user_data`) and the store list (`stores_data`) in the
// secure store, the stores in the store cache, the salesperson's employee id
// as the stock-ledger actor, and the session decision of AppStartCubit.
//
// Sign-out and deletion start a new session generation: a sign-in answer or
// a profile refresh that was still waiting for the server when the user
// signed out is dropped (nothing stored, nothing emitted), so a signed-out
// device never regains a stored user.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/models/store_model.h"
#include "core/storage/database/change_notifications.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {
class AppDatabase;
class SecureStorageService;
class StoreBloc;
}  // namespace qiro

namespace qiro::auth {

class AppStartCubit;
class AuthRepository;
class PhoneVerifier;

// ---- states ----------------------------------------------------------------

// Before the start-up check has run.
struct AuthInitial {
  bool operator==(const AuthInitial&) const = default;
};
// A request of the holder is under way.
struct AuthLoading {
  bool operator==(const AuthLoading&) const = default;
};
// Nobody is signed in.
struct AuthUnauthenticated {
  bool operator==(const AuthUnauthenticated&) const = default;
};
// Somebody is signed in. `user`: the server's user object (`id`, `role`,
// `permissions`, display fields); `stores`: a JSON array of store objects.
struct AuthAuthenticated {
  Json user = Json::object();
  Json stores = Json::array();
  bool operator==(const AuthAuthenticated&) const = default;
};
// A request failed; `message` is shown to the user unchanged.
struct AuthError {
  std::string message;
  bool operator==(const AuthError&) const = default;
};
// Sign-up may continue with this number (national digits, "+237"-style code).
struct AuthPhoneAvailable {
  std::string phone;
  std::string countryCode;
  bool operator==(const AuthPhoneAvailable&) const = default;
};
// The number was submitted for the one-time code (step 1).
struct AuthSignupProgress {
  std::string phone;
  std::string countryCode;
  int step = 1;
  bool operator==(const AuthSignupProgress&) const = default;
};
// The verified phone was exchanged for a setup token.
struct AuthPhoneVerified {
  std::string setupToken;
  bool operator==(const AuthPhoneVerified&) const = default;
};
// The sign-up PIN was accepted; the answer's token continues the sign-up.
struct AuthPinSet {
  std::string setupToken;
  bool operator==(const AuthPinSet&) const = default;
};
// The answer to the owner's phone step. `lockedMinutes` only when locked and
// the server said until when.
struct AuthLoginRequestSuccess {
  std::string phone;  // E.164
  bool exists = false;
  bool locked = false;
  std::optional<std::int64_t> lockedMinutes;
  bool operator==(const AuthLoginRequestSuccess&) const = default;
};
// An owner's or salesperson's PIN was refused. `lockedMinutes` only when locked.
struct AuthLoginFailed {
  std::int64_t attemptsRemaining = 0;
  bool locked = false;
  std::optional<std::int64_t> lockedMinutes;
  bool operator==(const AuthLoginFailed&) const = default;
};
struct AuthSalespersonFound {
  std::string storeName;  // empty when the server sends none
  std::string ownerName;
  std::string storeId;
  bool isFirstLogin = true;
  std::string email;
  bool operator==(const AuthSalespersonFound&) const = default;
};
struct AuthSalespersonNotFound {
  bool operator==(const AuthSalespersonNotFound&) const = default;
};
// A first login with the temporary PIN: an own PIN must be chosen.
struct AuthSalespersonRequiresPinChange {
  std::string firstLoginToken;
  bool operator==(const AuthSalespersonRequiresPinChange&) const = default;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthUnauthenticated, AuthAuthenticated, AuthError,
                               AuthPhoneAvailable, AuthSignupProgress, AuthPhoneVerified, AuthPinSet,
                               AuthLoginRequestSuccess, AuthLoginFailed, AuthSalespersonFound,
                               AuthSalespersonNotFound, AuthSalespersonRequiresPinChange>;

// ---- events ----------------------------------------------------------------

// Added once, when the holder is created: restores the stored user.
struct AuthCheckRequested {};
// The platform's phone sign-in; this build has none (answers AuthError).
struct AuthFirebaseLoginEvent {};
// Sign-up phone screen: is this number free? (national digits, dial code)
struct AuthCheckPhoneEvent {
  std::string phone;
  std::string countryCode;
};
struct AuthPhoneSubmitted {
  std::string phone;
  std::string countryCode;
};
// One-time-code screen, after PhoneVerifier::verify succeeded: exchanges the
// proof for a setup token (AuthPhoneVerified). `phone`: E.164; `proof`: the
// verifier's PhoneProof members.
struct AuthVerifyPhoneEvent {
  std::string phone;
  Json proof = Json::object();
};
struct AuthSetPinEvent {
  std::string setupToken;
  std::string pin;
};
struct AuthCompleteSetupEvent {
  std::string setupToken;
  std::string fullName;
  std::optional<std::string> email;
  std::string storeCategory;
  std::string storeName;
  std::string storeCity;
};
struct AuthLoginRequestEvent {
  std::string phone;  // E.164
};
struct AuthLoginEvent {
  std::string phone;  // E.164
  std::string pin;
};
struct AuthResetPinEvent {
  std::string setupToken;
  std::string pin;
};
struct AuthSalespersonLookupEvent {
  std::string email;
};
struct AuthSalespersonLoginEvent {
  std::string email;
  std::string pin;
};
struct AuthSalespersonSetPinEvent {
  std::string firstLoginToken;
  std::string pin;
};
struct AuthLogoutEvent {};
struct AuthDeleteAccountEvent {};
// The edit-profile screen, after the server accepted the change: these
// members are laid over the signed-in user.
struct AuthUserUpdatedEvent {
  Json user = Json::object();
};
// Foreground return and `permissions_updated` push: re-reads the profile.
struct AuthRefreshProfileEvent {};

using AuthEvent =
    std::variant<AuthCheckRequested, AuthFirebaseLoginEvent, AuthCheckPhoneEvent, AuthPhoneSubmitted,
                 AuthVerifyPhoneEvent, AuthSetPinEvent, AuthCompleteSetupEvent, AuthLoginRequestEvent, AuthLoginEvent,
                 AuthResetPinEvent, AuthSalespersonLookupEvent, AuthSalespersonLoginEvent, AuthSalespersonSetPinEvent,
                 AuthLogoutEvent, AuthDeleteAccountEvent, AuthUserUpdatedEvent, AuthRefreshProfileEvent>;

// ---- the holder ------------------------------------------------------------

// What the holder works with. The repository and the secure store must
// outlive it; the others are optional (null: that step is skipped).
struct AuthBlocServices {
  AuthRepository& repository;
  SecureStorageService& storage;
  PhoneVerifier* verifier = nullptr;  // sends and checks one-time codes (screens use it)
  AppStartCubit* appStart = nullptr;  // marked authenticated / unauthenticated
  StoreBloc* stores = nullptr;        // gets the store lists; reset at sign-out
  AppDatabase* database = nullptr;    // its stock-ledger actor follows the user
  // Keeps the receipt layouts of the store records a sign-in answers with;
  // empty: none are kept.
  std::function<Task<>(Json stores)> saveReceiptLayouts;
  // After the server deleted the account: forgets what the device keeps of
  // the account's stores (their rows, uploads, cached entries and files);
  // empty: nothing is forgotten beyond the session.
  std::function<Task<>(std::vector<StoreModel> stores)> forgetStores;
  // Follows the ends of the store pulls; after each, a signed-in salesperson's
  // profile is read again, so a flag the owner changed reaches the running
  // app (and the screens that read the current store) without a sign-in.
  // Empty: only focus and sign-in refresh it.
  std::function<Subscription(std::function<void(const std::string& storeId)>)> followPulls;
};

class AuthBloc : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY stateChanged)
  Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
  // The signed-in user's role ("owner", "salesperson"); empty otherwise.
  Q_PROPERTY(QString role READ role NOTIFY stateChanged)

 public:
  explicit AuthBloc(AuthBlocServices services, QObject* parent = nullptr);
  ~AuthBloc() override;

  const AuthState& state() const { return state_; }
  // The current state when it is an S, else null.
  template <class S>
  const S* stateAs() const {
    return std::get_if<S>(&state_);
  }

  // Starts the event's handler and returns at once.
  void add(AuthEvent event);
  // The same handler as a task that ends when the handler ends. It never
  // throws: an unexpected failure (the secure store refusing a write) is
  // logged and, while the holder shows AuthLoading, becomes AuthError with
  // the generic message.
  Task<> handle(AuthEvent event);

  // The one-time code of the running sign-up or reset: the verification id
  // and resend token of the last code sent, so that a reopened code screen
  // sends no second SMS.
  const std::optional<std::string>& verificationId() const { return verificationId_; }
  const std::optional<std::string>& resendToken() const { return resendToken_; }
  void setOtpState(std::string verificationId, std::optional<std::string> resendToken);
  void clearOtpState();
  // The verifier of this build (null without one).
  PhoneVerifier* phoneVerifier() const { return services_.verifier; }

  // The sign-up number remembered from the phone check and submission.
  const std::string& signupPhone() const { return signupPhone_; }
  const std::string& signupCountryCode() const { return signupCountryCode_; }

  bool isAuthenticated() const { return std::holds_alternative<AuthAuthenticated>(state_); }
  bool isLoading() const { return std::holds_alternative<AuthLoading>(state_); }
  QString role() const;

  // The stores of a state's list as store records, the owner's own stores
  // carrying the role "owner" (withOwnerRoles); elements that do not read as
  // a store are skipped. What sign-in screens hand to StoreBloc.
  static std::vector<StoreModel> storeModels(const Json& stores, const Json& user);


 signals:
  // After every change of state (equal states are not emitted).
  void stateChanged();

 private:
  void emitState(AuthState state);
  Task<> dispatch(AuthEvent event);

  Task<> onCheckRequested();
  Task<> onFirebaseLogin();
  Task<> onCheckPhone(AuthCheckPhoneEvent event);
  Task<> onPhoneSubmitted(AuthPhoneSubmitted event);
  Task<> onVerifyPhone(AuthVerifyPhoneEvent event);
  Task<> onSetPin(AuthSetPinEvent event);
  Task<> onCompleteSetup(AuthCompleteSetupEvent event);
  Task<> onLoginRequest(AuthLoginRequestEvent event);
  Task<> onLogin(AuthLoginEvent event);
  Task<> onResetPin(AuthResetPinEvent event);
  Task<> onSalespersonLookup(AuthSalespersonLookupEvent event);
  Task<> onSalespersonLogin(AuthSalespersonLoginEvent event);
  Task<> onSalespersonSetPin(AuthSalespersonSetPinEvent event);
  Task<> onLogout();
  Task<> onDeleteAccount();
  Task<> onUserUpdated(AuthUserUpdatedEvent event);
  Task<> onRefreshProfile();

  // Persists a sign-in answer (tokens, user, stores, actor, session mark).
  Task<> saveTokens(Json data);
  // Writes or clears `employee_id` and the stock-ledger actor for `user`.
  Task<> syncEmployeeIdentity(const Json& user);
  // The local end of sign-out and deletion.
  Task<> clearSession();

  AuthBlocServices services_;
  AuthState state_;
  std::string signupPhone_;
  std::string signupCountryCode_ = "+237";
  std::optional<std::string> verificationId_;
  std::optional<std::string> resendToken_;
  // Bumped by sign-out and deletion; a handler that started before drops
  // what it would store or emit next.
  std::uint64_t generation_ = 0;
  // Counts emissions (equal ones too): the start-up check answers only when
  // no other handler emitted while it read the store.
  std::uint64_t emissions_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription pulls_;

  // Taken when a request starts; still current while the holder lives and no
  // sign-out or deletion started since (an answer to an older session is
  // dropped).
  struct SessionTicket {
    std::shared_ptr<bool> alive;
    std::uint64_t generation;
    const AuthBloc* bloc;
    bool current() const { return *alive && generation == bloc->generation_; }
  };
  SessionTicket ticket() const { return {alive_, generation_, this}; }
};

}  // namespace qiro::auth
