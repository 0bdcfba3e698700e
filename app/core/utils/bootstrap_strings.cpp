/*
 * Chooses between French and English and returns fixed texts in that language. A stored locale
 * decides first, then the platform language, with sources from the service registry replacing the
 * defaults.
 */
#include "core/utils/bootstrap_strings.h"

#include <QLocale>

#include <utility>

#include "core/utils/text.h"

namespace qiro {
namespace {

std::string systemLanguage() {
  return QLocale::languageToCode(QLocale::system().language()).toStdString();
}

LanguageSources currentSources() {
  // Without a registered entry both functions are empty, so callers test each one before calling
  // it.
  const LanguageSources* sources = ServiceRegistry::current().find<LanguageSources>();
  return sources != nullptr ? *sources : LanguageSources{};
}

}  // namespace

bool qiroIsFrench() {
  const LanguageSources sources = currentSources();
  try {
    if (sources.storedLocale) {
      const std::optional<std::string> stored = sources.storedLocale();
      // "FR_ca" gives true and "en" gives false, both without asking the platform. An empty text
      // counts as no stored locale.
      if (stored && !stored->empty()) return text::lowerAscii(*stored).starts_with("fr");
    }
  } catch (...) {
    // An unreadable box leaves the choice to the platform.
  }
  try {
    const std::string platform = sources.platformLanguage ? sources.platformLanguage() : systemLanguage();
    // Equality is enough for the system default, since languageToCode gives a bare code without a
    // territory.
    return text::lowerAscii(platform) == "fr";
  } catch (...) {
    return false;
  }
}

// One name serves as both the method and its constant in bootstrap_texts, so the two must be
// spelled alike.
#define QIRO_BOOTSTRAP_GETTER(name) \
  std::string BootstrapStrings::name() const { return text(bootstrap_texts::name); }
QIRO_BOOTSTRAP_GETTER(couldNotSave)
QIRO_BOOTSTRAP_GETTER(somethingWentWrong)
QIRO_BOOTSTRAP_GETTER(notEnoughStock)
QIRO_BOOTSTRAP_GETTER(tooManyAttempts)
QIRO_BOOTSTRAP_GETTER(notFoundMessage)
QIRO_BOOTSTRAP_GETTER(notAllowed)
QIRO_BOOTSTRAP_GETTER(sessionExpired)
QIRO_BOOTSTRAP_GETTER(cannotReachServer)
QIRO_BOOTSTRAP_GETTER(requestTimedOut)
QIRO_BOOTSTRAP_GETTER(unexpectedError)
QIRO_BOOTSTRAP_GETTER(couldNotStart)
QIRO_BOOTSTRAP_GETTER(couldNotStartSignup)
QIRO_BOOTSTRAP_GETTER(numberAlreadyRegistered)
QIRO_BOOTSTRAP_GETTER(storageUnavailable)
QIRO_BOOTSTRAP_GETTER(tryAgain)
QIRO_BOOTSTRAP_GETTER(unknownError)
#undef QIRO_BOOTSTRAP_GETTER

}  // namespace qiro
