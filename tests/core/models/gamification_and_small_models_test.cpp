/*
 * Pins three small pieces: the gamification record with its level bands, the market price, and the
 * mapping between payment methods and their ids. The two JSON readers refuse wrong kinds with
 * TypeError instead of coercing them, and missing fields take defaults. The payment lookups never
 * fail on the ids tried here: an unknown or absent one reads as cash.
 */
#include <gtest/gtest.h>

#include "core/models/gamification_model.h"
#include "core/models/market_price_model.h"
#include "core/models/payment_method.h"
#include "core/utils/errors.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;
TEST(GamificationModelTest, EmptyObjectGivesTheDefaults) {
  const GamificationModel m = GamificationModel::fromJson(parse("{}"));
  EXPECT_EQ(m, GamificationModel{});
  EXPECT_EQ(m.level, "Startup");
  // The default is seven days, all false. A list that is given keeps its own length, so the three
  // entries in the next test are not padded to seven.
  EXPECT_EQ(m.recentDays, std::vector<bool>(7, false));
  EXPECT_TRUE(m.badges.empty());
}

TEST(GamificationModelTest, ReadsARecordAndRejectsWrongKinds) {
  const GamificationModel m = GamificationModel::fromJson(parse(R"({
    "id": "g1", "storeId": "s1", "xp": 3000, "level": "Growing", "streakDays": 4,
    "lastSaleDate": "not a date", "soldToday": true, "recentDays": [true, false, true], "healthScore": 80,
    "badges": [{"type": "first_sale"}, {"id": "b2", "badgeType": "streak_7", "type": "x",
                "earnedAt": "2024-05-01T08:00:00Z"}]})"));
  // Text that is no date leaves the field empty, whereas a number in the same field throws below.
  EXPECT_EQ(m.lastSaleDate, std::nullopt);
  EXPECT_EQ(m.recentDays, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(m.badges.size(), 2u);
  // The badge kind falls back to "type" when "badgeType" is missing. The second badge carries
  // both, and badgeType wins.
  EXPECT_EQ(m.badges[0].badgeType, "first_sale");
  EXPECT_EQ(m.badges[1].badgeType, "streak_7");
  EXPECT_EQ(m.badges[1].earnedAt, DateTime::utc({2024, 5, 1, 8}));

  // Nothing is coerced: 12.5 is not cut to 12, a 1 among the booleans is not taken as true, and a
  // numeric badge id is not turned into text. One bad entry in a list refuses the whole record.
  for (const char* body : {R"({"xp": 12.5})", R"({"recentDays": [true, 1]})", R"({"level": 2})",
                           R"({"badges": ["first_sale"]})", R"({"badges": [{"id": 3}]})",
                           R"({"lastSaleDate": 5})", R"({"soldToday": "yes"})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(GamificationModel::fromJson(parse(body)), TypeError);
  }
}

TEST(GamificationModelTest, LevelBandsAndProgress) {
  struct Case {
    const char* level;
    std::int64_t xp;
    std::int64_t floor;
    std::int64_t ceiling;
    double progress;
  };
  // Progress is (xp - floor) / (ceiling - floor), held between 0 and 1. Growing at 3000 gives 2000
  // / 4000 = 0.5, while 800 falls below the band and gives 0, and 6000 lies above it and gives 1.
  // Names match by exact case, so "growing" and the unknown "Legend" use the band from 0 to 1000.
  const Case cases[] = {
      {"Startup", 500, 0, 1000, 0.5},           {"Growing", 3000, 1000, 5000, 0.5},
      {"Growing", 800, 1000, 5000, 0.0},        {"Growing", 6000, 1000, 5000, 1.0},
      {"Established", 10000, 5000, 15000, 0.5}, {"Thriving", 15000, 15000, 50000, 0.0},
      {"Elite", 75000, 50000, 100000, 0.5},     {"growing", 3000, 0, 1000, 1.0},
      {"Legend", 250, 0, 1000, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.xp));
    // Designated initializers must follow the declaration order of the members, so xp has to stay
    // declared before level.
    const GamificationModel m{.xp = c.xp, .level = c.level};
    EXPECT_EQ(m.xpForCurrentLevel(), c.floor);
    EXPECT_EQ(m.xpForNextLevel(), c.ceiling);
    EXPECT_DOUBLE_EQ(m.levelProgress(), c.progress);
  }
}

TEST(MarketPriceModelTest, IntegersOnly) {
  // The trailing 0 is the sample size, which the JSON leaves out.
  EXPECT_EQ(MarketPriceModel::fromJson(parse(R"({"average": 1200, "min": 900, "max": 1500, "suggested": 1250})")),
            (MarketPriceModel{1200, 900, 1500, 1250, 0}));
  // Even a whole number written as 1200.0 is refused.
  for (const char* body : {R"({"average": 1200.0})", R"({"sampleSize": "3"})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(MarketPriceModel::fromJson(parse(body)), TypeError);
  }
}

TEST(PaymentMethodTest, IdsLabelsAndUnknownIdsAsCash) {
  struct Case {
    PaymentMethod method;
    const char* id;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {PaymentMethod::cash, "cash", "Cash", "Espèces"},
      {PaymentMethod::momoMtn, "momo_mtn", "MTN Mobile Money", "MTN Mobile Money"},
      {PaymentMethod::momoOrange, "momo_orange", "Orange Money", "Orange Money"},
      {PaymentMethod::bank, "bank", "Bank transfer", "Virement bancaire"},
      {PaymentMethod::other, "other", "Other", "Autre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(paymentMethodId(c.method), c.id);
    // Together with the line above this makes the id mapping work both ways, so a new method needs
    // an id of its own.
    EXPECT_EQ(paymentMethodFromId(c.id), c.method);
    EXPECT_EQ(paymentMethodLabel(c.method, Language::english), c.english);
    EXPECT_EQ(paymentMethodLabel(c.method, Language::french), c.french);
  }
  // Ids are matched exactly, with no trimming or case folding, so " bank" and "CASH" count as
  // unknown. The last two spellings are also unknown to this lookup; recordedPaymentMethodFromId
  // is the one that accepts them.
  for (std::optional<std::string_view> id :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""), std::optional<std::string_view>("CASH"),
        std::optional<std::string_view>(" bank"), std::optional<std::string_view>("mtn_momo"),
        std::optional<std::string_view>("orange_money")}) {
    EXPECT_EQ(paymentMethodFromId(id), PaymentMethod::cash) << id.value_or("<none>");
  }
}

TEST(PaymentMethodTest, RecordedSalesReadTheInvoiceIdsAsTheirMobileMoneys) {
  // Both spellings of the two mobile money ids lead to the same method, and the other ids read as
  // before. Case still matters: "MTN_MOMO" falls back to cash.
  const std::pair<std::optional<std::string_view>, PaymentMethod> cases[] = {
      {"mtn_momo", PaymentMethod::momoMtn},     {"orange_money", PaymentMethod::momoOrange},
      {"momo_mtn", PaymentMethod::momoMtn},     {"momo_orange", PaymentMethod::momoOrange},
      {"bank", PaymentMethod::bank},            {"other", PaymentMethod::other},
      {"MTN_MOMO", PaymentMethod::cash},        {std::nullopt, PaymentMethod::cash}};
  for (const auto& [id, method] : cases) EXPECT_EQ(recordedPaymentMethodFromId(id), method) << id.value_or("<none>");
}

}  // namespace
}  // namespace qiro
