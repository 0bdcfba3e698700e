/*
 * Checks the plain functions behind signing in: whether an email or phone can be submitted, what a
 * refused PIN or an idle store says, where an owner lands and how the support chat link is built.
 * No screen, bloc or network takes part. Language and current time are passed in as arguments, so
 * English and French rows can share a table and the results do not depend on the machine's clock.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/utils/date_time.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "core/services/url_launcher.h"

namespace qiro::auth {
namespace {

TEST(SignInRulesTest, AnEmailIsValidOnlyAsSomethingAtSomethingDotSomethingAfterTrimming) {
  const struct {
    const char* typed;
    bool valid;
  } cases[] = {
      {"a@b.c", true},      {" a@b.c ", true},   {"\ta@b.c\n", true}, {"first.last@shop.co.cm", true},
      {"a@b", false},       {"a b@c.d", false},  {"a@@b.c", false},   {"", false},
      {"   ", false},       {"@b.c", false},     {"a@b.", false},     {"a@.c", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidEmail(QString::fromUtf8(c.typed)), c.valid) << "\"" << c.typed << "\"";
  }
}

// Digits are counted after the prefix is taken off. "0670000" has seven digits but its leading 0
// does not count, which leaves six and a refusal; "00237 6700000" loses 00237 and passes with
// seven.
TEST(SignInRulesTest, ALoginPhoneNeedsSevenNationalDigitsWhateverTheCountry) {
  const struct {
    const char* dialCode;
    const char* typed;
    bool valid;
  } cases[] = {
      {"+237", "670000", false},   {"+237", "6700000", true},     {"+237", "0670000", false},
      {"+237", "+237 670000", false}, {"+237", "00237 6700000", true}, {"+33", "612345", false},
      {"+33", "6123456", true},    {"+1", "55 51 23", false},     {"+1", "555 1234", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidLoginPhone(c.dialCode, c.typed), c.valid) << c.dialCode << " " << c.typed;
  }
}

// The lock decides which text is used, and the attempt count is then ignored. A lock without a
// known duration falls back to 15 minutes. Large values are printed plainly, 1200 without a
// thousands separator.
TEST(SignInRulesTest, RefusedPinsSayWhatIsLeftOrHowLongTheLockLasts) {
  const struct {
    std::int64_t attempts;
    bool locked;
    std::optional<std::int64_t> minutes;
    Language language;
    const char* expected;
  } cases[] = {
      {0, false, std::nullopt, Language::english, "Wrong PIN. 0 attempts remaining."},
      {3, false, std::nullopt, Language::english, "Wrong PIN. 3 attempts remaining."},
      {0, true, std::nullopt, Language::english, "Too many attempts. Try again in 15 minutes."},
      {0, true, 7, Language::english, "Too many attempts. Try again in 7 minutes."},
      {2, false, std::nullopt, Language::french, "Mauvais code. 2 tentatives restantes."},
      {0, true, 1200, Language::french, "Trop de tentatives. Réessayez dans 1200 minutes."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pinRefusedMessage(c.attempts, c.locked, c.minutes, c.language), QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(accountLockedMessage(std::nullopt, Language::english),
            QStringLiteral("Account locked. Try again in 15 minutes."));
  EXPECT_EQ(accountLockedMessage(11, Language::french), QStringLiteral("Compte bloqué. Réessayez dans 11 minutes."));
}

TEST(SignInRulesTest, LastActiveCountsWholeDaysAndNeverGoesNegative) {
  const DateTime now = DateTime::fromSecondsSinceEpoch(1'700'000'000, true);
  // Fractions of an hour survive because the product is converted to whole microseconds last:
  // 23.9999 hours is 0.36 seconds short of a day and must still count as day 0. A negative value
  // gives a time after now.
  const auto hoursAgo = [&](double hours) {
    return DateTime::fromMicrosSinceEpoch(now.microsSinceEpoch() - static_cast<std::int64_t>(hours * 3600e6), true);
  };
  const struct {
    double hours;
    const char* english;
    const char* french;
  } cases[] = {
      {0, "Active today", "Actif aujourd'hui"},
      {23, "Active today", "Actif aujourd'hui"},
      {23.9999, "Active today", "Actif aujourd'hui"},
      {24, "Last active: 1 days ago", "Dernière activité : il y a 1 jours"},
      {25, "Last active: 1 days ago", "Dernière activité : il y a 1 jours"},
      {49, "Last active: 2 days ago", "Dernière activité : il y a 2 jours"},
      {-30, "Active today", "Actif aujourd'hui"},  // a device clock behind the server's
  };
  for (const auto& c : cases) {
    const long long days = lastActiveDays(hoursAgo(c.hours), now);
    EXPECT_EQ(lastActiveText(days, Language::english), QString::fromUtf8(c.english)) << c.hours;
    EXPECT_EQ(lastActiveText(days, Language::french), QString::fromUtf8(c.french)) << c.hours;
  }
}

// The boundary is two stores; having none leads to the dashboard just as having one does.
TEST(SignInRulesTest, OwnersWithTwoStoresOrMorePickOneFirst) {
  EXPECT_EQ(ownerHomeFor(0), routes::kDashboard);
  EXPECT_EQ(ownerHomeFor(1), routes::kDashboard);
  EXPECT_EQ(ownerHomeFor(2), routes::kStorePicker);
  EXPECT_EQ(ownerHomeFor(3), routes::kStorePicker);
}

TEST(SignInRulesTest, TheSupportChatLinkIsMadeOfDigitsOnly) {
  EXPECT_EQ(whatsAppChatLink("237600000000"), QUrl(QStringLiteral("https://wa.me/237600000000")));
  // The number becomes part of the URL path, so a slash or question mark would change the link's
  // path or add a query. Such input, like an empty number, gives no link at all.
  for (const char* bad : {"", "+237600000000", "2376 000", "237/../x", "237?text=hi"}) {
    EXPECT_FALSE(whatsAppChatLink(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace qiro::auth
