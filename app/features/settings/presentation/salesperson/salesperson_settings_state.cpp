/*
 * Feeds the salesperson's page from the blocs and reacts to their changes. Nothing is cached:
 * profile() and storeLine() work out their values at each read, and a single profileChanged
 * signal, raised on an auth, store or locale change, makes bindings read them again. Signing out
 * also navigates away.
 */
#include "features/settings/presentation/salesperson/salesperson_settings_state.h"

#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "features/auth/presentation/bloc/auth_bloc.h"

namespace qiro::settings {

SalespersonSettingsState::SalespersonSettingsState(QObject* parent)
    : SalespersonSettingsState(SettingsServices::inForce(), parent) {}

SalespersonSettingsState::SalespersonSettingsState(SettingsServices services, QObject* parent)
    : SettingsPageState(std::move(services), parent) {
  // The member is reached through this-> because the parameter of the same name hides the accessor
  // and has already been moved from.
  if (this->services().auth) {
    connect(this->services().auth, &auth::AuthBloc::stateChanged, this, &SalespersonSettingsState::onAuthChanged);
  }
  if (this->services().stores) {
    connect(this->services().stores, &StoreBloc::stateChanged, this, &SalespersonSettingsState::profileChanged);
  }
  if (this->services().locale) {
    connect(this->services().locale, &LocaleCubit::localeChanged, this, &SalespersonSettingsState::profileChanged);
  }
}

ProfileValues SalespersonSettingsState::profile() const {
  // Null unless the state is the authenticated one; the profile is then built from an empty JSON
  // object.
  const auth::AuthAuthenticated* signedIn =
      services().auth ? services().auth->stateAs<auth::AuthAuthenticated>() : nullptr;
  return profileValues(signedIn ? signedIn->user : Json::object(), ProfileKind::salesperson, language());
}

QString SalespersonSettingsState::storeLine() const {
  const StoreBloc* stores = services().stores;
  if (stores) {
    const StoreState& state = stores->state();
    if (state.kind != StoreStateKind::initial && state.currentStore) {
      return QString::fromStdString(state.currentStore->name());
    }
  }
  // Reached without a store bloc, in its initial state, or with no current store.
  return QString::fromStdString(settingsText("settingsNoStore", language()));
}

void SalespersonSettingsState::openChangePin() { settingsPush("/salesperson/settings/change-pin"); }

void SalespersonSettingsState::onAuthChanged() {
  emit profileChanged();
  if (services().auth && services().auth->stateAs<auth::AuthUnauthenticated>()) settingsGo("/welcome");
}

}  // namespace qiro::settings
