/*
 * Loads one member's activity summary for a store and a filter, and turns it into translated,
 * formatted maps for the view. A new member, store or filter ends in load(), which numbers each
 * request, awaits the repository and stores the answer only if the object still lives and no later
 * request has begun. summaryCards() and pages() keep nothing: they rebuild their lists from the
 * stored summary at each call and are empty without one. The changed() signal is what makes the
 * view read them again, so it must follow each change of the fields.
 */
#include "features/employees/presentation/activity/employee_activity_state.h"

#include <QLocale>
#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/employees/data/employee_activity_repository.h"
#include "features/employees/domain/employee_texts.h"
#include "features/employees/domain/member_rules.h"

namespace qiro::employees {

namespace employee_activity_detail {

// The key is what choose() takes and activityPeriod() compares; the label is a text key,
// translated when filters() is called.
struct FilterEntry {
  const char* key;
  const char* label;
};
constexpr FilterEntry kFilters[] = {
    {"today", "actToday"}, {"this_week", "actThisWeek"}, {"this_month", "actThisMonth"}, {"all_time", "actAllTime"}};

// The order must match the order in which pages() appends its seven pages, since tab and page are
// paired by position alone.
constexpr const char* kTabs[] = {"actTabSales",     "actTabCredit", "actTabPayments", "actTabIous",
                                 "actTabGivenAway", "actTabSwaps",  "actTabStock"};

// The map keys here and in the helpers below are looked up by name in the view, so renaming one
// breaks the display without a compile error. The tone is a plain word such as "success" or
// "error", not a colour.
QVariantMap tile(const QString& label, const QString& value, const QString& caption, const char* tone) {
  return {{"label", label}, {"value", value}, {"caption", caption}, {"tone", tone}};
}
QVariantMap row(const QString& title, const QString& subtitle, const QString& amount, const char* tone) {
  return {{"title", title}, {"subtitle", subtitle}, {"amount", amount}, {"tone", tone}};
}
QVariantMap emptyPage(const QString& title, const QString& message) {
  return {{"empty", true}, {"emptyTitle", title}, {"emptyMessage", message}};
}
// An empty heading or rowsHeading means that the page has none. The emptyTitle and emptyMessage
// keys are absent here, so the empty flag has to be read first.
QVariantMap page(QVariantList tiles, QVariantList rows, QString heading = {}, QString rowsHeading = {}) {
  return {{"empty", false}, {"tiles", tiles}, {"rows", rows}, {"heading", heading}, {"rowsHeading", rowsHeading}};
}

// A null result means the reason has no text of its own; the caller then shows the reason as it
// was received.
const char* reasonKey(const std::string& reason) {
  if (reason == "intake") return "actReasonIntake";
  if (reason == "restock") return "actReasonRestock";
  if (reason == "write_off") return "actReasonWriteOff";
  if (reason == "swap_out") return "actReasonSwapOut";
  if (reason == "count") return "actReasonCount";
  if (reason == "reconcile") return "actReasonReconcile";
  return nullptr;
}

// Unlike reasonKey(), this never returns null: any type other than the two named ones is shown as
// an even swap.
const char* swapKey(const std::string& type) {
  if (type == "upgrade") return "actSwapUpgrade";
  if (type == "downgrade") return "actSwapDowngrade";
  return "actSwapEven";
}

// Any status other than "paid" and "cancelled" is labelled unpaid, including an empty one.
const char* invoiceKey(const std::string& status) {
  if (status == "paid") return "actInvoicePaid";
  if (status == "cancelled") return "actInvoiceCancelled";
  return "actInvoiceUnpaid";
}

const QString kDot = QStringLiteral(" · ");

}  // namespace employee_activity_detail

namespace ead = employee_activity_detail;

EmployeeActivityState::EmployeeActivityState(QObject* parent)
    : EmployeeActivityState(EmployeesServices::fromRegistry(), parent) {}

// The services are moved into the member first, so the body must use services_ and not the
// parameter. Without a store bloc nothing is connected, and a load then starts only from
// setEmployeeId(), choose() or a direct call.
EmployeeActivityState::EmployeeActivityState(EmployeesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (services_.stores) {
    connect(services_.stores, &StoreBloc::stateChanged, this, &EmployeeActivityState::onStoreChanged);
  }
}

EmployeeActivityState::~EmployeeActivityState() = default;

QString EmployeeActivityState::text(std::string_view key) const {
  return l10n::featureText(kEmployeeTexts, key, services_.language());
}

// Without a store bloc the amount is shown as bare digits, with no currency.
QString EmployeeActivityState::money(std::int64_t amount) const {
  return services_.stores ? services_.stores->money(amount) : QString::number(amount);
}

// A missing time gives an empty string. The time is made local before its date is taken, so an
// event close to midnight shows the day of the user's clock, as in "5 Mar".
QString EmployeeActivityState::shortDate(const std::optional<DateTime>& time) const {
  if (!time) return {};
  // The date formatter's default locale, which is never set: English.
  return QLocale::c().toString(time->toLocal().toQDateTime().date(), QStringLiteral("d MMM"));
}

void EmployeeActivityState::setEmployeeId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == employeeId_) return;
  employeeId_ = next;
  emit changed();
  // Forgetting the store makes the current one count as new in setActiveStore(). Otherwise its
  // same-store test would return early and the new member's activity would not be loaded.
  storeId_.clear();
  setActiveStore(services_.currentStoreId());
}

void EmployeeActivityState::onStoreChanged() { setActiveStore(services_.currentStoreId()); }

void EmployeeActivityState::setActiveStore(const std::string& storeId) {
  // All three tests are needed: without a store or a member there is nothing to ask for, and a
  // store signal that leaves the same store current must not start a second load. An empty id
  // keeps the previous store and its summary.
  if (storeId.empty() || storeId == storeId_ || employeeId_.empty()) return;
  // Set before load() starts, because load() reads the store from this field.
  storeId_ = storeId;
  detach(load());
}

void EmployeeActivityState::choose(const QString& filter) {
  design::haptics().perform(design::HapticKind::light);
  // The filter must be in place before load(), which computes the period from it.
  filter_ = filter.toStdString();
  emit changed();
  detach(load());
}

Task<> EmployeeActivityState::load() {
  const auto alive = life_.watch();
  // Each call takes the next number. If load 1 is waiting when a tap starts load 2, loads_ becomes
  // 2 and the answer to load 1 finds 1 != 2 and is dropped. It leaves loading_ alone, since load 2
  // is still running and will clear it.
  const std::uint64_t request = ++loads_;
  loading_ = true;
  failed_ = false;
  emit changed();
  // This early end comes after the counter was raised, so an answer still on its way from an
  // earlier load is dropped too. It counts as "no summary", not as a failure.
  if (storeId_.empty() || !services_.activity) {
    summary_.reset();
    loading_ = false;
    emit changed();
    co_return;
  }
  // The period is fixed before the wait, so its end is the moment of the request and not of the
  // answer.
  const ActivityPeriod period = activityPeriod(filter_, DateTime::now());
  std::string failure;
  try {
    auto summary = co_await services_.activity->getEmployeeActivity(employeeId_, period.from, storeId_, period.to);
    // The object may have been destroyed during the wait. The life check must come first, because
    // loads_ is itself a member and may not be read after destruction.
    if (!alive || request != loads_) co_return;
    summary_ = std::move(summary);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Repeated for the exception path, which skips the check inside the try block: an outdated
  // failure must neither clear a newer summary nor show a message.
  if (!alive || request != loads_) co_return;
  if (!failure.empty()) {
    // The last period's figures must not stand under the new choice.
    logLine("EmployeeActivityState", "the activity was not read: " + failure);
    summary_.reset();
    failed_ = true;
    emit message(l10n::SnackText::key("actLoadFailed"), QStringLiteral("error"));
  }
  loading_ = false;
  emit changed();
}

QVariantList EmployeeActivityState::filters() const {
  QVariantList out;
  for (const auto& f : ead::kFilters) out.push_back(QVariantMap{{"key", f.key}, {"label", text(f.label)}});
  return out;
}

QStringList EmployeeActivityState::tabs() const {
  QStringList out;
  for (const char* key : ead::kTabs) out.push_back(text(key));
  return out;
}

QVariantList EmployeeActivityState::summaryCards() const {
  if (!summary_) return {};
  const EmployeeActivitySummary& s = *summary_;
  const QString items = text("actItems");
  // The IOU total is added up from the list, while the other three cards take totals that the
  // summary already carries.
  std::int64_t issued = 0;
  for (const auto& iou : s.iousIssued) issued += iou.amount;
  // The number and the items text are joined with nothing between them, so any space has to be
  // part of the text itself. The same holds for the suffix texts in pages().
  const auto card = [&](const char* label, std::int64_t value, std::int64_t count) {
    return QVariantMap{{"label", text(label).toUpper()}, {"value", money(value)}, {"count", QString::number(count) + items}};
  };
  return {card("actTotalSales", s.totalSalesAmount, s.totalSales),
          card("actCreditGiven", s.totalCreditGiven, static_cast<std::int64_t>(s.creditsGiven.size())),
          card("actDebtCollected", s.totalPaymentsCollected, static_cast<std::int64_t>(s.paymentsCollected.size())),
          card("actIousIssued", issued, static_cast<std::int64_t>(s.iousIssued.size()))};
}

// Each section below appends exactly one page, filled or empty. Skipping a section would shift
// every later page under the wrong tab.
QVariantList EmployeeActivityState::pages() const {
  if (!summary_) return {};
  const EmployeeActivitySummary& s = *summary_;
  const Language language = services_.language();
  const QString items = text("actItems");
  QVariantList pages;

  // Sales
  if (s.totalSales == 0) {
    pages.push_back(ead::emptyPage(text("actNoSales"), text("actNoSalesMessage")));
  } else {
    // The number of sales is the caption of the first three tiles; the fourth counts items
    // instead. With 3 sales worth 1000, the average ticket tile shows 333.
    const QString count = QString::number(s.totalSales) + items;
    QVariantList tiles{
        ead::tile(text("actSalesCount"), QString::number(s.totalSales), count, "accent"),
        ead::tile(text("actTotalRevenue"), money(s.totalSalesAmount), count, "success"),
        ead::tile(text("actAverageTicket"), money(averageTicket(s.totalSalesAmount, s.totalSales)), count, "info"),
        ead::tile(text("actItemsSold"), QString::number(s.totalItemsSold), QString::number(s.totalItemsSold) + items,
                  "warning")};
    QVariantList rows;
    for (const auto& p : s.topProducts) {
      rows.push_back(ead::row(QString::fromStdString(p.name), QString::number(p.quantity) + text("actSoldSuffix"),
                              money(p.revenue), "success"));
    }
    // Sales can exist without any top products. The page then keeps its tiles, and the rows
    // heading is left out rather than standing over nothing.
    pages.push_back(ead::page(tiles, rows, text("actSalesPerformance"), rows.isEmpty() ? QString() : text("actTopItems")));
  }

  // Credit given and payments
  const auto listPage = [&](const char* title, const auto& list, auto amountOf, const char* tone) {
    if (list.empty()) return ead::emptyPage(text("actNoActivity"), QString());
    QVariantList rows;
    for (const auto& item : list) rows.push_back(ead::row(text(title), QString(), money(amountOf(item)), tone));
    return ead::page({}, rows);
  };
  pages.push_back(listPage("actCreditGiven", s.creditsGiven, [](const auto& c) { return c.originalAmount; }, "accent"));
  pages.push_back(listPage("actDebtCollected", s.paymentsCollected, [](const auto& p) { return p.amountPaid; }, "success"));

  // IOUs
  if (s.iousIssued.empty() && s.iousSettled.empty()) {
    pages.push_back(ead::emptyPage(text("actNoActivity"), QString()));
  } else {
    // Both totals are computed here, so the tiles always agree with the rows listed below them.
    std::int64_t issued = 0;
    std::int64_t settled = 0;
    for (const auto& i : s.iousIssued) issued += i.amount;
    for (const auto& i : s.iousSettled) settled += i.amount;
    QVariantList tiles{ead::tile(text("actIousIssued"), money(issued), QString::number(s.iousIssued.size()) + items, "warning"),
                       ead::tile(text("actIousSettled"), money(settled), QString::number(s.iousSettled.size()) + items,
                                 "success")};
    QVariantList rows;
    for (const auto& i : s.iousIssued) {
      rows.push_back(ead::row(QString::fromStdString(i.customerName),
                              QString::fromStdString(i.code) + ead::kDot + shortDate(i.issuedAt), money(i.amount),
                              "warning"));
    }
    // Settled IOUs follow the issued ones and carry an extra word in the subtitle. An IOU present
    // in both lists gets two rows, one with each date.
    for (const auto& i : s.iousSettled) {
      rows.push_back(ead::row(QString::fromStdString(i.customerName),
                              QString::fromStdString(i.code) + ead::kDot + text("actIousSettled") + ead::kDot +
                                  shortDate(i.settledAt),
                              money(i.amount), "success"));
    }
    pages.push_back(ead::page(tiles, rows));
  }

  // Given away
  if (s.discountsGiven.empty() && s.refundsGiven.empty()) {
    pages.push_back(ead::emptyPage(text("actNothingGiven"), text("actNothingGivenMessage")));
  } else {
    QVariantList tiles{
        ead::tile(text("actDiscountsGiven"), money(s.totalDiscountGiven), QString::number(s.discountsGiven.size()) + items,
                  "warning"),
        ead::tile(text("actRefundsPaid"), money(s.totalRefunded), QString::number(s.refundsGiven.size()) + items, "error")};
    // The third tile appears only when something was given below the minimum price, so this page
    // has two or three tiles.
    if (s.totalBelowMinGiven > 0) {
      tiles.push_back(ead::tile(text("actUnderFloor"), money(s.totalBelowMinGiven), text("actUnderFloor"), "error"));
    }
    QVariantList rows;
    for (const auto& d : s.discountsGiven) {
      QString subtitle = shortDate(d.recordedAt);
      // The part below the minimum is added to the subtitle only from 1 upwards; an ordinary
      // discount shows its date alone.
      if (d.belowMinAmount >= 1) subtitle += ead::kDot + money(d.belowMinAmount) + text("actUnderFloorSuffix");
      rows.push_back(ead::row(text("actDiscountOnSale"), subtitle, money(d.discountAmount), "warning"));
    }
    for (const auto& r : s.refundsGiven) {
      // Trimmed before the test, so that a reason made of blanks falls back to the general refund
      // text instead of an empty title.
      const std::string reason = text::trimmed(r.reason.value_or(""));
      rows.push_back(ead::row(reason.empty() ? text("actRefund") : QString::fromStdString(reason),
                              shortDate(r.refundedAt), money(r.amount), "error"));
    }
    pages.push_back(ead::page(tiles, rows));
  }

  // Swaps and bills
  if (s.swapsDone.empty() && s.invoicesIssued.empty()) {
    pages.push_back(ead::emptyPage(text("actNoSwaps"), text("actNoSwapsMessage")));
  } else {
    std::int64_t settledCount = 0;
    for (const auto& i : s.invoicesIssued) settledCount += i.isSettled() ? 1 : 0;
    // None and one have texts of their own; from 2 upwards the count is put before a suffix.
    const QString settledCaption = settledCount == 0   ? text("actNoneSettled")
                                   : settledCount == 1 ? text("actOneSettled")
                                                       : QString::number(settledCount) + text("actSettledSuffix");
    QVariantList tiles{ead::tile(text("actSwapsHandled"), QString::number(s.swapsDone.size()),
                                 QString::number(s.swapsDone.size()) + items, "info"),
                       ead::tile(text("actInvoicesIssued"), money(s.totalInvoiced), settledCaption, "accent")};
    QVariantList rows;
    for (const auto& w : s.swapsDone) {
      // The swap's tone depends on the sign of the cash difference alone: a negative one is shown
      // as an error, while zero, as in an even swap, counts as a success.
      rows.push_back(ead::row(text(ead::swapKey(w.swapType)),
                              shortDate(w.createdAt) + ead::kDot + text("actIn") + money(w.incomingValue) + ead::kDot +
                                  text("actOut") + money(w.outgoingPrice),
                              money(w.cashDifference), w.cashDifference < 0 ? "error" : "success"));
    }
    for (const auto& i : s.invoicesIssued) {
      // An invoice without a number takes the general invoice text as its title. The label comes
      // from the status text and the tone from isSettled(), so a change to one does not carry over
      // to the other.
      rows.push_back(ead::row(i.number.empty() ? text("actInvoicesIssued") : QString::fromStdString(i.number),
                              shortDate(i.issuedAt) + ead::kDot + text(ead::invoiceKey(i.status)), money(i.grandTotal),
                              i.isSettled() ? "success" : "warning"));
    }
    pages.push_back(ead::page(tiles, rows));
  }

  // Stock
  if (s.stockChanges.empty()) {
    pages.push_back(ead::emptyPage(text("actNoStock"), text("actNoStockMessage")));
  } else {
    // unitsText() needs the language itself, since it picks singular or plural: 1 gives "1 unit",
    // 0 gives "0 units".
    QVariantList tiles{
        ead::tile(text("actStockAdded"), QString::fromStdString(unitsText(s.totalStockAdded, language)),
                  text("actStockMoved"), "success"),
        ead::tile(text("actStockRemoved"), QString::fromStdString(unitsText(s.totalStockRemoved, language)),
                  text("actStockMoved"), "error")};
    QVariantList rows;
    for (const auto& change : s.stockChanges) {
      const char* key = ead::reasonKey(change.reason);
      // A reason without a text key is shown as received, so a new kind of stock change still
      // appears in the list.
      QString subtitle = (key ? text(key) : QString::fromStdString(change.reason)) + ead::kDot + shortDate(change.createdAt);
      const std::string note = text::trimmed(change.note.value_or(""));
      if (!note.empty()) subtitle += ead::kDot + QString::fromStdString(note);
      // QString::number writes a minus sign but no plus, so the plus is added by hand: 5 gives
      // "+5", -3 gives "-3" and 0 stays "0" with the success tone.
      const QString amount = change.delta >= 1 ? QStringLiteral("+") + QString::number(change.delta)
                                               : QString::number(change.delta);
      rows.push_back(ead::row(QString::fromStdString(change.productName), subtitle, amount,
                              change.delta < 0 ? "error" : "success"));
    }
    pages.push_back(ead::page(tiles, rows));
  }
  return pages;
}

}  // namespace qiro::employees
