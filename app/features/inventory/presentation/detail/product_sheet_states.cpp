/*
 * Turns the text typed into the product page's sheets into amounts, previews and save requests.
 * The setters signal `changed` when a value really differs, and the previews are worked out again
 * from the text and the page's product on each read, so no derived figure is stored that could go
 * stale. A sheet needs its page before it can save: without one, saving and confirming do nothing.
 * A save raises a flag against a second tap, gathers the fields into one request, awaits the page,
 * and asks to close only if the sheet still lives.
 */
#include "features/inventory/presentation/detail/product_sheet_states.h"

#include <optional>
#include <string>

#include "core/utils/currency.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/domain/pricing/restock_cost.h"

namespace qiro::inventory {

namespace product_sheet_states_detail {

// A typed amount: 0 when empty or unreadable.
std::int64_t typedAmount(const QString& text) {
  const std::string typed = text.toStdString();
  return parseMoneyInput(std::string_view(typed)).value_or(0);
}

// Digits only, as the numeric fields accept them.
QString digitsOf(const QString& text) {
  // Anything but ASCII 0 to 9 is dropped, signs and separators included: "1,250" becomes "1250"
  // and "-5" becomes "5".
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.push_back(c);
  }
  return digits;
}

// Blank text becomes none rather than an empty string: "  " gives none, " box " gives "box".
std::optional<std::string> trimmedOrNone(const QString& text) {
  std::string trimmed = text::trimmed(text.toStdString());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace product_sheet_states_detail

namespace pss = product_sheet_states_detail;

// ---- what every sheet shares ----

ProductSheetState::~ProductSheetState() = default;

void ProductSheetState::setDetail(ProductDetailState* detail) {
  if (detail_ == detail) return;
  // Without this the previous page would go on triggering this sheet's `changed`.
  if (detail_) disconnect(detail_, &ProductDetailState::changed, this, &ProductSheetState::changed);
  detail_ = detail;
  // The fields are filled only here, when the page is set. Later changes of the page redraw the
  // previews but leave typed text alone.
  if (detail_ && detail_->hasProduct()) prefill(detail_->product());
  // What a sheet shows of the product (its stock, its prices, the page's
  // language) follows the page while the sheet is open.
  if (detail_) connect(detail_, &ProductDetailState::changed, this, &ProductSheetState::changed);
  emit detailChanged();
  emit changed();
}

void ProductSheetState::prefill(const ProductModel&) {}

void ProductSheetState::assign(QString& field, const QString& text, bool digitsOnly) {
  const QString value = digitsOnly ? pss::digitsOf(text) : text;
  // The comparison comes after the digit filter, so typing "12a" over "12" counts as no change and
  // sends no signal.
  if (value == field) return;
  field = value;
  emit changed();
}

QString ProductSheetState::refusalOf(std::initializer_list<const QString*> fields) const {
  const QiroCurrency& currency = detail_ ? detail_->currency() : defaultCurrency;
  const Language language = detail_ ? detail_->language() : Language::english;
  for (const QString* field : fields) {
    // The reader may return nothing at all, which counts as no refusal. The fields are tried in
    // the caller's order, so with several bad amounts the first one's message is shown.
    const auto read = readTypedAmount(field->toStdString(), currency, language);
    if (read && !*read) return QString::fromStdString(read->error().message);
  }
  return {};
}

// ---- pricing ----

PricingSheetState::~PricingSheetState() = default;

void PricingSheetState::prefill(const ProductModel& p) {
  cost_ = QString::number(p.costPrice);
  selling_ = QString::number(p.sellingPrice);
  // A stored minimum that is absent or below 1 shows as a blank field, and a field left blank is
  // saved as no minimum.
  min_ = p.minPrice && *p.minPrice >= 1 ? QString::number(*p.minPrice) : QString();
}

void PricingSheetState::setCostText(const QString& typed) { assign(cost_, typed, true); }
void PricingSheetState::setSellingText(const QString& typed) { assign(selling_, typed, true); }
void PricingSheetState::setMinText(const QString& typed) { assign(min_, typed, true); }

QString PricingSheetState::currencySymbol() const {
  const QiroCurrency& c = detail_ ? detail_->currency() : defaultCurrency;
  // The length is passed explicitly, so the symbol's bytes need no terminating null.
  return QString::fromUtf8(c.symbol.data(), static_cast<qsizetype>(c.symbol.size()));
}

std::int64_t PricingSheetState::cost() const { return pss::typedAmount(cost_); }
std::int64_t PricingSheetState::selling() const { return pss::typedAmount(selling_); }

QString PricingSheetState::profitText() const {
  return detail_ ? detail_->money(selling() - cost()) : QString::number(selling() - cost());
}

// Profit as a share of the selling price, not of the cost: cost 150 and selling 200 give 50 / 200
// = 25%. A selling price below 1 gives 0, which also avoids dividing by zero.
double PricingSheetState::margin() const {
  if (selling() < 1) return 0;
  return static_cast<double>(selling() - cost()) / static_cast<double>(selling()) * 100.0;
}

QString PricingSheetState::marginText() const { return QString::number(margin(), 'f', 1) + QStringLiteral("%"); }

QString PricingSheetState::marginToneName() const { return toneName(marginTone(margin())); }

QString PricingSheetState::totalLabel() const {
  if (!detail_ || !detail_->hasProduct()) return {};
  return detail_->text("pdTotalProfitBefore") + QString::number(detail_->product().quantity) +
         detail_->text("pdTotalProfitAfter");
}

QString PricingSheetState::totalText() const {
  if (!detail_ || !detail_->hasProduct()) return {};
  // The profit over a large stock may pass the bound: marked, never wrapped.
  money::Sum total;
  // A unit profit of 50 with 12 in stock adds 600; selling below cost makes the product negative.
  total.addProduct(selling() - cost(), detail_->product().quantity);
  return QString::fromStdString(detail_->currency().format(total.total()));
}

void PricingSheetState::save() {
  if (!canSave() || !detail_) return;
  detach(saveAsync());
}

Task<> PricingSheetState::saveAsync() {
  if (!canSave() || !detail_) co_return;
  const auto alive = life_.watch();
  // Raised before the await, so `canSave` refuses a second save while the first is under way.
  saving_ = true;
  emit changed();
  PricingChange change{.costPrice = cost(), .sellingPrice = selling(), .minPrice = std::nullopt};
  // Only a blank field means no minimum; a typed "0" is sent as a minimum of 0.
  if (!min_.trimmed().isEmpty()) change.minPrice = pss::typedAmount(min_);
  QPointer<ProductDetailState> detail = detail_;
  const bool saved = co_await detail->savePricing(change);
  // After a failed save the sheet stays open with its typed text.
  if (!alive || !saved) co_return;
  emit closeRequested();
}

// ---- details ----

DetailsSheetState::~DetailsSheetState() = default;

void DetailsSheetState::prefill(const ProductModel& p) {
  name_ = QString::fromStdString(p.customName.value_or(""));
  category_ = QString::fromStdString(p.category.value_or(""));
  unit_ = QString::fromStdString(p.unit.value_or(""));
}

void DetailsSheetState::setNameText(const QString& text) {
  if (text == name_) return;
  name_ = text;
  // The refusal belonged to the previous name, so it goes as soon as the name differs.
  error_.clear();
  emit changed();
}

void DetailsSheetState::setCategoryText(const QString& text) { assign(category_, text); }
void DetailsSheetState::setUnitText(const QString& text) { assign(unit_, text); }

void DetailsSheetState::save() {
  if (saving_ || checking_ || !detail_) return;
  detach(saveAsync());
}

Task<> DetailsSheetState::saveAsync() {
  if (saving_ || checking_ || !detail_) co_return;
  const auto alive = life_.watch();
  QPointer<ProductDetailState> detail = detail_;
  // Guards the name check the way `saving_` guards the write. It is lowered again after the check,
  // so a refused name can be corrected and saved from the same sheet.
  checking_ = true;
  const QString refusal = co_await detail->checkName(name_);
  if (!alive) co_return;
  checking_ = false;
  if (!refusal.isEmpty()) {
    error_ = refusal;
    emit changed();
    co_return;
  }
  // The page may have been destroyed during the name check, which leaves this pointer null, and it
  // is needed again for the write.
  if (!detail) co_return;
  saving_ = true;
  emit changed();
  DetailsChange change{.customName = text::trimmed(name_.toStdString()),
                       .category = pss::trimmedOrNone(category_),
                       .unit = pss::trimmedOrNone(unit_)};
  const bool saved = co_await detail->saveDetails(std::move(change));
  if (!alive || !saved) co_return;
  emit closeRequested();
}

// ---- restock ----

RestockSheetState::~RestockSheetState() = default;

void RestockSheetState::setQuantityText(const QString& typed) { assign(quantity_, typed, true); }

void RestockSheetState::setPriceChanged(bool on) {
  if (on == priceChanged_) return;
  priceChanged_ = on;
  emit changed();
}

void RestockSheetState::setBatchText(const QString& typed) { assign(batch_, typed, true); }
void RestockSheetState::setNoteText(const QString& text) { assign(note_, text); }

// Empty text or a number too large for 64 bits gives 0, which keeps `canConfirm` false.
std::int64_t RestockSheetState::quantity() const {
  bool ok = false;
  const qlonglong value = quantity_.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

std::int64_t RestockSheetState::batchCost() const { return pss::typedAmount(batch_); }

std::int64_t RestockSheetState::newUnitCost() const { return restockUnitCost(batchCost(), quantity()); }

// Blends the stock on hand at its present cost with the delivery at its new unit cost. It builds
// on `newUnitCost`, so a change of quantity or batch price moves the average and the profit shown
// from it.
std::int64_t RestockSheetState::averageCost() const {
  if (!detail_ || !detail_->hasProduct()) return 0;
  const ProductModel& p = detail_->product();
  return restockAverageCost(p.costPrice, p.quantity, quantity(), newUnitCost());
}

QString RestockSheetState::money(std::int64_t amount) const {
  return detail_ ? detail_->money(amount) : QString::number(amount);
}

QString RestockSheetState::currentStockText() const {
  if (!detail_ || !detail_->hasProduct()) return {};
  const ProductModel& p = detail_->product();
  // An empty unit is treated like a missing one, and both fall back to the page's word for pieces.
  const QString unit = p.unit && !p.unit->empty() ? QString::fromStdString(*p.unit) : detail_->text("pdPieces");
  return detail_->text("pdCurrentStock") + QString::number(p.quantity) + QStringLiteral(" ") + unit;
}

QString RestockSheetState::newUnitCostText() const { return money(newUnitCost()); }

QString RestockSheetState::oldUnitCostText() const {
  return detail_ && detail_->hasProduct() ? money(detail_->product().costPrice) : QString();
}

QString RestockSheetState::averageCostText() const { return money(averageCost()); }

// The profit per unit once old and new stock share one cost: selling at 500 with an average of 420
// leaves 80.
QString RestockSheetState::newProfitText() const {
  return detail_ && detail_->hasProduct() ? money(detail_->product().sellingPrice - averageCost()) : QString();
}

bool RestockSheetState::newProfitNegative() const {
  return detail_ && detail_->hasProduct() && detail_->product().sellingPrice - averageCost() < 0;
}

void RestockSheetState::confirm() {
  if (!canConfirm() || !detail_) return;
  detach(confirmAsync());
}

Task<> RestockSheetState::confirmAsync() {
  if (!canConfirm() || !detail_) co_return;
  const auto alive = life_.watch();
  submitting_ = true;
  emit changed();
  // The batch cost is copied even when the price switch is off, since text typed earlier stays in
  // its field; `priceChanged` tells whether it counts.
  RestockForm form{.quantity = quantity(),
                   .priceChanged = priceChanged_,
                   .batchCost = batchCost(),
                   .note = pss::trimmedOrNone(note_)};
  QPointer<ProductDetailState> detail = detail_;
  // The page gets this sheet's life watch, so it can tell whether the sheet is still open when the
  // restock ends. The result is not looked at here: the sheet closes after a refusal too, whose
  // text the page shows.
  co_await detail->restock(std::move(form), alive);
  if (!alive) co_return;
  emit closeRequested();
}

}  // namespace qiro::inventory
