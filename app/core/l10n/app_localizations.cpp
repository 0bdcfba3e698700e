/*
 * Picks one of two shared, stateless language objects by a locale's language code; the region
 * never affects the choice.
 */
#include "core/l10n/app_localizations.h"

#include <stdexcept>

namespace qiro::l10n {

bool isSupported(const Locale& locale) { return locale.languageCode == "en" || locale.languageCode == "fr"; }

const AppLocalizations& lookupAppLocalizations(const Locale& locale) {
  static const AppLocalizationsEn english;
  static const AppLocalizationsFr french;
  if (locale.languageCode == "en") return english;
  if (locale.languageCode == "fr") return french;
  // The region serves the message alone: "de" with "AT" is reported as "de_AT".
  std::string name = locale.languageCode;
  if (!locale.countryCode.empty()) name += "_" + locale.countryCode;
  throw std::invalid_argument("unsupported locale \"" + name + "\": only \"en\" and \"fr\" are supported");
}

}  // namespace qiro::l10n
