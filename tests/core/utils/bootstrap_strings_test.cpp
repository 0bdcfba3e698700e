/*
 * Checks how the app picks French or English and what its early messages say in each language. The
 * choice asks two sources in turn, the stored locale and then the platform language, and ends in
 * English when neither can answer. The fixture swaps these sources for fixed or throwing ones,
 * while the message table is tested on objects built directly for one language and so does not
 * depend on them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/utils/bootstrap_strings.h"

namespace qiro {
namespace {

// Installs a stored locale and a platform language for one test.
class LanguageFixture : public ::testing::Test {
 protected:
  // Ends the earlier override before the next one starts, so a test can call this repeatedly, once
  // per case, without nesting overrides.
  void use(LanguageSources sources) {
    language_.reset();
    language_.emplace(std::move(sources));
  }
  void use(std::optional<std::string> stored, std::string platform) {
    // Both values are captured by copy because the sources are called after this function has
    // returned.
    use({[stored] { return stored; }, [platform] { return platform; }});
  }
  // Keeps the override in force until the fixture is destroyed at the end of the test.
  std::optional<ScopedLanguageSources> language_;
};

TEST_F(LanguageFixture, StoredLocaleWinsOverThePlatform) {
  struct Case {
    std::optional<std::string> stored;
    std::string platform;
    bool french;
  };
  // Neither region nor letter case matters: "fr_FR" and "FR" both count as French. An empty stored
  // locale is treated like a missing one and leaves the choice to the platform, but a stored "en"
  // wins over a French platform.
  const Case cases[] = {
      {"fr_FR", "en", true}, {"FR", "en", true},       {"en", "fr", false},
      {"", "fr", true},      {std::nullopt, "fr", true}, {std::nullopt, "FR", true},
      {std::nullopt, "en", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<none>") + " / " + c.platform);
    use(c.stored, c.platform);
    EXPECT_EQ(qiroIsFrench(), c.french);
    EXPECT_EQ(BootstrapStrings::forDevice().isFrench(), c.french);
  }
}

TEST_F(LanguageFixture, FailuresFallBackToThePlatformThenEnglish) {
  // A throwing source counts as no answer and the exception must not reach the caller. Here the
  // platform's "fr" decides; in the second setup both throw and English is left.
  use({[]() -> std::optional<std::string> { throw std::runtime_error("box"); }, [] { return std::string("fr"); }});
  EXPECT_TRUE(qiroIsFrench());
  use({[]() -> std::optional<std::string> { throw std::runtime_error("box"); },
       []() -> std::string { throw std::runtime_error("platform"); }});
  EXPECT_FALSE(qiroIsFrench());
}

TEST(BootstrapStringsTest, EveryTextInBothLanguages) {
  using Getter = std::string (BootstrapStrings::*)() const;
  // Holding the getter as a member pointer lets one row check the same text on both objects. Texts
  // are compared exactly, accents and line breaks included.
  struct Case {
    Getter getter;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {&BootstrapStrings::couldNotSave, "That did not save. Try again.", "Cela n'a pas ete enregistre. Reessayez."},
      {&BootstrapStrings::somethingWentWrong, "Something went wrong.\nPlease try again.",
       "Une erreur s'est produite.\nVeuillez réessayer."},
      {&BootstrapStrings::notEnoughStock, "There is not enough of that left in stock.",
       "Il ne reste pas assez de cet article en stock."},
      {&BootstrapStrings::tooManyAttempts, "Too many attempts. Wait a moment and try again.",
       "Trop de tentatives. Attendez un instant et reessayez."},
      {&BootstrapStrings::notFoundMessage, "That is no longer there.", "Cela n'existe plus."},
      {&BootstrapStrings::notAllowed, "You do not have permission for that. Ask the shop owner.",
       "Vous n'avez pas la permission. Demandez au proprietaire."},
      {&BootstrapStrings::sessionExpired, "Session expired. Please sign in again.",
       "Session expirée. Veuillez vous reconnecter."},
      {&BootstrapStrings::cannotReachServer, "Unable to reach the server. Check your internet connection.",
       "Serveur injoignable. Vérifiez votre connexion internet."},
      {&BootstrapStrings::requestTimedOut, "Request timed out. Please check your connection.",
       "Délai dépassé. Veuillez vérifier votre connexion."},
      {&BootstrapStrings::unexpectedError, "An unexpected error occurred", "Une erreur inattendue s'est produite"},
      {&BootstrapStrings::couldNotStart, "Qiro couldn't start", "Qiro n'a pas pu démarrer"},
      {&BootstrapStrings::couldNotStartSignup, "Could not start sign up. Try again.",
       "Impossible de demarrer l'inscription. Reessayez."},
      {&BootstrapStrings::numberAlreadyRegistered, "This number already has an account. Sign in instead.",
       "Ce numero a deja un compte. Connectez-vous."},
      {&BootstrapStrings::storageUnavailable,
       "Local storage is unavailable. Please relaunch the app. If this persists, free up some space on your device "
       "and try again.",
       "Le stockage local est indisponible. Veuillez relancer l'application. Si le problème persiste, libérez de "
       "l'espace sur votre appareil puis réessayez."},
      {&BootstrapStrings::tryAgain, "Try again", "Réessayer"},
      {&BootstrapStrings::unknownError, "Unknown error", "Erreur inconnue"},
  };
  const BootstrapStrings english(false);
  const BootstrapStrings french(true);
  for (const Case& c : cases) {
    // The getter pointer has no printable name, so the English text identifies the failing row.
    SCOPED_TRACE(c.english);
    EXPECT_EQ((english.*c.getter)(), c.english);
    EXPECT_EQ((french.*c.getter)(), c.french);
  }
}

}  // namespace
}  // namespace qiro
