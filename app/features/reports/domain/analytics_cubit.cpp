/*
 * Drives the analytics state: a full load asks the server for day, month and year, checks the
 * answers against the device's own sales and falls back to the device's rows when a report fails
 * or contradicts them. Picking a day or a month replaces that part alone, with the same kind of
 * fallback. Each request takes a ticket from a counter and, after every wait, checks first that
 * the object still exists and then that its ticket is the latest. Changes reach listeners through
 * emitState.
 */
#include "features/reports/domain/analytics_cubit.h"

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "features/reports/data/report_local_source.h"
#include "features/reports/data/report_repository.h"
#include "features/reports/domain/local_reports.h"
#include "features/reports/domain/report_values.h"

namespace qiro::reports {

namespace analytics_cubit_detail {

constexpr std::string_view kLogTag = "analytics";

std::string outcome(const Either<Report>& result) { return result ? "OK" : result.error(); }

// An exception_ptr cannot be read directly, so it is thrown again and caught by type; anything
// outside std::exception gets a fixed text.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Sets the day's figures and nothing else, so copyWith leaves month, year and loading flags as
// they were.
AnalyticsChanges dayChanges(const DailyReport& d) {
  AnalyticsChanges c;
  c.dailyRevenue = d.totalRevenue;
  c.dailyProfit = d.totalProfit;
  c.dailyTransactions = d.transactionCount;
  c.dailyExpenses = d.totalExpenses;
  c.dailyRefunds = d.totalRefunds;
  c.dailyRefundCount = d.refundCount;
  c.salesByHour = d.salesByHour;
  c.dailyTopProducts = d.topProducts;
  return c;
}

AnalyticsChanges monthChanges(const MonthlyReport& m) {
  AnalyticsChanges c;
  c.monthlyRevenue = m.totalRevenue;
  c.monthlyProfit = m.totalProfit;
  c.monthlyExpenses = m.totalExpenses;
  c.monthlyNetProfit = m.netProfit;
  c.monthlyRefunds = m.totalRefunds;
  c.monthlyRefundCount = m.refundCount;
  c.dailyRevenueBreakdown = m.dailyRevenue;
  c.monthlyTopProducts = m.topProducts;
  return c;
}

// The span whose rows a local load reads: last year to the end of this one.
Window loadSpan(const DateTime& now) { return {previousYearWindowOf(now).start, yearWindowOf(now).end}; }

}  // namespace analytics_cubit_detail

AnalyticsCubit::AnalyticsCubit(ReportRepository& repository, ReportLocalSource& local, QObject* parent)
    : QObject(parent), repository_(repository), local_(local) {}

// The flag is shared with the running coroutines, which hold their own pointer to it. They can
// still read it after this object is gone and stop before touching a member.
AnalyticsCubit::~AnalyticsCubit() {
  *alive_ = false;
  closed_ = true;
}

// Raising the counters makes every ticket already handed out stale, and closed_ keeps new requests
// from starting.
void AnalyticsCubit::close() {
  closed_ = true;
  ++loads_;
  ++days_;
  ++months_;
}

void AnalyticsCubit::emitState(AnalyticsState next) {
  // An equal state is dropped without a signal, so listeners are not woken for nothing.
  if (closed_ || next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

// True while the answer is still wanted: not closed, same store, no newer request. It reads
// members, so callers must test their alive flag first.
bool AnalyticsCubit::current(const std::string& storeId, std::uint64_t ticket, std::uint64_t latest) const {
  return !closed_ && storeId == activeStore_ && ticket == latest;
}

Task<> AnalyticsCubit::loadReports(std::string storeId) {
  using namespace analytics_cubit_detail;
  if (storeId.empty() || closed_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  activeStore_ = storeId;
  // If this load takes ticket 5 and another starts while it waits, loads_ becomes 6 and the first
  // stops at its next check.
  const std::uint64_t ticket = ++loads_;
  // A day or month asked before this load would land on the figures it brings.
  ++days_;
  ++months_;
  emitState(state_.copyWith({.isLoading = true}));

  // Stays false unless the reports pass every check, so a failure and a contradiction both lead to
  // the fallback below.
  bool useServer = false;
  AnalyticsState server;
  try {
    // Read once for the three requests and the device's windows, so a load running across midnight
    // does not mix two days.
    const DateTime now = DateTime::fromTimePoint(clock().now());
    const DateTime::Parts today = now.parts();
    const Either<Report> daily = co_await repository_.getDailyReport(storeId, reportDate(now));
    if (!*alive || !current(storeId, ticket, loads_)) co_return;
    const Either<Report> monthly = co_await repository_.getMonthlyReport(storeId, today.year, today.month);
    if (!*alive || !current(storeId, ticket, loads_)) co_return;
    const Either<Report> yearly = co_await repository_.getYearlyReport(storeId, today.year);
    if (!*alive || !current(storeId, ticket, loads_)) co_return;

    if (!daily || !monthly || !yearly) {
      logLine(kLogTag, "Backend fetch failed. Daily: " + outcome(daily) + ", Monthly: " + outcome(monthly) +
                           ", Yearly: " + outcome(yearly));
      // Thrown to join the path of unreadable reports: the handler below logs it and the fallback
      // follows.
      throw std::runtime_error("Backend fetch failed");
    }
    const DailyReport d = readDailyReport(daily->values);
    const MonthlyReport m = readMonthlyReport(monthly->values);
    const YearlyReport y = readYearlyReport(yearly->values);

    // A loss or an empty period is doubtful enough to compare with the whole year's rows.
    // Otherwise today's rows suffice, which keeps the usual read small.
    const bool periodCheck = m.totalProfit < 0 || y.totalProfit < 0 || m.totalRevenue == 0 || y.totalRevenue == 0;
    // The device's rows of this year (and, for the period checks, no more).
    const Window span = periodCheck ? yearWindowOf(now) : dayWindowOf(now);
    // A failure of this read also lands in the handler, so server figures that could not be
    // checked are not shown.
    const LocalRows rows = co_await local_.rows(storeId, span);
    if (!*alive || !current(storeId, ticket, loads_)) co_return;

    const DayTotals l = dayTotals(rows, now);
    // The server is doubted when it shows an empty day or a loss the device's sales deny, or when
    // a part exceeds its whole: a day of 50000 in a month of 40000 cannot be right.
    bool contradicted = (d.totalRevenue == 0 && d.transactionCount == 0 && (l.revenue > 0 || l.count > 0)) ||
                        (d.totalProfit < 0 && l.revenue > 0 && l.profit >= 0) ||
                        m.totalRevenue < d.totalRevenue || y.totalRevenue < m.totalRevenue;
    if (!contradicted && periodCheck) {
      const PeriodTotals p = periodTotals(rows, now);
      // The same doubt for month and year: a loss where the device shows none, or no revenue where
      // the device has some.
      contradicted = (m.totalRevenue > 0 && m.totalProfit < 0 && p.monthRevenue > 0 && p.monthProfit >= 0) ||
                     (y.totalRevenue > 0 && y.totalProfit < 0 && p.yearRevenue > 0 && p.yearProfit >= 0) ||
                     (m.totalRevenue == 0 && p.monthRevenue > 0) || (y.totalRevenue == 0 && p.yearRevenue > 0);
    }
    if (!contradicted) {
      // Starts from a fresh state rather than the current one, so an earlier error or chosen day
      // does not carry over into a full load.
      server = AnalyticsState{}.copyWith(dayChanges(d)).copyWith(monthChanges(m));
      server.isLoading = false;
      server.monthlyRevenueBreakdown = y.monthlyRevenue;
      server.yearlyRevenue = y.totalRevenue;
      server.yearlyProfit = y.totalProfit;
      server.yearlyExpenses = y.totalExpenses;
      server.yearlyNetProfit = y.netProfit;
      server.yearOverYear = y.yearOverYear;
      server.bestMonth = y.bestMonth;
      useServer = true;
    }
  } catch (...) {
    if (!*alive) co_return;
    logLine(kLogTag, "Analytics Fallback Triggered: " + errorText(std::current_exception()));
  }
  // Checked again because the handler above can be reached after any of the waits.
  if (!*alive || !current(storeId, ticket, loads_)) co_return;
  if (useServer) {
    emitState(std::move(server));
    co_return;
  }
  // Awaited here and not in the handler, since C++ does not allow co_await inside a catch block.
  co_await fallBack(storeId, ticket);
}

// Computes the whole state from the device's rows of last year and this year. It runs under the
// ticket of the load that called it, so a newer load silences it as well.
Task<> AnalyticsCubit::fallBack(std::string storeId, std::uint64_t ticket) {
  using namespace analytics_cubit_detail;
  const std::shared_ptr<bool> alive = alive_;
  AnalyticsState next;
  try {
    const DateTime now = DateTime::fromTimePoint(clock().now());
    // Shared, so the task given to the worker can be copied without copying two years of rows.
    auto rows = std::make_shared<const LocalRows>(co_await local_.rows(storeId, loadSpan(now)));
    if (!*alive || !current(storeId, ticket, loads_)) co_return;
    // Every figure of two years of sales: on the thread pool.
    std::function<AnalyticsState()> compute = [rows, now] { return localState(*rows, now); };
    next = co_await onWorker(std::move(compute));
    if (!*alive || !current(storeId, ticket, loads_)) co_return;
  } catch (...) {
    // A failure of an outdated load is dropped, so it cannot put its error over newer figures.
    if (!*alive || !current(storeId, ticket, loads_)) co_return;
    // The figures and flags held before stay, but nothing loads any more.
    AnalyticsState failed = state_.copyWith({.isLoading = false, .error = errorText(std::current_exception()),
                                             .isDayLoading = false, .isMonthLoading = false});
    // All three flags are cleared because the load made earlier day and month requests stale;
    // those will return without clearing their own.
    emitState(std::move(failed));
    co_return;
  }
  emitState(std::move(next));
}

// Shows the chosen day as loading at once, then fills it from the server or, failing that, from
// the device.
Task<> AnalyticsCubit::selectDay(std::string storeId, DateTime day) {
  using namespace analytics_cubit_detail;
  if (storeId.empty() || closed_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  // Adopts the store when no load has named one yet; switching from one store to another is left
  // to loadReports.
  if (activeStore_.empty()) activeStore_ = storeId;
  const std::uint64_t ticket = ++days_;
  // Reduced to the start of the day, so the state, the request and the device's window all name
  // the same day.
  const DateTime midnight = dayWindowOf(day).start;
  emitState(state_.copyWith({.selectedDay = midnight, .isDayLoading = true}));

  const Either<Report> daily = co_await repository_.getDailyReport(storeId, reportDate(midnight));
  if (!*alive || !current(storeId, ticket, days_)) co_return;
  // Stays empty both for a refused request and for a report that cannot be read, so one fallback
  // serves the two.
  std::optional<AnalyticsChanges> figures;
  if (daily) {
    try {
      figures = dayChanges(readDailyReport(daily->values));
    } catch (const std::exception& e) {
      logLine(kLogTag, std::string("Daily report unreadable: ") + e.what());
    }
  }
  if (figures) {
    figures->isDayLoading = false;
    figures->isDayLocal = false;
    // Merged into the state as it is now, not as it was before the wait, so month figures that
    // arrived meanwhile are kept.
    emitState(state_.copyWith(std::move(*figures)));
    co_return;
  }
  // The server cannot give that day: the device's rows of that day stand in.
  try {
    const LocalRows rows = co_await local_.rows(storeId, dayWindowOf(midnight));
    if (!*alive || !current(storeId, ticket, days_)) co_return;
    AnalyticsChanges local = dayFigures(rows, midnight);
    local.isDayLoading = false;
    // Marks the figures as the device's own; a later server answer sets the flag back to false.
    local.isDayLocal = true;
    emitState(state_.copyWith(std::move(local)));
  } catch (...) {
    if (!*alive || !current(storeId, ticket, days_)) co_return;
    // The day's earlier figures stay in place beside the error; only the day's loading flag is
    // cleared.
    emitState(state_.copyWith({.error = errorText(std::current_exception()), .isDayLoading = false}));
  }
}

// Works as selectDay does, with its own counter, so choosing a month does not cancel a day still
// loading.
Task<> AnalyticsCubit::selectMonth(std::string storeId, int year, int month) {
  using namespace analytics_cubit_detail;
  if (storeId.empty() || closed_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  if (activeStore_.empty()) activeStore_ = storeId;
  const std::uint64_t ticket = ++months_;
  const DateTime first = firstOfMonth(year, month);
  emitState(state_.copyWith({.selectedMonth = first, .isMonthLoading = true}));

  // Year and month are read back from the date, not taken from the arguments, so the server is
  // asked for the very month that the state shows.
  const DateTime::Parts shown = first.parts();
  const Either<Report> monthly = co_await repository_.getMonthlyReport(storeId, shown.year, shown.month);
  if (!*alive || !current(storeId, ticket, months_)) co_return;
  std::optional<AnalyticsChanges> figures;
  if (monthly) {
    try {
      figures = monthChanges(readMonthlyReport(monthly->values));
    } catch (const std::exception& e) {
      logLine(kLogTag, std::string("Monthly report unreadable: ") + e.what());
    }
  }
  // The server's figures end the request here; the device is not read to check them, unlike in a
  // full load.
  if (figures) {
    figures->isMonthLoading = false;
    figures->isMonthLocal = false;
    emitState(state_.copyWith(std::move(*figures)));
    co_return;
  }
  // The server cannot give that month: the device's rows of that month stand in.
  try {
    // Reads the rows of that one month, since monthFigures needs no other period here.
    const LocalRows rows = co_await local_.rows(storeId, monthWindowOf(first));
    if (!*alive || !current(storeId, ticket, months_)) co_return;
    AnalyticsChanges local = monthFigures(rows, first);
    local.isMonthLoading = false;
    local.isMonthLocal = true;
    emitState(state_.copyWith(std::move(local)));
  } catch (...) {
    // Guards the error as the figures are guarded: a month no longer wanted must not report its
    // failure.
    if (!*alive || !current(storeId, ticket, months_)) co_return;
    emitState(state_.copyWith({.error = errorText(std::current_exception()), .isMonthLoading = false}));
  }
}

}  // namespace qiro::reports
