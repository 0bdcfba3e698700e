#pragma once
// The rules of the sign-up screens that need no server: the country table of
// the phone screen and its picker, the length message, the name and e-mail
// checks, and the store categories. Pure functions.
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/utils/language.h"

namespace qiro::auth::signup {

// A sign-up text of this feature's table in `language` (empty for an
// unknown key).
QString text(std::string_view key, Language language);
// The language the user chose (English when no language state exists).
Language currentLanguage();

struct Country {
  std::string_view dialCode;  // with its "+"
  std::string_view iso2;      // ISO 3166-1 alpha-2
  std::string_view name;      // English in both languages
};

// The 12 countries of the phone screen and the picker, in display order
// (Cameroon first: the default).
std::span<const Country> supportedCountries();
// The emoji flag of an ISO 3166-1 alpha-2 code: its two regional-indicator
// symbols.
QString flagOf(std::string_view iso2);

// The message for a number whose national length does not fit its country:
// "Check the number. A Cameroon number has 9 digits after +237.", or
// "Enter at least 8 digits" for a dial code without a known length.
QString phoneLengthMessage(std::string_view countryName, std::string_view dialCode, Language language);

// At least 7 national digits: enough to offer "Continue" (the per-country
// length is checked when it is pressed).
bool phoneLooksComplete(std::string_view dialCode, std::string_view typed);

// A full name: at least 2 characters once trimmed.
bool isValidName(const QString& typed);

// An optional e-mail: blank, or (trimmed) one "@" between non-blank parts
// with a dot after it.
bool isValidEmail(const QString& typed);

struct StoreCategory {
  std::string_view key;       // stored and sent
  std::string_view labelKey;  // its text in the sign-up table
};

// The nine store categories, in grid order.
std::span<const StoreCategory> storeCategories();
// The label of a category key; the key itself for an unknown one.
QString categoryLabel(std::string_view key, Language language);

inline constexpr std::string_view kDefaultCategory = "general";

}  // namespace qiro::auth::signup
