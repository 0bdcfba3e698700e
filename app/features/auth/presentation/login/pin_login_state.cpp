/*
 * Collects PIN digits and turns the fourth into a sign-in request, then waits for the holder's
 * next state. Two flags carry the wait: one blocks the keys, the other lets a state change count
 * as this screen's answer. A refusal clears both, while a success clears only the second before
 * the subclass reacts to it.
 */
#include "features/auth/presentation/login/pin_login_state.h"

#include <variant>

#include "core/design/haptics.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

PinLoginState::PinLoginState(AuthBloc* bloc, QObject* parent)
    : QObject(parent), bloc_(bloc), canGoBack_(canPopPage()) {
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &PinLoginState::onAuthState);
}

void PinLoginState::digit(const QString& digit) {
  if (submitting_ || pin_.size() >= kPinLength) return;
  // isDigit() also accepts digits of other scripts, so the upper bound keeps the narrowing to char
  // within '0' to '9'.
  if (digit.size() != 1 || !digit[0].isDigit() || digit[0].unicode() > '9') return;
  haptics().perform(HapticKind::light);
  errorFlag_ = false;
  message_.clear();
  pin_.push_back(static_cast<char>(digit[0].unicode()));
  if (pin_.size() == kPinLength && bloc_) {
    haptics().perform(HapticKind::medium);
    // Both flags are set before the request goes out, so an answer arriving during the call is
    // already accepted and a further key is already ignored.
    submitting_ = true;
    awaitingAnswer_ = true;
    emit changed();
    sendPin(*bloc_, pin_);
    return;
  }
  emit changed();
}

void PinLoginState::backspace() {
  if (submitting_ || pin_.empty()) return;
  haptics().perform(HapticKind::light);
  errorFlag_ = false;
  message_.clear();
  pin_.pop_back();
  emit changed();
}

void PinLoginState::shakeFinished() {
  if (!errorFlag_) return;
  errorFlag_ = false;
  emit changed();
}

void PinLoginState::back() { popPage(); }

void PinLoginState::refuse(QString message) {
  haptics().perform(HapticKind::heavy);
  awaitingAnswer_ = false;
  submitting_ = false;
  errorFlag_ = true;
  pin_.clear();
  message_ = std::move(message);
  emit changed();
}

void PinLoginState::onAuthState() {
  if (!awaitingAnswer_) return;
  const AuthState& state = bloc_->state();
  if (const auto* failed = std::get_if<AuthLoginFailed>(&state)) {
    return refuse(pinRefusedMessage(failed->attemptsRemaining, failed->locked, failed->lockedMinutes,
                                    signInLanguage()));
  }
  if (const auto* error = std::get_if<AuthError>(&state)) return refuse(QString::fromStdString(error->message));
  if (const auto* success = std::get_if<AuthAuthenticated>(&state)) {
    // submitting_ stays true, so keys remain ignored while the success is handled.
    awaitingAnswer_ = false;
    signedIn(*success);
    return;
  }
  // The result is not needed here: an unhandled state leaves the wait open, and a subclass can end
  // it with stopListening().
  otherAnswer();
}

LoginPinState::LoginPinState(QObject* parent) : LoginPinState(serviceInForce<AuthBloc>(), parent) {}

LoginPinState::LoginPinState(AuthBloc* bloc, QObject* parent) : PinLoginState(bloc, parent) {}

void LoginPinState::setPhoneNumber(const QString& phone) {
  if (phone == phoneNumber_) return;
  phoneNumber_ = phone;
  emit phoneNumberChanged();
}

void LoginPinState::forgotPin() {
  haptics().perform(HapticKind::light);
  if (AuthBloc* b = bloc()) b->clearOtpState();
  pushTo(routes::kResetPinOtp, phoneNumber_);
}

void LoginPinState::sendPin(AuthBloc& bloc, const std::string& pin) {
  bloc.add(AuthLoginEvent{phoneNumber_.toStdString(), pin});
}

void LoginPinState::signedIn(const AuthAuthenticated& state) {
  // The stores are handed over before navigating, and their count picks the route: two open the
  // store picker, one the dashboard.
  const std::size_t stores = loadSignedInStores(state.stores, state.user);
  goTo(ownerHomeFor(stores));
}

}  // namespace qiro::auth
