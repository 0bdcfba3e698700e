/*
 * Turns a typed number into a phone check and its answer into the next page. submit() raises
 * loading_ and hands AuthBloc an event; onAuthState() reads the bloc's state only while loading_
 * is up, so that flag both blocks a second press and marks the answer as awaited. Errors are kept
 * as a kind, and error() builds the text when it is read. Every visible value is announced through
 * the one signal changed.
 */
#include "features/auth/presentation/signup/signup_phone_state.h"

#include <QVariantMap>

#include "core/bloc/locale_cubit.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/utils/phone_number.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

namespace {
// A string_view need not end in a zero byte, so its length is passed along.
QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

SignupPhoneState::SignupPhoneState(QObject* parent) : QObject(parent) { attach(locate<AuthBloc>()); }

// The bloc is held as a raw pointer and must outlive this object.
SignupPhoneState::SignupPhoneState(AuthBloc& bloc, QObject* parent) : QObject(parent) { attach(&bloc); }

void SignupPhoneState::attach(AuthBloc* bloc) {
  bloc_ = bloc;
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &SignupPhoneState::onAuthState);
  // The length message follows the language.
  if (auto* locale = locate<LocaleCubit>()) connect(locale, &LocaleCubit::localeChanged, this, &SignupPhoneState::changed);
}

// Setting the same text again returns early, so it neither clears a shown error nor emits changed.
void SignupPhoneState::setPhone(const QString& phone) {
  if (phone == phone_) return;
  phone_ = phone;
  errorKind_ = ErrorKind::none;
  emit changed();
}

// Built anew on each read, so a language change shows as soon as changed is emitted. Only the link
// labels are escaped; the other two texts are read as markup.
QString SignupPhoneState::legalLine() const {
  const Language language = signup::currentLanguage();
  return signup::text("signUpLegalPrefix", language) + QStringLiteral("<a href=\"privacy\"><b>") +
         signup::text("signUpPrivacyPolicy", language).toHtmlEscaped() + QStringLiteral("</b></a>") +
         signup::text("signUpLegalAnd", language) + QStringLiteral("<a href=\"terms\"><b>") +
         signup::text("signUpTermsOfService", language).toHtmlEscaped() + QStringLiteral("</b></a>");
}

QString SignupPhoneState::flag() const { return signup::flagOf(iso2_); }

QString SignupPhoneState::error() const {
  switch (errorKind_) {
    case ErrorKind::none:
      return {};
    case ErrorKind::length:
      return signup::phoneLengthMessage(countryName_, dialCode_, signup::currentLanguage());
    case ErrorKind::server:
      return serverError_;
  }
  // Reached only if errorKind_ holds none of the listed values.
  return {};
}

// Looser than the check in submit(): with "+237", 7 national digits enable the button, yet
// submit() still refuses them because 9 are expected.
bool SignupPhoneState::canContinue() const {
  return !loading_ && signup::phoneLooksComplete(dialCode_, phone_.toStdString());
}

QVariantList SignupPhoneState::countries() {
  QVariantList rows;
  for (const signup::Country& country : signup::supportedCountries()) {
    QVariantMap row;
    row.insert(QStringLiteral("dialCode"), fromView(country.dialCode));
    row.insert(QStringLiteral("flag"), signup::flagOf(country.iso2));
    row.insert(QStringLiteral("name"), fromView(country.name));
    rows.append(row);
  }
  return rows;
}

// index is a row of countries(), which walks the same table. An index outside it is ignored
// without a haptic. The typed number stays and is judged by the new dial code.
void SignupPhoneState::pickCountry(int index) {
  const auto countries = signup::supportedCountries();
  if (index < 0 || std::size_t(index) >= countries.size()) return;
  design::haptics().perform(design::HapticKind::light);
  const signup::Country& country = countries[std::size_t(index)];
  dialCode_ = std::string(country.dialCode);
  iso2_ = std::string(country.iso2);
  countryName_ = std::string(country.name);
  errorKind_ = ErrorKind::none;
  emit changed();
}

void SignupPhoneState::submit() {
  if (!canContinue()) return;
  const std::string typed = phone_.toStdString();
  if (!PhoneNumber::isPlausible(dialCode_, typed)) {
    design::haptics().perform(design::HapticKind::heavy);
    errorKind_ = ErrorKind::length;
    emit changed();
    return;
  }
  design::haptics().perform(design::HapticKind::medium);
  // Set before the event is added: onAuthState() drops any state that arrives while loading_ is
  // false.
  loading_ = true;
  errorKind_ = ErrorKind::none;
  emit changed();
  if (!bloc_) return;
  bloc_->add(AuthCheckPhoneEvent{PhoneNumber::national(dialCode_, typed), dialCode_});
}

void SignupPhoneState::onAuthState() {
  if (!loading_ || !bloc_) return;
  if (const auto* available = bloc_->stateAs<AuthPhoneAvailable>()) {
    // Copied because adding the next event may replace the bloc state that `available` points
    // into.
    const AuthPhoneAvailable answer = *available;
    // Lowered before AuthPhoneSubmitted is added, so the states that event causes are not taken
    // for an answer to the check.
    loading_ = false;
    emit changed();
    bloc_->add(AuthPhoneSubmitted{answer.phone, answer.countryCode});
    signup::pushPage(QStringLiteral("/signup/otp"), QString::fromStdString(answer.countryCode + answer.phone));
  } else if (const auto* failed = bloc_->stateAs<AuthError>()) {
    loading_ = false;
    errorKind_ = ErrorKind::server;
    serverError_ = QString::fromStdString(failed->message);
    emit changed();
  }
}

void SignupPhoneState::openPrivacy() {
  design::haptics().perform(design::HapticKind::light);
  signup::pushPage(QStringLiteral("/legal/privacy"));
}

void SignupPhoneState::openTerms() {
  design::haptics().perform(design::HapticKind::light);
  signup::pushPage(QStringLiteral("/legal/terms"));
}
void SignupPhoneState::back() { signup::popPage(); }

}  // namespace qiro::auth
