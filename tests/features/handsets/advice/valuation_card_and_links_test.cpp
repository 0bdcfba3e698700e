// The valuation card's presenter (amount text, confidence levels, factor
// percentages) and the WhatsApp answer link.
#include <gtest/gtest.h>

#include "core/services/url_launcher.h"
#include "features/handsets/presentation/advice/valuation_breakdown.h"

namespace qiro::test {
namespace {

using inventory::ValuationBreakdown;

// Checks the two pure presentation steps that need neither a store nor a database.
// ValuationBreakdown takes a valuation and derives its texts, confidence level and factor rows
// from it; setting another valuation replaces what the getters return. whatsAppMessageLink()
// builds a chat link from a raw phone number and a message. The tests aim at the edges:
// thresholds, rounding to zero, and characters that mean something in a URL.
TEST(ValuationBreakdownTest, ConfidenceLevelsAndAmountsAsPlainDigits) {
  // Lower bounds are inclusive: 0.4 is already "fair" and 0.7 already "good", while 0.399 and 0.69
  // stay one level below.
  const std::pair<double, const char*> levels[] = {
      {0.0, "low"}, {0.25, "low"}, {0.399, "low"}, {0.4, "fair"}, {0.69, "fair"}, {0.7, "good"}, {1.0, "good"}};
  for (const auto& [confidence, level] : levels) {
    SCOPED_TRACE(confidence);
    ValuationBreakdown card;
    card.setValuation(Valuation{.amount = 130'000, .base = 130'000, .factors = {}, .confidence = confidence});
    EXPECT_EQ(card.confidenceLevel(), level);
  }

  ValuationBreakdown card;
  card.setValuation(Valuation{.amount = 130'000, .base = 170'000, .factors = {}, .confidence = 0.25});
  EXPECT_EQ(card.amountText(130'000), "130000 FCFA");
  // Fractions are rounded, not cut: 64,999.5 gives 65000. The digits carry no thousands separator.
  EXPECT_EQ(card.amountText(64'999.5), "65000 FCFA");
  // The base is shown when it differs from the amount, here 170,000 against 130,000. With both at
  // 250,000 further down it would repeat the same figure and is hidden.
  EXPECT_TRUE(card.showsBase());
  EXPECT_EQ(card.baseText(), "170000 FCFA");
  card.setValuation(Valuation{.amount = 250'000, .base = 250'000});
  EXPECT_FALSE(card.showsBase());
  EXPECT_TRUE(card.factors().isEmpty());
}

TEST(ValuationBreakdownTest, FactorRowsShowAPercentageOnlyWhenItIsNotZero) {
  // The percentage is the factor minus one, rounded to a whole number: 0.94 gives -6% and 1.05
  // gives +5%. A factor of 0.997 is -0.3 %, which rounds to zero, so its text is empty and the row
  // is not marked negative although the factor is below 1.
  const Valuation v{.amount = 130'000,
                    .base = 170'000,
                    .factors = {{"Screen: Scratched", "Écran: Rayé", 0.94},
                                {"iCloud / Google (FRP) lock: Locked, do not accept", "Verrou: Verrouillé", 1.0},
                                {"Battery health 89%", "Santé batterie 89%", 0.997},
                                {"Bonus", "Bonus", 1.05},
                                {"Shop margin 25%", "Marge boutique 25%", 0.75}},
                    .confidence = 0.25};
  ValuationBreakdown card;
  card.setValuation(ValuationBreakdown::toVariant(v));  // through the map form callers hand in
  const struct {
    const char* label;
    const char* percent;
    bool negative;
  } rows[] = {{"Screen: Scratched", "-6%", true},
              {"iCloud / Google (FRP) lock: Locked, do not accept", "", false},
              {"Battery health 89%", "", false},
              {"Bonus", "+5%", false},
              {"Shop margin 25%", "-25%", true}};
  const QVariantList shown = card.factors();
  // Must stop the test on failure, because the loop reads five rows by index.
  ASSERT_EQ(shown.size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(rows[i].label);
    const QVariantMap row = shown.at(i).toMap();
    EXPECT_EQ(row["label"].toString(), QString::fromUtf8(rows[i].label));
    EXPECT_EQ(row["percent"].toString(), rows[i].percent);
    EXPECT_EQ(row["negative"].toBool(), rows[i].negative);
  }
  // The language picks between the two labels held by each factor, so it can change after the
  // valuation was set.
  card.setFrench(true);
  EXPECT_EQ(card.factors().at(0).toMap()["label"].toString(), QString::fromUtf8("Écran: Rayé"));
  // The round trip must give back an equal valuation, with both labels and unrounded factors, even
  // after switching to French.
  EXPECT_EQ(ValuationBreakdown::fromVariant(card.valuation()), v);
}

TEST(WhatsAppLinkTest, TheNumbersDigitsAndTheMessageAsAUriComponent) {
  // The number is reduced to its digits, so "  +" acts like an empty one. In the message, letters,
  // digits and -_.!~*'() stay as they are and the rest is escaped as UTF-8 bytes: "É" becomes
  // %C3%89. Leaving & or # unescaped would cut the message short.
  const struct {
    const char* number;
    const char* message;
    const char* link;
  } cases[] = {
      {"+237 699-000-000", "We have 128 GB", "https://wa.me/237699000000?text=We%20have%20128%20GB"},
      {"", "Hi", "https://wa.me/?text=Hi"},
      {"  +", "Hi", "https://wa.me/?text=Hi"},
      {"237699000000", "A-Z a_z 0.9!~*'()", "https://wa.me/237699000000?text=A-Z%20a_z%200.9!~*'()"},
      {"237699000000", "x&y=z?#/+,;:@%",
       "https://wa.me/237699000000?text=x%26y%3Dz%3F%23%2F%2B%2C%3B%3A%40%25"},
      {"237699000000", "Écran · 250,000 FCFA",
       "https://wa.me/237699000000?text=%C3%89cran%20%C2%B7%20250%2C000%20FCFA"},
      {"237699000000", "line\nbreak", "https://wa.me/237699000000?text=line%0Abreak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const QUrl link = whatsAppMessageLink(c.number, c.message);
    EXPECT_TRUE(link.isValid());
    // Comparing the encoded forms shows that QUrl neither escapes the text a second time nor
    // undoes an escape: a "%" in the message must come out as %25, not %2525.
    EXPECT_EQ(link.toEncoded().toStdString(), c.link);
    EXPECT_EQ(link.toString(QUrl::FullyEncoded).toStdString(), c.link);
  }
}

}  // namespace
}  // namespace qiro::test
