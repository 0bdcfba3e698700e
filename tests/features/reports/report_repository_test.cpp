// The three report requests against a fake backend: what they ask for and
// how every shape of answer reads.
#include <gtest/gtest.h>

#include <string>

#include "core/error/api_exception.h"
#include "core/utils/errors.h"
#include "features/dashboard/dashboard_fixture.h"
#include "features/reports/data/report_repository.h"

namespace qiro::test {
namespace {

using reports::Report;
using reports::ReportRepository;

// An absent parameter reads as a marker text, so it cannot be mistaken for one sent empty, and a
// failed comparison shows which of the two happened.
std::string paramOf(const SeenRequest& request, const std::string& name) {
  const auto found = request.params.find(name);
  return found == request.params.end() ? "<none>" : found->second;
}

class ReportRepositoryTest : public BackendTest {
 protected:
  ReportRepository repository{api};
};

TEST_F(ReportRepositoryTest, AnswersReadAsRefusalsReportsOrFailures) {
  // The expected text is taken from the same function that turns errors into messages, so a change
  // of wording does not break the table.
  const std::string generic = ApiException::safeMessage(TypeError("wrong shape"));
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool right;
    const char* expected;  // the report (right) or the message (left); "" for the generic text
  };
  // The rows fix the order of the decisions. A success that is the boolean false is a refusal,
  // even with data beside it; the text "false" or the number 0 is not. Otherwise data is the
  // report when the key is present, and the body itself when it is not. Whatever is then no object
  // gives the generic message, as does a refusal whose message is not text.
  const Case cases[] = {
      {"refusal without error", 200, R"({"success":false})", false, "API Error"},
      {"refusal with a null error", 200, R"({"success":false,"error":null})", false, "API Error"},
      {"refusal without message", 200, R"({"success":false,"error":{"code":"X"}})", false, "API Error"},
      {"refusal with its message", 200, R"({"success":false,"error":{"message":"Store not found"}})", false,
       "Store not found"},
      {"refusal carrying data", 200, R"({"success":false,"data":{"totalRevenue":5}})", false, "API Error"},
      {"success with data", 200, R"({"success":true,"data":{"totalRevenue":5}})", true, R"({"totalRevenue":5})"},
      {"bare report", 200, R"({"totalRevenue":7,"bestMonth":3})", true, R"({"totalRevenue":7,"bestMonth":3})"},
      {"success as a text", 200, R"({"success":"false","totalRevenue":9})", true,
       R"({"success":"false","totalRevenue":9})"},
      {"success as a text with data", 200, R"({"success":"false","data":{"totalRevenue":9}})", true,
       R"({"totalRevenue":9})"},
      {"success as a number", 200, R"({"success":0,"data":{}})", true, R"({})"},
      {"body is a list", 200, R"([1,2])", false, ""},
      {"data is a list", 200, R"({"data":[1]})", false, ""},
      {"data is null", 200, R"({"data":null})", false, ""},
      {"refusal message is no text", 200, R"({"success":false,"error":{"message":42}})", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("GET", "/api/v1/reports/yearly", c.status, c.body);
    const auto result = await(repository.getYearlyReport("s1", 2024));
    // This has to stop the test on a mismatch, because the lines below read the value or the error
    // according to c.right.
    ASSERT_EQ(result.has_value(), c.right);
    if (c.right) {
      // Both sides are parsed JSON, so spacing in the body plays no part.
      EXPECT_EQ(result->values, Json::parse(c.expected));
    } else {
      EXPECT_EQ(result.error(), *c.expected ? std::string(c.expected) : generic);
    }
  }
}

TEST_F(ReportRepositoryTest, AServerErrorOrNoServerGivesTheUsersText) {
  // The backend's own message is "boom"; the test asks for a text to show and leaves its wording
  // open.
  server.answer("GET", "/api/v1/reports/daily", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})");
  const auto failed = await(repository.getDailyReport("s1", "2024-03-07"));
  ASSERT_FALSE(failed.has_value());
  EXPECT_FALSE(failed.error().empty());

  // A second client is pointed where no server listens, so the request fails before any answer
  // exists. That failure too must come back as a message and not as an exception.
  ApiClient nowhere{storage, "http://127.0.0.1:1/api/v1"};
  ReportRepository unreachable{nowhere};
  const auto offline = await(unreachable.getMonthlyReport("s1", 2024, 3));
  ASSERT_FALSE(offline.has_value());
  EXPECT_FALSE(offline.error().empty());
}

TEST_F(ReportRepositoryTest, TheRequestsCarryTheStoreAndThePeriod) {
  // The zone must be in place before localAt builds the times below, because reportDate writes the
  // local calendar date.
  qiro::test::ScopedTimeZone zone{"Europe/Paris"};
  // An empty object passes as a bare report, so these three answers are enough for the calls to
  // succeed.
  server.answer("GET", "/api/v1/reports/daily", 200, R"({})");
  server.answer("GET", "/api/v1/reports/monthly", 200, R"({})");
  server.answer("GET", "/api/v1/reports/yearly", 200, R"({})");
  EXPECT_EQ(reports::reportDate(localAt(2024, 3, 7, 15, 30)), "2024-03-07");
  // The year is written without padding, so 987 stays three digits, while months and days get two.
  EXPECT_EQ(reports::reportDate(localAt(987, 12, 31, 23, 59)), "987-12-31");
  // The space in the store id shows that the value survives encoding: the server sees "store 1"
  // again.
  ASSERT_TRUE(await(repository.getDailyReport("store 1", reports::reportDate(localAt(2024, 3, 7)))).has_value());
  ASSERT_TRUE(await(repository.getMonthlyReport("store 1", 2024, 3)).has_value());
  ASSERT_TRUE(await(repository.getYearlyReport("store 1", 2024)).has_value());

  const auto daily = server.requests("GET", "/api/v1/reports/daily");
  ASSERT_EQ(daily.size(), 1u);
  EXPECT_EQ(paramOf(daily[0], "storeId"), "store 1");
  EXPECT_EQ(paramOf(daily[0], "date"), "2024-03-07");
  const auto monthly = server.requests("GET", "/api/v1/reports/monthly");
  ASSERT_EQ(monthly.size(), 1u);
  EXPECT_EQ(paramOf(monthly[0], "year"), "2024");
  // The month goes out as a plain number, "3", unlike the two-digit month inside the daily date.
  EXPECT_EQ(paramOf(monthly[0], "month"), "3");
  const auto yearly = server.requests("GET", "/api/v1/reports/yearly");
  ASSERT_EQ(yearly.size(), 1u);
  EXPECT_EQ(paramOf(yearly[0], "storeId"), "store 1");
  EXPECT_EQ(paramOf(yearly[0], "year"), "2024");
  // The parameters travel in the query alone; the GET has no body.
  EXPECT_EQ(daily[0].body, "");
}

}  // namespace
}  // namespace qiro::test
