#pragma once
// The localisation object of a locale. It names the language ("en" or "fr")
// and answers the texts of the application's tables in that language.
#include <string>
#include <string_view>

#include "core/l10n/l10n_texts.h"
#include "core/utils/language.h"

namespace qiro::l10n {

// A locale as the platform or the user gives it: a language code ("fr") and
// an optional region ("CM").
struct Locale {
  std::string languageCode;
  std::string countryCode;
  bool operator==(const Locale&) const = default;
};

class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  // The canonical locale name: "en" or "fr".
  virtual std::string_view localeName() const = 0;
  virtual Language language() const = 0;
  // The text under `key` in this language.
  std::string_view text(TextKey key) const { return textOf(key, language()); }
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  std::string_view localeName() const override { return "en"; }
  Language language() const override { return Language::english; }
};

class AppLocalizationsFr final : public AppLocalizations {
 public:
  std::string_view localeName() const override { return "fr"; }
  Language language() const override { return Language::french; }
};

// True when the locale's language is "en" or "fr", whatever its region.
bool isSupported(const Locale& locale);

// The process's object for the locale's language. Any other language raises
// std::invalid_argument naming the locale (isSupported keeps callers from it).
const AppLocalizations& lookupAppLocalizations(const Locale& locale);

}  // namespace qiro::l10n
