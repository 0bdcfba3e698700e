#pragma once
// The texts of the authentication state holders and the splash screen, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

inline constexpr std::array<l10n::FeatureText, 5> kAuthTexts{{
    // The platform's phone sign-in, which this desktop build does not have.
    {"authPhoneSignInUnavailable",
     {"Phone sign-in is not available on this device.",
      "La connexion par téléphone n'est pas disponible sur cet appareil."}},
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
