/*
 * Takes a PIN twice and sends it once both entries agree. Digits fill the first entry, a timer
 * opens the second, and checkMatch() either sends the request or starts a timer that resets both.
 * The answer returns through onAuthState(), where the subclass hooks decide what follows. A timer
 * member that is set means its step is still pending, and assigning an empty Timer drops that
 * step.
 */
#include "features/auth/presentation/reset_pin/pin_setup_state.h"

#include <variant>

#include "core/design/haptics.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

PinSetupState::PinSetupState(AuthBloc* bloc, QObject* parent)
    : QObject(parent), bloc_(bloc), canGoBack_(canPopPage()) {
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &PinSetupState::onAuthState);
}

void PinSetupState::digit(const QString& digit) {
  if (loading_) return;
  // Only ASCII '0' to '9' pass, since isDigit() also accepts other scripts and the value is
  // narrowed to char below.
  if (digit.size() != 1 || !digit[0].isDigit() || digit[0].unicode() > '9') return;
  haptics().perform(HapticKind::light);
  mismatch_ = false;
  const char d = static_cast<char>(digit[0].unicode());
  if (confirming_) {
    if (confirmPin_.size() < kPinLength) confirmPin_.push_back(d);
    emit changed();
    if (confirmPin_.size() == kPinLength) checkMatch();
    return;
  }
  if (pin_.size() < kPinLength) pin_.push_back(d);
  emit changed();
  // isSet() keeps extra keys during the delay from restarting it. After back() from the
  // confirmation the first entry is still full, so the next digit key adds nothing and only starts
  // the delay again.
  if (pin_.size() == kPinLength && !confirmTimer_.isSet()) {
    confirmTimer_ = clock().singleShot(kConfirmDelay, [this] {
      // Cleared so that a later full entry can start a new delay.
      confirmTimer_ = Timer();
      confirming_ = true;
      emit changed();
    });
  }
}

void PinSetupState::backspace() {
  if (loading_) return;
  haptics().perform(HapticKind::light);
  mismatch_ = false;
  std::string& entry = confirming_ ? confirmPin_ : pin_;
  if (!entry.empty()) entry.pop_back();
  // A first entry cut back before the confirmation opened stays the first.
  if (!confirming_) confirmTimer_ = Timer();
  emit changed();
}

void PinSetupState::back() {
  if (confirming_) {
    confirming_ = false;
    confirmPin_.clear();
    mismatch_ = false;
    mismatchTimer_ = Timer();
    emit changed();
    return;
  }
  // Drops a pending switch to the confirmation, so it does not open once the user has chosen to
  // leave.
  confirmTimer_ = Timer();
  popPage();
}

void PinSetupState::checkMatch() {
  if (pin_ == confirmPin_) {
    if (!bloc_) return;
    haptics().perform(HapticKind::medium);
    // A refusal here leaves both entries full and no request pending.
    if (!readyToSend()) return;
    loading_ = true;
    awaitingAnswer_ = true;
    emit changed();
    sendPin(*bloc_, pin_);
    return;
  }
  haptics().perform(HapticKind::heavy);
  mismatch_ = true;
  emit changed();
  mismatchTimer_ = clock().singleShot(kMismatchShown, [this] {
    mismatchTimer_ = Timer();
    pin_.clear();
    confirmPin_.clear();
    confirming_ = false;
    mismatch_ = false;
    emit changed();
  });
}

void PinSetupState::onAuthState() {
  // Only the first answer to this screen's own request counts.
  if (!awaitingAnswer_) return;
  const AuthState& state = bloc_->state();
  // The hook runs first, so a subclass can claim a state before the standard handling; loading_ is
  // then left as it is.
  if (otherAnswer(state)) {
    awaitingAnswer_ = false;
    return;
  }
  if (const auto* success = std::get_if<AuthAuthenticated>(&state)) {
    awaitingAnswer_ = false;
    signedIn(*success);
    return;
  }
  const auto* error = std::get_if<AuthError>(&state);
  // Any other state leaves the wait open.
  if (!error) return;
  awaitingAnswer_ = false;
  loading_ = false;
  if (!keepEntriesOnFailure()) {
    pin_.clear();
    confirmPin_.clear();
    confirming_ = false;
  }
  emit changed();
  emit failed(l10n::SnackText::failure(error->message));
}

ResetPinState::ResetPinState(QObject* parent) : ResetPinState(serviceInForce<AuthBloc>(), parent) {}

ResetPinState::ResetPinState(AuthBloc* bloc, QObject* parent) : PinSetupState(bloc, parent) {}

void ResetPinState::setSetupToken(const QString& token) {
  if (token == setupToken_) return;
  setupToken_ = token;
  emit setupTokenChanged();
}

void ResetPinState::sendPin(AuthBloc& bloc, const std::string& pin) {
  bloc.add(AuthResetPinEvent{setupToken_.toStdString(), pin});
}

void ResetPinState::signedIn(const AuthAuthenticated& state) {
  // The count chooses the route: three stores lead to the picker, none to the dashboard.
  const std::size_t stores = loadSignedInStores(state.stores, state.user);
  goTo(ownerHomeFor(stores));
}

}  // namespace qiro::auth
