/*
 * Fits the shared two-entry PIN setup to sign-up. readyToSend requires a setup token, sendPin
 * gives that token and the PIN to AuthBloc, and otherAnswer takes the AuthPinSet reply and opens
 * the name page. Failures signalled by the base class leave as error snacks.
 */
#include "features/auth/presentation/signup/create_pin_state.h"

#include "core/di/service_locator.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

CreatePinState::CreatePinState(QObject* parent) : PinSetupState(locate<AuthBloc>(), parent) {
  connect(this, &PinSetupState::failed, this, [this](const l10n::SnackText& message) { emit snack(message, true); });
}

CreatePinState::CreatePinState(AuthBloc& bloc, QObject* parent) : PinSetupState(&bloc, parent) {
  connect(this, &PinSetupState::failed, this, [this](const l10n::SnackText& message) { emit snack(message, true); });
}

bool CreatePinState::readyToSend() {
  if (!setupToken_.isEmpty()) return true;
  emit snack(l10n::SnackText::key("signUpCouldNotStart"), true);
  return false;
}

void CreatePinState::sendPin(AuthBloc& bloc, const std::string& pin) {
  bloc.add(AuthSetPinEvent{setupToken_.toStdString(), pin});
}

// Returns true only for a reply it has handled. The name page gets the token from the reply, not
// the setupToken_ this step was opened with.
bool CreatePinState::otherAnswer(const AuthState& state) {
  const auto* set = std::get_if<AuthPinSet>(&state);
  if (!set) return false;
  // The PIN is set: the keypad stays inert.
  signup::pushPage(QStringLiteral("/signup/name"), QString::fromStdString(set->setupToken));
  return true;
}

}  // namespace qiro::auth
