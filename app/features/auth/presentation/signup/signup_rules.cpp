/*
 * Holds the fixed tables and input checks behind the sign-up screens. Nothing here changes at run
 * time: callers pass in the language, and only currentLanguage() looks outside, at the registry's
 * LocaleCubit. Table rows hold keys into the sign-up texts or plain names, and labels are looked
 * up on each call.
 */
#include "features/auth/presentation/signup/signup_rules.h"

#include <QRegularExpression>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/phone_number.h"
#include "features/auth/presentation/sign_up_texts.h"

namespace qiro::auth::signup {

namespace {

// The picker reports a row number, so this order is also what pickCountry() indexes.
// SignupPhoneState starts with its own copy of the first row's values; change both together.
constexpr std::array<Country, 12> kCountries{{
    {"+237", "CM", "Cameroon"},
    {"+234", "NG", "Nigeria"},
    {"+233", "GH", "Ghana"},
    {"+254", "KE", "Kenya"},
    {"+225", "CI", "Côte d'Ivoire"},
    {"+221", "SN", "Senegal"},
    {"+256", "UG", "Uganda"},
    {"+255", "TZ", "Tanzania"},
    {"+27", "ZA", "South Africa"},
    {"+1", "US", "United States"},
    {"+44", "GB", "United Kingdom"},
    {"+33", "FR", "France"},
}};

// kDefaultCategory has to remain one of these keys.
constexpr std::array<StoreCategory, 9> kCategories{{
    {"grocery", "signUpCategoryGrocery"},
    {"electronics", "signUpCategoryElectronics"},
    {"clothing", "signUpCategoryClothing"},
    {"cosmetics", "signUpCategoryCosmetics"},
    {"pharmacy", "signUpCategoryPharmacy"},
    {"hardware", "signUpCategoryHardware"},
    {"restaurant", "signUpCategoryRestaurant"},
    {"bookshop", "signUpCategoryBookshop"},
    {"general", "signUpCategoryGeneral"},
}};

QString rulesText(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

QString text(std::string_view key, Language language) { return l10n::featureText(kSignUpTexts, key, language); }

Language currentLanguage() {
  if (const auto* locale = locate<LocaleCubit>()) return locale->language();
  return Language::english;
}

std::span<const Country> supportedCountries() { return kCountries; }

// Expects capital letters A to Z, as each is counted from 'A'. "CM" gives offsets 2 and 12, so
// U+1F1E8 and U+1F1F2, which fonts join into one flag.
QString flagOf(std::string_view iso2) {
  QString flag;
  for (char c : iso2) {
    const char32_t symbol = U'\U0001F1E6' + char32_t(c - 'A');
    flag += QString::fromUcs4(&symbol, 1);
  }
  return flag;
}

QString phoneLengthMessage(std::string_view countryName, std::string_view dialCode, Language language) {
  const auto digits = PhoneNumber::expectedDigits(dialCode);
  if (!digits) return text("signUpPhoneMinDigits", language);
  // All three values go into one arg() call, so a "%1" inside a value would not be replaced in
  // turn.
  return text("signUpPhoneLength", language).arg(rulesText(countryName), QString::number(*digits), rulesText(dialCode));
}

bool phoneLooksComplete(std::string_view dialCode, std::string_view typed) {
  return PhoneNumber::national(dialCode, typed).size() >= 7;
}

// Counts code points, not UTF-16 units: a single emoji stored as a surrogate pair counts as 1 and
// is refused.
bool isValidName(const QString& typed) { return typed.trimmed().toUcs4().size() >= 2; }

bool isValidEmail(const QString& typed) {
  static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  const QString trimmed = typed.trimmed();
  return trimmed.isEmpty() || pattern.match(trimmed).hasMatch();
}

std::span<const StoreCategory> storeCategories() { return kCategories; }

QString categoryLabel(std::string_view key, Language language) {
  for (const StoreCategory& category : kCategories) {
    if (category.key == key) return text(category.labelKey, language);
  }
  return rulesText(key);
}

}  // namespace qiro::auth::signup
