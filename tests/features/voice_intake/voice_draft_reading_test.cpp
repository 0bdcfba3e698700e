/*
 * Checks how VoiceIntakeApi::parseDraft turns the server's JSON into a draft, with no network
 * involved. Most tests go through a helper that puts one value into an otherwise valid line and
 * returns the line as read. Together they show a tolerant reader: a wrong type or an unusable
 * value costs that value, or at most its line, and the rest of the draft survives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/utils/clock.h"
#include "features/voice_intake/data/voice_intake_api.h"

namespace qiro {
namespace {

// A draft with one line whose `key` holds the given JSON value.
VoiceLine lineWith(const std::string& key, const Json& value) {
  Json line = Json::object();
  line["product_name"] = "Malta";
  // The product name is set first because a line without one is dropped, and then there would be
  // nothing to inspect.
  line[key] = value;
  Json draft = Json::object();
  draft["lines"] = Json::array({line});
  const auto read = VoiceIntakeApi::parseDraft(draft, "s1");
  EXPECT_EQ(read.lines.size(), 1u);
  // An EXPECT does not leave the function, so a dropped line needs this fallback; front() on an
  // empty vector is undefined.
  return read.lines.empty() ? VoiceLine{} : read.lines.front();
}

struct NumberCase {
  const char* key;
  Json value;
  std::optional<std::int64_t> expected;
};

// Quantities start at 1 and money at 0: a count of 0 is dropped, while a cost of 0 is kept as a
// real amount. Text is accepted if it holds a whole number, and 12.0 counts as whole where 12.5 is
// dropped, not rounded.
TEST(VoiceDraftReading, KeepsOnlyWholeNumbersInRange) {
  const std::vector<NumberCase> cases{
      {"purchase_quantity", "12", 12},
      {"purchase_quantity", 12.0, 12},
      {"purchase_quantity", 12, 12},
      {"purchase_quantity", " 12 ", 12},
      {"purchase_quantity", 12.5, std::nullopt},
      {"purchase_quantity", 0, std::nullopt},
      {"purchase_quantity", -1, std::nullopt},
      {"purchase_quantity", "twelve", std::nullopt},
      {"purchase_quantity", nullptr, std::nullopt},
      {"purchase_quantity", Json::array({3}), std::nullopt},
      {"units_per_purchase_unit", "24", 24},
      {"counted_units", 0, std::nullopt},
      {"purchase_unit_cost_xaf", 0, 0},
      {"purchase_unit_cost_xaf", "9000", 9000},
      {"purchase_unit_cost_xaf", -5, std::nullopt},
      {"selling_unit_price_xaf", 500.0, 500},
      {"heard_amount_xaf", "0", 0},
  };
  for (const auto& c : cases) {
    const VoiceLine line = lineWith(c.key, c.value);
    // Ties the JSON keys to the members they fill. A case with a key not listed here makes at()
    // throw, so a new key needs an entry too.
    const std::map<std::string, std::optional<std::int64_t>> read{
        {"purchase_quantity", line.purchaseQuantity},
        {"units_per_purchase_unit", line.unitsPerPurchaseUnit},
        {"counted_units", line.countedUnits},
        {"purchase_unit_cost_xaf", line.purchaseUnitCostXaf},
        {"selling_unit_price_xaf", line.sellingUnitPriceXaf},
        {"heard_amount_xaf", line.heardAmountXaf},
    };
    EXPECT_EQ(read.at(c.key), c.expected) << c.key << " = " << c.value.dump();
  }
}

// Values beyond the range are pulled to its ends, 7 to 1.0 and -3 to 0.0, and unreadable ones
// become 0.0. "nan" needs its own case because some number parsers accept it, and a NaN passes
// through ordinary range comparisons.
TEST(VoiceDraftReading, ClampsTheConfidence) {
  const std::vector<std::pair<Json, double>> cases{
      {"0.8", 0.8}, {7, 1.0}, {-3, 0.0}, {nullptr, 0.0}, {"high", 0.0}, {0.25, 0.25}, {"nan", 0.0}};
  for (const auto& [value, expected] : cases) {
    EXPECT_DOUBLE_EQ(lineWith("confidence", value).confidence, expected) << value.dump();
  }
}

// Hints are trimmed, and blank text or the word "null" counts as absent, but the raw phrase keeps
// its spaces. An intent must match exactly: other case or a leading space falls back to
// NewProduct.
TEST(VoiceDraftReading, ReadsTextsAndIntent) {
  EXPECT_EQ(lineWith("brand_hint", "null").brandHint, std::nullopt);
  EXPECT_EQ(lineWith("brand_hint", "   ").brandHint, std::nullopt);
  EXPECT_EQ(lineWith("brand_hint", " Guinness ").brandHint, "Guinness");
  EXPECT_EQ(lineWith("category", 12).category, "12");
  EXPECT_EQ(lineWith("raw_phrase", " twelve cartons ").rawPhrase, " twelve cartons ");
  EXPECT_EQ(lineWith("intent", "STOCK_IN").intent, VoiceIntent::NewProduct);
  EXPECT_EQ(lineWith("intent", "stock_in").intent, VoiceIntent::StockIn);
  EXPECT_EQ(lineWith("intent", " count").intent, VoiceIntent::NewProduct);
  EXPECT_EQ(lineWith("intent", "price_update").intent, VoiceIntent::PriceUpdate);
  EXPECT_EQ(lineWith("intent", "count").intent, VoiceIntent::Count);
}

// Attributes must come as a list of key and value pairs; a plain object gives none. For a repeated
// key the later pair wins, so storage ends as "128", read from a number. Pairs with a blank key or
// no value are skipped.
TEST(VoiceDraftReading, ReadsAttributePairs) {
  EXPECT_TRUE(lineWith("attributes", Json{{"storage", "128"}}).attributes.empty());
  const Json pairs = Json::parse(R"([{"key":"storage","value":"64"},{"key":"colour"},"odd",
                                     {"key":"storage","value":128},{"key":" ","value":"x"}])");
  EXPECT_EQ(lineWith("attributes", pairs).attributes, (std::map<std::string, std::string>{{"storage", "128"}}));
}

TEST(VoiceDraftReading, ReadsTheDraft) {
  // The server's JSON carries no recording time, so the reader takes it from the clock, which must
  // be replaced before the parse.
  FakeClock fake{TimePoint{std::chrono::milliseconds{1'750'000'000'000}}};
  ScopedClock scoped{fake};
  const Json draft = Json::parse(R"({
    "transcript": " douze cartons ",
    "unparsed_spans": ["euh", 3],
    "lines": [
      {"product_name": "  ", "purchase_quantity": 1},
      {"product_name": "Malta", "purchase_unit": "carton"},
      "not a line",
      {"product_name": "null"},
      {"purchase_quantity": 2},
      {"product_name": " Sugar "}
    ]})");
  const VoiceDraft read = VoiceIntakeApi::parseDraft(draft, "s1");
  EXPECT_EQ(read.storeId, "s1");
  EXPECT_EQ(read.transcript, " douze cartons ");
  EXPECT_EQ(read.language, "mixed");
  EXPECT_EQ(read.unparsedSpans, (std::vector<std::string>{"euh", "3"}));
  EXPECT_EQ(read.recordedAt, fake.now());
  // Of six entries, three remain: the blank name, the bare string and the entry without a name go.
  // The name "null" is kept as text, unlike in a brand hint.
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[0].productName, "Malta");
  EXPECT_EQ(read.lines[1].productName, "null");
  EXPECT_EQ(read.lines[2].productName, "Sugar");
  EXPECT_NE(read.lines[0].id, read.lines[2].id);
  // Ids are made while reading; 36 characters is the length of a UUID in text form.
  EXPECT_EQ(read.lines[0].id.size(), 36u);
  EXPECT_FALSE(read.id.empty());

  for (const char* odd : {R"({})", R"({"lines": {"product_name": "Malta"}})", R"({"lines": null})"}) {
    EXPECT_TRUE(VoiceIntakeApi::parseDraft(Json::parse(odd), "s1").lines.empty()) << odd;
  }
  EXPECT_EQ(VoiceIntakeApi::parseDraft(Json::parse(R"({"language":"fr"})"), "s1").language, "fr");
}

}  // namespace
}  // namespace qiro
