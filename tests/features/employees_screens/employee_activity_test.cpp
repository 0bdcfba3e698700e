// One member's activity: the periods the filters ask for (on a Monday and
// on a Sunday), what is sent, the pages built from a summary (average,
// units, captions, colours), a failure keeping the summary, and only the
// latest answer applied.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/utils/clock.h"
#include "features/employees/data/employee_activity_repository.h"
#include "features/employees/domain/member_rules.h"
#include "features/employees/presentation/activity/employee_activity_state.h"
#include "features/employees_screens/screens_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using namespace employees;

// Drives the activity state through a repository whose answers stay open until the test sets them,
// so each test decides when, and in which order, requests finish. Requests are matched to answers
// by order of arrival: the first call recorded waits for the first answer, the second for the
// second. After an answer is set the event loop must be drained before the state is read, as that
// is when the result reaches it. The clock is pinned to Sunday 12 May 2024, 09:05 local time, so
// every period and caption is predictable.
DateTime localTime(int y, int m, int d, int h = 0, int min = 0) {
  return DateTime::local({.year = y, .month = m, .day = d, .hour = h, .minute = min});
}

TEST(ActivityPeriodTest, FiltersStartAtLocalMidnights) {
  const DateTime monday = localTime(2024, 5, 6, 15, 30);  // a Monday
  const DateTime sunday = localTime(2024, 5, 12, 9, 5);
  struct Case {
    const char* filter;
    DateTime now;
    const char* from;
  };
  // Sunday 12 May still belongs to the week begun six days earlier, on Monday 6 May; a week
  // starting on Sunday would fail here. On a Monday, "today" and "this_week" give the same start.
  // An unknown filter falls back to the start used for "all_time".
  const Case cases[] = {
      {"today", monday, "2024-05-06T00:00:00.000"},      {"this_week", monday, "2024-05-06T00:00:00.000"},
      {"this_week", sunday, "2024-05-06T00:00:00.000"},  {"this_month", sunday, "2024-05-01T00:00:00.000"},
      {"all_time", sunday, "2000-01-01T00:00:00.000"},   {"whatever", sunday, "2000-01-01T00:00:00.000"},
  };
  for (const Case& c : cases) {
    const ActivityPeriod p = activityPeriod(c.filter, c.now);
    EXPECT_EQ(p.from.toIso8601(), c.from) << c.filter;
    // The period ends at the current moment, not at the end of the day.
    EXPECT_EQ(p.to, c.now.toLocal());
  }
  // The average is whole-number division: 1000 over 3 gives 333, the remainder dropped. With no
  // sales there is nothing to divide by, and the answer is 0.
  EXPECT_EQ(averageTicket(1000, 3), 333);
  EXPECT_EQ(averageTicket(1000, 0), 0);
  EXPECT_EQ(unitsText(0, Language::english), "0 units");
  EXPECT_EQ(unitsText(1, Language::french), "1 unité");
  EXPECT_EQ(unitsText(5, Language::french), "5 unités");
}

struct ActivityCall {
  std::string employeeId;
  std::string from;
  std::string storeId;
  std::string to;
};

class HeldActivityRepository final : public EmployeeActivityRepository {
 public:
  Task<EmployeeActivitySummary> getEmployeeActivity(std::string employeeId, DateTime from, std::string storeId,
                                                    DateTime to) override {
    // The call is recorded before the first co_await, so a test can count requests without
    // draining events.
    calls.push_back({employeeId, from.toIso8601(), storeId, to.toIso8601()});
    // The index is that of the call just recorded, and a seventh request would make at() throw,
    // since six answers are prepared. The copy has to share its state with the element in the
    // vector, because tests set that element after the copy was taken.
    auto answer = answers.at(calls.size() - 1);
    auto outcome = co_await answer;
    // A failure set by the test leaves as an exception carrying its text, so the state meets it as
    // a failed request.
    if (!outcome) throw std::runtime_error(outcome.error());
    co_return *outcome;
  }
  // An answer a test left unset ends its request, so that no request is
  // left suspended when the test ends (the state it answers is gone by then).
  ~HeldActivityRepository() override {
    for (const auto& answer : answers) answer.set(left("the test ended"));
  }
  std::vector<ActivityCall> calls;
  std::vector<Completion<Either<EmployeeActivitySummary>>> answers{6};
};

class EmployeeActivityStateTest : public EmployeesScreenTest {
 protected:
  // The members are built before this body runs, so the clock is already in place when it is set.
  EmployeeActivityStateTest() { clockNow(localTime(2024, 5, 12, 9, 5)); }
  void clockNow(const DateTime& t) { fakeClock.setNow(t.toTimePoint()); }
  // The state keeps using the fixture's repository, so it must be destroyed before the fixture; as
  // a local of the test, it is. If a store is already loaded, this also sends the first request,
  // for this week, which takes answers[0].
  std::unique_ptr<EmployeeActivityState> make() {
    auto s = services();
    s.activity = &activity;
    auto state = std::make_unique<EmployeeActivityState>(s, nullptr);
    state->setEmployeeId("e1");
    return state;
  }
  static QVariantMap pageOf(const EmployeeActivityState& state, int tab) { return state.pages().at(tab).toMap(); }
  static QVariantMap rowOf(const QVariantMap& page, int i) { return page["rows"].toList().at(i).toMap(); }
  static QVariantMap tileOf(const QVariantMap& page, int i) { return page["tiles"].toList().at(i).toMap(); }

  FakeClock fakeClock;
  // Declared after the clock it refers to, so it is destroyed first.
  ScopedClock scopedClock{fakeClock};
  HeldActivityRepository activity;
};

TEST_F(EmployeeActivityStateTest, LoadsOnceTheStoreIsKnownAndOnEveryChipTap) {
  auto state = make();
  EXPECT_TRUE(state->loading());  // no store yet: the loader stays
  EXPECT_TRUE(activity.calls.empty());
  loadStore();
  ASSERT_EQ(activity.calls.size(), 1u);
  EXPECT_EQ(activity.calls[0].employeeId, "e1");
  EXPECT_EQ(activity.calls[0].storeId, "s1");
  EXPECT_EQ(activity.calls[0].from, "2024-05-06T00:00:00.000");  // this week, from Monday
  EXPECT_EQ(activity.calls[0].to, "2024-05-12T09:05:00.000");
  activity.answers[0].set(EmployeeActivitySummary{});
  drainEvents();
  EXPECT_FALSE(state->loading());
  EXPECT_TRUE(state->hasSummary());
  state->choose("all_time");
  // Tapping the chip already chosen asks again: one request from the store's arrival and two taps
  // make three.
  state->choose("all_time");
  ASSERT_EQ(activity.calls.size(), 3u);
  EXPECT_EQ(activity.calls[2].from, "2000-01-01T00:00:00.000");
}

TEST_F(EmployeeActivityStateTest, OnlyTheLatestAnswerStandsAndAFailureClearsTheFigures) {
  loadStore();
  auto state = make();
  state->choose("today");
  EmployeeActivitySummary newer;
  newer.totalSales = 2;
  EmployeeActivitySummary older;
  older.totalSales = 9;
  // Request 0 came from make() and request 1 from the "today" tap. The later one is answered first
  // with 2, then the earlier one with 9, which must be dropped although it arrives last.
  activity.answers[1].set(newer);
  drainEvents();
  activity.answers[0].set(older);
  drainEvents();
  ASSERT_TRUE(state->hasSummary());
  EXPECT_EQ(state->summary()->totalSales, 2);

  QSignalSpy said(state.get(), &EmployeeActivityState::message);
  state->choose("this_month");
  activity.answers[2].set(left("ApiException(NETWORK_ERROR): offline"));
  drainEvents();
  ASSERT_EQ(said.size(), 1);
  // The exception's text is not shown as it is; the member reads a sentence that suits a network
  // failure.
  EXPECT_EQ(qiro::test::snackText(said.at(0).at(0)), "This activity could not be loaded. Check your connection and try again.");
  // The last period's figures do not stand under the new period, and the
  // screen stays on its failed state (with Retry), not on "no records".
  EXPECT_FALSE(state->hasSummary());
  EXPECT_FALSE(state->loading());
  EXPECT_TRUE(state->failed());
  // Choosing the same period again serves as the retry. The failed mark goes as soon as the
  // request starts, before answers[3] is set.
  state->choose("this_month");
  EXPECT_FALSE(state->failed()) << "a new load is under way";
  activity.answers[3].set(EmployeeActivitySummary{});
  drainEvents();
  EXPECT_FALSE(state->failed());
  EXPECT_TRUE(state->hasSummary());
}

TEST_F(EmployeeActivityStateTest, PagesFromASummary) {
  loadStore();
  auto state = make();
  // Parsing JSON puts fromJson under test as well. No credit list is given, so a missing key must
  // read as an empty list.
  const auto summary = EmployeeActivitySummary::fromJson(Json::parse(R"({
    "totalSales": 3, "totalSalesAmount": 1000, "totalItemsSold": 7,
    "topProducts": [{"name": "Malta", "quantity": 4, "revenue": 600}],
    "discountsGiven": [{"saleId": "x", "discountAmount": 50, "belowMinAmount": 0, "recordedAt": "2024-05-10T10:00:00"}],
    "swapsDone": [{"id": "w", "swapType": "upgrade", "incomingValue": 100, "outgoingPrice": 80, "cashDifference": -20,
                   "createdAt": "2024-05-09T10:00:00"}],
    "invoicesIssued": [{"id": "i", "number": "", "grandTotal": 500, "status": "unpaid", "settledAt": "2024-05-09T11:00:00"}],
    "totalInvoiced": 500,
    "stockChanges": [{"id": "s", "productName": "Rice", "delta": 0, "reason": "count", "note": "  ",
                      "createdAt": "2024-05-08T10:00:00"}],
    "totalStockAdded": 1, "totalStockRemoved": 0})"));
  activity.answers[0].set(summary);
  drainEvents();
  ASSERT_EQ(state->pages().size(), 7);

  const QVariantMap sales = pageOf(*state, 0);
  EXPECT_FALSE(sales["empty"].toBool());
  EXPECT_EQ(tileOf(sales, 2)["value"].toString(), stores.money(333));  // average ticket, truncated
  EXPECT_EQ(rowOf(sales, 0)["subtitle"].toString(), "4 sold");
  EXPECT_TRUE(pageOf(*state, 1)["empty"].toBool());  // no credit given
  EXPECT_EQ(pageOf(*state, 1)["emptyTitle"].toString(), "No activity yet");

  const QVariantMap given = pageOf(*state, 4);
  EXPECT_EQ(given["tiles"].toList().size(), 2);  // nothing under the floor
  EXPECT_EQ(rowOf(given, 0)["subtitle"].toString(), "10 May");

  const QVariantMap swaps = pageOf(*state, 5);
  EXPECT_EQ(tileOf(swaps, 1)["caption"].toString(), "1 settled");  // unpaid but with a settled time
  // The cash difference is the outgoing price less the incoming value, 80 - 100 = -20, and a
  // negative one is coloured as an error.
  EXPECT_EQ(rowOf(swaps, 0)["tone"].toString(), "error");
  EXPECT_EQ(rowOf(swaps, 0)["title"].toString(), "Upgrade");
  // Invoices follow the swaps in the same list of rows. This one has an empty number, so a general
  // title stands in for it.
  EXPECT_EQ(rowOf(swaps, 1)["title"].toString(), "Invoices issued");
  EXPECT_EQ(rowOf(swaps, 1)["tone"].toString(), "success");

  const QVariantMap stock = pageOf(*state, 6);
  EXPECT_EQ(tileOf(stock, 0)["value"].toString(), "1 unit");
  EXPECT_EQ(tileOf(stock, 1)["value"].toString(), "0 units");
  // A change of 0 has no sign and takes the success colour.
  EXPECT_EQ(rowOf(stock, 0)["amount"].toString(), "0");
  EXPECT_EQ(rowOf(stock, 0)["tone"].toString(), "success");
  // The note holds only spaces, so it adds nothing after the reason and the day.
  EXPECT_EQ(rowOf(stock, 0)["subtitle"].toString(), "Counted · 8 May");

  EmployeeActivitySummary quiet;
  // One default entry with zero totals: the stock page counts as filled because it has a row,
  // whatever its totals say.
  quiet.stockChanges.push_back({});
  state->choose("today");
  activity.answers[1].set(quiet);
  drainEvents();
  EXPECT_TRUE(pageOf(*state, 0)["empty"].toBool());
  EXPECT_EQ(pageOf(*state, 0)["emptyTitle"].toString(), "No sales in selected period");
  EXPECT_FALSE(pageOf(*state, 6)["empty"].toBool());
  EXPECT_EQ(pageOf(*state, 5)["emptyMessage"].toString(), "Nothing swapped or billed in this period.");
}

}  // namespace
}  // namespace qiro::test
