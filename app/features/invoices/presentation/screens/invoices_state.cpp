/*
 * Keeps a filtered invoice list and the amounts owed in step with the current store. Data flows
 * from the book's watch into all_, then through show(), which recomputes the totals and delivers
 * the matching rows to a second watch that feeds the model. follow() rebuilds this chain when the
 * store id changes, while a filter change only runs show() again over the invoices already held.
 * show() does not emit changed(), so its callers do so after it.
 */
#include "features/invoices/presentation/screens/invoices_state.h"

#include <algorithm>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/utils/currency.h"
#include "core/utils/money_bound.h"
#include "core/utils/text.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_views.h"

namespace qiro::invoices {

namespace invoices_list_detail {

QVariant qText(const std::string& s) { return QVariant(QString::fromStdString(s)); }

}  // namespace invoices_list_detail

namespace ild = invoices_list_detail;

// Language and currency come in as functions, called whenever a role's getter runs, so a getter
// run again picks up the present values. The badge getters read the clock in the same way, so an
// invoice can turn overdue without being modified.
InvoiceListModel::InvoiceListModel(std::function<Language()> language, std::function<std::string()> storeCurrency,
                                   QObject* parent)
    : WatchedListModel(
          {{"invoiceId", [](const Invoice& v) { return ild::qText(v.id); }},
           {"number", [](const Invoice& v) { return ild::qText(v.number); }},
           {"customer",
            [language](const Invoice& v) {
              const std::string name = v.customerName ? text::trimmed(*v.customerName) : std::string();
              if (!name.empty()) return ild::qText(name);
              return QVariant(invoiceText("invcRowCustomer", language()));
            }},
           {"amount",
            [storeCurrency](const Invoice& v) {
              return ild::qText(invoiceMoney(v.grandTotal, v.currency, storeCurrency()));
            }},
           {"badge", [language](const Invoice& v) { return QVariant(badgeText(badgeOf(v, DateTime::now()), language())); }},
           {"badgeKind", [](const Invoice& v) { return QVariant(badgeKey(badgeOf(v, DateTime::now()))); }},
           {"badgeColor", [](const Invoice& v) { return QVariant(badgeColor(badgeOf(v, DateTime::now()))); }}},
          [](const Invoice& v) { return v.id; }, parent) {}

InvoicesState::InvoicesState(QObject* parent) : InvoicesState(InvoiceServices::inForce(), parent) {}

InvoicesState::InvoicesState(InvoiceServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  model_ = new InvoiceListModel([this] { return services_.language(); },
                                [this] {
                                  const auto store = services_.currentStore();
                                  return store ? store->currency() : std::string("XAF");
                                },
                                this);
  if (services_.stores) {
    connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      const auto store = services_.currentStore();
      const std::optional<std::string> id = store ? std::optional<std::string>(store->id()) : std::nullopt;
      // Only a different id rebuilds the list. changed() is emitted either way, because the
      // store's permissions can differ while its id stays the same.
      if (id != storeId_) follow();
      emit changed();
    });
  }
  // The rows' badges and captions follow a language switch made while the
  // list is open.
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, [this] {
      // With no rows the last index would be index(-1), which is invalid, so nothing is emitted.
      if (model_->rowCount() > 0) emit model_->dataChanged(model_->index(0), model_->index(model_->rowCount() - 1));
      emit changed();
    });
  }
  follow();
}

// The data callback captures this, so the watch is stopped before the members are destroyed.
InvoicesState::~InvoicesState() { source_.stop(); }

bool InvoicesState::allowed() const { return services_.mayWorkWithInvoices(); }

QString InvoicesState::owedText() const { return QString::fromStdString(owed_.text()); }

void InvoicesState::setFilter(const QString& filter) {
  if (filter == filter_) return;
  // An unknown name leaves the present filter in place; it would match no status and empty the
  // list.
  if (filter != "unpaid" && filter != "paid" && filter != "cancelled" && filter != "all") return;
  filter_ = filter;
  show();
  emit changed();
}

void InvoicesState::follow() {
  const auto store = services_.currentStore();
  storeId_ = store ? std::optional<std::string>(store->id()) : std::nullopt;
  // The previous store's state is cleared before the new watch starts, so its totals do not stand
  // under the new store while the first read is pending.
  loaded_ = false;
  owed_ = AmountsByCurrency(defaultCurrency.code);
  all_.clear();
  source_ = Watch<std::vector<Invoice>>();
  // The shown list is a watch of its own, fed from the store's list and the filter.
  shown_ = std::make_shared<Watch<std::vector<Invoice>>::State>();
  // The model is attached again on each run, because show() delivers only to the latest shown_.
  model_->setWatch(Watch<std::vector<Invoice>>(shown_));
  if (!storeId_ || !services_.book) {
    emit changed();
    return;
  }
  source_ = services_.book->watchAll(*storeId_);
  const auto take = [this](const std::vector<Invoice>& list) {
    all_ = list;
    loaded_ = true;
    show();
    emit changed();
  };
  source_.setOnData(take);
  // The first read may have been delivered before the callback was set.
  if (source_.latest()) {
    // take() emits changed() itself, hence the return.
    take(*source_.latest());
    return;
  }
  emit changed();
}

void InvoicesState::show() {
  const auto store = services_.currentStore();
  AmountsByCurrency owed(store ? std::string_view(store->currency()) : defaultCurrency.code);
  std::vector<Invoice> kept;
  for (const Invoice& v : all_) {
    // The totals ignore the filter: with one unpaid invoice of 5000 and one paid of 2000, the
    // filter "paid" keeps one row and the owed sum is still 5000.
    if (v.status == InvoiceStatus::unpaid) owed.add(v.grandTotal, v.currency);
    if (filter_ == "all" || filter_ == QString::fromUtf8(toText(v.status).data())) kept.push_back(v);
  }
  owed_ = std::move(owed);
  if (shown_) shown_->deliver(std::move(kept));
}

}  // namespace qiro::invoices
