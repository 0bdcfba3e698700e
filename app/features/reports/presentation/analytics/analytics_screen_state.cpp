/*
 * Turns the cubit's report figures into ready values for the QML screen and turns the screen's
 * taps into load requests. A store change arrives through onStoreState, goes on to setActiveStore
 * and starts a load; the getters then read the cubit's state afresh through shown() and keep no
 * copies. The cubit's state changes and the language changes are passed on as the one signal
 * changed(), which makes QML read its properties again. Selecting a day or month needs both a
 * cubit and an active store, and does nothing without them.
 */
#include "features/reports/presentation/analytics/analytics_screen_state.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/utils/clock.h"
#include "core/utils/currency.h"
#include "core/utils/json_read.h"
#include "core/utils/task.h"
#include "features/reports/data/report_local_source.h"
#include "features/reports/domain/analytics_cubit.h"
#include "features/reports/domain/local_reports.h"
#include "features/reports/domain/reports_texts.h"

namespace qiro::reports {

namespace analytics_screen_detail {

// Colours are written as alpha, red, green, blue; the leading FF makes them opaque.
constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kNavy = 0xFF0F3460;
constexpr QRgb kAccent = 0xFFE94560;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kRed = 0xFFEF4444;
// Leaves a fifth of the highest bar's height free above it.
constexpr double kScaleHeadroom = 1.2;
// In calendar order, so index 0 is January; monthlyBars uses a bar's index directly.
constexpr const char* kMonthKeys[12] = {"reportsMonthJan", "reportsMonthFeb", "reportsMonthMar", "reportsMonthApr",
                                        "reportsMonthMay", "reportsMonthJun", "reportsMonthJul", "reportsMonthAug",
                                        "reportsMonthSep", "reportsMonthOct", "reportsMonthNov", "reportsMonthDec"};

// Gives null when there is no locator, when the cubit is not registered or when creating it throws
// a standard exception. The screen then still opens: loading() stays true and shown() supplies
// default figures.
std::unique_ptr<AnalyticsCubit> requestCubit() {
  ServiceLocator* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator || !locator->isRegistered<AnalyticsCubit>()) return nullptr;
  try {
    return locator->create<AnalyticsCubit>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Undoes the sRGB gamma of one channel in 0 to 1: a short straight part near black, a power curve
// above it.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Relative luminance, 0 for black and 1 for white. The weights add up to 1 and green counts most,
// as it does for the eye.
double luminance(const QColor& c) {
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The present is read here for every period check in the class, so they all follow the same
// clock().
DateTime now() { return DateTime::fromTimePoint(clock().now()); }

// Converted to local time first, so the date is the calendar day on the device and not the UTC
// one.
QDate dateOf(const DateTime& t) {
  const DateTime::Parts p = t.toLocal().parts();
  return QDate(p.year, p.month, p.day);
}

// Starts from 0, so an empty list gives 0 and negative values never lower the scale. Values 0, 500
// and 200 give 600.
double scaleTop(const std::vector<std::int64_t>& values) {
  std::int64_t top = 0;
  for (std::int64_t v : values) top = std::max(top, v);
  return kScaleHeadroom * double(top);
}

// An empty list counts as all zero too, so a chart without any bars is reported as empty.
bool allZero(const std::vector<std::int64_t>& values) {
  return std::all_of(values.begin(), values.end(), [](std::int64_t v) { return v == 0; });
}

// A product entry's quantity as it is written (0 when absent).
QString quantityText(const Json& product) {
  // A string is taken as its bare text, since dump() would put quotes around it; a number is
  // written as JSON writes it, so 3 gives "3" and 2.5 gives "2.5".
  const auto found = product.find("quantity");
  if (found == product.end() || found->is_null()) return QStringLiteral("0");
  if (found->is_string()) return QString::fromStdString(found->get<std::string>());
  return QString::fromStdString(found->dump());
}

std::int64_t revenueOf(const Json& product) {
  const auto found = product.find("revenue");
  // A missing or non-numeric revenue shows as 0, so one odd entry does not cost the whole list.
  if (found == product.end() || !found->is_number()) return 0;
  // A real beyond 64 bits is held at its end, never converted as it is.
  return JsonField(&*found, "revenue").truncatedNumber().value_or(0);
}

QString nameOf(const Json& product) {
  const auto found = product.find("name");
  if (found == product.end() || !found->is_string()) return QStringLiteral(", ");
  return QString::fromStdString(found->get<std::string>());
}

}  // namespace analytics_screen_detail

QColor tileValueColour(const QColor& colour, bool dark) {
  if (!dark || analytics_screen_detail::luminance(colour) >= 0.25) return colour;
  const auto toward = [](int c) { return int(std::lround(c + (255 - c) * 0.78)); };
  return QColor(toward(colour.red()), toward(colour.green()), toward(colour.blue()), colour.alpha());
}

QString refundCountLine(std::int64_t count, bool french) {
  const Language language = french ? Language::french : Language::english;
  if (count == 0) return l10n::featureText(kReportsTexts, "reportsNoRefunds", language);
  if (count == 1) return l10n::featureText(kReportsTexts, "reportsOneRefund", language);
  // QString::number puts in no thousands separators, so 1200 gives "1200 refunds".
  return QString::number(count) + l10n::featureText(kReportsTexts, "reportsRefundsSuffix", language);
}

AnalyticsScreenState::AnalyticsScreenState(QObject* parent)
    : AnalyticsScreenState(locate<StoreBloc>(), analytics_screen_detail::requestCubit(), parent) {}

// Owns the cubit but only points to the store bloc, which must outlive the calls made here. Either
// may be null.
AnalyticsScreenState::AnalyticsScreenState(StoreBloc* stores, std::unique_ptr<AnalyticsCubit> cubit, QObject* parent)
    : QObject(parent), stores_(stores), cubit_(std::move(cubit)) {
  // Connected before the first load is started below, so that no state the load emits is missed.
  if (cubit_) connect(cubit_.get(), &AnalyticsCubit::stateChanged, this, &AnalyticsScreenState::changed);
  if (auto* locale = locate<LocaleCubit>()) connect(locale, &LocaleCubit::localeChanged, this, &AnalyticsScreenState::changed);
  if (stores_) {
    connect(stores_, &StoreBloc::stateChanged, this, &AnalyticsScreenState::onStoreState);
    // The signal tells only of later changes, so a store that is already current is picked up by
    // hand.
    onStoreState();
  }
}

// Closes the cubit before its unique_ptr destroys it. The body has to be in this source, because
// the header only forward declares AnalyticsCubit and unique_ptr needs the full type to delete it.
AnalyticsScreenState::~AnalyticsScreenState() {
  if (cubit_) cubit_->close();
}

void AnalyticsScreenState::onStoreState() {
  const StoreState& s = stores_->state();
  std::string id;
  if (s.kind != StoreStateKind::initial && s.currentStore) id = s.currentStore->id();
  // Compared with the last store seen here and not with activeStore_. If the state holds A and
  // setActiveStore was called with B, another state change that still holds A stops here and
  // leaves B active.
  if (id == lastSeenStore_) return;
  lastSeenStore_ = id;
  // When no store is current the id is empty and setActiveStore ignores it, so the store shown
  // before stays active.
  setActiveStore(QString::fromStdString(id));
}

void AnalyticsScreenState::setActiveStore(const QString& storeId) {
  const std::string id = storeId.toStdString();
  if (id.empty() || id == activeStore_) return;
  // Set before the signal, so that QML reads the new storeId when it reacts.
  activeStore_ = id;
  emit changed();
  // The figures the device computes count in the store's currency.
  if (auto* local = locate<ReportLocalSource>()) local->setStoreCurrency(std::string(currencyOf(stores_).code));
  // The load is started and not waited for; its results come back through the cubit's
  // stateChanged.
  if (cubit_) detach(cubit_->loadReports(id));
}

void AnalyticsScreenState::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit changed();
}

// 0 is the daily tab, 1 the monthly and 2 the yearly. Any other number leaves the current tab
// open, and choosing the open tab again emits nothing.
void AnalyticsScreenState::setCurrentTab(int tab) {
  if (tab == tab_ || tab < 0 || tab > 2) return;
  tab_ = tab;
  emit changed();
}

// English is used when there is no locale cubit.
bool AnalyticsScreenState::french() const {
  auto* locale = locate<LocaleCubit>();
  return locale && locale->isFrench();
}

QString AnalyticsScreenState::format(std::int64_t amount) const {
  return QString::fromStdString(currencyOf(stores_).format(amount));
}

QString AnalyticsScreenState::money(double amount) const {
  // Has to come first: every comparison with NaN is false, so it would pass the bound test below
  // and reach the integer cast, which has no defined result for it.
  if (std::isnan(amount)) return format(0);
  // Converted only within the money bound: a real beyond 64 bits has no
  // integer, and a figure past the bound is shown as exceeded.
  const double rounded = std::round(amount);
  // Infinity is caught here too and takes the bound with its own sign. Halves round away from
  // zero, so 2.5 becomes 3 and -2.5 becomes -3.
  if (std::fabs(rounded) > double(money::kMaxAmount)) {
    const money::Total past{rounded > 0 ? money::kMaxAmount : -money::kMaxAmount, true};
    return QString::fromStdString(currencyOf(stores_).format(past));
  }
  return format(static_cast<std::int64_t>(rounded));
}

QColor AnalyticsScreenState::tile(QRgb colour) const { return tileValueColour(QColor::fromRgba(colour), dark_); }

// Without a cubit this stays true, as no figures can arrive.
bool AnalyticsScreenState::loading() const { return !cubit_ || cubit_->state().isLoading; }
bool AnalyticsScreenState::localData() const {
  if (!cubit_) return false;
  // The notice speaks of the figures the open tab shows.
  const AnalyticsState& s = cubit_->state();
  return tab_ == 0 ? s.isDayLocal : tab_ == 1 ? s.isMonthLocal : s.isYearLocal;
}

// Lets the getters read figures without testing for a cubit. The fallback is static because a
// reference to it is returned and must stay valid after the call.
const AnalyticsState& AnalyticsScreenState::shown() const {
  static const AnalyticsState none;
  return cubit_ ? cubit_->state() : none;
}

QString AnalyticsScreenState::dailyRevenue() const { return format(shown().dailyRevenue); }
QString AnalyticsScreenState::dailyProfit() const { return format(shown().dailyProfit); }
QString AnalyticsScreenState::dailyTransactions() const { return QString::number(shown().dailyTransactions); }
QString AnalyticsScreenState::dailyExpenses() const { return format(shown().dailyExpenses); }
bool AnalyticsScreenState::refundsVisible() const { return shown().dailyRefunds > 0; }
QString AnalyticsScreenState::refundsValue() const {
  // The refund total is held as 0 or more, so the minus is added as text.
  return QStringLiteral("- ") + format(shown().dailyRefunds);
}
QString AnalyticsScreenState::refundCount() const {
  return refundCountLine(shown().dailyRefundCount, french());
}

QVariantList AnalyticsScreenState::hourlyBars() const {
  QVariantList out;
  const auto& hours = shown().salesByHour;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    QVariantMap bar;
    bar.insert(QStringLiteral("value"), double(hours[i]));
    // The index is the hour. Every fourth bar is labelled, 0h, 4h, 8h up to 20h for 24 values; the
    // others get an empty label so the axis stays readable.
    bar.insert(QStringLiteral("label"), i % 4 == 0 ? QString::number(i) + QStringLiteral("h") : QString());
    bar.insert(QStringLiteral("colour"), QColor::fromRgba(analytics_screen_detail::kAccent));
    out.push_back(bar);
  }
  return out;
}
double AnalyticsScreenState::hourlyMaximum() const {
  return analytics_screen_detail::scaleTop(shown().salesByHour);
}
bool AnalyticsScreenState::hourlyEmpty() const { return analytics_screen_detail::allZero(shown().salesByHour); }

qint64 AnalyticsScreenState::dayStart() const { return shownDayStart().millisSinceEpoch(); }
// The end comes from the day's own window, not from adding 24 hours, which would miss on a day
// when the clocks change.
qint64 AnalyticsScreenState::dayEnd() const { return dayWindowOf(shownDayStart()).end.millisSinceEpoch(); }

QString AnalyticsScreenState::monthlyRevenue() const { return format(shown().monthlyRevenue); }
QString AnalyticsScreenState::monthlyProfit() const { return format(shown().monthlyProfit); }
QString AnalyticsScreenState::monthlyExpenses() const { return format(shown().monthlyExpenses); }
QString AnalyticsScreenState::monthlyNetProfit() const { return format(shown().monthlyNetProfit); }
QColor AnalyticsScreenState::monthlyNetColour() const {
  using namespace analytics_screen_detail;
  // A net profit of exactly 0 counts as green; only a loss is red.
  return tile(shown().monthlyNetProfit < 0 ? kRed : kGreen);
}

QVariantList AnalyticsScreenState::dailyBars() const {
  QVariantList out;
  const auto& days = shown().dailyRevenueBreakdown;
  for (std::size_t i = 0; i < days.size(); ++i) {
    QVariantMap bar;
    bar.insert(QStringLiteral("value"), double(days[i]));
    // Index 0 is day 1. Labels fall on 1, 5, 10, 15 and so on: index 4 gives (4 + 1) % 5 == 0 and
    // shows "5".
    bar.insert(QStringLiteral("label"), i == 0 || (i + 1) % 5 == 0 ? QString::number(i + 1) : QString());
    bar.insert(QStringLiteral("colour"), QColor::fromRgba(analytics_screen_detail::kAccent));
    out.push_back(bar);
  }
  return out;
}
double AnalyticsScreenState::dailyMaximum() const {
  return analytics_screen_detail::scaleTop(shown().dailyRevenueBreakdown);
}
bool AnalyticsScreenState::dailyEmpty() const {
  return analytics_screen_detail::allZero(shown().dailyRevenueBreakdown);
}

QString AnalyticsScreenState::yearlyRevenue() const { return format(shown().yearlyRevenue); }
QString AnalyticsScreenState::yearlyProfit() const { return format(shown().yearlyProfit); }
QString AnalyticsScreenState::yearlyExpenses() const { return format(shown().yearlyExpenses); }
QString AnalyticsScreenState::yearlyNetProfit() const { return format(shown().yearlyNetProfit); }
QColor AnalyticsScreenState::yearlyNetColour() const {
  using namespace analytics_screen_detail;
  return tile(shown().yearlyNetProfit < 0 ? kRed : kGreen);
}
QString AnalyticsScreenState::yoyValue() const {
  const std::int64_t yoy = shown().yearOverYear;
  // A negative number brings its own minus, so only the plus is added: 12 gives "+12%", 0 gives
  // "+0%" and -5 gives "-5%".
  return (yoy >= 0 ? QStringLiteral("+") : QString()) + QString::number(yoy) + QStringLiteral("%");
}
QColor AnalyticsScreenState::yoyColour() const {
  using namespace analytics_screen_detail;
  return tile(shown().yearOverYear < 0 ? kRed : kGreen);
}

QVariantList AnalyticsScreenState::monthlyBars() const {
  using namespace analytics_screen_detail;
  QVariantList out;
  const AnalyticsState& s = shown();
  const Language language = french() ? Language::french : Language::english;
  for (std::size_t i = 0; i < s.monthlyRevenueBreakdown.size(); ++i) {
    QVariantMap bar;
    bar.insert(QStringLiteral("value"), double(s.monthlyRevenueBreakdown[i]));
    // The list keeps the length that was sent, so it may run past 12; the test keeps the index
    // inside kMonthKeys and leaves further bars unlabelled.
    bar.insert(QStringLiteral("label"), i < 12 ? l10n::featureText(kReportsTexts, kMonthKeys[i], language) : QString());
    // bestMonth counts from 1 and the index from 0, so bestMonth 3 colours index 2, March, green.
    // Bar colours do not go through tile() and are the same in both themes.
    bar.insert(QStringLiteral("colour"), QColor::fromRgba(std::int64_t(i) + 1 == s.bestMonth ? kGreen : kAccent));
    out.push_back(bar);
  }
  return out;
}
double AnalyticsScreenState::monthlyMaximum() const {
  return analytics_screen_detail::scaleTop(shown().monthlyRevenueBreakdown);
}
bool AnalyticsScreenState::yearlyEmpty() const {
  return analytics_screen_detail::allZero(shown().monthlyRevenueBreakdown);
}

// The tile colours are worked out from dark_ at each read, so the signal from setDark is enough to
// refresh them.
QColor AnalyticsScreenState::revenueColour() const { return tile(analytics_screen_detail::kGreen); }
QColor AnalyticsScreenState::profitColour() const { return tile(analytics_screen_detail::kNavy); }
QColor AnalyticsScreenState::transactionsColour() const { return tile(analytics_screen_detail::kAccent); }
QColor AnalyticsScreenState::expensesColour() const { return tile(analytics_screen_detail::kAmber); }
QColor AnalyticsScreenState::refundsColour() const { return tile(analytics_screen_detail::kRed); }

// Ranks follow the order of the list, starting at 1; nothing is sorted here.
QVariantList AnalyticsScreenState::dailyTopRows() const {
  QVariantList out;
  int rank = 0;
  for (const Json& p : shown().dailyTopProducts) {
    QVariantMap row;
    row.insert(QStringLiteral("rank"), ++rank);
    row.insert(QStringLiteral("name"), analytics_screen_detail::nameOf(p));
    row.insert(QStringLiteral("quantity"), QStringLiteral("×") + analytics_screen_detail::quantityText(p));
    row.insert(QStringLiteral("revenue"), format(analytics_screen_detail::revenueOf(p)));
    out.push_back(row);
  }
  return out;
}

// Gives rows with the same keys as dailyTopRows, from the month's products.
QVariantList AnalyticsScreenState::monthlyTopRows() const {
  QVariantList out;
  int rank = 0;
  for (const Json& p : shown().monthlyTopProducts) {
    QVariantMap row;
    row.insert(QStringLiteral("rank"), ++rank);
    row.insert(QStringLiteral("name"), analytics_screen_detail::nameOf(p));
    row.insert(QStringLiteral("quantity"), QStringLiteral("×") + analytics_screen_detail::quantityText(p));
    row.insert(QStringLiteral("revenue"), format(analytics_screen_detail::revenueOf(p)));
    out.push_back(row);
  }
  return out;
}


// With no day selected this is the start of today, taken from the clock at each call and not
// stored, so it moves on by itself after midnight.
DateTime AnalyticsScreenState::shownDayStart() const {
  if (cubit_ && cubit_->state().selectedDay) return *cubit_->state().selectedDay;
  return dayWindowOf(analytics_screen_detail::now()).start;
}

DateTime AnalyticsScreenState::shownMonthStart() const {
  if (cubit_ && cubit_->state().selectedMonth) return *cubit_->state().selectedMonth;
  return monthWindowOf(analytics_screen_detail::now()).start;
}

QString AnalyticsScreenState::dayLabel() const {
  const bool fr = french();
  // Next is disabled just when the shown day is today, so the same test picks the word "Today"
  // over a date.
  if (!nextDayEnabled()) {
    return l10n::featureText(kReportsTexts, "reportsToday", fr ? Language::french : Language::english);
  }
  const QDate day = analytics_screen_detail::dateOf(shownDayStart());
  // The locales are fixed by the app's language, not the system's: "5 mars 2024" in French, "March
  // 5, 2024" in English.
  return fr ? QLocale(QLocale::French, QLocale::France).toString(day, QStringLiteral("d MMMM yyyy"))
            : QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMMM d, yyyy"));
}

bool AnalyticsScreenState::dayLoading() const { return cubit_ && cubit_->state().isDayLoading; }

bool AnalyticsScreenState::nextDayEnabled() const {
  // Compares exact instants, so a selected day has to be held as the start of that day.
  return shownDayStart() != dayWindowOf(analytics_screen_detail::now()).start;
}

QString AnalyticsScreenState::monthLabel() const {
  const bool fr = french();
  if (!nextMonthEnabled()) {
    return l10n::featureText(kReportsTexts, "reportsThisMonth", fr ? Language::french : Language::english);
  }
  const QDate month = analytics_screen_detail::dateOf(shownMonthStart());
  return fr ? QLocale(QLocale::French, QLocale::France).toString(month, QStringLiteral("MMMM yyyy"))
            : QLocale(QLocale::English, QLocale::UnitedStates).toString(month, QStringLiteral("MMMM yyyy"));
}

bool AnalyticsScreenState::monthLoading() const { return cubit_ && cubit_->state().isMonthLoading; }

bool AnalyticsScreenState::nextMonthEnabled() const {
  const DateTime::Parts shown = shownMonthStart().parts();
  const DateTime::Parts today = analytics_screen_detail::now().parts();
  // The year is compared as well, so that March of last year is not taken for this March.
  return shown.year != today.year || shown.month != today.month;
}

QDate AnalyticsScreenState::shownDay() const { return analytics_screen_detail::dateOf(shownDayStart()); }
QDate AnalyticsScreenState::shownMonth() const { return analytics_screen_detail::dateOf(shownMonthStart()); }
QDate AnalyticsScreenState::pickerFirst() const {
  // January 1 five years back: in 2024 the picker starts at 2019-01-01.
  return QDate(analytics_screen_detail::now().parts().year - 5, 1, 1);
}
QDate AnalyticsScreenState::pickerLast() const { return analytics_screen_detail::dateOf(analytics_screen_detail::now()); }

void AnalyticsScreenState::previousDay() {
  if (!cubit_ || activeStore_.empty()) return;
  const DateTime::Parts p = shownDayStart().parts();
  // The calendar day before, whatever its length.
  detach(cubit_->selectDay(activeStore_, DateTime::local({.year = p.year, .month = p.month, .day = p.day - 1})));
}

void AnalyticsScreenState::nextDay() {
  // The test is repeated here, so a call that does not come from the enabled button cannot step
  // past today either.
  if (!cubit_ || activeStore_.empty() || !nextDayEnabled()) return;
  const DateTime::Parts p = shownDayStart().parts();
  // On the last day of a month this passes a day such as 32, and relies on DateTime::local to
  // carry it into the next month.
  detach(cubit_->selectDay(activeStore_, DateTime::local({.year = p.year, .month = p.month, .day = p.day + 1})));
}

void AnalyticsScreenState::pickDay(int year, int month, int day) {
  if (!cubit_ || activeStore_.empty()) return;
  detach(cubit_->selectDay(activeStore_, DateTime::local({.year = year, .month = month, .day = day})));
}

void AnalyticsScreenState::previousMonth() {
  if (!cubit_ || activeStore_.empty()) return;
  const DateTime::Parts p = shownMonthStart().parts();
  // In January this asks for month 0 and relies on firstOfMonth to carry it to December of the
  // year before. The parts are read back so that selectMonth gets the carried year and month.
  const DateTime::Parts before = firstOfMonth(p.year, p.month - 1).parts();
  detach(cubit_->selectMonth(activeStore_, before.year, before.month));
}

void AnalyticsScreenState::nextMonth() {
  if (!cubit_ || activeStore_.empty() || !nextMonthEnabled()) return;
  const DateTime::Parts p = shownMonthStart().parts();
  const DateTime::Parts after = firstOfMonth(p.year, p.month + 1).parts();
  detach(cubit_->selectMonth(activeStore_, after.year, after.month));
}

void AnalyticsScreenState::pickMonth(int year, int month) {
  // The month goes to selectMonth as given, without passing through firstOfMonth, so its range is
  // checked here.
  if (!cubit_ || activeStore_.empty() || month < 1 || month > 12) return;
  detach(cubit_->selectMonth(activeStore_, year, month));
}

void AnalyticsScreenState::tapDailyBar(int index) {
  if (!cubit_ || activeStore_.empty() || index < 0) return;
  const DateTime month = shownMonthStart();
  // The chart may hold more bars than the month has days; a bar past the end would otherwise name
  // a day of the next month.
  if (index >= daysInMonthOf(month)) return;
  const DateTime::Parts p = month.parts();
  const DateTime day = DateTime::local({.year = p.year, .month = p.month, .day = index + 1});
  // Today's start is not after now, so today can be opened and only later days are refused. A
  // refused tap returns before the tab changes.
  if (day.isAfter(analytics_screen_detail::now())) return;
  detach(cubit_->selectDay(activeStore_, day));
  // The daily tab opens at once, while the day may still be loading.
  setCurrentTab(0);
}

void AnalyticsScreenState::tapMonthlyBar(int index) {
  if (!cubit_ || activeStore_.empty() || index < 0 || index > 11) return;
  // The year comes from the clock, not from the month selected on the monthly tab.
  const int year = analytics_screen_detail::now().parts().year;
  // Tests the first day of the month, so the current month can be opened: in May, index 4 passes
  // and index 5, June, is refused.
  if (firstOfMonth(year, index + 1).isAfter(analytics_screen_detail::now())) return;
  detach(cubit_->selectMonth(activeStore_, year, index + 1));
  setCurrentTab(1);
}

}  // namespace qiro::reports
