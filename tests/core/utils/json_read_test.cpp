#include <gtest/gtest.h>

#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

#include <string>
#include <vector>

namespace qiro {
namespace {

Json parse(const char* text) { return *json::tryParse(text); }

TEST(JsonReadTest, AbsentAndNullAreAlike) {
  const Json j = parse(R"({"a": null})");
  const JsonReader r(j);
  for (const char* key : {"a", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(r[key].present());
    EXPECT_EQ(r[key].optionalText(), std::nullopt);
    EXPECT_EQ(r[key].optionalInt(), std::nullopt);
    EXPECT_EQ(r[key].coercedInt(), std::nullopt);
    EXPECT_TRUE(r[key].coercedBool());
    EXPECT_THROW(r[key].requiredText(), TypeError);
  }
}

TEST(JsonReadTest, StrictReadersRejectOtherKinds) {
  const Json j = parse(R"({"real": 3.0, "text": "3", "int": 3, "list": [], "map": {}})");
  const JsonReader r(j);
  EXPECT_THROW(r["real"].optionalInt(), TypeError);
  EXPECT_THROW(r["text"].optionalInt(), TypeError);
  EXPECT_THROW(r["int"].optionalText(), TypeError);
  EXPECT_THROW(r["int"].optionalBool(), TypeError);
  EXPECT_THROW(r["text"].optionalNumber(), TypeError);
  EXPECT_THROW(r["map"].optionalArray(), TypeError);
  EXPECT_THROW(r["list"].optionalObject(), TypeError);
  EXPECT_EQ(r["int"].optionalInt(), 3);
  EXPECT_EQ(r["int"].optionalNumber(), 3.0);
  const Json list = parse("[1]");
  EXPECT_THROW(JsonReader{list}, TypeError);
}

TEST(JsonReadTest, CoercionsFollowTheirRules) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> coerced;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"12", 12, "12"},          {"12.9", 12, "12.9"},     {"-12.9", -12, "-12.9"},
      {"\"42\"", 42, "42"},      {"\" 42 \"", 42, " 42 "}, {"\"4.2\"", std::nullopt, "4.2"},
      {"\"abc\"", std::nullopt, "abc"}, {"true", std::nullopt, "true"},
      {"\"+7\"", 7, "+7"},     {"\"+-7\"", std::nullopt, "+-7"},
      {"\"99999999999999999999\"", std::nullopt, "99999999999999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json j = Json::object({{"v", parse(c.value)}});
    const JsonReader r(j);
    EXPECT_EQ(r["v"].coercedInt(), c.coerced);
    EXPECT_EQ(r["v"].textForm(), c.text);
  }
}

TEST(JsonReadTest, FirstPresentPrefersANonNullCamelCaseKey) {
  const Json j = parse(R"({"customerId": null, "customer_id": "c1", "storeId": "s1", "store_id": "s2"})");
  const JsonReader r(j);
  EXPECT_EQ(r.first("customerId", "customer_id").textForm(), "c1");
  EXPECT_EQ(r.first("storeId", "store_id").textForm(), "s1");
}

TEST(JsonReadTest, TimesAreLenientOrStrictAsAsked) {
  const Json j = parse(R"({"bad": "not a date", "good": "2024-05-01T10:00:00Z", "num": 5})");
  const JsonReader r(j);
  EXPECT_EQ(r["bad"].lenientTime(), std::nullopt);
  EXPECT_THROW(r["bad"].strictTime(), FormatError);
  EXPECT_EQ(r["good"].strictTime(), DateTime::utc({2024, 5, 1, 10}));
  EXPECT_THROW(r["num"].lenientTime(), TypeError);  // must be a text
  EXPECT_EQ(r["num"].lenientTimeOfTextForm(), std::nullopt);
}

// A list read from a server keeps the elements whose amounts its fields
// allow and leaves out the others, each alone.
TEST(JsonReadTest, AnElementWithAnAmountOutsideItsRangeIsLeftOutAndItsNeighboursKept) {
  const Json list = parse(R"([{"n":"a","v":5,"w":-5},{"n":"b","v":-1,"w":0},{"n":"c","v":1e300,"w":0},
                              {"n":"d","w":-1000000000001},{"n":"e","v":18446744073709551615},{"n":"f","v":0}])");
  std::vector<std::string> kept;
  const std::size_t count = forEachAmountRecord(list, "Test", "line", [&](const Json& e) {
    const JsonReader r(e);
    (void)r["v"].amount(money::kNotNegative);
    (void)r["w"].amount(money::kAnyAmount);
    kept.push_back(r["n"].requiredText());
  });
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "f"}));
  EXPECT_EQ(forEachAmountRecord(parse(R"({"v":1})"), "Test", "line", [](const Json&) {}), 0u);
  // Any other failure is the caller's.
  EXPECT_THROW(forEachAmountRecord(parse(R"([{"n":1}])"), "Test", "line",
                                   [](const Json& e) { (void)JsonReader(e)["n"].requiredText(); }),
               TypeError);
}

}  // namespace
}  // namespace qiro
