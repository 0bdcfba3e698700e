/*
 * Runs the phone step of the owner's login: it keeps the typed number and country, sends them as
 * one login request and turns the answer into either the PIN page or an error text. The request
 * goes to AuthBloc as an event, and the answer comes back through its stateChanged signal. The
 * loading flag ties the two together: submitting sets it, and answers are heeded only while it is
 * set.
 */
#include "features/auth/presentation/login/login_phone_state.h"

#include <variant>

#include "core/design/haptics.h"
#include "core/utils/phone_number.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"
#include "features/auth/presentation/signup/signup_phone_state.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

LoginPhoneState::LoginPhoneState(QObject* parent) : LoginPhoneState(serviceInForce<AuthBloc>(), parent) {}

// Without a holder nothing is connected and submitting does nothing, but the input still works.
LoginPhoneState::LoginPhoneState(AuthBloc* bloc, QObject* parent)
    : QObject(parent),
      bloc_(bloc),
      dialCode_(QString::fromUtf8(PhoneNumber::defaultDialCode)),
      flag_(QString::fromUtf8(kDefaultFlag)),
      canGoBack_(canPopPage()) {
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &LoginPhoneState::onAuthState);
}

// Recognizes the missing account by the message itself, so this key must stay the one that
// onAuthState passes to setError.
bool LoginPhoneState::showSignUpLink() const {
  return !error_.isEmpty() && error_ == signInText("signInNoAccount", signInLanguage());
}

bool LoginPhoneState::isValid() const { return isValidLoginPhone(dialCode_.toStdString(), phone_.toStdString()); }

void LoginPhoneState::setPhone(const QString& phone) {
  // Writing the same text back keeps a shown error and emits nothing.
  if (phone == phone_) return;
  phone_ = phone;
  error_.clear();
  emit changed();
}

void LoginPhoneState::setCountry(const QString& dialCode, const QString& flag) {
  dialCode_ = dialCode;
  flag_ = flag;
  error_.clear();
  emit changed();
}

QVariantList LoginPhoneState::countries() { return SignupPhoneState::countries(); }

void LoginPhoneState::pickCountry(int index) {
  const QVariantList rows = countries();
  // An index outside the list, such as -1 for no selection, leaves the country as it is.
  if (index < 0 || index >= rows.size()) return;
  const QVariantMap row = rows.at(index).toMap();
  setCountry(row.value(QStringLiteral("dialCode")).toString(), row.value(QStringLiteral("flag")).toString());
}

void LoginPhoneState::submit() {
  if (!isValid() || loading_ || !bloc_) return;
  haptics().perform(HapticKind::medium);
  // Must be set before the event is added: its handler starts at once, and onAuthState ignores any
  // state that arrives while the flag is false.
  loading_ = true;
  error_.clear();
  emit changed();
  bloc_->add(AuthLoginRequestEvent{PhoneNumber::e164(dialCode_.toStdString(), phone_.toStdString())});
}

void LoginPhoneState::createAccount() {
  haptics().perform(HapticKind::light);
  // Leaves this page first, so that sign-up takes its place instead of lying on top of it.
  popPage();
  pushTo(routes::kSignupPhone);
}

void LoginPhoneState::back() { popPage(); }
void LoginPhoneState::openPrivacy() { pushTo(routes::kLegalPrivacy); }
void LoginPhoneState::openTerms() { pushTo(routes::kLegalTerms); }

void LoginPhoneState::setError(QString error) {
  loading_ = false;
  error_ = std::move(error);
  emit changed();
}

void LoginPhoneState::onAuthState() {
  // Only the answer to this screen's request counts.
  if (!loading_) return;
  const AuthState& state = bloc_->state();
  if (const auto* answer = std::get_if<AuthLoginRequestSuccess>(&state)) {
    const Language language = signInLanguage();
    if (!answer->exists) return setError(signInText("signInNoAccount", language));
    if (!answer->locked) {
      // Cleared before the PIN page opens, so that states caused by later requests are ignored
      // here.
      loading_ = false;
      emit changed();
      pushTo(routes::kLoginPin, QString::fromStdString(answer->phone));
      return;
    }
    return setError(accountLockedMessage(answer->lockedMinutes, language));
  }
  // Other states, such as AuthLoading, match neither branch and leave the screen waiting.
  if (const auto* failure = std::get_if<AuthError>(&state)) setError(QString::fromStdString(failure->message));
}

}  // namespace qiro::auth
