// Accounts: sign-up by phone with the development verifier, owner and
// salesperson sign-in with PIN counting and locks, PIN reset, token refresh
// with rotation, sign-out, profile and account deletion.
//
// Access tokens are HS256 JWTs with `sub`, `role`, `iat` and `exp` (Unix
// seconds); refresh tokens are random, stored as SHA-256 hashes, single use
// (each refresh revokes the one it was given). Setup and first-login tokens
// are single-use tickets of 30 minutes; a verification code lives 10
// minutes and allows 5 wrong tries.
#include <algorithm>
#include <cctype>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

// Times here are in milliseconds, the unit of State::now(), so a code's 10 minutes are 600,000.
// Token claims are the exception: issueTokens and authenticate divide by 1000 first.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kCodeLifetime = 10 * kMinute;
constexpr std::int64_t kTicketLifetime = 30 * kMinute;
constexpr int kMaxCodeAttempts = 5;

namespace ticket {
// The kind ties a token to one step of one flow. Sign-up trades a signup_verified ticket for a
// signup_pin one, while a reset or a first login needs a single ticket. takeTicket matches the
// kind, so a reset ticket cannot be spent on sign-up.
constexpr const char* kSignupVerified = "signup_verified";  // subject: phone
constexpr const char* kSignupPin = "signup_pin";            // subject: phone; carries the PIN hash
constexpr const char* kResetVerified = "reset_verified";    // subject: phone
constexpr const char* kFirstLogin = "first_login";          // subject: user id
}  // namespace ticket

// Stored with the verification by sendCode and read back by verifyPhone, where it decides which
// kind of ticket a right code earns.
constexpr const char* kPurposeSignup = "signup";
constexpr const char* kPurposeReset = "reset";

// An empty string is refused explicitly, because all_of over nothing is true.
bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// E.164: a plus sign, a non-zero first digit, 7 to 15 digits in all.
std::string requirePhone(const Json& body) {
  checkFields(body, {{"phone", Kind::Text, Need::Required}});
  const std::string phone = text(body, "phone");
  // The length counts the plus sign, hence 8 to 16 for 7 to 15 digits; +237670000001 has 13
  // characters. The size test comes first so that reading phone[1] and taking substr(1) stay
  // within the string.
  const bool valid = phone.size() >= 8 && phone.size() <= 16 && phone[0] == '+' && phone[1] != '0' &&
                     allDigits(phone.substr(1));
  if (!valid) throw ApiError(400, "INVALID_PHONE", "phone must be in international form, e.g. +237670000001",
                             {{"field", "phone"}});
  return phone;
}

// Handlers call this before takeTicket or checkPin, so a malformed PIN neither uses up a ticket
// nor counts as a wrong attempt.
std::string requirePin(const Json& body) {
  checkFields(body, {{"pin", Kind::Text, Need::Required}});
  const std::string pin = text(body, "pin");
  if (pin.size() != 4 || !allDigits(pin)) {
    throw ApiError(400, "INVALID_PIN_FORMAT", "a PIN is exactly 4 digits", {{"field", "pin"}});
  }
  return pin;
}

bool plausibleEmail(const std::string& s) {
  const auto at = s.find('@');
  if (at == 0 || at == std::string::npos || s.find('@', at + 1) != std::string::npos) return false;
  // The character is taken as unsigned because isspace is undefined for negative values, which the
  // bytes of UTF-8 text can give where char is signed.
  if (std::any_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); })) return false;
  const auto dot = s.find('.', at + 2);
  return dot != std::string::npos && dot + 1 < s.size();
}

// Creates a single-use token for `subject` and returns its plain text. The table keeps just the
// SHA-256 hash, so the token cannot be read back later; takeTicket hashes what the client sends
// and looks that up.
std::string issueTicket(State& st, const char* kind, const std::string& subject,
                        const std::optional<std::string>& pinHash = std::nullopt) {
  const std::string token = randomToken();
  SQLite::Statement q(st.db(), "INSERT INTO tickets(hash, kind, subject, pin_hash, expires_at) VALUES(?, ?, ?, ?, ?)");
  q.bind(1, sha256Hex(token));
  q.bind(2, kind);
  q.bind(3, subject);
  if (pinHash) {
    q.bind(4, *pinHash);
  } else {
    // Binding an index without a value stores NULL, which takeTicket turns back into an empty
    // optional.
    q.bind(4);
  }
  q.bind(5, static_cast<std::int64_t>(st.now() + kTicketLifetime));
  q.exec();
  return token;
}

struct Ticket {
  // A phone number or a user id, depending on the ticket's kind. Handlers act on this value and
  // not on one from the request body, so the later step stays with the phone or account that was
  // proved earlier.
  std::string subject;
  // Set for signup_pin tickets, where the chosen PIN waits until completeSetup creates the
  // account.
  std::optional<std::string> pinHash;
};

// Uses up a ticket of `kind`; an unknown, used, expired or other-kind token
// is refused with `code`.
Ticket takeTicket(State& st, const std::string& token, const char* kind, const char* code, const char* field) {
  SQLite::Statement q(st.db(), "SELECT subject, pin_hash, expires_at, used FROM tickets WHERE hash = ? AND kind = ?");
  q.bind(1, sha256Hex(token));
  q.bind(2, kind);
  // A ticket whose expiry equals the current time already counts as expired. The four causes share
  // one answer, so the client learns that the token is unusable but not why.
  if (!q.executeStep() || q.getColumn(3).getInt() != 0 || q.getColumn(2).getInt64() <= st.now()) {
    throw ApiError(400, code, std::string(field) + " is invalid or has expired", {{"field", field}});
  }
  // The columns are copied out before the update below. The row is marked and not deleted, so a
  // second use finds used = 1 and is refused.
  Ticket t{q.getColumn(0).getString(),
           q.getColumn(1).isNull() ? std::nullopt : std::optional<std::string>(q.getColumn(1).getString())};
  SQLite::Statement use(st.db(), "UPDATE tickets SET used = 1 WHERE hash = ?");
  use.bind(1, sha256Hex(token));
  use.exec();
  return t;
}

// A fresh access token and refresh token for `user`.
std::pair<std::string, std::string> issueTokens(State& st, const User& user) {
  // JWT times are Unix seconds while State::now() gives milliseconds.
  const std::int64_t nowSeconds = st.now() / 1000;
  const Json claims = {{"sub", user.id},
                       {"role", user.role},
                       {"iat", nowSeconds},
                       {"exp", nowSeconds + st.options().accessTokenLifetime.count()},
                       {"jti", randomToken(9)}};
  const std::string refresh = randomToken();
  SQLite::Statement q(st.db(), "INSERT INTO refresh_tokens(hash, user_id, expires_at) VALUES(?, ?, ?)");
  q.bind(1, sha256Hex(refresh));
  q.bind(2, user.id);
  // The lifetime is counted in seconds and this column holds milliseconds, hence the factor 1000;
  // the access token's exp above stays in seconds.
  q.bind(3, static_cast<std::int64_t>(st.now() + st.options().refreshTokenLifetime.count() * 1000));
  q.exec();
  return {signJwt(claims, st.jwtSecret()), refresh};
}

// The sign-in answer: tokens, the user and the stores (owner) or store
// (salesperson).
Reply signIn(State& st, const User& user, int status = 200) {
  auto [access, refresh] = issueTokens(st, user);
  Json data = {{"accessToken", access}, {"refreshToken", refresh}};
  // Kept in a named variable because items() refers to the object it is called on, which must
  // outlive the loop. The profile's fields are copied to the top level of the answer, beside the
  // two tokens.
  const Json profile = profileOf(st, user);
  for (const auto& [k, v] : profile.items()) data[k] = v;
  return ok(std::move(data), status);
}

// Rounds up, so a running lock never shows 0 minutes: 61,000 ms gives 120,999 / 60,000 = 2, and
// exactly 60,000 ms gives 1.
int minutesLeft(std::int64_t millis) { return static_cast<int>((millis + kMinute - 1) / kMinute); }

// Uses 403, where a wrong PIN with tries left gets 401. Callers such as changePinAs tell the two
// cases apart by that status.
Reply lockedReply(std::int64_t millisLeft) {
  const int minutes = minutesLeft(millisLeft);
  return Reply{403, errorBody("ACCOUNT_LOCKED",
                              "Too many wrong PINs. Try again in " + std::to_string(minutes) + " minutes.",
                              {{"attemptsRemaining", 0}, {"lockedMinutes", minutes}})};
}

}  // namespace

// Checks a PIN against the account, counting wrong ones: the last allowed
// wrong PIN locks the account for the lock duration; a lock that ran out
// starts the count again. Returns the refusal to send, or nothing when the
// PIN is right. Counts are saved in either case.
std::optional<Reply> checkPin(State& st, User& user, const std::string& pin) {
  const std::int64_t now = st.now();
  // A running lock is answered before the PIN is looked at, so even the right PIN is refused, and
  // tries during the lock neither count nor extend it.
  if (user.lockedUntil > now) return lockedReply(user.lockedUntil - now);
  // A non-zero time that has passed is a lock that ran out. The reset happens in memory here and
  // is stored by the saveUser of the branch that follows.
  if (user.lockedUntil != 0) {
    user.lockedUntil = 0;
    user.failedAttempts = 0;
  }
  if (!user.pinHash) {
    return Reply{403, errorBody("PIN_NOT_SET", "No PIN is set for this account.")};
  }
  if (verifyPin(pin, *user.pinHash)) {
    user.failedAttempts = 0;
    st.saveUser(user);
    return std::nullopt;
  }
  // At least 1, so an option of 0 or less locks on the first wrong PIN. With 3 allowed, the first
  // wrong PIN leaves 2, the second leaves 1, and the third locks.
  const int max = std::max(1, st.options().maxPinAttempts);
  ++user.failedAttempts;
  if (user.failedAttempts >= max) {
    // The count returns to zero as the lock is set; from here lockedUntil alone holds the account
    // back.
    user.failedAttempts = 0;
    user.lockedUntil = now + std::chrono::duration_cast<std::chrono::milliseconds>(st.options().lockDuration).count();
    st.saveUser(user);
    return lockedReply(user.lockedUntil - now);
  }
  st.saveUser(user);
  const int left = max - user.failedAttempts;
  return Reply{401, errorBody("WRONG_PIN", "Wrong PIN. " + std::to_string(left) + " attempts remaining.",
                              {{"attemptsRemaining", left}})};
}

namespace {

Reply checkPhone(Ctx& c) {
  const std::string phone = requirePhone(c.body);
  return ok({{"registered", c.state.userByPhone(phone).has_value()}});
}

Reply sendCode(Ctx& c) {
  const std::string phone = requirePhone(c.body);
  checkFields(c.body, {{"purpose", Kind::Text}});
  const std::string purpose = text(c.body, "purpose", kPurposeSignup);
  if (purpose != kPurposeSignup && purpose != kPurposeReset) {
    throw ApiError(400, "INVALID_FIELD", "purpose must be signup or reset", {{"field", "purpose"}});
  }
  const auto user = c.state.userByPhone(phone);
  // The two purposes have opposite conditions: sign-up needs a number without an account, a reset
  // needs one that has it.
  if (purpose == kPurposeSignup && user) {
    throw ApiError(409, "PHONE_ALREADY_REGISTERED", "this number already has an account");
  }
  if (purpose == kPurposeReset && !user) throw ApiError(404, "USER_NOT_FOUND", "no account has this number");
  const auto& fixed = c.state.options().verificationCode;
  // A configured code wins. Without one, an in-memory backend uses a constant that tests can rely
  // on, and otherwise six random digits are drawn.
  const std::string code = fixed ? *fixed : c.state.inMemory() ? std::string("123456") : randomDigits(6);
  const std::string id = newUuid();
  SQLite::Statement q(c.state.db(),
                      "INSERT INTO verifications(id, phone, purpose, code_hash, expires_at) VALUES(?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, phone);
  q.bind(3, purpose);
  // The verification's id is hashed in with the code, so the same code gives a different hash in
  // each row. verifyPhone must build the text in the same form, id, colon, code.
  q.bind(4, sha256Hex(id + ":" + code));
  q.bind(5, static_cast<std::int64_t>(c.now() + kCodeLifetime));
  q.exec();
  c.state.log("verification code for " + phone + " (" + purpose + "): " + code);
  // The reply leaves the code itself out; it goes to the log line above. The lifetime is sent in
  // seconds: 600,000 / 1000 = 600.
  return ok({{"verificationId", id}, {"expiresInSeconds", kCodeLifetime / 1000}, {"resendAfterSeconds", 120}});
}

Reply verifyPhone(Ctx& c) {
  const std::string phone = requirePhone(c.body);
  checkFields(c.body, {{"verificationId", Kind::Id, Need::Required}, {"code", Kind::Text, Need::Required}});
  const std::string id = text(c.body, "verificationId");
  SQLite::Statement q(c.state.db(),
                      "SELECT phone, purpose, code_hash, expires_at, attempts, used FROM verifications WHERE id = ?");
  q.bind(1, id);
  // The phone must be the one the code was asked for. An unknown id, another phone and a used-up
  // verification get the same answer.
  if (!q.executeStep() || q.getColumn(0).getString() != phone || q.getColumn(5).getInt() != 0) {
    throw ApiError(400, "INVALID_VERIFICATION", "ask for a new code", {{"field", "verificationId"}});
  }
  const std::string purpose = q.getColumn(1).getString();
  const std::string codeHash = q.getColumn(2).getString();
  if (q.getColumn(3).getInt64() <= c.now()) {
    throw ApiError(400, "CODE_EXPIRED", "the code has expired; ask for a new one", {{"field", "code"}});
  }
  // The current try is included, right or wrong. An expired code was refused above and does not
  // count.
  const int attempts = q.getColumn(4).getInt() + 1;
  // Ends the read before the same row is updated; the values needed later have been copied out by
  // now.
  q.reset();
  const bool right = sameText(sha256Hex(id + ":" + text(c.body, "code")), codeHash);
  SQLite::Statement update(c.state.db(), "UPDATE verifications SET attempts = ?, used = ? WHERE id = ?");
  update.bind(1, attempts);
  // A right code uses the verification up at once, and so does the fifth try. After a fifth wrong
  // code the reply says 0 remaining, and a sixth try gets INVALID_VERIFICATION even with the right
  // code.
  update.bind(2, right || attempts >= kMaxCodeAttempts ? 1 : 0);
  update.bind(3, id);
  update.exec();
  if (!right) {
    const int left = std::max(0, kMaxCodeAttempts - attempts);
    return Reply{400, errorBody("INVALID_CODE", "That code is not right.",
                                {{"field", "code"}, {"attemptsRemaining", left}})};
  }
  // Checked again because the number may have gained an account since sendCode looked.
  if (purpose == kPurposeSignup && c.state.userByPhone(phone)) {
    throw ApiError(409, "PHONE_ALREADY_REGISTERED", "this number already has an account");
  }
  const char* kind = purpose == kPurposeReset ? ticket::kResetVerified : ticket::kSignupVerified;
  return ok({{"setupToken", issueTicket(c.state, kind, phone)}, {"purpose", purpose}});
}

// No account exists yet at this point. The verified ticket is exchanged for one that carries the
// PIN's hash, so completeSetup can be reached only after both the phone and the PIN steps.
Reply setPin(Ctx& c) {
  checkFields(c.body, {{"setupToken", Kind::Text, Need::Required}});
  const std::string pin = requirePin(c.body);
  const Ticket t =
      takeTicket(c.state, text(c.body, "setupToken"), ticket::kSignupVerified, "INVALID_SETUP_TOKEN", "setupToken");
  if (c.state.userByPhone(t.subject)) {
    throw ApiError(409, "PHONE_ALREADY_REGISTERED", "this number already has an account");
  }
  return ok({{"setupToken", issueTicket(c.state, ticket::kSignupPin, t.subject, hashPin(pin))}});
}

Reply completeSetup(Ctx& c) {
  checkFields(c.body, {{"setupToken", Kind::Text, Need::Required},
                       {"fullName", Kind::Text, Need::Required},
                       {"email", Kind::Text},
                       {"storeCategory", Kind::Text},
                       {"storeName", Kind::Text, Need::Required},
                       {"storeCity", Kind::Text}});
  const std::string fullName = trimmed(text(c.body, "fullName"));
  const std::string storeName = trimmed(text(c.body, "storeName"));
  if (fullName.empty()) throw ApiError(400, "INVALID_FIELD", "fullName must not be blank", {{"field", "fullName"}});
  if (storeName.empty()) throw ApiError(400, "INVALID_FIELD", "storeName must not be blank", {{"field", "storeName"}});
  // A JSON null stands for no e-mail; a blank one is treated the same way and is not an error.
  Json email = nullptr;
  if (has(c.body, "email") && !trimmed(text(c.body, "email")).empty()) {
    email = trimmed(text(c.body, "email"));
    if (!plausibleEmail(email.get<std::string>())) {
      throw ApiError(400, "INVALID_FIELD", "email is not an e-mail address", {{"field", "email"}});
    }
  }
  std::string category = trimmed(text(c.body, "storeCategory"));
  if (category.empty()) category = "general";
  // Taken after the fields have been checked, so a blank name or a bad e-mail does not use up the
  // ticket and the client can correct the form and send it again.
  const Ticket t =
      takeTicket(c.state, text(c.body, "setupToken"), ticket::kSignupPin, "INVALID_SETUP_TOKEN", "setupToken");
  if (c.state.userByPhone(t.subject)) {
    throw ApiError(409, "PHONE_ALREADY_REGISTERED", "this number already has an account");
  }
  auto [user, store] = c.state.createOwner(t.subject, t.pinHash.value_or(""), fullName, email, storeName, category,
                                           trimmed(text(c.body, "storeCity")));
  c.state.log("new owner " + t.subject + " with store " + store.name);
  return signIn(c.state, user, 201);
}

Reply loginRequest(Ctx& c) {
  const std::string phone = requirePhone(c.body);
  const auto user = c.state.userByPhone(phone);
  // A number that belongs to a salesperson is reported as not existing, in line with login, which
  // accepts owners only.
  if (!user || user->role != role::kOwner) return ok({{"exists", false}, {"locked", false}});
  // Compared with the current time because a lock that ran out stays stored until the next
  // checkPin clears it.
  Json data = {{"exists", true}, {"locked", user->lockedUntil > c.now()}};
  if (user->lockedUntil > c.now()) data["lockedUntil"] = isoTime(user->lockedUntil);
  return ok(std::move(data));
}

Reply login(Ctx& c) {
  const std::string phone = requirePhone(c.body);
  const std::string pin = requirePin(c.body);
  auto user = c.state.userByPhone(phone);
  if (!user || user->role != role::kOwner) throw ApiError(404, "USER_NOT_FOUND", "no account has this number");
  if (auto refusal = checkPin(c.state, *user, pin)) return *refusal;
  return signIn(c.state, *user);
}

Reply resetPin(Ctx& c) {
  checkFields(c.body, {{"setupToken", Kind::Text, Need::Required}});
  const std::string pin = requirePin(c.body);
  const Ticket t =
      takeTicket(c.state, text(c.body, "setupToken"), ticket::kResetVerified, "INVALID_SETUP_TOKEN", "setupToken");
  auto user = c.state.userByPhone(t.subject);
  if (!user) throw ApiError(404, "USER_NOT_FOUND", "no account has this number");
  // Besides the new PIN, the reset clears the count and any lock, so an owner locked out by wrong
  // PINs can get in again without waiting.
  user->pinHash = hashPin(pin);
  user->pinTemporary = false;
  user->failedAttempts = 0;
  user->lockedUntil = 0;
  c.state.saveUser(*user);
  return signIn(c.state, *user);
}

// A salesperson and the store they work in (their oldest active membership).
std::optional<std::pair<User, StoreRow>> salesperson(State& st, const std::string& email) {
  const auto user = st.salespersonByEmail(email);
  if (!user) return std::nullopt;
  const auto stores = storesOf(st, *user);
  // Someone without a store is treated as unknown, so lookup answers exists: false and sign-in
  // answers 404.
  if (stores.empty()) return std::nullopt;
  return std::make_pair(*user, stores.front().first);
}

Reply salespersonLookup(Ctx& c) {
  checkFields(c.body, {{"email", Kind::Text, Need::Required}});
  const auto found = salesperson(c.state, trimmed(text(c.body, "email")));
  if (!found) return ok({{"exists", false}});
  const auto& [user, store] = *found;
  const auto owner = c.state.user(store.ownerId);
  return ok({{"exists", true},
             {"storeName", store.name},
             {"ownerName", owner ? owner->fullName : ""},
             {"storeId", store.id},
             {"isFirstLogin", user.pinTemporary}});
}

Reply salespersonLogin(Ctx& c) {
  checkFields(c.body, {{"email", Kind::Text, Need::Required}});
  const std::string pin = requirePin(c.body);
  auto found = salesperson(c.state, trimmed(text(c.body, "email")));
  if (!found) throw ApiError(404, "USER_NOT_FOUND", "no salesperson has this e-mail");
  User& user = found->first;
  if (auto refusal = checkPin(c.state, user, pin)) return *refusal;
  // A temporary PIN, though right, earns no tokens. The client gets a first_login ticket and must
  // choose its own PIN through salespersonSetPin, which then signs in.
  if (user.pinTemporary) {
    return ok({{"requiresPinChange", true}, {"firstLoginToken", issueTicket(c.state, ticket::kFirstLogin, user.id)}});
  }
  return signIn(c.state, user);
}

Reply salespersonSetPin(Ctx& c) {
  checkFields(c.body, {{"firstLoginToken", Kind::Text, Need::Required}});
  const std::string pin = requirePin(c.body);
  const Ticket t = takeTicket(c.state, text(c.body, "firstLoginToken"), ticket::kFirstLogin,
                              "INVALID_FIRST_LOGIN_TOKEN", "firstLoginToken");
  auto user = c.state.user(t.subject);
  if (!user) throw ApiError(404, "USER_NOT_FOUND", "the account no longer exists");
  user->pinHash = hashPin(pin);
  // With the mark cleared, the next salespersonLogin goes straight to the tokens.
  user->pinTemporary = false;
  user->failedAttempts = 0;
  user->lockedUntil = 0;
  c.state.saveUser(*user);
  return signIn(c.state, *user);
}

Reply refresh(Ctx& c) {
  checkFields(c.body, {{"refreshToken", Kind::Text, Need::Required}});
  const std::string hash = sha256Hex(text(c.body, "refreshToken"));
  SQLite::Statement q(c.state.db(), "SELECT user_id, expires_at, revoked_at FROM refresh_tokens WHERE hash = ?");
  q.bind(1, hash);
  // An unknown token and a revoked one get the same answer. Since each refresh revokes its token,
  // sending an old one again ends here.
  if (!q.executeStep() || !q.getColumn(2).isNull()) {
    throw ApiError(401, "invalid_token", "the refresh token is not valid");
  }
  if (q.getColumn(1).getInt64() <= c.now()) throw ApiError(401, "token_expired", "the refresh token has expired");
  const auto user = c.state.user(q.getColumn(0).getString());
  q.reset();
  // Checked before the revocation and before new tokens are issued. The user is read afresh, so
  // the new access token carries the account's current role.
  if (!user) throw ApiError(401, "invalid_token", "the account no longer exists");
  SQLite::Statement revoke(c.state.db(), "UPDATE refresh_tokens SET revoked_at = ? WHERE hash = ?");
  revoke.bind(1, static_cast<std::int64_t>(c.now()));
  revoke.bind(2, hash);
  revoke.exec();
  auto [access, next] = issueTokens(c.state, *user);
  return ok({{"accessToken", access}, {"refreshToken", next}});
}

Reply logout(Ctx& c) {
  checkFields(c.body, {{"refreshToken", Kind::Text, Need::Required}});
  SQLite::Statement q(c.state.db(),
                      "UPDATE refresh_tokens SET revoked_at = ? WHERE hash = ? AND user_id = ? AND revoked_at IS NULL");
  q.bind(1, static_cast<std::int64_t>(c.now()));
  q.bind(2, sha256Hex(text(c.body, "refreshToken")));
  q.bind(3, c.caller().id);
  q.exec();
  return ok({{"loggedOut", true}});
}

Reply profile(Ctx& c) { return ok(profileOf(c.state, c.caller())); }

Reply deleteAccount(Ctx& c) {
  // Tested before the PIN confirmation, because requireRecentPinConfirmation uses the confirmation
  // up when it succeeds; a request that merely forgot the header does not cost the user another
  // PIN check.
  if (c.req.get_header_value("X-Confirm-Delete") != "true") {
    throw ApiError(400, "CONFIRMATION_REQUIRED", "send the header X-Confirm-Delete: true to delete the account");
  }
  requireRecentPinConfirmation(c);
  const User& user = c.caller();
  for (const auto& m : c.state.membershipsOf(user.id)) {
    // Stores the user owns go with the account; a store where the user holds another role is left
    // in place.
    if (m.role == role::kOwner) c.state.deleteStore(m.storeId);
  }
  c.state.deleteUser(user.id);
  c.state.log("account " + user.id + " deleted");
  return ok({{"deleted", true}});
}

// Public handlers take their proof from the body: a PIN, a code, a ticket or a refresh token. The
// last three use c.caller() and so need Access::Account.
constexpr Route kAuthRoutes[] = {
    {"POST", "/auth/register/check-phone", Access::Public, checkPhone},
    {"POST", "/auth/register/verify-phone/send-code", Access::Public, sendCode},
    {"POST", "/auth/register/verify-phone", Access::Public, verifyPhone},
    {"POST", "/auth/set-pin", Access::Public, setPin},
    {"POST", "/auth/complete-setup", Access::Public, completeSetup},
    {"POST", "/auth/login/request", Access::Public, loginRequest},
    {"POST", "/auth/login", Access::Public, login},
    {"POST", "/auth/reset-pin", Access::Public, resetPin},
    {"POST", "/auth/salesperson/lookup", Access::Public, salespersonLookup},
    {"POST", "/auth/salesperson/login", Access::Public, salespersonLogin},
    {"POST", "/auth/salesperson/set-pin", Access::Public, salespersonSetPin},
    {"POST", "/auth/refresh", Access::Public, refresh},
    {"POST", "/auth/logout", Access::Account, logout},
    {"GET", "/auth/profile", Access::Account, profile},
    {"DELETE", "/account/delete", Access::Account, deleteAccount},
};

}  // namespace

std::span<const Route> authRoutes() { return kAuthRoutes; }

// Turns the Authorization header into the user it stands for. The token supplies just the id: the
// user is read from the state, so a deleted account is refused while its token is still unexpired,
// and the role comes from the stored user and not from the claim.
User authenticate(State& st, const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  if (header.empty()) throw ApiError(401, "missing_token", "Authorization header is missing");
  const std::string prefix = "Bearer ";
  // The prefix is 7 characters with its space; a header of that length or less has no token after
  // it. The comparison is case-sensitive.
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) {
    throw ApiError(401, "invalid_token", "Authorization header must be a bearer token");
  }
  Json claims;
  // An expired token has its own code, apart from an invalid one, as in refresh, so a client can
  // tell when a refresh is worth trying.
  switch (verifyJwt(std::string_view(header).substr(prefix.size()), st.jwtSecret(), st.now() / 1000, claims)) {
    case JwtStatus::Invalid: throw ApiError(401, "invalid_token", "the access token is not valid");
    case JwtStatus::Expired: throw ApiError(401, "token_expired", "the access token has expired");
    case JwtStatus::Valid: break;
  }
  auto user = st.user(claims["sub"].get<std::string>());
  if (!user) throw ApiError(401, "invalid_token", "the account no longer exists");
  return *user;
}

}  // namespace qiro::devbackend
