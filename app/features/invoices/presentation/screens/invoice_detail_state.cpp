/*
 * Holds one invoice for a view and carries out its settling, cancelling and sharing. load() reads
 * the invoice and its store's payment details from the book, and the getters turn that pair into
 * display text. For settle and cancel, a tap only emits a request for confirmation; the yes starts
 * a coroutine that asks the book for the change, reports the outcome and loads again. These two
 * and share are kept from overlapping by busy_. Coroutines that await a service copy alive_ first
 * and test it on resuming, because the object may be destroyed meanwhile.
 */
#include "features/invoices/presentation/screens/invoice_detail_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/error/error_presentation.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/currency.h"
#include "core/utils/log.h"
#include "core/utils/text.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_views.h"
#include "features/pos/services/invoice_service.h"

namespace qiro::invoices {

namespace invoice_detail_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string trimmedOr(const std::optional<std::string>& v) { return v ? text::trimmed(*v) : std::string(); }

// Blank counts as absent: a value of spaces only gives nullopt, and " Awa " gives "Awa".
std::optional<std::string> notBlank(const std::optional<std::string>& v) {
  auto t = trimmedOr(v);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace invoice_detail_detail

namespace idd = invoice_detail_detail;

InvoiceDetailState::InvoiceDetailState(QObject* parent) : InvoiceDetailState(InvoiceServices::inForce(), parent) {}

InvoiceDetailState::InvoiceDetailState(InvoiceServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Running coroutines hold their own copy of the shared pointer, so the flag outlives this object
// and tells them to stop before they touch a member.
InvoiceDetailState::~InvoiceDetailState() { *alive_ = false; }

void InvoiceDetailState::setInvoiceId(const QString& id) {
  const std::string next = id.toStdString();
  // The same id is skipped only once a read has ended; until then, setting it starts a read.
  if (next == id_ && read_) return;
  id_ = next;
  detach(load());
}

// Passes on both the invoice's own currency, if it has one, and the current store's, with XAF when
// there is no current store.
std::string InvoiceDetailState::money(std::int64_t amount) const {
  const auto store = services_.currentStore();
  return invoiceMoney(amount, invoice_ ? invoice_->currency : std::nullopt, store ? store->currency() : "XAF");
}

QString InvoiceDetailState::title() const {
  if (!invoice_) return {};
  return invoiceText("invcNumbered", services_.language()).arg(idd::qs(invoice_->number));
}

// The badge depends on the present moment as well as on the invoice, so it is worked out at each
// call and not stored. A bound view asks again when changed is emitted.
QString InvoiceDetailState::statusText() const {
  return invoice_ ? badgeText(badgeOf(*invoice_, DateTime::now()), services_.language()) : QString();
}

QString InvoiceDetailState::statusColor() const {
  // A colour QML can read even before the invoice is there.
  return invoice_ ? badgeColor(badgeOf(*invoice_, DateTime::now())) : QStringLiteral("transparent");
}

QString InvoiceDetailState::dueText() const {
  if (!invoice_ || !invoice_->dueDate) return {};
  const Language language = services_.language();
  return invoiceText("invcDueOn", language).arg(mediumDate(*invoice_->dueDate, language));
}

// The name decides whether there is a customer at all: with a blank name, the phone and address
// getters also return nothing, even if the invoice has them.
bool InvoiceDetailState::hasCustomer() const { return invoice_ && idd::notBlank(invoice_->customerName); }
QString InvoiceDetailState::customerName() const {
  return hasCustomer() ? idd::qs(idd::trimmedOr(invoice_->customerName)) : QString();
}
QString InvoiceDetailState::customerPhone() const {
  return hasCustomer() ? idd::qs(idd::trimmedOr(invoice_->customerPhone)) : QString();
}
QString InvoiceDetailState::customerAddress() const {
  return hasCustomer() ? idd::qs(idd::trimmedOr(invoice_->customerAddress)) : QString();
}

QVariantList InvoiceDetailState::lines() const {
  QVariantList out;
  if (!invoice_) return out;
  for (const InvoiceLine& line : invoice_->lines) {
    out.append(QVariantMap{{"label", idd::qs(std::to_string(line.quantity) + " × " + line.itemName)},
                           {"amount", idd::qs(money(line.total()))}});
  }
  return out;
}

QString InvoiceDetailState::subtotalText() const { return invoice_ ? idd::qs(money(invoice_->subtotal)) : QString(); }
// The minus sign is added here because discountAmount is held as a positive number; hasDiscount
// tells the view whether there is one to show.
QString InvoiceDetailState::discountText() const {
  return invoice_ ? idd::qs("-" + money(invoice_->discountAmount)) : QString();
}
QString InvoiceDetailState::totalText() const { return invoice_ ? idd::qs(money(invoice_->grandTotal)) : QString(); }

QString InvoiceDetailState::methodLabel() const {
  if (!invoice_) return {};
  // The namespace is needed, since the member of the same name hides the free function. Passing
  // the size means the label need not end in a null character.
  const auto label = invoices::methodLabel(invoice_->paymentMethod, services_.language());
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

std::vector<std::string> InvoiceDetailState::accountLines() const {
  return invoice_ ? invoices::accountLines(details_, invoice_->paymentMethod) : std::vector<std::string>{};
}

QStringList InvoiceDetailState::accountLinesList() const {
  QStringList out;
  for (const auto& line : accountLines()) out.append(idd::qs(line));
  return out;
}

QString InvoiceDetailState::notes() const { return invoice_ ? idd::qs(idd::trimmedOr(invoice_->notes)) : QString(); }

Task<> InvoiceDetailState::load() {
  const auto alive = alive_;
  if (!services_.book) co_return;
  // The id is copied because setInvoiceId may replace id_ while the reads below are waiting.
  const std::string id = id_;
  std::optional<Invoice> invoice;
  Json details = Json::object();
  try {
    invoice = co_await services_.book->byId(id);
    // If this second read throws, the invoice already read is still published below, with empty
    // details.
    if (invoice) details = co_await services_.book->paymentDetails(invoice->storeId);
  } catch (...) {
    if (!*alive) co_return;
    logLine("InvoiceDetail", "the invoice was not read");
    emit snack(l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); }),
               kSnackError);
  }
  // An answer for a replaced id is dropped: if A is being read when B is set, A's result finds id_
  // equal to B and leaves the members to B's own load.
  if (!*alive || id != id_) co_return;
  // Both members are replaced together after the last await, so no getter sees a new invoice
  // beside the details of the previous one.
  invoice_ = std::move(invoice);
  details_ = std::move(details);
  read_ = true;
  emit changed();
}

void InvoiceDetailState::markPaidTapped() {
  // unpaid() looks at the copy held here, which may be out of date; the book's answer in runSettle
  // decides.
  if (busy_ || !unpaid() || !services_.mayWorkWithInvoices()) return;
  emit confirmMarkPaidRequested();
}

void InvoiceDetailState::cancelTapped() {
  if (busy_ || !unpaid() || !services_.mayWorkWithInvoices()) return;
  emit confirmCancelRequested();
}

void InvoiceDetailState::confirmMarkPaid() { detach(runSettle()); }
void InvoiceDetailState::confirmCancel() { detach(runCancel()); }
void InvoiceDetailState::share() { detach(runShare()); }

// Callers check alive first. The held invoice stays as it was, and busy_ is cleared before the
// signals so that their handlers find the buttons free.
void InvoiceDetailState::fail(std::exception_ptr error) {
  busy_ = false;
  emit changed();
  emit snack(l10n::SnackText::inEach([&](Language l) { return friendlyError(error, l); }), kSnackError);
}

Task<> InvoiceDetailState::runSettle() {
  // Tested again because time passes between the tap and the yes, and the yes may come twice.
  // busy_ is set before the first await, so a second call stops here.
  if (busy_ || !services_.book || !invoice_) co_return;
  const auto alive = alive_;
  busy_ = true;
  emit changed();
  std::optional<std::string> salesperson;
  if (services_.secure) {
    try {
      salesperson = co_await services_.secure->read(std::string(SecureStorageService::kEmployeeId));
    } catch (const std::exception&) {
      // The salesperson is optional: a failed read does not hold up the settling.
      salesperson = std::nullopt;
    }
    if (!*alive) co_return;
  }
  // The sold handsets' passports name the invoice's store.
  std::string storeName;
  // With an unknown store the name stays empty and the settling goes on.
  if (const auto store = services_.storeById(invoice_->storeId)) storeName = store->name();
  std::optional<std::string> sale;
  try {
    sale = co_await services_.book->settle(id_, salesperson, std::move(storeName));
  } catch (...) {
    if (!*alive) co_return;
    fail(std::current_exception());
    co_return;
  }
  if (!*alive) co_return;
  // Only the presence of a sale matters here; an empty answer means nothing was settled and leads
  // to the warning.
  co_await showChangeOutcome(sale.has_value(),
                             l10n::SnackText::key("invcSettled"));
}

Task<> InvoiceDetailState::runCancel() {
  if (busy_ || !services_.book || !invoice_) co_return;
  const auto alive = alive_;
  busy_ = true;
  emit changed();
  bool cancelled = false;
  try {
    // False is an answer and not a failure: it gives the warning and a fresh load, whereas an
    // exception goes to fail() without one.
    cancelled = co_await services_.book->cancel(id_);
  } catch (...) {
    if (!*alive) co_return;
    fail(std::current_exception());
    co_return;
  }
  if (!*alive) co_return;
  co_await showChangeOutcome(cancelled,
                             l10n::SnackText::key("invcCancelled"));
}

// A settle or a cancel once the book has answered: its own message, or the
// warning that another change came first; then the invoice as it now is.
Task<> InvoiceDetailState::showChangeOutcome(bool done, l10n::SnackText doneText) {
  busy_ = false;
  if (done) {
    emit snack(doneText, kSnackSuccess);
  } else {
    emit snack(l10n::SnackText::key("invcAlreadyChanged"), kSnackWarning);
  }
  emit changed();
  // Also needed when the change was refused, as the held copy is then stale. Once the new status
  // is in, unpaid() turns false and further taps do nothing.
  co_await load();
}

Task<> InvoiceDetailState::runShare() {
  if (busy_ || !invoice_) co_return;
  const auto alive = alive_;
  // A copy, because a load may replace invoice_ during the awaits below.
  const Invoice invoice = *invoice_;
  const Language language = services_.language();
  const bool french = language == Language::french;
  // The invoice's own store, else the current one.
  std::optional<StoreModel> store = services_.storeById(invoice.storeId);
  if (!store) store = services_.currentStore();
  // Stays set until the preview call has finished, so a second tap cannot start another document.
  busy_ = true;
  emit changed();
  try {
    std::optional<QByteArray> logo;
    if (store && services_.logo) logo = co_await services_.logo(store->logoUrl());
    if (!*alive) co_return;
    documents::InvoiceRequest request;
    // An empty currency counts as none. The order is the invoice's, the store's, then XAF: an
    // invoice in EUR keeps the euro symbol in a store that uses XAF.
    const bool ownCurrency = invoice.currency && !invoice.currency->empty();
    request.currencySymbol =
        std::string(currencyForCode(ownCurrency ? *invoice.currency : (store ? store->currency() : "XAF")).symbol);
    request.customerName = invoice.customerName;
    request.discountAmount = invoice.discountAmount;
    request.grandTotal = invoice.grandTotal;
    request.invoiceNumber = invoice.number;
    request.issuedAt = invoice.issuedAt;
    for (const InvoiceLine& line : invoice.lines) {
      request.items.push_back({.description = line.itemName, .quantity = line.quantity, .unitPrice = line.unitPrice});
    }
    request.languageCode = french ? "fr" : "en";
    if (store) {
      request.storeAddress = idd::notBlank(store->address());
      // The city stands in for a blank address: "  " with the city Douala gives "Douala", and with
      // neither the field stays unset.
      if (!request.storeAddress && !store->city().empty()) request.storeAddress = store->city();
      request.storeName = store->name();
      request.storePhone = store->ownerPhone();
    }
    request.subtotal = invoice.subtotal;
    request.customerAddress = invoice.customerAddress;
    request.customerPhone = invoice.customerPhone;
    request.dueDate = invoice.dueDate;
    request.notes = invoice.notes;
    request.storeLogoBytes = logo;
    const auto label = invoices::methodLabel(invoice.paymentMethod, language);
    request.paymentMethodLabel = std::string(label);
    // Taken from the details loaded with the invoice, so the document lists the same accounts as
    // the screen.
    request.paymentAccountLines = invoices::accountLines(details_, invoice.paymentMethod);
    documents::InvoiceService service;
    QByteArray bytes = co_await service.generate(std::move(request));
    if (!*alive) co_return;
    if (services_.present) {
      co_await services_.present(std::move(bytes), idd::qs(invoice.number + ".pdf"),
                                 invoiceText("invcNumbered", services_.language()).arg(idd::qs(invoice.number)));
    }
  } catch (const std::exception& e) {
    // A standard exception from the logo, the generation or the preview ends here, with one
    // message for all three.
    if (!*alive) co_return;
    logLine("InvoiceDetail", std::string("the invoice was not generated: ") + e.what());
    busy_ = false;
    emit changed();
    emit snack(l10n::SnackText::key("invcNotGenerated"),
               kSnackError);
    co_return;
  }
  // The screen may have been closed while the preview was being awaited.
  if (!*alive) co_return;
  busy_ = false;
  emit changed();
}

}  // namespace qiro::invoices
