#pragma once
// Bilingual texts that work before and outside the localisations of the
// views: in the API client, at start-up, in the authentication state holder.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/di/service_registry.h"
#include "core/utils/language.h"

namespace qiro {

// Where the language test looks. `storedLocale` answers the `locale` text of
// the `settings` box, or nullopt while that box is not open or holds no such
// key. `platformLanguage` answers the platform's language code ("fr", "en").
// Either may throw. The application's service registry holds the sources;
// an empty function (or none in the registry) falls back to the default: no
// stored locale, the system locale's language.
struct LanguageSources {
  std::function<std::optional<std::string>()> storedLocale;
  std::function<std::string()> platformLanguage;
};

// Puts `sources` in force while it lives (tests).
class ScopedLanguageSources {
 public:
  explicit ScopedLanguageSources(LanguageSources sources, ServiceRegistry& registry = ServiceRegistry::current())
      : sources_(std::move(sources)), scope_(sources_, registry) {}

 private:
  LanguageSources sources_;
  ScopedService<LanguageSources> scope_;
};

// True when the stored locale starts with "fr" (any case); without a stored
// locale, when the platform language is "fr"; false on any failure.
bool qiroIsFrench();

inline Language deviceLanguage() { return qiroIsFrench() ? Language::french : Language::english; }

struct BilingualText {
  const char* english;
  const char* french;
};

class BootstrapStrings {
 public:
  explicit BootstrapStrings(bool french) : french_(french) {}
  static BootstrapStrings forDevice() { return BootstrapStrings(qiroIsFrench()); }

  bool isFrench() const { return french_; }
  std::string text(const BilingualText& t) const { return french_ ? t.french : t.english; }

  std::string couldNotSave() const;
  std::string somethingWentWrong() const;
  std::string notEnoughStock() const;
  std::string tooManyAttempts() const;
  std::string notFoundMessage() const;
  std::string notAllowed() const;
  std::string sessionExpired() const;
  std::string cannotReachServer() const;
  std::string requestTimedOut() const;
  std::string unexpectedError() const;
  std::string couldNotStart() const;
  std::string couldNotStartSignup() const;
  std::string numberAlreadyRegistered() const;
  std::string storageUnavailable() const;
  std::string tryAgain() const;
  std::string unknownError() const;

 private:
  bool french_;
};

// A fresh BootstrapStrings in the device language on each use.
inline BootstrapStrings qiroStrings() { return BootstrapStrings::forDevice(); }

namespace bootstrap_texts {
inline constexpr BilingualText couldNotSave{"That did not save. Try again.",
                                            "Cela n'a pas ete enregistre. Reessayez."};
inline constexpr BilingualText somethingWentWrong{"Something went wrong.\nPlease try again.",
                                                  "Une erreur s'est produite.\nVeuillez réessayer."};
inline constexpr BilingualText notEnoughStock{"There is not enough of that left in stock.",
                                              "Il ne reste pas assez de cet article en stock."};
inline constexpr BilingualText tooManyAttempts{"Too many attempts. Wait a moment and try again.",
                                               "Trop de tentatives. Attendez un instant et reessayez."};
inline constexpr BilingualText notFoundMessage{"That is no longer there.", "Cela n'existe plus."};
inline constexpr BilingualText notAllowed{"You do not have permission for that. Ask the shop owner.",
                                          "Vous n'avez pas la permission. Demandez au proprietaire."};
inline constexpr BilingualText sessionExpired{"Session expired. Please sign in again.",
                                              "Session expirée. Veuillez vous reconnecter."};
inline constexpr BilingualText cannotReachServer{"Unable to reach the server. Check your internet connection.",
                                                 "Serveur injoignable. Vérifiez votre connexion internet."};
inline constexpr BilingualText requestTimedOut{"Request timed out. Please check your connection.",
                                               "Délai dépassé. Veuillez vérifier votre connexion."};
inline constexpr BilingualText unexpectedError{"An unexpected error occurred", "Une erreur inattendue s'est produite"};
inline constexpr BilingualText couldNotStart{"Qiro couldn't start", "Qiro n'a pas pu démarrer"};
inline constexpr BilingualText couldNotStartSignup{"Could not start sign up. Try again.",
                                                   "Impossible de demarrer l'inscription. Reessayez."};
inline constexpr BilingualText numberAlreadyRegistered{"This number already has an account. Sign in instead.",
                                                       "Ce numero a deja un compte. Connectez-vous."};
inline constexpr BilingualText storageUnavailable{
    "Local storage is unavailable. Please relaunch the app. If this persists, free up some space on your device "
    "and try again.",
    "Le stockage local est indisponible. Veuillez relancer l'application. Si le problème persiste, libérez de "
    "l'espace sur votre appareil puis réessayez."};
inline constexpr BilingualText tryAgain{"Try again", "Réessayer"};
inline constexpr BilingualText unknownError{"Unknown error", "Erreur inconnue"};

// Every text above, for readers that recognise one in a finished message.
inline constexpr std::array<BilingualText, 16> kAll{
    couldNotSave, somethingWentWrong, notEnoughStock, tooManyAttempts, notFoundMessage, notAllowed,
    sessionExpired, cannotReachServer, requestTimedOut, unexpectedError, couldNotStart, couldNotStartSignup,
    numberAlreadyRegistered, storageUnavailable, tryAgain, unknownError};
}  // namespace bootstrap_texts

}  // namespace qiro
