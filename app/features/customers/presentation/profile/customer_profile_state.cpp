/*
 * Follows one customer live and turns the customer's credits, change IOUs and purchases into texts
 * ready for display. Setting the customer id replaces three watches on the book; their callbacks
 * rebuild the rows and push them through feeds into the two list models. Purchases are not watched
 * but queried, again whenever the customer row or the store changes, because the query needs the
 * customer's name and the current store. Edits are written to the book, and the customer watch is
 * what brings changed values back into the fields. The remaining methods open other screens
 * through the router.
 */
#include "features/customers/presentation/profile/customer_profile_state.h"

#include <QVariantMap>

#include <array>
#include <exception>
#include <utility>

#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/utils/date_time.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"
#include "features/customers/domain/credit_rules.h"

namespace qiro::customers {

namespace customer_profile_state_detail {

// Pads with a zero to two places: 7 gives "07" and 12 stays "12".
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The day is the local one: 23:30 UTC on 4 March is already "2024-03-05" one hour east of UTC. The
// first arg() fills %1, and the two-value call then fills %2 and %3.
QString isoDay(const DateTime& t) {
  const auto p = t.toLocal().parts();
  return QStringLiteral("%1-%2-%3").arg(p.year).arg(twoDigits(p.month), twoDigits(p.day));
}

// Adds the local time to the same local day, as in "2024-03-05 09:07".
QString isoMinute(const DateTime& t) {
  const auto p = t.toLocal().parts();
  return isoDay(t) + QStringLiteral(" %1:%2").arg(twoDigits(p.hour), twoDigits(p.minute));
}

// "d MMM y" with English month names, whatever the language.
QString shortEnglishDay(const DateTime& t) {
  // Indexed by month minus one, so the month has to be 1 to 12: March, 3, reads kMonths[2].
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto p = t.toLocal().parts();
  // The day is not padded here: "5 Mar 2024", not "05 Mar 2024".
  return QStringLiteral("%1 %2 %3").arg(p.day).arg(QLatin1String(kMonths[std::size_t(p.month - 1)])).arg(p.year);
}

// Starts the navigation without waiting for it. An exception thrown by the call itself is logged
// here, so the view's tap handlers need no error handling of their own.
void pushProfileRoute(const std::string& location, QVariant extra = {}) {
  try {
    detach(navigator().push(location, std::move(extra)));
  } catch (const std::exception& e) {
    logLine("CustomerProfile", e.what());
  }
}

// Tells a blank field from a filled one for the optional profile values: "  " gives nullopt and "
// x " gives "x".
std::optional<std::string> blankAsNone(const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t.toStdString();
}

}  // namespace customer_profile_state_detail

namespace cpsd = customer_profile_state_detail;

// The strings are the role names the view's delegates use, so a rename has to reach the QML too.
// The last function identifies a row by its credit id, which stays the same while its texts
// change.
CreditRowModel::CreditRowModel(QObject* parent)
    : WatchedListModel(
          {
              {"creditId", [](const CreditRow& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"title", [](const CreditRow& r) { return QVariant(r.title); }},
              {"settled", [](const CreditRow& r) { return QVariant(r.settled); }},
              {"amountText", [](const CreditRow& r) { return QVariant(r.amountText); }},
              {"dateText", [](const CreditRow& r) { return QVariant(r.dateText); }},
              {"origText", [](const CreditRow& r) { return QVariant(r.origText); }},
          },
          [](const CreditRow& r) { return r.id; }, parent) {}

IouRowModel::IouRowModel(QObject* parent)
    : WatchedListModel(
          {
              {"iouId", [](const IouRow& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"code", [](const IouRow& r) { return QVariant(r.code); }},
              {"amountText", [](const IouRow& r) { return QVariant(r.amountText); }},
              {"settled", [](const IouRow& r) { return QVariant(r.settled); }},
              {"lineText", [](const IouRow& r) { return QVariant(r.lineText); }},
          },
          [](const IouRow& r) { return r.id; }, parent) {}

CustomerProfileState::CustomerProfileState(QObject* parent)
    : CustomerProfileState(CustomerScreenServices::fromRegistry(), parent) {}

// Each feed is shared by this object, which delivers rows into it, and by a model, which reads it
// through a Watch. The models have this object as their parent, so Qt deletes them with it.
CustomerProfileState::CustomerProfileState(CustomerScreenServices services, QObject* parent)
    : CustomerScreenState(std::move(services), parent),
      creditFeed_(std::make_shared<Watch<std::vector<CreditRow>>::State>()),
      iouFeed_(std::make_shared<Watch<std::vector<IouRow>>::State>()),
      creditRows_(new CreditRowModel(this)),
      iouRows_(new IouRowModel(this)) {
  creditRows_->setWatch(Watch<std::vector<CreditRow>>(creditFeed_));
  iouRows_->setWatch(Watch<std::vector<IouRow>>(iouFeed_));
}

// The watch callbacks capture this, so the watches are stopped before the members go.
CustomerProfileState::~CustomerProfileState() {
  customerWatch_.stop();
  creditWatch_.stop();
  iouWatch_.stop();
}

// An unchanged id keeps the running watches and the data already shown.
void CustomerProfileState::setCustomerId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == customerId_) return;
  customerId_ = next;
  follow();
}

// Limits the tab to 0 to 3: a negative value becomes 0 and one above 3 becomes 2, so -1 gives 0, 3
// stays 3 and 5 gives 2.
void CustomerProfileState::setInitialTab(int tab) {
  const int next = std::max(tab, 0) > 3 ? 2 : std::max(tab, 0);
  if (next == initialTab_) return;
  initialTab_ = next;
  emit changed();
}

// Only the purchases are asked for by store; the watches go by customer id and can keep running.
void CustomerProfileState::storeChanged() { refreshPurchases(); }

// Order matters: the old watches stop before the fields are cleared, so that they cannot fill them
// again with the previous customer's data.
void CustomerProfileState::follow() {
  customerWatch_.stop();
  creditWatch_.stop();
  iouWatch_.stop();
  customer_.reset();
  creditsDelivered_ = iousDelivered_ = false;
  purchases_.reset();
  // Without a book or an id there is nothing to watch, but the view still has to hear that the
  // fields were cleared.
  if (!services_.book || customerId_.empty()) {
    emit changed();
    return;
  }
  const auto alive = life_.watch();
  // alive is captured by value, so each callback can test it without touching the object.
  customerWatch_ = services_.book->watchCustomer(customerId_, [this, alive](const std::optional<CustomerModel>& c) {
    if (!alive) return;
    customer_ = c;
    emit changed();
    // The history follows the row (its name matches the till sales).
    refreshPurchases();
  });
  creditWatch_ = services_.book->watchCustomerCredits(
      customerId_, [this, alive](const std::vector<CreditTransactionModel>& list) {
        if (alive) showCredits(list);
      });
  iouWatch_ = services_.book->watchCustomerChangeIous(customerId_, [this, alive](const std::vector<ChangeIouModel>& l) {
    if (alive) showIous(l);
  });
  // A watch may already hold a value when it is returned; it is taken over now instead of at the
  // next change. This path bypasses the customer callback, hence the separate refresh of the
  // purchases at the end, which does nothing while no customer is known.
  if (customerWatch_.latest()) customer_ = *customerWatch_.latest();
  if (creditWatch_.latest()) showCredits(*creditWatch_.latest());
  if (iouWatch_.latest()) showIous(*iouWatch_.latest());
  refreshPurchases();
}

void CustomerProfileState::showCredits(const std::vector<CreditTransactionModel>& list) {
  std::vector<CreditRow> rows;
  rows.reserve(list.size());
  for (const auto& c : list) {
    // The same limit as on the payment screen: a balance of 0 or less is settled, 1 is still owed.
    const bool settled = c.remainingBalance < 1;
    rows.push_back(CreditRow{.id = c.id,
                             .title = c.description ? QString::fromStdString(*c.description) : text("custCreditPurchase"),
                             .settled = settled,
                             .amountText = money(c.remainingBalance),
                             .dateText = cpsd::isoDay(c.creditDate),
                             .origText = text("custOrig").arg(money(c.originalAmount))});
  }
  creditsDelivered_ = true;
  // Counted before the delivery, because the move hands the rows over and leaves the vector
  // without a defined content.
  creditCount_ = int(rows.size());
  creditFeed_->deliver(std::move(rows));
  emit changed();
}

// Builds one line per IOU: the settlement time if it is settled, the issue time otherwise.
void CustomerProfileState::showIous(const std::vector<ChangeIouModel>& list) {
  std::vector<IouRow> rows;
  rows.reserve(list.size());
  for (const auto& iou : list) {
    // Only this exact status counts as settled; an IOU with any other status is shown as issued.
    const bool settled = iou.status == "settled";
    QString line;
    if (settled) {
      line = text("custSettledOn") + QStringLiteral(": ") +
             (iou.settledAt ? cpsd::isoMinute(*iou.settledAt) : text("custNoBirthday"));
    } else {
      line = text("custIssued") + QStringLiteral(": ") + cpsd::isoMinute(iou.issuedAt);
    }
    rows.push_back(IouRow{.id = iou.id,
                          .code = QString::fromStdString(iou.code),
                          .amountText = money(iou.amount),
                          .settled = settled,
                          .lineText = line});
  }
  // Tells an empty list that has arrived from one still awaited; follow() sets it back for the
  // next customer.
  iousDelivered_ = true;
  iouCount_ = int(rows.size());
  iouFeed_->deliver(std::move(rows));
  emit changed();
}

// Until the customer row arrives, or if there is none, the title is the general profile text.
QString CustomerProfileState::title() const { return customer_ ? name() : text("custProfile"); }
QString CustomerProfileState::name() const { return customer_ ? QString::fromStdString(customer_->name) : QString(); }
QString CustomerProfileState::phone() const { return customer_ ? QString::fromStdString(customer_->phone) : QString(); }
QString CustomerProfileState::email() const {
  return customer_ ? QString::fromStdString(customer_->email.value_or("")) : QString();
}
QString CustomerProfileState::address() const {
  return customer_ ? QString::fromStdString(customer_->address.value_or("")) : QString();
}
QString CustomerProfileState::birthday() const {
  if (!customer_) return {};
  return QString::fromStdString(birthdayDateOf(customer_->birthday).value_or(""));
}
QString CustomerProfileState::trustLevel() const {
  return customer_ ? QString::fromStdString(customer_->trustLevel) : QString();
}
QString CustomerProfileState::trustColour() const {
  const auto colour = trustColourOf(customer_ ? customer_->trustLevel : std::string());
  // The length is passed along, so the conversion does not depend on a terminating null character.
  return QString::fromUtf8(colour.data(), qsizetype(colour.size()));
}

// The static empty list allows returning a reference even before the first answer. The reference
// is for immediate use, since the next answer replaces the list behind it.
const std::vector<CustomerPurchase>& CustomerProfileState::purchaseList() const {
  static const std::vector<CustomerPurchase> none;
  return purchases_ ? *purchases_ : none;
}

QVariantList CustomerProfileState::purchases() const {
  QVariantList out;
  for (const auto& p : purchaseList()) {
    const bool invoice = p.kind == PurchaseKind::invoice;
    // A purchase without a number is titled by its kind, in the current language.
    QString title = p.number ? QString::fromStdString(*p.number) : text(invoice ? "custInvoice" : "custSale");
    QString dateLine = cpsd::shortEnglishDay(p.date);
    // Marks the uncertain matches in the row itself, as in "5 Mar 2024  ·  Matched by name".
    if (p.match == PurchaseMatch::byName) dateLine += QStringLiteral("  ·  ") + text("custMatchedByName");
    out.push_back(QVariantMap{{"kind", invoice ? QStringLiteral("invoice") : QStringLiteral("sale")},
                              {"purchaseId", QString::fromStdString(p.id)},
                              {"title", title},
                              {"dateLine", dateLine},
                              {"amountText", purchaseAmountText(p)},
                              {"cancelled", p.status && *p.status == "cancelled"}});
  }
  return out;
}

// A purchase without a currency of its own is formatted like the other amounts of the screen.
QString CustomerProfileState::purchaseAmountText(const CustomerPurchase& purchase) const {
  // An invoice issued in another currency shows in its own.
  if (purchase.currency) return QString::fromStdString(currencyForCode(*purchase.currency).format(purchase.grandTotal));
  return money(purchase.grandTotal);
}

QString CustomerProfileState::totalSpentText() const {
  return QString::fromStdString(totalSpent(purchaseList(), settlingSales_, currencyOf(services_.stores).code).text());
}

// One purchase matched by name is enough to call for the note; an empty list needs none.
bool CustomerProfileState::showMatchNote() const {
  for (const auto& p : purchaseList()) {
    if (p.match == PurchaseMatch::byName) return true;
  }
  return false;
}

void CustomerProfileState::refreshPurchases() { detach(purchasesTask()); }

Task<> CustomerProfileState::purchasesTask() {
  if (!services_.book || !customer_) co_return;
  const auto alive = life_.watch();
  // Numbers the queries so that only the newest answer counts: if a rename starts query 2 while
  // query 1 is running, the answer to 1 finds the counter at 2 and is dropped.
  const std::uint64_t query = ++purchaseQuery_;
  try {
    PurchaseHistory history = co_await services_.book->purchases(currentStoreId(), customer_->id, customer_->name);
    // A later query started meanwhile: its answer is the one to show.
    if (!alive || query != purchaseQuery_) co_return;
    // Both parts come from one answer and are replaced together, because totalSpentText() computes
    // from the two of them.
    purchases_ = std::move(history.purchases);
    settlingSales_ = std::move(history.settlingSales);
    emit changed();
  } catch (const std::exception& e) {
    logLine("CustomerProfile", std::string("purchases were not read: ") + e.what());
  }
}

void CustomerProfileState::openCredit(const QString& creditId) {
  cpsd::pushProfileRoute("/credits/" + creditId.toStdString() + "/pay");
}

// An empty id would lead to a path that names no invoice.
void CustomerProfileState::openInvoice(const QString& invoiceId) {
  if (invoiceId.isEmpty()) return;
  cpsd::pushProfileRoute("/invoices/" + invoiceId.toStdString());
}

// The code travels as the route's extra value, while the id is part of the location.
void CustomerProfileState::openIou(const QString& iouId, const QString& code) {
  cpsd::pushProfileRoute(router::redeemIouLocation(iouId.toStdString()), code);
}

// Needs a loaded customer, as the prefilled name and phone would otherwise be empty, and the right
// to record credit.
void CustomerProfileState::addCredit() {
  if (!customer_ || !canRecordCredit()) return;
  cpsd::pushProfileRoute("/credits/new", QVariantMap{{"prefilledName", name()}, {"prefilledPhone", phone()}});
}

void CustomerProfileState::issueIou() {
  if (!customer_) return;
  // The customer's id ties the IOU to this customer.
  cpsd::pushProfileRoute("/change-iou/issue", QVariantMap{{"changeAmount", 0},
                                                          {"customerName", name()},
                                                          {"customerId", customerId()}});
}

void CustomerProfileState::saveProfile(const QString& name, const QString& phone, const QString& email,
                                       const QString& address, const QString& birthday) {
  // The lambda adapts the Task<bool> of saveTask to the Task<> used here, dropping the result. It
  // takes this object and the texts as parameters instead of captures: parameters are kept in the
  // coroutine, whereas captures would vanish with the temporary lambda at the end of the
  // statement.
  detach([](CustomerProfileState* self, QString n, QString p, QString e, QString a, QString b) -> Task<> {
    co_await self->saveTask(std::move(n), std::move(p), std::move(e), std::move(a), std::move(b));
  }(this, name, phone, email, address, birthday));
}

// Returns true only if the book took the edit. A blank name, no loaded customer or no book gives
// false at once, without an error text.
Task<bool> CustomerProfileState::saveTask(QString name, QString phone, QString email, QString address,
                                          QString birthday) {
  const QString trimmedName = name.trimmed();
  if (trimmedName.isEmpty() || !customer_ || !services_.book) co_return false;
  const auto alive = life_.watch();
  saving_ = true;
  // Removes the error of an earlier try, so that it does not stand beside the new save.
  editError_.clear();
  emit changed();
  // The form has no field for the notes or the store, so both are carried over from the loaded
  // customer.
  const ProfileEdit edit{.customerId = customer_->id,
                         .name = trimmedName.toStdString(),
                         .phone = phone.trimmed().toStdString(),
                         .email = cpsd::blankAsNone(email),
                         .address = cpsd::blankAsNone(address),
                         .birthday = cpsd::blankAsNone(birthday),
                         .notes = customer_->notes,
                         .storeId = customer_->storeId};
  std::exception_ptr failure;
  try {
    co_await services_.book->updateCustomerProfile(edit);
  } catch (...) {
    failure = std::current_exception();
  }
  // The caller still learns the outcome when the screen is gone, but no member is touched any
  // more.
  if (!alive) co_return !failure;
  saving_ = false;
  // The error is kept as state for the edit form, not sent as a passing message, and is announced
  // together with the end of saving.
  if (failure) editError_ = errorText(failure);
  emit changed();
  if (failure) co_return false;
  emit saved();
  co_return true;
}

// Drops an error left by an earlier save; without one it emits nothing.
void CustomerProfileState::beginEdit() {
  if (editError_.isEmpty()) return;
  editError_.clear();
  emit changed();
}

}  // namespace qiro::customers
