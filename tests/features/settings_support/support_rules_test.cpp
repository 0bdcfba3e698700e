// The support screens' rules: the times of ticket rows and bubbles (an
// instant shown in local time, "today" and "this year" by local dates), the
// rows read from the server's objects, the new ticket's checks, the bug
// report's text and its failure texts.
#include <gtest/gtest.h>

#include "core/error/http_failure.h"
#include "features/settings/presentation/support/support_rules.h"
#include "support_fixture.h"

namespace qiro::settings::testing {
namespace {

// The current moment is passed in, so the rules read no clock and the dates stay fixed. Both
// decisions use the local date: 2026-12-31T23:30Z is 00:30 on 1 January 2027 in Douala, a year
// other than that of `now`, so the year is shown; 2025-12-31T23:30Z falls on 1 January 2026 and
// goes without it.
TEST(SupportRulesTest, TicketTimesInLocalTimeByLocalDates) {
  qiro::test::ScopedTimeZone zone("Africa/Douala");  // UTC+1
  // 2026-03-10 10:00 in Douala.
  const DateTime now = DateTime::utc({.year = 2026, .month = 3, .day = 10, .hour = 9});
  struct Case {
    const char* iso;
    const char* shown;
  };
  const std::vector<Case> cases{
      {"2026-03-10T08:05:00.000Z", "09:05"},   // an instant: the local clock, not the zone's
      {"2026-03-10T09:05:00+02:00", "08:05"},  // another zone's clock, to local
      {"2026-03-09T23:30:00Z", "00:30"},       // this morning locally, yesterday in UTC
      {"2026-03-10T07:00:00", "07:00"},        // no zone: as written
      {"2026-03-09T22:59:00Z", "9 Mar"},       // yesterday locally
      {"2026-03-05T12:00:00Z", "5 Mar"},
      {"2026-12-31T23:30:00Z", "1/1/27"},      // next year locally
      {"2025-12-31T23:30:00Z", "1 Jan"},       // this year locally
      {"2024-11-02T10:00:00Z", "2/11/24"},
      {"2009-07-21T10:00:00", "21/7/09"},
      {"yesterday", ""},
      {"", ""},
  };
  // Text that is not a date gives an empty string rather than an error, so a bad value from the
  // server leaves the time blank.
  for (const Case& c : cases) EXPECT_EQ(ticketTime(c.iso, now), c.shown) << c.iso;
  // A bubble shows the clock time without looking at the day, so bubbleTime takes no `now`.
  EXPECT_EQ(bubbleTime("2026-03-10T08:05:00Z"), "09:05");
  EXPECT_EQ(bubbleTime("2026-03-10T08:05:00"), "08:05");
  EXPECT_EQ(bubbleTime("soon"), "");
}

// Reading is lenient: a missing subject or message becomes empty text, a missing count becomes 0,
// and a status other than "closed" leaves the row open.
TEST(SupportRulesTest, TicketRowsReadWhatIsThere) {
  qiro::test::ScopedTimeZone zone("Africa/Douala");
  const DateTime now = DateTime::utc({.year = 2026, .month = 3, .day = 10, .hour = 9});
  const Json list = Json::parse(R"([
    {"id": "a", "subject": "Printer", "status": "open", "lastMessage": "Hello", "unreadCount": 2,
     "lastMessageAt": "2026-03-10T08:00:00Z", "createdAt": "2026-03-01T08:00:00Z"},
    {"id": "b", "status": "closed", "lastMessageAt": "soon", "createdAt": "2026-03-01T08:00:00Z"},
    {"id": "c", "subject": "Nothing", "status": "waiting"},
    "not a ticket",
    {"id": "c", "unreadCount": "3"}
  ])");
  // The bare string is dropped before the rows are built, so five array items give four rows and
  // the repeated "c" sits at index 3, which its key "#3" is made from.
  const std::vector<TicketRow> rows = ticketRows(objectsOf(&list), now);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (TicketRow{"a", "a", "Printer", "Hello", "09:00", false, 2}));
  EXPECT_EQ(rows[1], (TicketRow{"b", "b", "", "", "1 Mar", true, 0}));  // createdAt when lastMessageAt is unreadable
  EXPECT_EQ(rows[2], (TicketRow{"c", "c", "Nothing", "", "", false, 0}));
  EXPECT_EQ(rows[3].key, "#3");  // a repeated id keeps the keys unique
  // Being open means not being closed: "waiting" and a missing status both count. Repeated ids are
  // kept here, unlike the row keys, which must differ.
  EXPECT_EQ(openTicketIds(objectsOf(&list)), (std::vector<std::string>{"a", "c", "c"}));
}

// Length is counted in UTF-16 units, not in bytes or code points. Four emoji and an "x" make 4 × 2
// + 1 = 9 units and are refused, though they take 17 bytes; five emoji make exactly 10 and pass,
// though they are five code points.
TEST(SupportRulesTest, ANewTicketNeedsASubjectAndTenUtf16Units) {
  struct Case {
    const char* subject;
    const char* message;
    std::optional<std::string_view> refusal;
  };
  const std::vector<Case> cases{
      {"", "long enough message", "supportSubjectRequired"},
      {"Printer", "123456789", "supportMessageTooShort"},
      {"Printer", "1234567890", std::nullopt},
      {"Printer", "éééééééééé", std::nullopt},        // ten units, twenty bytes
      {"Printer", "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", std::nullopt},  // five pairs
      {"Printer", "\U0001F600\U0001F600\U0001F600\U0001F600x", "supportMessageTooShort"},
  };
  for (const Case& c : cases) EXPECT_EQ(newTicketRefusal(c.subject, c.message), c.refusal) << c.message;
  // Nine characters remain after trimming, so padding with blanks cannot bring a message up to the
  // limit of ten.
  EXPECT_EQ(trimmedText(" \t 123456789 \n"), "123456789");
}

// The headings follow the language, while the severity is written as its key ("minor") in both. An
// empty expectation is replaced by N/A or N/D, so its section never stands blank.
TEST(SupportRulesTest, TheBugReportTextInEachLanguage) {
  struct Case {
    const char* name;
    BugReportFields fields;
    Language language;
    const char* text;
  };
  const std::vector<Case> cases{
      {"English, expectation given", {"major", "Crash", "Open POS\nTap pay", "A receipt", "It closes"},
       Language::english,
       "Severity: major\n\nSteps to reproduce:\nOpen POS\nTap pay\n\nExpected behavior:\nA receipt\n\n"
       "Actual behavior:\nIt closes\n"},
      {"English, no expectation", {"critical", "Crash", "Open POS", "", "It closes"}, Language::english,
       "Severity: critical\n\nSteps to reproduce:\nOpen POS\n\nExpected behavior:\nN/A\n\n"
       "Actual behavior:\nIt closes\n"},
      {"French, the key and not its label", {"minor", "Crash", "Ouvrir", "", "Il se ferme"}, Language::french,
       "Sévérité: minor\n\nÉtapes de reproduction:\nOuvrir\n\nComportement attendu:\nN/D\n\n"
       "Comportement observé:\nIl se ferme\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(bugReportText(c.fields, c.language), c.text) << c.name;
  EXPECT_EQ(BugReportFields{}.severity, "major");
  // The expectation is the optional field: the report is complete without it but not without the
  // actual behaviour.
  EXPECT_FALSE(bugReportComplete({"major", "Crash", "Steps", "", ""}));
  EXPECT_TRUE(bugReportComplete({"major", "Crash", "Steps", "", "Actual"}));
}

TEST(SupportRulesTest, OnlyTheServersEnvelopeReadsAsARefusal) {
  // Wraps the failure in an exception_ptr, the form bugReportFailureKey takes, so it has to
  // rethrow to learn the type.
  const auto failure = [](HttpFailureKind kind, std::optional<HttpResponse> response) {
    return std::make_exception_ptr(HttpFailure(kind, "/support/tickets", std::move(response)));
  };
  EXPECT_EQ(bugReportFailureKey(failure(HttpFailureKind::badResponse,
                                        HttpResponse{400, Json::parse(R"({"error":{"code":"X","message":"m"}})")})),
            "supportBugRefused");
  EXPECT_EQ(bugReportFailureKey(failure(HttpFailureKind::badResponse, HttpResponse{502, Json("Bad gateway")})),
            "supportBugFailed");
  // The status is 400 as in the refusal above; only the shape of `error`, a string and not an
  // object, changes the outcome.
  EXPECT_EQ(bugReportFailureKey(failure(HttpFailureKind::badResponse, HttpResponse{400, Json::parse(R"({"error":"x"})")})),
            "supportBugFailed");
  EXPECT_EQ(bugReportFailureKey(failure(HttpFailureKind::receiveTimeout, std::nullopt)), "supportBugFailed");
  // An exception that is not an HttpFailure gets the general text too, so the function has an
  // answer for unexpected errors.
  EXPECT_EQ(bugReportFailureKey(std::make_exception_ptr(std::runtime_error("x"))), "supportBugFailed");
}

}  // namespace
}  // namespace qiro::settings::testing
