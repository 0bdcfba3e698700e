/*
 * Collects four digits, has the PIN checked, and then hands the deletion to the authentication
 * bloc and waits for its outcome. digit starts verifyAndDelete, which ends in failedAttempt,
 * lockPad or followDeletion. busy_ is set for the whole run, including the wait for the bloc, and
 * is cleared by failedAttempt or lockPad; after a sign-out the page is left instead. attempts_
 * runs over the life of the object and is not reset by a correct PIN.
 */
#include "features/settings/presentation/account/delete_account_state.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/design/haptics.h"
#include "core/network/http_client.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/presentation/account/account_common.h"
#include "features/settings/presentation/account/account_rules.h"

namespace qiro::settings {

DeleteAccountPinState::DeleteAccountPinState(QObject* parent)
    : DeleteAccountPinState(SettingsServices::inForce(), parent) {}

DeleteAccountPinState::DeleteAccountPinState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

DeleteAccountPinState::~DeleteAccountPinState() {
  *alive_ = false;
  // Cuts the connection while the members its handler uses still exist.
  stopFollowing();
}

void DeleteAccountPinState::digit(const QString& digit) {
  if (pin_.size() >= 4 || busy_ || locked_) return;
  // isDigit also accepts digits of other scripts. The upper bound leaves just 0 to 9, so the cast
  // to char loses nothing.
  if (digit.size() != 1 || !digit.at(0).isDigit() || digit.at(0).unicode() > '9') return;
  design::haptics().perform(design::HapticKind::light);
  pin_.push_back(static_cast<char>(digit.at(0).unicode()));
  message_.clear();
  emit changed();
  if (pin_.size() == 4) detach(verifyAndDelete());
}

void DeleteAccountPinState::backspace() {
  if (pin_.empty() || busy_ || locked_) return;
  design::haptics().perform(design::HapticKind::light);
  pin_.pop_back();
  message_.clear();
  emit changed();
}

Task<> DeleteAccountPinState::verifyAndDelete() {
  // Set before the request, so digit and backspace leave pin_ alone while it is being checked.
  busy_ = true;
  emit changed();
  const auto alive = alive_;
  // The deletion is the owner's alone: nothing is sent for anyone else.
  const bool owner = services_.auth && services_.auth->role() == QStringLiteral("owner");
  std::optional<HttpResult> answer;
  if (owner && services_.http) {
    Json body = Json::object();
    body["pin"] = pin_;
    answer = co_await services_.http->post("/auth/verify-pin", std::move(body));
  }
  if (!*alive) co_return;
  if (!answer) {
    failedAttempt(accountText(services_, "accountSomethingWrong"), Failure::other);
    co_return;
  }
  if (!answer->has_value()) {
    // The server's lock of the account's PIN is the pad's lock too.
    if (refusalCode(answer->error()) == "ACCOUNT_LOCKED") {
      // lockPad does not count, so this attempt is counted here.
      ++attempts_;
      lockPad("accountPinLocked");
      co_return;
    }
    failedAttempt(accountText(services_, "accountSomethingWrong"), Failure::other);
    co_return;
  }
  switch (pinVerdictOf(*answer)) {
    case PinVerdict::wrong:
      failedAttempt(accountText(services_, "accountCurrentPinWrong"), Failure::wrongPin);
      co_return;
    case PinVerdict::unknown:
      failedAttempt(accountText(services_, "accountSomethingWrong"), Failure::other);
      co_return;
    case PinVerdict::correct:
      break;
  }
  try {
    followDeletion();
  } catch (const std::exception&) {
    // Without this, a later authentication state would still reach the handler after the attempt
    // was given up.
    stopFollowing();
    failedAttempt(accountText(services_, "accountSomethingWrong"), Failure::other);
  }
}

void DeleteAccountPinState::followDeletion() {
  // Not null here: a correct verdict needs an answer, and the request is sent only after
  // services_.auth was tested.
  auth::AuthBloc* bloc = services_.auth;
  // Listening starts before the event is added: the states its handler
  // emits at once are the answer too, and no earlier state is.
  following_ = connect(bloc, &auth::AuthBloc::stateChanged, this, [this, bloc] {
    if (bloc->stateAs<auth::AuthUnauthenticated>()) {
      // Stopped first, so one deletion has one outcome. Later sign-in states would otherwise
      // navigate or count as attempts.
      stopFollowing();
      settingsGo("/welcome");
    } else if (const auto* error = bloc->stateAs<auth::AuthError>()) {
      stopFollowing();
      // Passed as wrongPin, so an error from the bloc can lock the pad when it is the third
      // attempt.
      failedAttempt(QString::fromStdString(error->message), Failure::wrongPin);
    }
  });
  bloc->add(auth::AuthDeleteAccountEvent{});
}

void DeleteAccountPinState::stopFollowing() {
  if (following_) disconnect(following_);
  following_ = {};
}

void DeleteAccountPinState::failedAttempt(QString text, Failure kind) {
  ++attempts_;
  // All kinds count, but only wrongPin locks. Two network failures and then a wrong PIN make
  // attempts_ 3 and lock; three network failures also make 3 and leave the pad open.
  if (kind == Failure::wrongPin && attempts_ >= kMaxAttempts) {
    lockPad("accountTooManyAttempts");
    return;
  }
  emit shake();
  design::haptics().perform(design::HapticKind::heavy);
  message_ = std::move(text);
  pin_.clear();
  busy_ = false;
  emit changed();
}

void DeleteAccountPinState::lockPad(const char* textKey) {
  // Nothing in this class sets locked_ back to false, so a fresh pad needs a new object.
  locked_ = true;
  message_ = accountText(services_, textKey);
  pin_.clear();
  busy_ = false;
  emit changed();
}

}  // namespace qiro::settings
