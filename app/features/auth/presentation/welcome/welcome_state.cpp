/*
 * Carries out the welcome screen's taps: a light haptic where the button does not play its own,
 * then a pushed route, a language change or an external link. The object keeps no language of its
 * own; french() asks the locale cubit, whose change signal is passed on as languageChanged().
 */
#include "features/auth/presentation/welcome/welcome_state.h"

#include "core/bloc/locale_cubit.h"
#include "core/config/settings.h"
#include "core/services/url_launcher.h"
#include "core/design/haptics.h"
#include "core/utils/log.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

WelcomeState::WelcomeState(QObject* parent) : WelcomeState(serviceInForce<LocaleCubit>(), parent) {}

WelcomeState::WelcomeState(LocaleCubit* locale, QObject* parent) : QObject(parent), locale_(locale) {
  if (locale_) connect(locale_, &LocaleCubit::localeChanged, this, &WelcomeState::languageChanged);
}

// Without a locale cubit the answer is false, so "EN" is highlighted.
bool WelcomeState::french() const { return locale_ && locale_->isFrench(); }

void WelcomeState::toggleLanguage() {
  haptics().perform(HapticKind::light);
  if (!locale_) return;
  // Success needs no step here, as the cubit's signal already updates the view; a failure is only
  // logged.
  if (auto toggled = locale_->toggleLocale(); !toggled) {
    logLine("auth", "language not changed: " + toggled.error().message);
  }
}

void WelcomeState::logIn() { pushTo(routes::kLogin); }

void WelcomeState::salesperson() {
  haptics().perform(HapticKind::light);
  pushTo(routes::kSalesEmail);
}

void WelcomeState::help() {
  haptics().perform(HapticKind::light);
  const std::optional<QUrl> link = whatsAppChatLink(settings().supportWhatsApp);
  // Without a usable support number the tap ends after its haptic.
  if (!link) return;
  UrlLauncher& launcher = urlLauncher();
  if (launcher.canLaunch(*link)) launcher.launchExternal(*link);
}

}  // namespace qiro::auth
