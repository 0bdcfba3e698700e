/*
 * Turns the signed-in user into two editable texts and, on save, into a single PATCH whose result
 * comes back as an authentication event or an error text. save() starts runSave() detached, so its
 * caller never waits for the outcome. saving_ keeps a second run out, and the shared alive_ flag
 * tells a resumed run whether the object still exists.
 */
#include "features/settings/presentation/account/edit_profile_state.h"

#include <string>
#include <utility>

#include "core/network/http_client.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/presentation/account/account_common.h"
#include "features/settings/presentation/account/account_rules.h"

namespace qiro::settings {

namespace edit_profile_detail {

// Anything but a string gives an empty text: a user that is no object, a missing key or a null
// e-mail does not throw.
QString userText(const Json& user, const char* key) {
  if (!user.is_object()) return {};
  const auto it = user.find(key);
  return it != user.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace edit_profile_detail

EditProfileState::EditProfileState(QObject* parent) : EditProfileState(SettingsServices::inForce(), parent) {}

EditProfileState::EditProfileState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Filled once: later changes of the user do not overwrite what is typed.
  if (services_.auth) {
    if (const auto* signedIn = services_.auth->stateAs<auth::AuthAuthenticated>()) {
      fullName_ = edit_profile_detail::userText(signedIn->user, "fullName");
      email_ = edit_profile_detail::userText(signedIn->user, "email");
    }
  }
}

// A waiting runSave() holds its own reference to the flag, so it can still read false here after
// the object is gone.
EditProfileState::~EditProfileState() { *alive_ = false; }

void EditProfileState::setFullName(const QString& text) {
  if (text == fullName_) return;
  fullName_ = text;
  emit fieldsChanged();
  setError({});
}

void EditProfileState::setEmail(const QString& text) {
  if (text == email_) return;
  email_ = text;
  emit fieldsChanged();
  setError({});
}

void EditProfileState::setError(QString text) {
  if (text == error_) return;
  error_ = std::move(text);
  emit errorChanged();
}

void EditProfileState::setSaving(bool saving) {
  if (saving == saving_) return;
  saving_ = saving;
  emit savingChanged();
}

void EditProfileState::save() { detach(runSave()); }

Task<> EditProfileState::runSave() {
  if (saving_) co_return;
  const std::string name = accountTrimmed(fullName_.toStdString());
  const std::string mail = accountTrimmed(email_.toStdString());
  if (const std::string_view problem = profileProblem(name, mail); !problem.empty()) {
    setError(accountText(services_, problem));
    co_return;
  }
  // Nothing suspends between the saving_ check and this line, so two calls cannot both get
  // through.
  setSaving(true);
  setError({});
  const auto alive = alive_;
  std::optional<HttpResult> answer;
  // Without a client the answer stays empty and the run ends in the general failure text below.
  if (services_.http) answer = co_await services_.http->patch("/auth/profile", profileBody(name, mail));
  // Members must not be touched before this check, as the object may have been destroyed during
  // the wait.
  if (!*alive) co_return;
  if (answer && answer->has_value()) {
    // An accepted change without a usable user in the answer still counts as saved; just the event
    // is left out.
    if (auto user = updatedUserOf((*answer)->data); user && services_.auth) {
      services_.auth->add(auth::AuthUserUpdatedEvent{std::move(*user)});
    }
    setSaving(false);
    emit message(l10n::SnackText::key("accountProfileUpdated"));
    accountPop(QVariant(true));
    co_return;
  }
  setError(accountText(services_, answer ? profileFailureKey(answer->error()) : "accountProfileFailed"));
  setSaving(false);
}

}  // namespace qiro::settings
