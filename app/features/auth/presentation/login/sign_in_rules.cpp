/*
 * Turns typed input, lock details, store counts and timestamps into validity answers, texts and
 * routes. The message functions build on signInText(), which looks a key up for a language and
 * fills in the number. Nothing is kept between calls except the compiled e-mail pattern.
 */
#include "features/auth/presentation/login/sign_in_rules.h"

#include <QRegularExpression>

#include <exception>

#include "core/utils/log.h"
#include "core/utils/phone_number.h"
#include "features/auth/presentation/sign_in_texts.h"

namespace qiro::auth {

namespace {
constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
}  // namespace

QString signInText(std::string_view key, Language language, std::optional<long long> number) {
  QString text = l10n::featureText(kSignInTexts, key, language);
  if (number) text = text.arg(*number);
  return text;
}

bool isValidLoginPhone(std::string_view dialCode, std::string_view typed) {
  return PhoneNumber::national(dialCode, typed).size() >= kMinNationalDigits;
}

bool isValidEmail(const QString& typed) {
  static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern.match(typed.trimmed()).hasMatch();
}

QString pinRefusedMessage(std::int64_t attemptsRemaining, bool locked, std::optional<std::int64_t> lockedMinutes, Language language) {
  // A lock outranks the attempt count. The default replaces only a missing duration, so a given 0
  // is shown as 0.
  if (locked) return signInText("signInTooManyAttempts", language, lockedMinutes.value_or(kDefaultLockMinutes));
  return signInText("signInWrongPin", language, attemptsRemaining);
}

QString accountLockedMessage(std::optional<std::int64_t> lockedMinutes, Language language) {
  return signInText("signInAccountLocked", language, lockedMinutes.value_or(kDefaultLockMinutes));
}

long long lastActiveDays(const DateTime& lastActive, const DateTime& now) {
  const std::int64_t elapsed = now.microsSince(lastActive);
  // Division drops the remainder: 36 hours are 129,600,000,000 microseconds and give 1 day.
  return elapsed <= 0 ? 0 : elapsed / kMicrosPerDay;
}

QString lastActiveText(long long days, Language language) {
  if (days == 0) return signInText("signInActiveToday", language);
  return signInText("signInLastActive", language, days);
}

std::string_view ownerHomeFor(std::size_t storeCount) {
  return storeCount >= 2 ? routes::kStorePicker : routes::kDashboard;
}

}  // namespace qiro::auth
