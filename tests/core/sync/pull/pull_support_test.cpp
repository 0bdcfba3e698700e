// The readers of server records and the remote-id index that every pull uses.
#include <gtest/gtest.h>

#include "core/utils/date_time.h"
#include "core/utils/money_bound.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

// Checks how a server record in JSON becomes typed values, and how local rows are found again by
// server id. The tests build a small document with parseDoc, wrap it in a PullRecord and compare
// the lenient readers, which answer with a fallback, with those that throw. forEachRecord is then
// run with visitors that read through these same readers, so a throwing amount shows up as a
// record missing from its count. The date-time test also needs a PullHarness, because its fallback
// is the time of the harness clock.
Json parseDoc(const char* text) { return json::tryParse(text).value(); }

// A JSON number is truncated toward zero (-12.9 gives -12), while text is trimmed and must then be
// a whole number, so the text "12.9" gives the fallback -1 where the number 12.9 gives 12.
TEST(PullRecord, WholeNumbersAreCoercedElseFallBack) {
  struct Case {
    const char* value;  // the JSON of "n", or nullptr for a missing key
    std::int64_t expected;
  } const cases[] = {
      {"12", 12},       {"-3", -3},       {"12.9", 12},    {"-12.9", -12},  {"\"1500\"", 1500},
      {"\" 7 \"", 7},   {"\"12.9\"", -1}, {"\"abc\"", -1}, {"true", -1},    {"null", -1},
      {nullptr, -1},    {"[1]", -1},      {"1e3", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "missing");
    // nullptr builds an empty object, so the key is truly absent rather than null; the two are
    // separate cases with the same result.
    const Json object = c.value ? parseDoc((std::string(R"({"n":)") + c.value + "}").c_str()) : Json::object();
    const PullRecord r(object, "id");
    EXPECT_EQ(r.wholeNumber("n", -1), c.expected);
  }
  const Json both = parseDoc(R"({"subtotal":null,"totalAmount":2000})");
  EXPECT_EQ(PullRecord(both, "id").wholeNumberOr("subtotal", "totalAmount"), 2000);
  const Json first = parseDoc(R"({"subtotal":"x","totalAmount":2000})");
  // An unreadable first value counts like null here: "x" sends the reader on to totalAmount.
  EXPECT_EQ(PullRecord(first, "id").wholeNumberOr("subtotal", "totalAmount"), 2000);
}

// The bound is inclusive on both sides: 1,000,000,000,000 is read and one more throws. Digits in
// text are held to it too, so a huge amount is never mistaken for an unreadable one, which would
// quietly become the fallback.
TEST(PullRecord, AmountsBeyondTheMoneyBoundAreRefused) {
  struct Case {
    const char* value;  // the JSON of "n"
    std::optional<std::int64_t> amount;  // nothing: refused
  } const cases[] = {
      {"1000000000000", 1'000'000'000'000},   {"-1000000000000", -1'000'000'000'000},
      {"1000000000001", std::nullopt},         {"-1000000000001", std::nullopt},
      {"9223372036854775807", std::nullopt},   {"18446744073709551615", std::nullopt},  // beyond 64 bits
      {"1e30", std::nullopt},                  {"\"9000000000000000000\"", std::nullopt},
      {"\"1500\"", 1500},                      {"\"abc\"", -1},  // unreadable: the fallback
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Json object = parseDoc((std::string(R"({"n":)") + c.value + "}").c_str());
    const PullRecord r(object, "id");
    if (c.amount) {
      EXPECT_EQ(r.amount("n", -1), *c.amount);
    } else {
      EXPECT_THROW((void)r.amount("n", -1), money::AmountOutOfBounds);
    }
  }

  // A record with such an amount is skipped; the others are visited.
  const Json records = parseDoc(R"([{"id":"a","amount":5},{"id":"b","amount":9000000000000000000},{"id":"c"}])");
  // The id is pushed after the amount is read, so the throw for "b" leaves it out of both the list
  // and the count; "c" has no amount and still passes.
  std::vector<std::string> kept;
  EXPECT_EQ(forEachRecord(records, [&](const PullRecord& r) {
              (void)r.amount("amount");
              kept.push_back(r.serverId());
            }),
            2u);
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "c"}));
}

// The range is tested on the truncated value, hence -0.5 passes as 0 under kNotNegative. The
// fallback itself is not held to the range: a missing key under kPositive still returns -7.
TEST(PullRecord, AmountsOutsideTheirFieldsRangeAreRefusedLikeOnesBeyondTheBound) {
  struct Case {
    const char* value;  // the JSON of "n", or nullptr for a missing key
    money::AmountRange range;
    std::optional<std::int64_t> amount;  // nothing: refused
  } const cases[] = {
      {"0", money::kNotNegative, 0},
      {"-500000", money::kNotNegative, std::nullopt},
      {"-0.5", money::kNotNegative, 0},  // truncated toward zero first
      {"\"-1\"", money::kNotNegative, std::nullopt},
      {"1000000000000", money::kNotNegative, 1'000'000'000'000},
      {"1000000000001", money::kNotNegative, std::nullopt},
      {"0", money::kPositive, std::nullopt},
      {"-500000", money::kAnyAmount, -500'000},
      {"1e300", money::kAnyAmount, std::nullopt},  // a double beyond 64 bits
      {nullptr, money::kPositive, -7},             // absent: the caller's fallback
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "missing");
    const Json object = c.value ? parseDoc((std::string(R"({"n":)") + c.value + "}").c_str()) : Json::object();
    const PullRecord r(object, "id");
    if (c.amount) {
      EXPECT_EQ(r.amount("n", c.range, -7), *c.amount);
    } else {
      EXPECT_THROW((void)r.amount("n", c.range, -7), money::AmountOutOfBounds);
    }
  }

  // -5 lies well within the money bound; the field's range alone makes the visitor throw, and the
  // record is skipped just the same.
  const Json records = parseDoc(R"([{"id":"a","amount":5},{"id":"b","amount":-5},{"id":"c","amount":0}])");
  std::vector<std::string> kept;
  EXPECT_EQ(forEachRecord(records, [&](const PullRecord& r) {
              (void)r.amount("amount", money::kNotNegative);
              kept.push_back(r.serverId());
            }),
            2u);
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "c"}));
  // The range also holds for the second key: "value" is null, so "amount" is read and its -1
  // throws.
  const Json alternative = parseDoc(R"({"value":null,"amount":-1})");
  EXPECT_THROW((void)PullRecord(alternative, "id").amountOr("value", "amount", money::kNotNegative),
               money::AmountOutOfBounds);
}

// Absent and null both mean "no value" to the strict readers; a value of another kind throws
// PullFieldError instead of passing for absent. A fraction is no wrong kind: 2.7 reads as 2.
TEST(PullRecord, StrictReadersRefuseAWrongKind) {
  const Json object = parseDoc(R"({"text":"a","flag":true,"number":2.7,"list":[1],"nothing":null,"n":5})");
  const PullRecord r(object, "id");
  EXPECT_EQ(r.strictText("text"), "a");
  EXPECT_EQ(r.strictText("nothing"), std::nullopt);
  EXPECT_EQ(r.strictText("missing"), std::nullopt);
  EXPECT_EQ(r.strictFlag("flag"), true);
  EXPECT_EQ(r.strictNumber("number"), 2);
  EXPECT_EQ(r.strictNumber("n"), 5);
  EXPECT_NE(r.strictList("list"), nullptr);
  EXPECT_EQ(r.strictList("missing"), nullptr);
  EXPECT_EQ(r.textForm("n"), "5");
  EXPECT_EQ(r.textForm("flag"), "true");

  EXPECT_THROW((void)r.strictText("n"), PullFieldError);
  EXPECT_THROW((void)r.strictFlag("text"), PullFieldError);
  EXPECT_THROW((void)r.strictNumber("text"), PullFieldError);
  EXPECT_THROW((void)r.strictList("text"), PullFieldError);
}

TEST(PullRecord, DateTimesFallBackToNowOnlyWhenRequired) {
  PullHarness h;  // puts its clock in force
  const Json object = parseDoc(R"({"good":"2024-05-01T10:00:00Z","date":"2024-05-01","bad":"soon","num":5})");
  const PullRecord r(object, "id");
  const auto at = [](std::int64_t s) { return TimePoint{std::chrono::seconds{s}}; };
  EXPECT_EQ(r.optionalTime("good"), at(1'714'557'600));
  EXPECT_EQ(r.requiredTime("good"), at(1'714'557'600));
  // The expected time comes from DateTime::parse, so the test holds whichever zone a bare date is
  // read in.
  EXPECT_EQ(r.optionalTime("date"), DateTime::parse("2024-05-01").toTimePoint());
  for (const char* key : {"bad", "missing", "num"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(r.optionalTime(key), std::nullopt);
    EXPECT_EQ(r.requiredTime(key), h.clock.now());
  }
}

// A numeric id is usable and becomes text, so 42 is visited as "42"; blank ids and entries that
// are no objects are passed over without an error.
TEST(PullRecord, OnlyObjectsWithAUsableIdAreVisited) {
  const Json records = parseDoc(R"([{"id":"a"},"text",7,null,{"id":""},{"id":"  "},{"name":"no id"},)"
                             R"({"id":null},{"id":42},{"id":"b"}])");
  std::vector<std::string> ids;
  EXPECT_EQ(forEachRecord(records, [&](const PullRecord& r) { ids.push_back(r.serverId()); }), 3u);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "42", "b"}));
  EXPECT_EQ(forEachRecord(parseDoc(R"({"id":"a"})"), [](const PullRecord&) { FAIL(); }), 0u);
}

TEST(RemoteIdIndex, ListsRowsUnderTheServerIdTheyStandFor) {
  const auto row = [](std::string id, std::optional<std::string> remote, std::string status) {
    LocalProduct p;
    p.id = std::move(id);
    p.remoteId = std::move(remote);
    p.syncStatus = std::move(status);
    return p;
  };
  const RemoteIdIndex<LocalProduct> index({
      row("made-here", " R ", "synced"),      // remote id, trimmed
      row("R", std::nullopt, "synced"),       // a pulled row under its server id
      row("local", std::nullopt, "pending_create"),  // never sent: not indexed
      row("blank", "  ", "pending_update"),   // a blank remote id is none
      row("S", "", "synced"),
  });
  const auto ids = [](const std::vector<const LocalProduct*>& rows) {
    std::vector<std::string> out;
    for (const auto* r : rows) out.push_back(r->id);
    return out;
  };
  EXPECT_EQ(ids(index.candidates("R")), (std::vector<std::string>{"made-here", "R"}));
  // Two rows stand for "R"; find picks the pulled one although the row made here is listed first.
  EXPECT_EQ(index.find("R")->id, "R");
  EXPECT_EQ(index.find("S")->id, "S");
  EXPECT_EQ(index.find("local"), nullptr);
  EXPECT_EQ(index.find("blank"), nullptr);
  // Stored remote ids are trimmed but the key looked up is not, so callers must pass a trimmed id.
  EXPECT_TRUE(index.candidates(" R ").empty());

  EXPECT_TRUE(isPendingStatus("pending_update"));
  EXPECT_TRUE(isPendingStatus("pending_create"));
  EXPECT_FALSE(isPendingStatus("synced"));
  EXPECT_FALSE(isPendingStatus("sync_failed"));
}

}  // namespace
}  // namespace qiro::test
