/*
 * Holds the add-product form: the typed texts, the catalogue match, the category with its extra
 * fields, and the save. Fields stay as text and are parsed when a figure is needed, and changes
 * are announced through changed(). Work that waits runs as detached coroutines, which check after
 * a wait that the object still exists before touching its members. A save validates, resolves the
 * store, checks the name, creates the product, then either closes the page or first asks for the
 * handsets.
 */
#include "features/inventory/presentation/add_product/add_product_state.h"

#include <QColor>
#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/error/error_presentation.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/log.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/domain/identity/imei.h"
#include "features/inventory/presentation/add_product/add_product_texts.h"

namespace qiro::inventory {

namespace add_product_detail {

std::string trimmedOf(const QString& text) { return text::trimmed(text.toStdString()); }

// "12" -> 12; anything else (blank, "1.5", "abc", "-3") -> nothing.
std::optional<std::int64_t> wholeNumberOf(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

// Blank or unreadable text becomes 0, so the figures below treat 0 as not filled in. The reason
// for a refusal comes from validate(), which reads the text again.
std::int64_t moneyOf(const QString& text) { return parseMoneyInput(text.toStdString()).value_or(0); }

// A catalogue value as text: texts as they are, other scalars in their JSON
// form, null or absent as nothing.
std::optional<std::string> catalogueText(const Json& option, const char* key) {
  const auto it = option.find(key);
  if (it == option.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_object() || it->is_array()) return std::nullopt;
  return json::dump(*it);
}

std::string catalogueTitle(const Json& option) {
  // An empty English name counts as missing, so the French one is tried before giving up with an
  // empty title.
  if (auto en = catalogueText(option, "nameEn"); en && !en->empty()) return *en;
  if (auto fr = catalogueText(option, "nameFr"); fr && !fr->empty()) return *fr;
  return {};
}

QDate localDateOf(TimePoint t) {
  // The date is taken in the device's local time zone, so an instant just before midnight UTC can
  // already fall on the next day.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).date();
}

std::string newProductUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

}  // namespace add_product_detail

using design::HapticKind;
using design::haptics;
namespace apd = add_product_detail;

// ---- services ----------------------------------------------------------------------------

AddProductServices AddProductServices::fromRegistry() {
  // A service that is not registered leaves its entry empty, and the form tests each entry before
  // using it. The functions capture plain pointers, so the registered services must outlive the
  // form.
  AddProductServices services;
  services.stores = locate<StoreBloc>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure] { return secure->read(std::string(SecureStorageService::kCurrentStoreId)); };
  }
  if (InventoryRepository* repository = locate<InventoryRepository>()) {
    services.searchGlobalProducts = [repository](std::string query) {
      return repository->searchGlobalProducts(std::move(query));
    };
    services.marketPrices = [repository](std::string id, std::optional<std::string> city) {
      return repository->getMarketPrices(std::move(id), std::move(city));
    };
  }
  if (ProductCategories* categories = locate<ProductCategories>()) {
    services.categories = categories;
    services.templates = [categories](std::string storeId) { return categories->all(std::move(storeId)); };
  }
  if (ProductCreation* creation = locate<ProductCreation>()) {
    services.nameTaken = [creation](std::string storeId, std::string name) {
      return creation->nameTaken(std::move(storeId), std::move(name));
    };
    services.create = [creation](NewProduct product, TimePoint now) {
      return creation->create(std::move(product), now);
    };
  }
  services.language = [] {
    // Looked up at each call, not once at set-up, so the answer follows the locale service in
    // force at that moment.
    const LocaleCubit* locale = serviceInForce<LocaleCubit>();
    return locale ? locale->language() : Language::english;
  };
  return services;
}

// ---- life --------------------------------------------------------------------------------

AddProductState::AddProductState(QObject* parent)
    : QObject(parent), services_(AddProductServices::fromRegistry()), newProductId_(apd::newProductUuid()) {}

AddProductState::AddProductState(AddProductServices services, std::optional<VoicePrefill> prefill, QObject* parent)
    : QObject(parent), services_(std::move(services)), prefill_(std::move(prefill)),
      newProductId_(apd::newProductUuid()) {
  // Everything is known here, so the form starts at once. The other constructor leaves that to
  // componentComplete(), after the page has had a chance to set the prefill.
  start();
}

AddProductState::~AddProductState() = default;

void AddProductState::componentComplete() { start(); }

void AddProductState::start() {
  // Both the constructor above and componentComplete() can lead here. The guard keeps a second
  // call from overwriting edited fields with the prefill and loading the templates twice.
  if (started_) return;
  started_ = true;
  applyPrefill();
  detach(loadTemplates());
}

QVariant AddProductState::prefillValue() const {
  return prefill_ ? QVariant::fromValue(*prefill_) : QVariant::fromValue(nullptr);
}

void AddProductState::setPrefillValue(const QVariant& value) {
  // Only what the page was opened with counts.
  if (started_) return;
  // The type must match exactly; any other value, null included, clears the prefill.
  if (value.metaType() == QMetaType::fromType<VoicePrefill>()) {
    prefill_ = value.value<VoicePrefill>();
  } else {
    prefill_.reset();
  }
  emit changed();
}

// ---- texts and money ---------------------------------------------------------------------

bool AddProductState::french() const {
  // A language set through setFrench() wins over that of the service.
  if (french_) return *french_;
  return services_.language && services_.language() == Language::french;
}

void AddProductState::setFrench(bool french) {
  // An unset choice equals neither true nor false, so the first call is stored even when it passes
  // false.
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

QString AddProductState::text(std::string_view key) const {
  return l10n::featureText(kAddProductTexts, key, french() ? Language::french : Language::english);
}

QString AddProductState::money(std::int64_t amount) const {
  return services_.stores ? services_.stores->money(amount) : QString::number(amount);
}

QString AddProductState::currencySymbol() const {
  return services_.stores ? services_.stores->currencySymbol() : QStringLiteral("FCFA");
}

// The market figures are gathered in francs CFA: an XAF store reads the
// range in that word, any other store in its own currency's symbol.
QString AddProductState::rangeCurrency() const {
  if (!services_.stores || services_.stores->currencyCode() == QStringLiteral("XAF")) return QStringLiteral("FCFA");
  return services_.stores->currencySymbol();
}

std::string AddProductState::currentStoreId() const {
  if (!services_.stores) return {};
  const auto& current = services_.stores->state().currentStore;
  return current ? current->id() : std::string();
}

bool AddProductState::allowed() const {
  if (!services_.stores) return true;
  const auto& current = services_.stores->state().currentStore;
  return !current || current->hasPermission(permission::kManageInventory);
}

Task<std::string> AddProductState::resolveStoreId() {
  // The store in memory comes first, then the saved id. A failed read counts as no saved id, so
  // callers have one case to handle: an empty result.
  std::string id = currentStoreId();
  if (!id.empty() || !services_.savedStoreId) co_return id;
  std::optional<std::string> saved;
  try {
    saved = co_await services_.savedStoreId();
  } catch (const std::exception&) {
  }
  co_return saved.value_or(std::string());
}

// ---- the texts ---------------------------------------------------------------------------

void AddProductState::unlinkGlobalProduct() {
  // The link and the market figures belong to the chosen catalogue product. Once the name is
  // edited by hand, they no longer describe what is in the field.
  if (!globalProductId_) return;
  globalProductId_.reset();
  market_.reset();
}

void AddProductState::setName(const QString& text) {
  if (text == name_) return;
  name_ = text;
  unlinkGlobalProduct();
  emit changed();
  if (text.isEmpty()) {
    // Taking a new number makes a search still under way stale, so its late answer cannot refill
    // the list under an empty field.
    ++newestSearch_;
    suggestions_.clear();
    emit changed();
    return;
  }
  detach(search(text.toStdString()));
}

void AddProductState::setCost(const QString& text) {
  if (text == cost_) return;
  cost_ = text;
  emit changed();
}

void AddProductState::setQuantity(const QString& text) {
  if (text == quantity_) return;
  quantity_ = text;
  emit changed();
}

void AddProductState::setSelling(const QString& text) {
  if (text == selling_) return;
  selling_ = text;
  emit changed();
}

void AddProductState::setThreshold(const QString& text) {
  if (text == threshold_) return;
  threshold_ = text;
  emit changed();
}

void AddProductState::setCategory(const QString& text) {
  if (text == category_) return;
  category_ = text;
  emit changed();
}

void AddProductState::setUnit(const QString& text) {
  if (text == unit_) return;
  unit_ = text;
  emit changed();
}

void AddProductState::setMinimum(const QString& text) {
  if (text == minimum_) return;
  minimum_ = text;
  emit changed();
}

void AddProductState::setTracksStock(bool on) {
  if (on == tracksStock_) return;
  tracksStock_ = on;
  emit changed();
}

// ---- computed values ---------------------------------------------------------------------

std::int64_t AddProductState::qty() const { return apd::wholeNumberOf(quantity_).value_or(0); }

std::int64_t AddProductState::bulkCost() const { return apd::moneyOf(cost_); }

std::int64_t AddProductState::sellingPrice() const { return apd::moneyOf(selling_); }

bool AddProductState::willTrackUnits() const {
  if (template_ && template_->tracksUnits) return true;
  if (!intake_) return false;
  const Json* value = intake_->valueOf("imei");
  if (!value || value->is_null()) return false;
  const std::string typed = text::trimmed(value->is_string() ? value->get<std::string>() : json::dump(*value));
  if (typed.empty()) return false;
  const ImeiResult checked = Imei::check(typed);
  // A wrong check digit still counts as an IMEI, while any other problem means the field holds
  // none. imeiForIntake() applies the same rule, and the two must agree, or cost and quantity
  // would be worked out for different kinds of product.
  return !checked.problem || *checked.problem == ImeiProblem::BadCheckDigit;
}

std::int64_t AddProductState::costPerUnit() const {
  // The cost field holds the price of the whole batch for stock counted by quantity: 3500 for 3
  // gives (3500 + 2) / 3 = 1167. For untracked products and units tracked singly it is already the
  // cost of one.
  if (tracksStock_ && !willTrackUnits()) {
    const std::int64_t n = qty();
    // No quantity yet means no unit cost; this also keeps the division below away from 0.
    if (n < 1) return 0;
    const std::int64_t bulk = bulkCost();
    // Rounded up to the next whole unit (a negative cost rounds towards zero).
    return bulk >= 0 ? (bulk + n - 1) / n : bulk / n;
  }
  return apd::moneyOf(cost_);
}

std::int64_t AddProductState::totalProfit() const {
  const std::int64_t one = profitPerUnit();
  return willTrackUnits() ? one : one * qty();
}

double AddProductState::marginPercent() const {
  const std::int64_t price = sellingPrice();
  // The margin is a share of the price, not of the cost: cost 1500 and price 2000 give 25%. A
  // price below 1 has no such share and would divide by 0.
  if (price < 1) return 0;
  return static_cast<double>(price - costPerUnit()) / static_cast<double>(price) * 100.0;
}

QString AddProductState::costPerUnitText() const {
  if (!showsQuantity() || bulkCost() <= 0 || qty() <= 0) return {};
  return text("addProductCostPerUnitChip") + money(costPerUnit());
}

QVariantMap AddProductState::profit() const {
  const std::int64_t cost = costPerUnit();
  const std::int64_t price = sellingPrice();
  // An empty map means there is nothing to show yet. A product that does not track stock needs no
  // quantity, as its total is not shown.
  if (cost <= 0 || price <= 0 || (tracksStock_ && qty() <= 0)) return {};
  const std::int64_t perUnit = profitPerUnit();
  const std::int64_t total = totalProfit();
  // A handset counted one by one is saved one at a time: its total is that
  // one unit's profit, and so is its count.
  const std::int64_t counted = willTrackUnits() ? 1 : qty();
  return {{"loss", perUnit < 0},
          {"costText", money(cost)},
          {"sellingText", money(price)},
          {"perUnitText", (perUnit >= 0 ? QStringLiteral("+") : QString()) + money(perUnit)},
          {"showsTotal", tracksStock_},
          {"totalLabel", text("addProductTotalProfit") + QString::number(counted) + text("addProductUnits")},
          {"totalText", (total >= 0 ? QStringLiteral("+") : QString()) + money(total)},
          {"marginText", QString::number(marginPercent(), 'f', 1) + QStringLiteral("%")}};
}

QString AddProductState::progressText() const {
  if (!prefill_ || prefill_->total <= 1) return {};
  return QString::number(prefill_->index) + text("addProductOf") + QString::number(prefill_->total);
}

// ---- the catalogue -----------------------------------------------------------------------

Task<> AddProductState::search(std::string query) {
  // The object can be destroyed while this coroutine waits, so the watch is taken first and tested
  // before a member is read again.
  const auto alive = life_.watch();
  if (!services_.searchGlobalProducts) co_return;
  // Each search takes a number. If "ph" got 1 and "pho" got 2, the answer to 1 is dropped even
  // when it arrives last.
  const std::uint64_t mine = ++newestSearch_;
  Either<std::vector<Json>> found = co_await services_.searchGlobalProducts(query);
  // The suggestions always belong to the text now in the field.
  if (!alive || mine != newestSearch_) co_return;
  if (found) {
    suggestions_ = std::move(*found);
  } else {
    suggestions_.clear();
  }
  emit changed();
}

QVariantList AddProductState::suggestions() const {
  QVariantList list;
  // Kept in the order of suggestions_, because choose() takes a position in this list.
  for (const Json& option : suggestions_) {
    list.push_back(QVariantMap{
        {"title", QString::fromStdString(apd::catalogueTitle(option))},
        {"subtitle", QString::fromStdString(apd::catalogueText(option, "category").value_or(""))}});
  }
  return list;
}

void AddProductState::choose(int index) { detach(chooseMatch(index)); }

Task<> AddProductState::chooseMatch(int index) {
  const auto alive = life_.watch();
  if (index < 0 || index >= static_cast<int>(suggestions_.size())) co_return;
  // Copied because the list it sits in is cleared two lines below, which would leave a reference
  // dangling.
  const Json option = suggestions_[static_cast<std::size_t>(index)];
  // A search still running for the typed text must not reopen the list after the choice.
  ++newestSearch_;
  suggestions_.clear();
  // Written straight to the field: setName() would start another search.
  name_ = QString::fromStdString(apd::catalogueTitle(option));
  category_ = QString::fromStdString(apd::catalogueText(option, "category").value_or(""));
  unit_ = QString::fromStdString(apd::catalogueText(option, "unit").value_or(""));
  globalProductId_ = apd::catalogueText(option, "id");
  market_.reset();
  // Without a catalogue id or a price service there is nothing to look up, and the form keeps just
  // the copied texts.
  if (!globalProductId_ || !services_.marketPrices) {
    emit changed();
    co_return;
  }
  marketLoading_ = true;
  emit changed();
  std::optional<std::string> city;
  if (services_.stores && services_.stores->state().currentStore) {
    city = services_.stores->state().currentStore->city();
  }
  Either<ServerMap> answer = co_await services_.marketPrices(*globalProductId_, city);
  if (!alive) co_return;
  if (answer) {
    // An answer that cannot be read is logged and leaves the market panel empty. The loading mark
    // below is cleared all the same, so the form stays usable.
    try {
      market_ = MarketPriceModel::fromJson(answer->json);
    } catch (const std::exception& error) {
      logLine("AddProduct", std::string("market prices unreadable: ") + error.what());
    }
  }
  marketLoading_ = false;
  emit changed();
}

QVariantMap AddProductState::market() const {
  // Figures without a single record behind them are not shown.
  if (!market_ || market_->sampleSize <= 0) return {};
  const MarketPriceModel& m = *market_;
  const QString range = text("addProductRange") + QString::number(m.min) + QStringLiteral(" - ") +
                        QString::number(m.max) + QStringLiteral(" ") + rangeCurrency() + text("addProductBasedOn") +
                        QString::number(m.sampleSize) + text("addProductRecords");
  return {{"averageText", money(m.average)}, {"suggestedText", money(m.suggested)}, {"rangeText", range}};
}

// ---- image and expiry --------------------------------------------------------------------

void AddProductState::setImage(const QVariant& url, const QVariant& publicId) {
  const auto textOf = [](const QVariant& v) -> std::optional<std::string> {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const QString s = v.toString();
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
  };
  // Address and public id are replaced together, so a new picture never keeps the id of the old
  // one. Null, invalid and empty values all clear.
  imageUrl_ = textOf(url);
  imagePublicId_ = textOf(publicId);
  emit changed();
}

QVariant AddProductState::imageUrlValue() const {
  // A null pointer value reaches QML as null, whereas an invalid QVariant would arrive as
  // undefined.
  return imageUrl_ ? QVariant(QString::fromStdString(*imageUrl_)) : QVariant::fromValue(nullptr);
}

QString AddProductState::expiryText() const {
  return expiry_.isValid() ? expiry_.toString(QStringLiteral("yyyy-MM-dd")) : text("addProductExpiryNotSet");
}

// The earliest date on offer is yesterday's, 24 hours back from now in local time.
QDate AddProductState::expiryFirst() const { return apd::localDateOf(clock().now() - std::chrono::hours(24)); }

QDate AddProductState::expiryInitial() const {
  return expiry_.isValid() ? expiry_ : apd::localDateOf(clock().now() + std::chrono::days(kExpiryDefaultDays));
}

QDate AddProductState::expiryLast() const {
  // The limit is 1 January of that year, not today's date that many years on.
  return QDate(apd::localDateOf(clock().now()).year() + kExpiryYearsAhead, 1, 1);
}

void AddProductState::setExpiry(const QDate& date) {
  // An invalid date stands for "not set" in expiry_, so it is ignored here; removing a date goes
  // through clearExpiry().
  if (!date.isValid()) return;
  expiry_ = date;
  emit changed();
}

void AddProductState::clearExpiry() {
  expiry_ = QDate();
  emit changed();
}

// ---- templates ---------------------------------------------------------------------------

QVariantMap AddProductState::selectedTemplate() const {
  if (!template_) return {};
  return {{"id", QString::fromStdString(template_->id)},
          {"name", QString::fromStdString(template_->name(french()))},
          {"iconKey", QString::fromStdString(template_->iconKey)},
          {"color", QColor::fromRgba(static_cast<QRgb>(template_->colorValue))},
          {"tracksUnits", template_->tracksUnits}};
}

Task<> AddProductState::loadTemplates() {
  const auto alive = life_.watch();
  try {
    const std::string storeId = co_await resolveStoreId();
    if (!alive || storeId.empty() || !services_.templates) co_return;
    std::vector<CategoryChoice> loaded = co_await services_.templates(storeId);
    if (!alive) co_return;
    templates_ = std::move(loaded);
    emit changed();
    // Runs after templates_ is filled, since the spoken category is looked up among them.
    applyPrefillCategory();
  } catch (const std::exception& error) {
    logLine("AddProduct", std::string("category templates failed to load: ") + error.what());
  }
}

void AddProductState::applyTemplate(std::optional<CategoryChoice> templ) {
  if (intake_) {
    // The old form is cut off before it is let go, so that a late signal from it cannot refresh
    // this one.
    disconnect(intake_->object(), nullptr, this, nullptr);
    intake_.reset();
  }
  template_ = std::move(templ);
  if (!template_) {
    category_.clear();
  } else {
    category_ = QString::fromStdString(template_->name(french()));
    if (template_->hasFields && services_.categories) {
      // The form is tied to the id the product will be saved under. It may come back empty, in
      // which case the category has no extra fields to fill or check.
      intake_ = services_.categories->form(*template_, newProductId_);
      if (intake_) intake_->whenChanged(this, [this] { emit changed(); });
    }
  }
  haptics().perform(HapticKind::selection);
  emit changed();
}

void AddProductState::applyTemplateById(const QString& id) {
  if (id.isEmpty()) {
    applyTemplate(std::nullopt);
    return;
  }
  const std::string wanted = id.toStdString();
  const auto it = std::ranges::find_if(templates_, [&](const CategoryChoice& t) { return t.id == wanted; });
  // An id that is not among the loaded templates changes nothing, unlike an empty id, which clears
  // the choice.
  if (it != templates_.end()) applyTemplate(*it);
}

QVariant AddProductState::templateValue() const {
  return template_ ? template_->value : QVariant::fromValue(nullptr);
}

QVariantList AddProductState::templateValues() const {
  QVariantList list;
  for (const CategoryChoice& t : templates_) list.push_back(t.value);
  return list;
}

void AddProductState::pickTemplate(const QVariant& templ) {
  applyTemplate(services_.categories ? services_.categories->choiceOf(templ) : std::nullopt);
}

void AddProductState::openCategoryManager() { detach(manageCategories()); }

Task<> AddProductState::manageCategories() {
  const auto alive = life_.watch();
  co_await navigator().push("/categories");
  if (!alive) co_return;
  // The list is read again before the picker is asked for, so it can show categories just added. A
  // load that fails with a standard exception is logged in loadTemplates(), and the picker still
  // opens, with the earlier list.
  co_await loadTemplates();
  if (!alive) co_return;
  emit pickerWanted();
}

// ---- prefill -----------------------------------------------------------------------------

void AddProductState::applyPrefill() {
  if (!prefill_) return;
  const VoiceLine& line = prefill_->line;
  name_ = QString::fromStdString(line.productName);
  // Empty texts are skipped so that they do not wipe the values the fields start with.
  if (const std::string q = prefill_->quantityText(); !q.empty()) quantity_ = QString::fromStdString(q);
  if (const std::string p = prefill_->priceText(); !p.empty()) selling_ = QString::fromStdString(p);
  if (line.sellingUnit && !line.sellingUnit->empty()) unit_ = QString::fromStdString(*line.sellingUnit);
  if (line.purchaseUnitCostXaf) {
    const bool hasPurchaseUnit = line.purchaseUnit && !line.purchaseUnit->empty();
    if (!hasPurchaseUnit) {
      cost_ = QString::number(*line.purchaseUnitCostXaf);
    } else if (line.purchaseQuantity) {
      // The cost field takes the price of the whole purchase: 3 cartons at 5000 give 15000. With a
      // purchase unit but no count the total is unknown, and the field is left alone.
      cost_ = QString::number(*line.purchaseUnitCostXaf * *line.purchaseQuantity);
    }
  }
  emit changed();
}

void AddProductState::applyPrefillCategory() {
  // A category picked while the templates were loading wins over the spoken one.
  if (!prefill_ || prefillApplied_ || template_) return;
  // Set before the lookup, so a failed match is final too: loading the templates again after the
  // category manager does not bring the spoken category back.
  prefillApplied_ = true;
  const VoiceLine& line = prefill_->line;
  std::optional<CategoryChoice> match =
      services_.categories ? services_.categories->spokenCategory(line.category, templates_) : std::nullopt;
  if (!match) {
    const std::string spoken = text::trimmed(line.category.value_or(""));
    // With no matching template the spoken word still serves as plain category text, unless
    // something has been typed there.
    if (!spoken.empty() && category_.trimmed().isEmpty()) {
      category_ = QString::fromStdString(spoken);
      emit changed();
    }
    return;
  }
  applyTemplate(*match);
  // applyTemplate() has just built the form for this category. Without one there is nowhere to put
  // the spoken values.
  if (!intake_) return;
  const Json seeded = services_.categories->spokenValues(*match, line.attributes);
  for (auto it = seeded.begin(); it != seeded.end(); ++it) intake_->setValue(it.key(), it.value());
}

// ---- validation --------------------------------------------------------------------------

bool AddProductState::validate() {
  // Gathers the errors of all fields before returning, so the user sees them together. The new map
  // replaces the old one, which clears the marks of fields since corrected.
  QVariantMap errors;
  const auto positiveWhole = [](const QString& t) {
    const auto n = apd::wholeNumberOf(t);
    // wholeNumberOf() lets 0 and negative numbers through, so the lower bound is tested here.
    return n && *n >= 1;
  };
  // An amount is taken only as the field shows it, within the money bound:
  // the reader's sentence says why it is not.
  const QiroCurrency& currency = currencyOf(services_.stores);
  const Language language = french() ? Language::french : Language::english;
  const auto amountRefused = [&](const char* key, const QString& typed) {
    const auto read = readTypedAmount(typed.toStdString(), currency, language);
    // True means the text was refused and its message is already set. Callers then skip their own
    // check, which would overwrite that message with a less exact one.
    if (!read || *read) return false;
    errors[key] = QString::fromStdString(read->error().message);
    return true;
  };
  if (name_.trimmed().isEmpty()) errors["name"] = text("addProductNameRequired");
  if (cost_.trimmed().isEmpty()) {
    errors["cost"] = text("addProductRequired");
  } else {
    amountRefused("cost", cost_);
  }
  if (showsQuantity()) {
    if (quantity_.trimmed().isEmpty()) {
      errors["quantity"] = text("addProductRequired");
    } else if (!positiveWhole(quantity_)) {
      errors["quantity"] = text("addProductMustBePositive");
    }
  }
  if (selling_.trimmed().isEmpty()) {
    errors["selling"] = text("addProductRequired");
  } else if (!amountRefused("selling", selling_) && !positiveWhole(selling_)) {
    errors["selling"] = text("addProductMustBePositive");
  }
  // The minimum price is optional, so a blank field passes.
  if (!minimum_.trimmed().isEmpty() && !amountRefused("minimum", minimum_)) {
    if (!positiveWhole(minimum_)) {
      // Compared only when the selling price is above 0; otherwise that field carries its own
      // error. With a price of 5000, a minimum of 5000 passes and 5001 does not.
      errors["minimum"] = text("addProductMustBePositive");
    } else if (const std::int64_t price = sellingPrice(); price > 0 && *apd::wholeNumberOf(minimum_) > price) {
      errors["minimum"] = text("addProductCannotExceed");
    }
  }
  if (tracksStock_ && threshold_.trimmed().isEmpty()) errors["threshold"] = text("addProductRequired");
  fieldErrors_ = errors;
  emit changed();
  return errors.isEmpty();
}

// ---- saving ------------------------------------------------------------------------------

std::optional<std::string> AddProductState::imeiForIntake() const {
  if (!intake_) return std::nullopt;
  const Json* value = intake_->valueOf("imei");
  const std::string typed =
      !value || value->is_null() ? std::string() : (value->is_string() ? value->get<std::string>() : json::dump(*value));
  const ImeiResult checked = Imei::check(typed);
  // As in willTrackUnits(), a wrong check digit does not reject the number.
  if (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit) return std::nullopt;
  return checked.imei;
}

void AddProductState::save() {
  // Further taps are ignored while a save is under way.
  if (saving_) return;
  detach(submit());
}

Task<> AddProductState::submit() {
  const auto alive = life_.watch();
  if (saving_) co_return;
  if (!validate()) co_return;
  std::string storeName;
  if (services_.stores && services_.stores->state().currentStore) {
    storeName = services_.stores->state().currentStore->name();
  }
  // Checked before saving_ is set, so this exit has no state to undo. markErrors() is asked after
  // the form's own fields have passed.
  if (intake_ && !intake_->markErrors()) {
    haptics().perform(HapticKind::heavy);
    errorText_ = text("addProductFillCategoryFields");
    emit changed();
    co_return;
  }
  haptics().perform(HapticKind::medium);
  // Set before the first wait, so a second save() cannot slip in during it. From here on, an exit
  // that leaves the form open must clear it again, or the form could not be saved any more.
  saving_ = true;
  errorText_.reset();
  emit changed();

  // Uses this, so after a wait it may be called only once alive has been tested.
  const auto refuse = [this](QString message) {
    saving_ = false;
    errorText_ = std::move(message);
    emit changed();
  };

  // The right may have been taken away since the form opened.
  if (!allowed()) {
    refuse(text("addProductNoPermission"));
    co_return;
  }
  const std::string storeId = co_await resolveStoreId();
  if (!alive) co_return;
  if (storeId.empty()) {
    refuse(text("addProductNoStore"));
    co_return;
  }

  // Copied before the wait below, so the name saved is the one that was checked, even if the field
  // changes meanwhile.
  const std::string name = apd::trimmedOf(name_);
  bool taken = false;
  std::exception_ptr failure;
  try {
    if (services_.nameTaken) taken = co_await services_.nameTaken(storeId, name);
  } catch (...) {
    // Kept for the shared failure path below. A name check that fails also prevents the create,
    // because the name could be a duplicate.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (taken) {
    refuse(text("addProductDuplicateBefore") + QString::fromStdString(name) + text("addProductDuplicateAfter"));
    co_return;
  }

  const TimePoint now = clock().now();
  NewProduct product;
  // The id was made with the form, so trying again after a failure uses the same id as the first
  // attempt and as the category fields.
  product.id = newProductId_;
  product.storeId = storeId;
  product.storeName = storeName;
  product.name = name;
  product.costPrice = costPerUnit();
  product.sellingPrice = sellingPrice();
  product.attributes = intake_ ? intake_->values() : Json::object();
  product.unitImei = imeiForIntake();
  // Products whose units are recorded one by one start at 0, and so do untracked ones. A quantity
  // of 5 typed beside an IMEI is therefore not saved as 5.
  product.quantity = (!tracksStock_ || willTrackUnits() || product.unitImei) ? 0 : qty();
  // A threshold that is not a whole number falls back to the default, since validate() only asks
  // that the field is not blank.
  product.lowStockThreshold = tracksStock_ ? apd::wholeNumberOf(threshold_).value_or(kDefaultThreshold) : 0;
  product.tracksStock = tracksStock_;
  product.globalProductId = globalProductId_;
  if (const std::string c = apd::trimmedOf(category_); !c.empty()) product.category = c;
  if (const std::string u = apd::trimmedOf(unit_); !u.empty()) product.unit = u;
  product.minPrice = parseMoneyInput(minimum_.toStdString());
  if (expiry_.isValid()) product.expiryDate = expiry_.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  if (template_) product.templateId = template_->id;
  product.imageUrl = imageUrl_;
  product.imagePublicId = imagePublicId_;

  if (!failure) {
    try {
      // Thrown so that a missing service takes the same path as a failed create: logged, reported
      // and shown.
      if (!services_.create) throw std::logic_error("product creation is not available");
      co_await services_.create(std::move(product), now);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    std::string what = "unknown error";
    // Thrown again just to read its message; an exception of another kind keeps the general text.
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
    logLine("AddProduct", "local save failed: " + what);
    reportNonFatal(failure, std::nullopt, std::string("AddProduct local save failed"));
    // Tested after the logging, which touches no member, so a failed create is recorded even when
    // the form has been closed.
    if (!alive) co_return;
    refuse(text("addProductSaveFailed"));
    co_return;
  }
  if (!alive) co_return;
  saving_ = false;
  emit changed();
  haptics().perform(HapticKind::heavy);

  const QString shownName = name.empty() ? text("addProductProduct") : QString::fromStdString(name);
  if (template_ && template_->tracksUnits) {
    // Set before the signal, because a slot may run at once. The product is already saved at this
    // point; the message and the closing of the page wait for handsetsSheetClosed().
    savedName_ = shownName;
    emit handsetsWanted(QString::fromStdString(newProductId_), QString::fromStdString(storeId), shownName);
    co_return;
  }
  finishSave(shownName);
}

void AddProductState::handsetsSheetClosed(int added) {
  // An empty name means no save is waiting for the sheet. The exchange below empties it, so a
  // second closing signal does not leave the page twice.
  if (savedName_.isEmpty()) return;
  if (added > 0) haptics().perform(HapticKind::medium);
  const QString shownName = std::exchange(savedName_, QString());
  finishSave(shownName);
}

void AddProductState::finishSave(const QString& savedName) {
  // Sent before the page is popped, while the form and its listeners still exist. The true passed
  // to pop() is the result handed back by the page.
  emit saved(l10n::SnackText::plain(savedName) + l10n::SnackText::key("addProductSaved"));
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop(QVariant(true));
}

}  // namespace qiro::inventory
