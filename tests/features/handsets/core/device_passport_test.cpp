// Passports read from their rows and written back: damaged columns, history
// elements that are no events, the warranty's end and days left.
#include <gtest/gtest.h>

#include <chrono>

#include "core/utils/date_time.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/domain/models/device_passport.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// Covers how a passport is read from its database row, written back, and judged for warranty.
// Reading is tolerant: unknown words and nulls fall back to defaults, and JSON that cannot be used
// reads as empty. Writing is conservative: toRow() returns the stored JSON text where it was not
// understood, so a save does not destroy it. The warranty tests fix the end date computed from a
// sale, then the days left and validity at a given moment, using local times throughout.
TimePoint millisTime(std::int64_t millis) { return TimePoint{std::chrono::milliseconds{millis}}; }
TimePoint localDay(int y, int m, int d, int hour = 0) {
  return DateTime::local({.year = y, .month = m, .day = d, .hour = hour}).toTimePoint();
}

RowMap passportRow(RowMap extra = {}) {
  RowMap row{{"imei", "356938035643809"}, {"store_id", "s1"}, {"sale_date", 1500.7}, {"warranty_months", 12},
             {"warranty_source", "network"}, {"status", "resold"}, {"origin", "external"},
             {"condition_json", R"({"cond_screen":"good"})"},
             {"history_json", R"([{"type":"intake","at":1000,"storeId":"s1"}])"}};
  // Given columns replace the defaults key by key, so a test names just the columns it is about.
  for (auto& [k, v] : extra) row[k] = v;
  return row;
}

TEST(DevicePassportTest, ARowIsReadWithItsWordsAndDates) {
  const DevicePassport p = DevicePassport::fromRow(passportRow());
  // The stored sale date is 1500.7 milliseconds; the fraction is cut, not rounded.
  EXPECT_EQ(p.saleDate, millisTime(1500));
  EXPECT_EQ(p.warrantyMonths, 12);
  EXPECT_EQ(p.warrantySource, WarrantySource::Network);
  EXPECT_EQ(p.status, PassportStatus::Resold);
  EXPECT_EQ(p.origin, PassportOrigin::External);
  ASSERT_EQ(p.history.size(), 1u);
  EXPECT_EQ(p.history[0], (PassportEvent{.type = "intake", .at = millisTime(1000), .storeId = "s1"}));

  // Unknown words and nulls do not fail the read: the source becomes None, the status Active, the
  // origin InNetwork and the months 0.
  const DevicePassport odd = DevicePassport::fromRow(
      passportRow({{"warranty_source", "lifetime"}, {"status", nullptr}, {"origin", "mars"}, {"warranty_months", nullptr}}));
  EXPECT_EQ(odd.warrantySource, WarrantySource::None);
  EXPECT_EQ(odd.status, PassportStatus::Active);
  EXPECT_EQ(odd.origin, PassportOrigin::InNetwork);
  EXPECT_EQ(odd.warrantyMonths, 0);
  // Null columns are tolerated above, but a row holding nothing except an imei is refused with an
  // exception.
  EXPECT_THROW(DevicePassport::fromRow(RowMap{{"imei", "1"}}), DatabaseError);
}

// What a passport reads from its condition and history columns, and what a
// save after one more event writes back.
TEST(DevicePassportTest, DamagedColumnsReadEmptyAndAreKeptBySaves) {
  // The two written fields are the exact column texts expected after one more event is added, so
  // changes in key order or number format count as failures.
  struct Case {
    const char* name;
    SqlValue condition;
    SqlValue history;
    std::size_t eventsRead;
    std::string conditionWritten;
    std::string historyWritten;
  };
  // The event as it is appended: fields that were not set, such as the store or the amount, are
  // left out.
  const std::string added = R"({"type":"sold","at":5})";
  // Three outcomes for the history: in an array, elements that are no events are skipped on
  // reading but kept in place, and the new event goes after them; text that is not a JSON array is
  // kept whole and the new event is not written; null or empty text starts a new array. A
  // condition that is no object is likewise written back unchanged, while a missing one becomes
  // "{}".
  const Case cases[] = {
      {"a history element that is no event", R"({"a":1})", R"([{"type":3},{"type":"intake","at":1}])", 1,
       R"({"a":1})", R"([{"type":3},{"type":"intake","at":1},)" + added + "]"},
      {"a number among the events", R"({})", R"([{"type":"intake","at":1},7])", 1, R"({})",
       R"([{"type":"intake","at":1},7,)" + added + "]"},
      {"an event without a type", R"({})", R"([{"at":2.9,"amount":10.5}])", 1, R"({})",
       R"([{"at":2.9,"amount":10.5},)" + added + "]"},
      {"a history that is not JSON", "[1,2]", "[{oops", 0, "[1,2]", "[{oops"},
      {"a history that is an object", "not json", R"({"type":"x"})", 0, "not json", R"({"type":"x"})"},
      {"nothing stored", nullptr, nullptr, 0, "{}", "[" + added + "]"},
      {"empty texts", "", "", 0, "{}", "[" + added + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DevicePassport read =
        DevicePassport::fromRow(passportRow({{"condition_json", c.condition}, {"history_json", c.history}}));
    EXPECT_EQ(read.history.size(), c.eventsRead);
    // The rows without events are also the ones whose condition is damaged or missing, and it must
    // still read as a JSON object so that callers can look up keys.
    if (c.eventsRead == 0) {
      EXPECT_TRUE(read.condition.is_object());
    }
    const RowMap written = read.withEvent(PassportEvent{.type = "sold", .at = millisTime(5)}).toRow();
    EXPECT_EQ(written.at("condition_json").toText(), c.conditionWritten);
    EXPECT_EQ(written.at("history_json").toText(), c.historyWritten);
  }
  const DevicePassport eventWithoutType =
      DevicePassport::fromRow(passportRow({{"history_json", R"([{"at":2.9,"amount":10.5}])"}}));
  // Reading turns 2.9 into 2 and 10.5 into 10 and names the type "unknown", yet the case above
  // expects the stored element to be written back with its original 2.9 and 10.5.
  EXPECT_EQ(eventWithoutType.history.front(), (PassportEvent{.type = "unknown", .at = millisTime(2), .amount = 10}));

  // A condition that did not decode gives way to a new one.
  DevicePassport replaced = DevicePassport::fromRow(passportRow({{"condition_json", "{bad"}}));
  // The damaged text is kept just as long as the condition is left alone; once a new value is
  // assigned, toRow() writes that instead.
  replaced.condition = Json::parse(R"({"cond_screen":"cracked"})");
  EXPECT_EQ(replaced.toRow().at("condition_json").toText(), R"({"cond_screen":"cracked"})");
}

TEST(DevicePassportTest, WarrantyEndsOnTheSameDayMonthsLaterRollingOver) {
  struct Case {
    TimePoint sale;
    std::int64_t months;
    TimePoint end;
  };
  // The end falls at local midnight, whatever the hour of sale. A day missing from the target
  // month rolls into the next: 31 January 2027 plus one month is 31 February, three days past the
  // 28th, so 3 March; in the leap year 2028 it is 2 March.
  const Case cases[] = {
      {localDay(2026, 3, 15, 14), 12, localDay(2027, 3, 15)},
      {localDay(2027, 1, 31, 9), 1, localDay(2027, 3, 3)},
      {localDay(2028, 1, 31, 9), 1, localDay(2028, 3, 2)},
      {localDay(2026, 11, 30, 23), 3, localDay(2027, 3, 2)},
      {localDay(2026, 5, 1), 24, localDay(2028, 5, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DevicePassportRepository::warrantyEnd(c.sale, c.months), c.end)
        << DateTime::fromTimePoint(c.sale).toIso8601() << " + " << c.months;
  }
}

TEST(DevicePassportTest, DaysLeftAndValidityNeedASourceAndAnEnd) {
  const TimePoint now = localDay(2026, 6, 1, 12);
  DevicePassport p;
  p.warrantySource = WarrantySource::Network;
  struct Case {
    const char* name;
    WarrantySource source;
    std::optional<TimePoint> until;
    std::optional<std::int64_t> days;
    bool valid;
  };
  // Days are cut toward zero: 49 hours past the end gives -2, not -3. Five hours before and five
  // hours after the end therefore both give 0, and only validity tells them apart, so it cannot be
  // derived from the day count. Without a source or without an end there is no count at all.
  const Case cases[] = {
      {"ten days and a bit ahead", WarrantySource::Network, now + 24h * 10 + 3h, 10, true},
      {"its last day", WarrantySource::ShopHonoured, now + 5h, 0, true},
      {"over since a few hours", WarrantySource::Network, now - 5h, 0, false},
      {"over since two days", WarrantySource::Network, now - 49h, -2, false},
      {"no source despite an end ahead", WarrantySource::None, now + 24h * 30, std::nullopt, false},
      {"no end", WarrantySource::Network, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.warrantySource = c.source;
    p.warrantyUntil = c.until;
    EXPECT_EQ(p.warrantyDaysLeft(now), c.days);
    EXPECT_EQ(p.warrantyValid(now), c.valid);
  }
}

}  // namespace
}  // namespace qiro::test
