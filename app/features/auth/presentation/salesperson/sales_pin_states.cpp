/*
 * Fills in the salesperson's part of two inherited PIN flows: which event carries a typed PIN and
 * where an answer leads. On a first login the token in AuthSalespersonRequiresPinChange goes out
 * with the pushed route, and SalesNewPinState sends it back with the chosen PIN. Both classes
 * finish a successful sign-in in the same way.
 */
#include "features/auth/presentation/salesperson/sales_pin_states.h"

#include <variant>

#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

SalesPinState::SalesPinState(QObject* parent) : SalesPinState(serviceInForce<AuthBloc>(), parent) {}

SalesPinState::SalesPinState(AuthBloc* bloc, QObject* parent) : PinLoginState(bloc, parent) {}

void SalesPinState::setEmail(const QString& email) {
  if (email == email_) return;
  email_ = email;
  emit argumentsChanged();
}

// Only tells bindings about the change; sendPin adds the same event whichever value is set.
void SalesPinState::setIsFirstLogin(bool first) {
  if (first == isFirstLogin_) return;
  isFirstLogin_ = first;
  emit argumentsChanged();
}

void SalesPinState::sendPin(AuthBloc& bloc, const std::string& pin) {
  bloc.add(AuthSalespersonLoginEvent{email_.toStdString(), pin});
}

// The stores and the user are handed over before the route changes, so the home page is not
// requested ahead of them.
void SalesPinState::signedIn(const AuthAuthenticated& state) {
  loadSignedInStores(state.stores, state.user);
  goTo(routes::kSalesperson);
}

// False means the state was not handled here, which is also the result without a bloc.
bool SalesPinState::otherAnswer() {
  const auto* change = bloc() ? bloc()->stateAs<AuthSalespersonRequiresPinChange>() : nullptr;
  if (!change) return false;
  // The own-PIN step answers from here on; this one stays busy beneath it.
  stopListening();
  pushTo(routes::kSalesNewPin, QString::fromStdString(change->firstLoginToken));
  return true;
}

SalesNewPinState::SalesNewPinState(QObject* parent) : SalesNewPinState(serviceInForce<AuthBloc>(), parent) {}

SalesNewPinState::SalesNewPinState(AuthBloc* bloc, QObject* parent) : PinSetupState(bloc, parent) {}

void SalesNewPinState::setFirstLoginToken(const QString& token) {
  if (token == firstLoginToken_) return;
  firstLoginToken_ = token;
  emit firstLoginTokenChanged();
}

void SalesNewPinState::sendPin(AuthBloc& bloc, const std::string& pin) {
  bloc.add(AuthSalespersonSetPinEvent{firstLoginToken_.toStdString(), pin});
}

void SalesNewPinState::signedIn(const AuthAuthenticated& state) {
  loadSignedInStores(state.stores, state.user);
  goTo(routes::kSalesperson);
}

}  // namespace qiro::auth
