#include "features/auth/presentation/signup/create_pin_state.h"

#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

CreatePinState::CreatePinState(QObject* parent) : QObject(parent) { attach(locate<AuthBloc>()); }

CreatePinState::CreatePinState(AuthBloc& bloc, QObject* parent) : QObject(parent) { attach(&bloc); }

CreatePinState::~CreatePinState() = default;

void CreatePinState::attach(AuthBloc* bloc) {
  bloc_ = bloc;
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &CreatePinState::onAuthState);
}

void CreatePinState::digit(const QString& digit) {
  if (loading_) return;
  design::haptics().perform(design::HapticKind::light);
  mismatch_ = false;
  if (confirming_) {
    if (confirmation_.size() < kLength) confirmation_ += digit;
    emit changed();
    if (confirmation_.size() == kLength) checkMatch();
    return;
  }
  if (pin_.size() < kLength) {
    pin_ += digit;
    // Only the fourth digit opens the confirmation; later ones are dropped.
    if (pin_.size() == kLength) {
      confirmTimer_ = clock().singleShot(kConfirmDelay, [this] {
        confirming_ = true;
        emit changed();
      });
    }
  }
  emit changed();
}

void CreatePinState::backspace() {
  if (loading_) return;
  design::haptics().perform(design::HapticKind::light);
  mismatch_ = false;
  QString& entry = confirming_ ? confirmation_ : pin_;
  if (!entry.isEmpty()) entry.chop(1);
  // A first entry cut back before the confirmation opened stays the first.
  if (!confirming_) confirmTimer_.cancel();
  emit changed();
}

void CreatePinState::back() {
  if (confirming_) {
    confirming_ = false;
    confirmation_.clear();
    mismatch_ = false;
    mismatchTimer_.cancel();
    emit changed();
    return;
  }
  signup::popPage();
}

void CreatePinState::checkMatch() {
  if (pin_ == confirmation_) {
    design::haptics().perform(design::HapticKind::medium);
    if (setupToken_.isEmpty() || !bloc_) {
      emit snack(signup::text("signUpCouldNotStart", signup::currentLanguage()), true);
      return;
    }
    loading_ = true;
    awaiting_ = true;
    emit changed();
    bloc_->add(AuthSetPinEvent{setupToken_.toStdString(), pin_.toStdString()});
    return;
  }
  design::haptics().perform(design::HapticKind::heavy);
  mismatch_ = true;
  emit changed();
  mismatchTimer_ = clock().singleShot(kMismatchShown, [this] {
    pin_.clear();
    confirmation_.clear();
    confirming_ = false;
    mismatch_ = false;
    emit changed();
  });
}

void CreatePinState::onAuthState() {
  if (!awaiting_ || !bloc_) return;
  if (const auto* set = bloc_->stateAs<AuthPinSet>()) {
    awaiting_ = false;
    signup::pushPage(QStringLiteral("/signup/name"), QString::fromStdString(set->setupToken));
  } else if (const auto* failed = bloc_->stateAs<AuthError>()) {
    awaiting_ = false;
    loading_ = false;
    emit changed();
    emit snack(QString::fromStdString(failed->message), true);
  }
}

}  // namespace qiro::auth
