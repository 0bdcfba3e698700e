#pragma once
// The texts of the authentication state holders and the splash screen, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

inline constexpr std::array<l10n::FeatureText, 6> kAuthTexts{{
    // The platform's phone sign-in, which this desktop build does not have.
    {"authPhoneSignInUnavailable",
     {"Phone sign-in is not available on this device.",
      "La connexion par téléphone n'est pas disponible sur cet appareil."}},
    // A sign-in the server accepted whose session the system keyring cannot keep
    // (none reachable, none created, or a locked one the user did not open).
    {"authKeyringUnavailable",
     {"Qiro keeps your sign-in in the system keyring, and none is available: unlock or create a login keyring, "
      "then try again.",
      "Qiro conserve votre connexion dans le trousseau du système, et aucun n'est disponible : déverrouillez ou "
      "créez un trousseau de connexion, puis réessayez."}},
    // Splash screen
    {"authSplashProductName", {"Qiro", "Qiro"}},
    {"authSplashTagline", {"Smart retail, simplified", "Le commerce intelligent, simplifié"}},
    {"authSplashFooter", {"Built for modern African commerce", "Conçu pour le commerce africain moderne"}},
    {"authSplashLogoFallback", {"Qiro", "Qiro"}},
}};

// The registrations of the authentication tables (this one, the sign-in and
// the sign-up tables) with the views' texts: auth_text_registration.cpp.
extern const l10n::FeatureTextRegistration kAuthTextRegistration;
extern const l10n::FeatureTextRegistration kSignInTextRegistration;
extern const l10n::FeatureTextRegistration kSignUpTextRegistration;

}  // namespace qiro::auth
