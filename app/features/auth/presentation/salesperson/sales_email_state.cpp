/*
 * Looks an e-mail up through the holder and keeps the salesperson it finds for the PIN step.
 * loading_ serves both as the busy flag and as the mark that an answer is awaited, so lookUp()
 * sets it before sending and each handled answer clears it. found_ and error_ are both cleared
 * when a lookup starts, so an answer leaves at most one of them filled.
 */
#include "features/auth/presentation/salesperson/sales_email_state.h"

#include <QVariantMap>

#include <variant>

#include "core/design/haptics.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

SalesEmailState::SalesEmailState(QObject* parent) : SalesEmailState(serviceInForce<AuthBloc>(), parent) {}

SalesEmailState::SalesEmailState(AuthBloc* bloc, QObject* parent)
    : QObject(parent), bloc_(bloc), canGoBack_(canPopPage()) {
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &SalesEmailState::onAuthState);
}

bool SalesEmailState::isValid() const { return isValidEmail(email_); }

void SalesEmailState::setEmail(const QString& email) {
  // An unchanged value returns early, so writing the same text back keeps the result on screen.
  if (email == email_) return;
  email_ = email;
  error_.clear();
  found_.reset();
  emit changed();
}

void SalesEmailState::lookUp() {
  if (!isValid() || loading_ || !bloc_) return;
  haptics().perform(HapticKind::medium);
  loading_ = true;
  error_.clear();
  found_.reset();
  emit changed();
  bloc_->add(AuthSalespersonLookupEvent{email_.trimmed().toStdString()});
}

void SalesEmailState::continueToPin() {
  if (!found_) return;
  QVariantMap extra;
  // The address comes from the answer, not from the field, and travels with the first-login flag
  // as the PIN route's extra.
  extra.insert(QStringLiteral("email"), found_->email);
  extra.insert(QStringLiteral("isFirstLogin"), found_->isFirstLogin);
  pushTo(routes::kSalesPin, extra);
}

void SalesEmailState::back() { popPage(); }

void SalesEmailState::onAuthState() {
  // Only the answer to this screen's lookup counts.
  if (!loading_) return;
  const AuthState& state = bloc_->state();
  if (const auto* hit = std::get_if<AuthSalespersonFound>(&state)) {
    loading_ = false;
    haptics().perform(HapticKind::medium);
    found_ = Found{QString::fromStdString(hit->storeName), QString::fromStdString(hit->ownerName),
                   QString::fromStdString(hit->email), hit->isFirstLogin};
    emit changed();
    return;
  }
  if (std::holds_alternative<AuthSalespersonNotFound>(state)) {
    loading_ = false;
    error_ = signInText("signInSalesNotFound", signInLanguage());
    emit changed();
    return;
  }
  // States other than the three handled here leave loading_ set and the wait going.
  if (const auto* failure = std::get_if<AuthError>(&state)) {
    loading_ = false;
    error_ = QString::fromStdString(failure->message);
    emit changed();
  }
}

}  // namespace qiro::auth
