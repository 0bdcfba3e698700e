// The signed-in user's own account: the profile change, the PIN check that
// screens ask for before a sensitive step, the PIN change of owners and
// salespeople, and the rule that account deletion needs a recent PIN check.
//
// Wrong PINs sent to the check or as the current PIN of a change count with
// the sign-in's (checkPin): the same lock follows. A PIN check that passed
// is remembered per user for five minutes; DELETE /account/delete is
// honoured only within them.
#include <algorithm>
#include <cctype>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

constexpr const char* kPinConfirmations = "pin_confirmations";
constexpr std::int64_t kConfirmationLifetime = 5 * 60'000;

bool accountDigitsOnly(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A 4-digit PIN under `field`, else 400 INVALID_PIN_FORMAT.
std::string accountPin(const Json& body, const char* field) {
  checkFields(body, {{field, Kind::Text, Need::Required}});
  const std::string pin = text(body, field);
  if (pin.size() != 4 || !accountDigitsOnly(pin)) {
    throw ApiError(400, "INVALID_PIN_FORMAT", "a PIN is exactly 4 digits", {{"field", field}});
  }
  return pin;
}

bool accountEmailLooksValid(const std::string& s) {
  const auto at = s.find('@');
  if (at == 0 || at == std::string::npos || s.find('@', at + 1) != std::string::npos) return false;
  if (std::any_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); })) return false;
  const auto dot = s.find('.', at + 2);
  return dot != std::string::npos && dot + 1 < s.size();
}

// The caller, read again inside the request's transaction (checkPin saves it).
User freshCaller(Ctx& c) {
  auto user = c.state.user(c.caller().id);
  if (!user) throw ApiError(401, "invalid_token", "the account no longer exists");
  return *user;
}

void rememberConfirmation(State& st, const std::string& userId) {
  Record r;
  if (auto stored = st.record(kPinConfirmations, userId)) r = *stored;
  r.collection = kPinConfirmations;
  r.id = userId;
  r.body = Json{{"confirmedAt", st.now()}};
  st.saveRecord(r);
}

void forgetConfirmation(State& st, const std::string& userId) {
  SQLite::Statement q(st.db(), "DELETE FROM records WHERE collection = ? AND id = ?");
  q.bind(1, kPinConfirmations);
  q.bind(2, userId);
  q.exec();
}

// {fullName, email}: the name trimmed, at least 2 characters; the e-mail a
// plausible address, or null / blank for none. Answers the updated user.
Reply updateProfile(Ctx& c) {
  checkFields(c.body, {{"fullName", Kind::Text, Need::Required}, {"email", Kind::Text}});
  const std::string fullName = trimmed(text(c.body, "fullName"));
  if (fullName.size() < 2) {
    throw ApiError(400, "INVALID_FIELD", "fullName must have at least 2 characters", {{"field", "fullName"}});
  }
  std::optional<std::string> email;
  if (has(c.body, "email") && !trimmed(text(c.body, "email")).empty()) {
    email = trimmed(text(c.body, "email"));
    if (!accountEmailLooksValid(*email)) {
      throw ApiError(400, "INVALID_FIELD", "email is not an e-mail address", {{"field", "email"}});
    }
  }
  User user = freshCaller(c);
  user.fullName = fullName;
  user.email = email;
  c.state.saveUser(user);
  return ok({{"user", presentUser(c.state, user)}});
}

// {pin}: {valid: true} for the account's PIN (remembered for deletion),
// {valid: false, attemptsRemaining} for a wrong one; the sign-in's lock
// answers 403 ACCOUNT_LOCKED.
Reply verifyPin(Ctx& c) {
  const std::string pin = accountPin(c.body, "pin");
  User user = freshCaller(c);
  if (auto refusal = checkPin(c.state, user, pin)) {
    if (refusal->status == 401) {
      const Json& error = refusal->body["error"];
      return ok({{"valid", false}, {"attemptsRemaining", error.value("attemptsRemaining", 0)}});
    }
    return *refusal;
  }
  rememberConfirmation(c.state, user.id);
  return ok({{"valid", true}});
}

// {currentPin, newPin} for the caller of `role`: 401 WRONG_CURRENT_PIN (an
// attempt counted), 400 PIN_REUSE_NOT_ALLOWED, 400 INVALID_PIN_FORMAT.
Reply changePinAs(Ctx& c, const char* requiredRole) {
  if (c.caller().role != requiredRole) {
    throw ApiError(403, "FORBIDDEN", std::string("only a ") + requiredRole + " changes the PIN here");
  }
  const std::string currentPin = accountPin(c.body, "currentPin");
  const std::string newPin = accountPin(c.body, "newPin");
  User user = freshCaller(c);
  if (auto refusal = checkPin(c.state, user, currentPin)) {
    if (refusal->status != 401) return *refusal;
    Json error = refusal->body["error"];
    return Reply{401, errorBody("WRONG_CURRENT_PIN", "The current PIN is not right.",
                                {{"attemptsRemaining", error.value("attemptsRemaining", 0)}})};
  }
  if (newPin == currentPin) {
    throw ApiError(400, "PIN_REUSE_NOT_ALLOWED", "the new PIN must differ from the current one", {{"field", "newPin"}});
  }
  user.pinHash = hashPin(newPin);
  user.pinTemporary = false;
  c.state.saveUser(user);
  c.state.log("PIN changed for account " + user.id);
  return ok({{"changed", true}});
}

Reply changeOwnerPin(Ctx& c) { return changePinAs(c, role::kOwner); }
Reply changeSalespersonPin(Ctx& c) { return changePinAs(c, role::kSalesperson); }

const Route kAccountRoutes[] = {
    {"PATCH", "/auth/profile", Access::Account, updateProfile},
    {"POST", "/auth/verify-pin", Access::Account, verifyPin},
    {"POST", "/auth/change-pin", Access::Account, changeOwnerPin},
    {"POST", "/auth/salesperson/change-pin", Access::Account, changeSalespersonPin},
};

}  // namespace

std::span<const Route> accountRoutes() { return kAccountRoutes; }

void requireRecentPinConfirmation(Ctx& c) {
  const User& user = c.caller();
  if (user.role != role::kOwner) throw ApiError(403, "FORBIDDEN", "only the owner deletes the account");
  const auto confirmation = c.state.record(kPinConfirmations, user.id);
  const std::int64_t at = confirmation ? confirmation->body.value("confirmedAt", std::int64_t{0}) : 0;
  if (at <= 0 || c.now() - at > kConfirmationLifetime) {
    throw ApiError(403, "PIN_CONFIRMATION_REQUIRED", "confirm the PIN through /auth/verify-pin first");
  }
  forgetConfirmation(c.state, user.id);
}

}  // namespace qiro::devbackend
