/*
 * Answers one question for QML from the live authentication state and stores no result: each read
 * of the property asks the bloc again, and the bloc's change signal is passed on as choiceChanged
 * so that bindings read it anew.
 */
#include "features/settings/presentation/hub/settings_entry_state.h"

#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

SettingsEntryState::SettingsEntryState(QObject* parent) : SettingsEntryState(SettingsServices::inForce().auth, parent) {}

SettingsEntryState::SettingsEntryState(auth::AuthBloc* auth, QObject* parent) : QObject(parent), auth_(auth) {
  if (auth_) connect(auth_, &auth::AuthBloc::stateChanged, this, &SettingsEntryState::choiceChanged);
}

bool SettingsEntryState::salesperson() const {
  const auth::AuthAuthenticated* signedIn = auth_ ? auth_->stateAs<auth::AuthAuthenticated>() : nullptr;
  if (!signedIn || !signedIn->user.is_object()) return false;
  const auto role = signedIn->user.find("role");
  // The type is tested before get<std::string>(), which would throw on a role that is not a
  // string; a missing role also gives false.
  return role != signedIn->user.end() && role->is_string() && role->get<std::string>() == "salesperson";
}

}  // namespace qiro::settings
