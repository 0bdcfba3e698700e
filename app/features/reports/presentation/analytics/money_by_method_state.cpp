/*
 * Turns the totals per payment method of one store and period into rows with label, icon, colour,
 * amount and share for a QML card. The setters store an input and announce it but start nothing;
 * `refresh` has to be called to run a query. It takes a new ticket from `generation_`, hides the
 * card and detaches the `query` coroutine, which stores its answer through `methodRows` if the
 * object still lives and the ticket is still the latest.
 */
#include "features/reports/presentation/analytics/money_by_method_state.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "core/models/payment_method.h"
#include "core/utils/currency.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"

namespace qiro::reports {

namespace money_by_method_detail {

struct Look {
  char32_t icon;
  QRgb colour;
};

Look lookOf(PaymentMethod method) {
  switch (method) {
    case PaymentMethod::cash:
      return {0xEF63, 0xFF10B981};  // banknotes
    case PaymentMethod::momoMtn:
      return {0xE324, 0xFFFFC107};  // phone
    case PaymentMethod::momoOrange:
      return {0xE324, 0xFFFF6600};
    case PaymentMethod::bank:
      return {0xE84F, 0xFF3B82F6};  // bank building
    case PaymentMethod::other:
      break;
  }
  // Reached by `other` through its break, and by a value that matches no case.
  return {0xE5D3, 0xFF6B7280};  // three dots
}

}  // namespace money_by_method_detail

std::vector<MethodRow> methodRows(const std::vector<MethodTotal>& totals, bool french) {
  using namespace money_by_method_detail;
  money::Sum checked;
  for (const MethodTotal& t : totals) checked += t.total;
  // Where the checked sum has no value to give, the largest amount divides instead. Shares then no
  // longer need to add up to 1, and the clamp below keeps each one within the range.
  const std::int64_t sum = checked.valueOr(money::kMaxAmount);
  std::vector<MethodRow> rows;
  rows.reserve(totals.size());
  for (const MethodTotal& t : totals) {
    // Sales that settled invoices may hold the invoices' spelling of a method.
    const PaymentMethod method = recordedPaymentMethodFromId(t.method);
    const Look look = lookOf(method);
    // Totals of 3000 and 1000 give a sum of 4000 and shares of 0.75 and 0.25. A sum of 0 would
    // divide by zero, so every share is 0 then.
    const double share = sum > 0 ? std::clamp(double(t.total) / double(sum), 0.0, 1.0) : 0.0;
    rows.push_back({QString::fromUtf8(paymentMethodLabel(method, french ? Language::french : Language::english)),
                    design::glyphText(look.icon), QColor::fromRgba(look.colour), t.total, t.exceeded, share});
  }
  return rows;
}

MoneyByMethodState::MoneyByMethodState(QObject* parent) : MoneyByMethodState(locate<ReportLocalSource>(), parent) {}

MoneyByMethodState::MoneyByMethodState(ReportLocalSource* source, QObject* parent) : QObject(parent), source_(source) {}

// Running queries hold their own copy of the shared pointer, so the flag can still be read after
// this object is gone.
MoneyByMethodState::~MoneyByMethodState() { *alive_ = false; }

void MoneyByMethodState::setStoreId(const QString& id) {
  // An unchanged value emits nothing, so a binding that writes the same id again sets off no
  // reload.
  if (id.toStdString() == storeId_) return;
  storeId_ = id.toStdString();
  emit inputsChanged();
}

void MoneyByMethodState::setStart(qint64 ms) {
  if (ms == start_) return;
  start_ = ms;
  emit inputsChanged();
}

void MoneyByMethodState::setEnd(qint64 ms) {
  if (ms == end_) return;
  end_ = ms;
  emit inputsChanged();
}

// Amounts are formatted at each read in the store's currency of that moment, while the labels keep
// the language they had when the query finished.
QVariantList MoneyByMethodState::rows() const {
  QVariantList out;
  const QiroCurrency& currency = currencyOf(locate<StoreBloc>());
  for (const MethodRow& r : rows_) {
    QVariantMap row;
    row.insert(QStringLiteral("label"), r.label);
    row.insert(QStringLiteral("icon"), r.icon);
    row.insert(QStringLiteral("colour"), r.colour);
    row.insert(QStringLiteral("amount"), QString::fromStdString(currency.format(money::Total{r.amount, r.exceeded})));
    row.insert(QStringLiteral("share"), r.share);
    out.push_back(row);
  }
  return out;
}

void MoneyByMethodState::refresh() {
  // Counted up before the early return below, so clearing the store id also makes a running
  // query's answer stale.
  const std::uint64_t ticket = ++generation_;
  // `rows_` keeps its old content until the next answer, so `ready` is what tells the card that
  // the rows no longer count.
  if (ready_) {
    ready_ = false;
    emit rowsChanged();
  }
  if (!source_ || storeId_.empty()) return;
  source_->setStoreCurrency(std::string(currencyOf(locate<StoreBloc>()).code));
  const Window span{DateTime::fromMillisSinceEpoch(start_), DateTime::fromMillisSinceEpoch(end_)};
  detach(query(ticket, storeId_, span));
}

Task<> MoneyByMethodState::query(std::uint64_t ticket, std::string storeId, Window span) {
  // Copied before the co_await, since `alive_` itself may be gone when the coroutine resumes.
  const std::shared_ptr<bool> alive = alive_;
  std::vector<MethodTotal> totals;
  try {
    totals = co_await source_->moneyByMethod(storeId, span);
  } catch (const std::exception&) {
    totals.clear();  // a failure reads as no sales
  }
  // The flag is tested first because `generation_` is a member and must not be read once the
  // object is destroyed. After two quick refreshes with tickets 1 and 2, the answer for 1 is
  // dropped whichever comes back first.
  if (!*alive || ticket != generation_) co_return;
  auto* locale = locate<LocaleCubit>();
  rows_ = methodRows(totals, locale && locale->isFrench());
  ready_ = true;
  emit rowsChanged();
}

}  // namespace qiro::reports
