// The members screens' rules: pending status, avatar, resend, revenue, the
// invitation form's checks, the PIN as shown, the rate as shown and as
// typed, and the permission flags read from and written into settings.
#include <gtest/gtest.h>

#include <string>

#include "features/employees/domain/member_rules.h"

namespace qiro::test {
namespace {

using namespace employees;

// Checks the plain functions behind the members screens, with no fixture, store or repository:
// each test passes values in and compares what comes back. Most use tables, so a new edge case is
// one more row. Checks on typed input return an empty string when it is fine and a text key when
// it is not, while the rate returns no value when it cannot be used. Permissions are read into a
// list by position and written back into the settings by key.
TEST(MemberRulesTest, PendingStatusesAreTrimmedAndCaseBlind) {
  for (const char* s : {"pending_first_login", "pending", "invited", " INVITED ", "Pending"}) EXPECT_TRUE(isPendingStatus(s)) << s;
  // "invite" is close to "invited" but does not match: the whole word has to be equal.
  for (const char* s : {"active", "", "invite", "deactivated"}) EXPECT_FALSE(isPendingStatus(s)) << s;
}

TEST(MemberRulesTest, CardFacts) {
  struct Case {
    std::optional<std::int64_t> rank;
    std::optional<std::string> name;
    const char* avatar;
  };
  // Ranks 1 to 3 win a medal over the initial; rank 4 falls back to it. The "é" takes more than
  // one byte in UTF-8, so the first character must be taken, not the first byte. An empty name and
  // a missing one both give "?".
  const Case avatars[] = {
      {1, "awa", "🥇"}, {2, "awa", "🥈"}, {3, "awa", "🥉"}, {4, "awa", "A"},
      {std::nullopt, "élodie", "É"}, {std::nullopt, "", "?"}, {std::nullopt, std::nullopt, "?"},
  };
  for (const Case& c : avatars) {
    EmployeeModel m;
    m.rank = c.rank;
    m.fullName = c.name;
    EXPECT_EQ(avatarText(m), c.avatar) << c.name.value_or("(none)");
  }

  EmployeeModel seller;
  seller.inviteEmailSent = false;
  // No role was set, so a new model already counts as a salesperson.
  EXPECT_TRUE(showsResend(seller));
  seller.role = "manager";
  EXPECT_FALSE(showsResend(seller));
  seller.role = "salesperson";
  seller.inviteEmailSent = true;
  EXPECT_FALSE(showsResend(seller));
  // A deactivated salesperson is offered no new PIN: it could not sign in.
  seller.inviteEmailSent = false;
  for (const char* status : {"deactivated", "inactive", " Disabled "}) {
    seller.status = status;
    EXPECT_FALSE(showsResend(seller)) << status;
  }
  seller.status = "pending_first_login";
  EXPECT_TRUE(showsResend(seller));
}

TEST(MemberRulesTest, StatusLabels) {
  // An unknown status gives an empty key instead of a guess.
  const std::pair<const char*, const char*> cases[] = {
      {"active", "empStatusActive"},       {"PENDING_FIRST_LOGIN", "empPending"}, {" invited ", "empPending"},
      {"deactivated", "empStatusDeactivated"}, {"inactive", "empStatusDeactivated"}, {"suspended", ""},
  };
  for (const auto& [status, key] : cases) EXPECT_EQ(statusLabelKey(status), key) << status;
}

TEST(MemberRulesTest, InvitationChecks) {
  struct Case {
    const char* email;
    const char* error;
  };
  // Spaces at the ends are trimmed, but a line break inside is refused. Blank input is reported as
  // required, not as invalid.
  const Case cases[] = {
      {"awa@shop.cm", ""},        {"  awa@shop.cm  ", ""},           {"", "empRequired"},
      {"   ", "empRequired"},     {"awa@shop", "empInvalidEmail"},   {"awa@@shop.cm", "empInvalidEmail"},
      {"a@b@c.cm", "empInvalidEmail"}, {"@shop.cm", "empInvalidEmail"}, {"awa@shop.", "empInvalidEmail"},
      {"awa@sh\nop.cm", "empInvalidEmail"},
  };
  for (const Case& c : cases) EXPECT_EQ(emailError(c.email), c.error) << c.email;
  EXPECT_EQ(nameError("  "), "empRequired");
  EXPECT_EQ(nameError(" Awa "), "");
}

TEST(MemberRulesTest, PinIsSpacedCharacterByCharacter) {
  EXPECT_EQ(spacedPin("4821"), "4 8 2 1");
  EXPECT_EQ(spacedPin("A9"), "A 9");
  EXPECT_EQ(spacedPin("7"), "7");
  EXPECT_EQ(spacedPin(""), "");
}

TEST(MemberRulesTest, RateAsShownAndAsTyped) {
  EXPECT_EQ(rateText(12.5, true), "12.5");
  EXPECT_EQ(rateText(10, true), "10");
  // 12.25 lies midway between 12.2 and 12.3, so only the length is checked and either rounding
  // passes.
  EXPECT_EQ(rateText(12.25, true).size(), 4u);  // one decimal
  EXPECT_EQ(rateText(0, true), "");
  // The second argument decides whether zero is blank, as in the edit field, or written out.
  EXPECT_EQ(rateText(0, false), "0");

  struct Case {
    const char* typed;
    std::optional<double> sent;
  };
  // A comma works as the decimal sign. "nan" and "1e2" are refused although common number parsers
  // take them; 1e2 would even be within range.
  const Case cases[] = {
      {"", 0.0},        {"  ", 0.0},           {"12.5", 12.5},       {" 10 ", 10.0}, {"0", 0.0},
      {"100", 100.0},   {"100.5", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt},
      {"12,5", 12.5},   {"nan", std::nullopt},   {"1e2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parsedRate(c.typed), c.sent) << c.typed;
}

TEST(MemberRulesTest, FlagsReadOnlyBooleanTrueAndKeepOtherKeys) {
  const auto settings = std::optional<Json>(Json::parse(
      R"({"can_discount":true,"can_refund":"true","can_invoice":false,"can_swap":true,"theme":"dark"})"));
  const PermissionValues values = permissionsOf(settings);
  EXPECT_TRUE(values[0]);    // can_discount
  EXPECT_FALSE(values[10]);  // can_refund as text: off
  EXPECT_TRUE(values[6]);    // can_swap
  EXPECT_EQ(permissionsOf(std::nullopt), PermissionValues{});

  PermissionValues changed = values;
  changed[11] = true;  // can_invoice
  const Json saved = settingsWith(settings, changed);
  EXPECT_EQ(saved["theme"], "dark");
  EXPECT_EQ(saved["can_invoice"], true);
  // The text "true" was read as off, and saving replaces it with a real false.
  EXPECT_EQ(saved["can_refund"], false);
  // Four of the five original keys are permissions; the twelve written and "theme" make 13.
  EXPECT_EQ(saved.size(), 13u);
  EXPECT_EQ(settingsWith(std::nullopt, PermissionValues{}).size(), 12u);
}

}  // namespace
}  // namespace qiro::test
