#include <gtest/gtest.h>

#include "core/utils/date_time.h"
#include "core/utils/errors.h"

namespace qiro {
namespace {

struct IsoCase {
  const char* text;
  bool utc;
  DateTime::Parts parts;  // in the value's own zone
};

TEST(DateTimeTest, ParsesTheIsoFormsServersAndFilesUse) {
  const IsoCase cases[] = {
      {"2024-05-01T10:20:30.000Z", true, {2024, 5, 1, 10, 20, 30, 0, 0}},
      {"2024-05-01T10:20:30.123456Z", true, {2024, 5, 1, 10, 20, 30, 123, 456}},
      {"2024-05-01T10:20:30.1234567Z", true, {2024, 5, 1, 10, 20, 30, 123, 456}},
      {"2024-05-01T10:20:30.5z", true, {2024, 5, 1, 10, 20, 30, 500, 0}},
      {"2024-05-01T10:20:30,25Z", true, {2024, 5, 1, 10, 20, 30, 250, 0}},
      {"2024-05-01T10:20:30Z", true, {2024, 5, 1, 10, 20, 30, 0, 0}},
      {"2024-05-01T10:20:30 Z", true, {2024, 5, 1, 10, 20, 30, 0, 0}},
      {"2024-13-01T10:20:30Z", true, {2025, 1, 1, 10, 20, 30, 0, 0}},  // rolls over, as without the Z
      {"2024-05-01T10:20:30+01:00", true, {2024, 5, 1, 9, 20, 30, 0, 0}},
      {"2024-05-01T00:30:00-0130", true, {2024, 5, 1, 2, 0, 0, 0, 0}},
      {"2024-05-01 10:20", false, {2024, 5, 1, 10, 20, 0, 0, 0}},
      {"2024-05-01", false, {2024, 5, 1, 0, 0, 0, 0, 0}},
      {"20240501T102030", false, {2024, 5, 1, 10, 20, 30, 0, 0}},
      {"2024-02-30", false, {2024, 3, 1, 0, 0, 0, 0, 0}},  // rolls over
  };
  for (const IsoCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto t = DateTime::tryParse(c.text);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->isUtc(), c.utc);
    const DateTime::Parts p = t->parts();
    EXPECT_EQ(p.year, c.parts.year);
    EXPECT_EQ(p.month, c.parts.month);
    EXPECT_EQ(p.day, c.parts.day);
    EXPECT_EQ(p.hour, c.parts.hour);
    EXPECT_EQ(p.minute, c.parts.minute);
    EXPECT_EQ(p.second, c.parts.second);
    EXPECT_EQ(p.millisecond, c.parts.millisecond);
    EXPECT_EQ(p.microsecond, c.parts.microsecond);
  }
}

TEST(DateTimeTest, RejectsTextsThatAreNotIsoDates) {
  for (const char* text : {"", "yesterday", "2024/05/01", "01-05-2024", "2024-05-01T", "2024-05-01T10:20:30 UTC",
                           "2024-05-01T10:20:30.Z", "2024-05-01T10:20:30.000Zz", "2024-05-01T1a:20:30.000Z"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTime::tryParse(text).has_value());
    EXPECT_THROW(DateTime::parse(text), FormatError);
  }
}

TEST(DateTimeTest, IsoTextCarriesTheZoneDesignatorOnlyForUtc) {
  EXPECT_EQ(DateTime::utc({2024, 5, 1, 10, 20, 30, 7, 0}).toIso8601(), "2024-05-01T10:20:30.007Z");
  EXPECT_EQ(DateTime::utc({2024, 5, 1, 10, 20, 30, 7, 8}).toIso8601(), "2024-05-01T10:20:30.007008Z");
  EXPECT_EQ(DateTime::local({2024, 5, 1, 10, 20, 30}).toIso8601(), "2024-05-01T10:20:30.000");
  EXPECT_EQ(DateTime::utc({12345, 1, 1}).toIso8601(), "+012345-01-01T00:00:00.000Z");
}

TEST(DateTimeTest, LocalAndUtcValuesOfOneInstantDiffer) {
  const DateTime utc = DateTime::utc({2024, 5, 1, 10});
  EXPECT_NE(utc, utc.toLocal());
  EXPECT_EQ(utc, utc.toLocal().toUtc());
  EXPECT_EQ(utc.microsSinceEpoch(), utc.toLocal().microsSinceEpoch());
  const DateTime local = DateTime::local({2024, 5, 1, 10});
  EXPECT_EQ(DateTime::parse(local.toIso8601()), local);
}

}  // namespace
}  // namespace qiro
