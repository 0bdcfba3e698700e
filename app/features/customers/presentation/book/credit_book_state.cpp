/*
 * Keeps the credit book and the customer list in step with the current store. In both classes
 * follow() drops the old store's watches and data, subscribes anew and takes what the watches
 * already hold. Deliveries, filter changes and typed queries each store their input and call
 * rebuild(), which works the rows out again from the stored lists, delivers them to the row model
 * through the shared feed and emits changed. The credit book joins two watches, customers and
 * statuses, which may deliver in either order.
 */
#include "features/customers/presentation/book/credit_book_state.h"

#include <exception>
#include <utility>

#include "core/router/app_router.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"

namespace qiro::customers {

namespace credit_book_state_detail {

// Opens a page without waiting for it to close. An exception thrown while starting the push is
// logged here, so it doesn't reach the view that called.
void pushRoute(const std::string& location, QVariant extra = {}) {
  try {
    detach(navigator().push(location, std::move(extra)));
  } catch (const std::exception& e) {
    logLine("Customers", e.what());
  }
}

}  // namespace credit_book_state_detail

// ---- the credit book ----

CreditBookState::CreditBookState(QObject* parent) : CreditBookState(CustomerScreenServices::fromRegistry(), parent) {}

CreditBookState::CreditBookState(CustomerScreenServices services, QObject* parent)
    : CustomerScreenState(std::move(services), parent),
      feed_(std::make_shared<Watch<std::vector<CustomerRow>>::State>()),
      rows_(new CustomerRowModel(this)) {
  // The model watches the same shared state that rebuild() delivers to. It is attached before
  // follow(), which already ends in a first rebuild.
  rows_->setWatch(Watch<std::vector<CustomerRow>>(feed_));
  follow();
}

CreditBookState::~CreditBookState() {
  customerWatch_.stop();
  creditWatch_.stop();
}

// Rebuilds even when the id is unchanged, because the rows hold debts already formatted as text
// and the store's currency may differ in its new state.
void CreditBookState::storeChanged() {
  if (currentStoreId() != storeId_) follow();
  rebuild();
}

void CreditBookState::follow() {
  customerWatch_.stop();
  creditWatch_.stop();
  storeId_ = currentStoreId();
  // Cleared before subscribing, so that one store's customers are never shown under another. Until
  // a list arrives loading() is true; it stays true without a store, so a view has to look at
  // hasStore first.
  customerList_.reset();
  statuses_.reset();
  if (storeId_.empty() || !services_.book) {
    rebuild();
    return;
  }
  const auto alive = life_.watch();
  // The callback holds a bare `this`; the life token, captured by value, makes a delivery after
  // this object's end return before touching it.
  customerWatch_ = services_.book->watchCustomers(storeId_, [this, alive](const std::vector<CustomerModel>& list) {
    if (!alive) return;
    customerList_ = list;
    rebuild();
  });
  creditWatch_ = services_.book->watchCreditStatuses(storeId_, [this, alive](const CreditStatuses& statuses) {
    if (!alive) return;
    statuses_ = statuses;
    rebuild();
  });
  // A watch may already hold a value when it is returned; taking it here fills the first rebuild.
  if (customerWatch_.latest()) customerList_ = *customerWatch_.latest();
  if (creditWatch_.latest()) statuses_ = *creditWatch_.latest();
  rebuild();
}

void CreditBookState::setFilter(const QString& key) {
  // Unknown keys are ignored, so filter_ only ever holds a key that creditFilterOf accepts.
  if (key == filter_ || !creditFilterOf(key.toStdString())) return;
  filter_ = key;
  rebuild();
}

void CreditBookState::rebuild() {
  const CreditFilter filter = creditFilterOf(filter_.toStdString()).value_or(CreditFilter::all);
  // The view is replaced before changed is emitted, since the total, count and count text are read
  // from it. Without a customer list it is empty, even if statuses have arrived.
  view_ = customerList_ ? creditBook(*customerList_, statuses_, filter) : CreditBookView{};
  feed_->deliver(customerRowsOf(view_.customers, [this](std::int64_t v) { return money(v); }));
  emit changed();
}

void CreditBookState::openCustomer(const QString& customerId) {
  credit_book_state_detail::pushRoute("/customers/" + customerId.toStdString(), QVariantMap{{"initialTab", 1}});
}

void CreditBookState::newCredit() {
  // Checked here as well as offered to the view, since QML can call this directly.
  if (!canRecord()) return;
  credit_book_state_detail::pushRoute("/credits/new");
}

// ---- the customer list ----

CustomersListState::CustomersListState(QObject* parent)
    : CustomersListState(CustomerScreenServices::fromRegistry(), parent) {}

CustomersListState::CustomersListState(CustomerScreenServices services, QObject* parent)
    : CustomerScreenState(std::move(services), parent),
      feed_(std::make_shared<Watch<std::vector<CustomerRow>>::State>()),
      rows_(new CustomerRowModel(this)) {
  rows_->setWatch(Watch<std::vector<CustomerRow>>(feed_));
  follow();
}

CustomersListState::~CustomersListState() { customerWatch_.stop(); }

void CustomersListState::storeChanged() {
  if (currentStoreId() != storeId_) follow();
}

void CustomersListState::follow() {
  customerWatch_.stop();
  storeId_ = currentStoreId();
  customerList_.reset();
  if (storeId_.empty() || !services_.book) {
    rebuild();
    return;
  }
  const auto alive = life_.watch();
  customerWatch_ = services_.book->watchCustomers(storeId_, [this, alive](const std::vector<CustomerModel>& list) {
    if (!alive) return;
    customerList_ = list;
    rebuild();
  });
  if (customerWatch_.latest()) customerList_ = *customerWatch_.latest();
  rebuild();
}

void CustomersListState::setQuery(const QString& typed) {
  if (typed == typed_) return;
  // The text is kept as typed, so the field gets back what the user wrote; rebuild() derives the
  // query from it, " Ana " searching for "ana".
  typed_ = typed;
  rebuild();
}

void CustomersListState::rebuild() {
  std::vector<CustomerModel> shown;
  if (customerList_) shown = searchCustomers(*customerList_, customerQueryOf(typed_.toStdString()));
  count_ = int(shown.size());
  feed_->deliver(customerRowsOf(shown, [this](std::int64_t v) { return money(v); }));
  emit changed();
}

bool CustomersListState::canGoBack() const {
  try {
    return navigator().canPop();
  } catch (const std::exception&) {
    // A navigator that throws counts as having no page to go back to.
    return false;
  }
}

void CustomersListState::openCustomer(const QString& customerId) {
  credit_book_state_detail::pushRoute("/customers/" + customerId.toStdString());
}

void CustomersListState::back() {
  try {
    // Asked again at the call, as the page stack may have changed since the view last read
    // canGoBack.
    if (navigator().canPop()) navigator().pop();
  } catch (const std::exception& e) {
    logLine("Customers", e.what());
  }
}

QString CreditBookState::countText() const {
  const std::size_t n = view_.customers.size();
  // For 0 customers French takes the singular suffix and English the plural. Number and suffix are
  // joined directly, so any space between them has to come from the text.
  const bool one = n == 1 || (n == 0 && french());
  return QString::number(n) + text(one ? "custCountSuffixOne" : "custCountSuffix");
}

}  // namespace qiro::customers
