/*
 * Holds the draft of a new invoice and drives the pickers that fill it. Adding an item loads the
 * products; choosing one looks up its free handsets and either adds a plain line or opens the
 * handset picker, whose choice adds the line. Issuing sends a copy of the draft to the invoice
 * book. Amounts are worked out from the lines on demand, so they cannot drift from them. Work that
 * waits runs in detached coroutines, which must check their copy of `alive_` after each wait
 * before touching the object. `changed` announces the draft, `pickerChanged` the pickers' content.
 */
#include "features/invoices/presentation/screens/create_invoice_state.h"

#include <QDate>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/error/error_presentation.h"
#include "core/utils/currency.h"
#include "core/utils/money_bound.h"
#include "core/utils/text.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_views.h"

namespace qiro::invoices {

namespace create_invoice_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Text of spaces alone becomes none, so the request carries an absent value and not an empty one.
std::optional<std::string> typedOrNone(const QString& typed) {
  auto t = text::trimmed(typed.toStdString());
  if (t.empty()) return std::nullopt;
  return t;
}

// The local calendar day by the same DateTime conversion that reads `dueDate_` back, so the two
// can be compared as days.
QDate today() {
  const auto p = DateTime::now().toLocal().parts();
  return QDate(p.year, p.month, p.day);
}

QString isoDay(const QDate& d) { return d.toString(Qt::ISODate); }

}  // namespace create_invoice_detail

namespace cid = create_invoice_detail;

CreateInvoiceState::CreateInvoiceState(QObject* parent) : CreateInvoiceState(InvoiceServices::inForce(), parent) {}

CreateInvoiceState::CreateInvoiceState(InvoiceServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // What the state words (payment methods, hints, the due date) follows a
  // language switch made while the page is open.
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, &CreateInvoiceState::changed);
    // Product names in the picker are worded by language as well, so the picker needs its own
    // signal.
    connect(services_.locale, &LocaleCubit::localeChanged, this, &CreateInvoiceState::pickerChanged);
  }
  detach(loadDetails());
}

// Waiting coroutines hold copies of `alive_`; this tells them on resuming that the object is gone.
CreateInvoiceState::~CreateInvoiceState() { *alive_ = false; }

std::string CreateInvoiceState::money(std::int64_t amount) const {
  const auto store = services_.currentStore();
  // Without a current store, amounts are worded in XAF.
  return currencyForCode(store ? store->currency() : "XAF").format(amount);
}

std::string CreateInvoiceState::money(const money::Total& amount) const {
  const auto store = services_.currentStore();
  return currencyForCode(store ? store->currency() : "XAF").format(amount);
}

Task<> CreateInvoiceState::loadDetails() {
  // Copied before the wait, because afterwards `this` may be gone and `alive_` could no longer be
  // read through it.
  const auto alive = alive_;
  const auto store = services_.currentStore();
  if (!store || !services_.book) co_return;
  Json details = Json::object();
  try {
    details = co_await services_.book->paymentDetails(store->id());
  } catch (const std::exception&) {
    details = Json::object();  // the note then shows for the mobile moneys and the bank
  }
  if (!*alive) co_return;
  details_ = std::move(details);
  emit changed();
}

QVariantList CreateInvoiceState::linesList() const {
  QVariantList out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const InvoiceLine& line = lines_[i];
    // The position in `lines_`, which plus and minus take back. Removing a line shifts the ones
    // after it, so an index holds only until the next `changed`.
    out.append(QVariantMap{{"index", static_cast<int>(i)},
                           {"name", cid::qs(line.itemName)},
                           {"detail", cid::qs(std::to_string(line.quantity) + " × " + money(line.unitPrice))},
                           {"quantity", QVariant::fromValue<qint64>(line.quantity)},
                           {"total", cid::qs(money(line.total()))},
                           {"handset", line.unitId.has_value()}});
  }
  return out;
}

void CreateInvoiceState::setMethod(int method) {
  // Takes a position in kInvoicePaymentMethods. Choosing the current method emits nothing, so a
  // view that writes its value back starts no loop.
  if (method < 0 || method >= static_cast<int>(kInvoicePaymentMethods.size()) || method == this->method()) return;
  method_ = kInvoicePaymentMethods[static_cast<std::size_t>(method)].method;
  emit changed();
}

QStringList CreateInvoiceState::methodLabels() const {
  QStringList out;
  for (const auto& info : kInvoicePaymentMethods) {
    const auto label = methodLabel(info.method, services_.language());
    out.append(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
  }
  return out;
}

QString CreateInvoiceState::missingNote() const {
  if (!missingDetails(details_, method_)) return {};
  const std::string label(methodLabel(method_, services_.language()));
  return invoiceText("invcMissingDetails", services_.language()).arg(cid::qs(label));
}

void CreateInvoiceState::setDiscountText(const QString& typed) {
  // Digits only: a minus sign or a letter is not part of a discount.
  QString digits;
  for (const QChar c : typed) {
    // Compares with the ASCII digits, so digits of other scripts are dropped too.
    if (c >= '0' && c <= '9') digits.append(c);
  }
  // Fifteen digits stay below one quadrillion, well inside 64 bits, so the conversion in
  // discount() cannot overflow. Extra digits are cut from the end.
  if (digits.size() > 15) digits.truncate(15);
  // With "500" held, typing "500x" gives the same digits: the value stays, but the field still
  // needs a signal to drop the letter.
  if (digits == discountText_) {
    if (digits != typed) emit changed();  // the field shows the digits again
    return;
  }
  discountText_ = digits;
  emit changed();
}

QString CreateInvoiceState::discountHint() const {
  const auto store = services_.currentStore();
  const std::string symbol(currencyForCode(store ? store->currency() : "XAF").symbol);
  return invoiceText("invcDiscountAmount", services_.language()).arg(cid::qs(symbol));
}

QString CreateInvoiceState::dueText() const {
  const Language language = services_.language();
  if (!dueDate_) return invoiceText("invcDueDate", language);
  // The date formatter's default locale: English in both languages.
  return invoiceText("invcDueOn", language).arg(mediumDate(*dueDate_, Language::english));
}

QString CreateInvoiceState::pickerDay() const {
  if (dueDate_) {
    const auto p = dueDate_->toLocal().parts();
    return cid::isoDay(QDate(p.year, p.month, p.day));
  }
  // Only a suggestion, and `dueDate_` stays unset until a day is picked. On 20 March the picker
  // opens at 3 April.
  return cid::isoDay(cid::today().addDays(14));
}

QString CreateInvoiceState::firstDay() const { return cid::isoDay(cid::today()); }
// The same 730 days bound setDueDay; change both together, or the picker will offer days that are
// then moved.
QString CreateInvoiceState::lastDay() const { return cid::isoDay(cid::today().addDays(730)); }

void CreateInvoiceState::setDueDay(const QString& day) {
  QDate d = QDate::fromString(day, Qt::ISODate);
  if (!d.isValid()) return;
  // A past day becomes today and one too far ahead becomes the last day allowed. Text that is not
  // a date has already returned, leaving the earlier choice in place.
  d = std::clamp(d, cid::today(), cid::today().addDays(730));
  dueDate_ = DateTime::local({.year = d.year(), .month = d.month(), .day = d.day()});
  emit changed();
}

money::Sum CreateInvoiceState::subtotalSum() const {
  money::Sum sum;
  for (const auto& line : lines_) sum.addProduct(line.unitPrice, line.quantity);
  return sum;
}

// A sum past the money bound is replaced by the largest amount here; code that must tell the
// difference asks subtotalSum() itself.
std::int64_t CreateInvoiceState::subtotal() const { return subtotalSum().valueOr(money::kMaxAmount); }

std::int64_t CreateInvoiceState::discount() const {
  bool ok = false;
  const qint64 value = discountText_.toLongLong(&ok);
  // Empty text does not convert, so no typed discount means 0.
  return ok ? value : 0;
}

std::int64_t CreateInvoiceState::total() const {
  // A discount above the subtotal gives 0, not a negative total: 5,000 less 8,000 is shown as 0.
  // The upper limit is the highest grand total an invoice records.
  return std::clamp<std::int64_t>(subtotal() - discount(), 0, kGrandTotalCeiling);
}

// A subtotal past the money bound is shown as exceeded (issuing such an
// invoice is refused), and so is the total made from it.
QString CreateInvoiceState::subtotalText() const { return cid::qs(money(subtotalSum().total())); }
// Shows the discount as typed, even where it exceeds the subtotal and the total stops at 0.
QString CreateInvoiceState::discountAmountText() const { return cid::qs("-" + money(discount())); }
QString CreateInvoiceState::totalText() const {
  const money::Sum sum = subtotalSum();
  // total() would work from the replaced subtotal when the sum is out of bounds and yield an
  // ordinary-looking figure, so the failed sum is worded instead.
  return cid::qs(sum.ok() ? money(total()) : money(sum.total()));
}

QVariantList CreateInvoiceState::productsList() const {
  QVariantList out;
  const QString wanted = search_.trimmed().toLower();
  for (const LocalProduct& p : products_) {
    const QString name = cid::qs(lineName(p.customName, std::nullopt, services_.language()));
    // Matches any part of the name as displayed, ignoring case; a blank search keeps every
    // product.
    if (!wanted.isEmpty() && !name.toLower().contains(wanted)) continue;
    out.append(QVariantMap{{"id", cid::qs(p.id)}, {"name", name}, {"price", cid::qs(money(p.sellingPrice))}});
  }
  return out;
}

void CreateInvoiceState::setSearch(const QString& search) {
  if (search == search_) return;
  search_ = search;
  emit pickerChanged();
}

QVariantList CreateInvoiceState::unitsList() const {
  QVariantList out;
  for (const ProductUnit& u : units_) {
    const std::string imei = u.imei ? text::trimmed(*u.imei) : std::string();
    const std::string label = u.variantLabel ? text::trimmed(*u.variantLabel) : std::string();
    out.append(QVariantMap{{"id", cid::qs(u.id)},
                           {"title", cid::qs(imei.empty() ? u.id.substr(0, 6) : imei)},
                           {"label", cid::qs(label)},
                           {"price", cid::qs(money(u.sellingPrice))}});
  }
  return out;
}

void CreateInvoiceState::addItem() { detach(loadProducts()); }

Task<> CreateInvoiceState::loadProducts() {
  const auto alive = alive_;
  const auto store = services_.currentStore();
  // No picker opens while an invoice is being issued.
  if (!store || !services_.book || busy_) co_return;
  std::vector<LocalProduct> products;
  try {
    products = co_await services_.book->products(store->id());
  } catch (const std::exception&) {
    // A failed read still opens the picker, with an empty list.
    products.clear();
  }
  if (!*alive) co_return;
  products_ = std::move(products);
  // A search left from the last opening would hide products in the new list.
  search_.clear();
  // Announced before the picker is asked for, so that it opens on the new list.
  emit pickerChanged();
  emit productPickerRequested();
}

void CreateInvoiceState::chooseProduct(const QString& productId) { detach(runChooseProduct(productId.toStdString())); }

Task<> CreateInvoiceState::runChooseProduct(std::string productId) {
  const auto alive = alive_;
  const auto store = services_.currentStore();
  if (!store || !services_.book) co_return;
  const auto found = std::find_if(products_.begin(), products_.end(), [&](const auto& p) { return p.id == productId; });
  if (found == products_.end()) co_return;
  // A copy, because another load may replace `products_` during the wait and leave `found`
  // dangling.
  const LocalProduct product = *found;
  std::vector<ProductUnit> free;
  try {
    free = co_await services_.book->freeUnits(store->id(), productId);
  } catch (const std::exception&) {
    free.clear();  // added as a plain line
  }
  if (!*alive) co_return;
  // A handset already on this invoice is not offered twice.
  std::erase_if(free, [&](const ProductUnit& u) {
    // A plain line has no unit, and an empty optional equals no id, so plain lines rule out no
    // handset.
    return std::any_of(lines_.begin(), lines_.end(), [&](const InvoiceLine& l) { return l.unitId == u.id; });
  });
  // Also the case when every free handset is already on this invoice: the product then goes on as
  // a plain line.
  if (free.empty()) {
    addLine(product, std::nullopt);
    co_return;
  }
  // Set together with `units_`, since chooseUnit needs both to build the line.
  chosen_ = product;
  units_ = std::move(free);
  emit pickerChanged();
  emit handsetPickerRequested();
}

void CreateInvoiceState::chooseUnit(const QString& unitId) {
  // The first choice clears `chosen_`, so a second tap on the same list adds nothing.
  if (!chosen_) return;
  const auto found =
      std::find_if(units_.begin(), units_.end(), [&](const ProductUnit& u) { return u.id == unitId.toStdString(); });
  if (found == units_.end()) return;
  // Copied before `units_` is cleared, which destroys the element `found` points to.
  const ProductUnit unit = *found;
  const LocalProduct product = *chosen_;
  chosen_.reset();
  units_.clear();
  emit pickerChanged();
  addLine(product, unit);
}

void CreateInvoiceState::addLine(const LocalProduct& product, const std::optional<ProductUnit>& unit) {
  if (!unit) {
    for (InvoiceLine& line : lines_) {
      // Plain lines of one product merge: adding it twice gives one line with quantity 2, at the
      // price taken on the first add. Handset lines stay separate, as each names its own unit.
      if (line.productId == product.id && !line.unitId) {
        ++line.quantity;
        emit changed();
        return;
      }
    }
  }
  InvoiceLine line;
  line.id = newId_ ? newId_() : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
  line.productId = product.id;
  // Worded once, in the language of the moment; a later switch leaves the names of existing lines
  // as they are.
  line.itemName = lineName(product.customName, unit ? unit->imei : std::nullopt, services_.language());
  line.quantity = 1;
  // A handset bills its own price when it has one.
  line.unitPrice = unit && unit->sellingPrice >= 1 ? unit->sellingPrice : product.sellingPrice;
  if (unit) line.unitId = unit->id;
  lines_.push_back(std::move(line));
  error_.clear();
  emit changed();
}

void CreateInvoiceState::plus(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  InvoiceLine& line = lines_[static_cast<std::size_t>(index)];
  if (line.unitId) return;  // one handset per line
  ++line.quantity;
  emit changed();
}

void CreateInvoiceState::minus(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  auto it = lines_.begin() + index;
  // Going from 1 to 0 removes the line, so a single minus takes a handset off the invoice. `it` is
  // invalid after the erase.
  if (--it->quantity <= 0) lines_.erase(it);
  emit changed();
}

void CreateInvoiceState::issue() { detach(runIssue()); }

Task<> CreateInvoiceState::runIssue() {
  // A second tap during the wait stops here, so one draft is not sent twice at the same time.
  if (busy_) co_return;
  if (lines_.empty()) {
    error_ = invoiceText("invcAddAtLeastOne", services_.language());
    emit changed();
    co_return;
  }
  const auto store = services_.currentStore();
  if (!store || !services_.book || !allowed()) co_return;
  const auto alive = alive_;
  // Must be set before the wait below, or a second call would pass the check at the top.
  busy_ = true;
  error_.clear();
  emit changed();
  IssueRequest request;
  request.storeId = store->id();
  request.currency = store->currency();
  request.customerName = cid::typedOrNone(customerName_);
  request.customerPhone = cid::typedOrNone(customerPhone_);
  request.customerAddress = cid::typedOrNone(customerAddress_);
  request.discountAmount = discount();
  request.dueDate = dueDate_;
  // Copied, not moved: after a failure the draft still has its lines and can be issued again.
  request.lines = lines_;
  request.notes = cid::typedOrNone(notes_);
  request.paymentMethod = method_;
  std::optional<Invoice> issued;
  bool tooLarge = false;
  try {
    // An amount out of bounds is caught ahead of other failures to get its own message; the rest
    // leave `issued` empty and share a general one.
    issued = co_await services_.book->issue(std::move(request));
  } catch (const money::AmountOutOfBounds&) {
    tooLarge = true;
  } catch (const std::exception&) {
    issued.reset();
  }
  if (!*alive) co_return;
  // Released ahead of all three outcomes, so the view finds the state idle when `changed` arrives.
  busy_ = false;
  if (tooLarge) {
    error_ = QString::fromStdString(amountTooLargeText(services_.language()));
    emit changed();
    co_return;
  }
  if (!issued) {
    error_ = invoiceText("invcSomethingWrong", services_.language());
    emit changed();
    co_return;
  }
  emit changed();
  emit snack(l10n::SnackText::key("invcIssued", {cid::qs(issued->number)}),
             kSnackSuccess);
  // Kept last: a receiver may close the page and destroy this object, and no member is used after
  // it.
  emit closeRequested();
}

}  // namespace qiro::invoices
