/*
 * Drives the page of one product: it holds the product, derives the texts and maps the views show,
 * and runs the loads and writes behind them. The product is taken once, which starts the loads and
 * the subscription to stock changes; later changes come from a save or from reading the stored row
 * again. The maps are built anew on each read from product_ and whatever the loads have filled in
 * so far. Outside work goes through the functions in ProductDetailServices, which may be empty and
 * are tested before use. Coroutines take a watch on life_ before they wait, because the page can
 * close before the answer comes.
 */
#include "features/inventory/presentation/detail/product_detail_state.h"

#include <QDate>
#include <QDateTime>
#include <QJSValue>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/network/api_path.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/table_names.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_worker.h"
#include "core/utils/currency.h"
#include "core/utils/date_time.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/data/products/product_categories.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"
#include "features/inventory/presentation/detail/detail_texts.h"

namespace qiro::inventory {

namespace product_detail_state_detail {

constexpr std::string_view kImeiKey = "imei";
// Both margins are in percent, not fractions, and are the lowest value that still belongs to their
// band.
constexpr double kGreenMargin = 30.0;
constexpr double kAmberMargin = 15.0;
constexpr std::size_t kShortIdLength = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The names are the strings the views receive as statusKind, so renaming one means changing the
// views too. The switch has no default, which lets a compiler that warns about unhandled
// enumerators point here when a kind is added.
QString statusKindName(StockStatus::Kind kind) {
  switch (kind) {
    case StockStatus::Kind::notTracked: return QStringLiteral("notTracked");
    case StockStatus::Kind::inStock: return QStringLiteral("inStock");
    case StockStatus::Kind::low: return QStringLiteral("low");
    case StockStatus::Kind::out: return QStringLiteral("out");
  }
  return {};
}

}  // namespace product_detail_state_detail

namespace pdd = product_detail_state_detail;

QString toneName(Tone tone) {
  switch (tone) {
    case Tone::success: return QStringLiteral("success");
    case Tone::warning: return QStringLiteral("warning");
    case Tone::error: return QStringLiteral("error");
    case Tone::info: return QStringLiteral("info");
  }
  return {};
}

// The order of the tests decides the result. An untracked product ignores its quantity, and zero
// or less is out before the threshold is looked at. With a threshold of 5, quantity 6 is in stock,
// 5 is low and 0 is out; with a threshold of 0, low cannot occur, since 1 is already above it.
StockStatus stockStatusOf(const ProductModel& product) {
  using Kind = StockStatus::Kind;
  if (!product.tracksStock) return {Kind::notTracked, Tone::success};
  if (product.quantity <= 0) return {Kind::out, Tone::error};
  if (product.quantity <= product.lowStockThreshold) return {Kind::low, Tone::warning};
  return {Kind::inStock, Tone::success};
}

// The bounds are inclusive: 30 is success, 15 is warning, and anything below, losses included, is
// error. The margin is compared unrounded while page() prints one decimal, so 29.96 reads as 30.0%
// and still gets the warning tone.
Tone marginTone(double marginPercent) {
  if (marginPercent >= pdd::kGreenMargin) return Tone::success;
  if (marginPercent >= pdd::kAmberMargin) return Tone::warning;
  return Tone::error;
}

ProductDetailState::ProductDetailState(QObject* parent)
    : ProductDetailState(ProductDetailServices::fromRegistry(), parent) {}

ProductDetailState::ProductDetailState(ProductDetailServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The currency and the rights come from the current store and the wording from the locale, so a
  // change of either is passed on as changed(). Both services may be null, in which case the page
  // simply has nothing to follow.
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &ProductDetailState::changed);
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &ProductDetailState::changed);
}

ProductDetailState::~ProductDetailState() = default;

QVariant ProductDetailState::productValue() const {
  return product_ ? QVariant::fromValue(*product_) : QVariant();
}

// Takes a ProductModel, a JavaScript object or a variant map. Once a product is held, further
// calls do nothing, so a binding that is evaluated again cannot swap the product under running
// loads.
void ProductDetailState::setProduct(const QVariant& product) {
  if (product_) return;
  if (product.metaType() == QMetaType::fromType<ProductModel>()) {
    setProductModel(*static_cast<const ProductModel*>(product.constData()));
    return;
  }
  // A product as the server writes it (an object of its JSON keys).
  const QVariant map = product.metaType() == QMetaType::fromType<QJSValue>()
                           ? product.value<QJSValue>().toVariant()
                           : product;
  // Any other type, an invalid variant included, is dropped without a log line. product_ stays
  // empty, so a later call can still deliver the product.
  if (map.metaType() != QMetaType::fromType<QVariantMap>()) return;
  // The map travels through JSON text because ProductModel::fromJson takes the project's Json type
  // and not Qt's. If it throws, the error is logged and the page stays without a product.
  try {
    const QByteArray text = QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
    const std::optional<Json> json = json::tryParse(std::string_view(text.constData(), std::size_t(text.size())));
    if (!json) {
      logLine("inventory", "the product page was given a product that is not JSON it reads");
      return;
    }
    setProductModel(ProductModel::fromJson(*json));
  } catch (const std::exception& error) {
    logLine("inventory", std::string("the product page was given an unreadable product: ") + error.what());
  }
}

void ProductDetailState::setProductModel(const ProductModel& product) {
  if (product_) return;  // the route's product is taken once
  // Must be set before start() runs, because the loads take their ids from product_ and end at
  // once without it.
  product_ = product;
  emit changed();
  if (!started_) {
    started_ = true;
    detach(start());
  }
  // A sale, a write-off or a pull changes the row under the page: it
  // shows the stored product, read again after each change (one read at a
  // time, queued on this object so nothing runs once it is gone).
  if (services_.onStockChanged && services_.storedProduct) {
    stockFollow_ = services_.onStockChanged([this] {
      // Folds a burst of changes into one read: ten updates before the event loop turns queue a
      // single call. The flag is cleared before reread() starts, so a change that lands while that
      // read is waiting queues another one instead of being lost.
      if (rereadQueued_) return;
      rereadQueued_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            rereadQueued_ = false;
            detach(reread());
          },
          Qt::QueuedConnection);
    });
  }
}

Task<> ProductDetailState::reread() {
  if (!product_) co_return;
  const auto alive = life_.watch();
  std::optional<ProductModel> stored;
  try {
    stored = co_await services_.storedProduct(product_->id);
  } catch (const std::exception& error) {
    logLine("inventory", std::string("the product could not be read again: ") + error.what());
    co_return;
  }
  // alive is tested first because product_ is a member and is gone together with the page. When
  // the stored row is missing, the last known product stays on the page instead of blanking it.
  if (!alive || !stored || !product_ || stored->id != product_->id) co_return;
  product_ = std::move(*stored);
  // Sent after each successful read, since the subscription also covers the table of units and the
  // product row does not tell whether a handset changed.
  emit unitsChanged();
  redraw();
}

Language ProductDetailState::language() const {
  // Without a locale service the page speaks English.
  return services_.locale ? services_.locale->language() : Language::english;
}

std::string ProductDetailState::localeCode() const { return language() == Language::french ? "fr" : "en"; }

QString ProductDetailState::text(std::string_view key) const {
  return l10n::featureText(kDetailTexts, key, language());
}

const QiroCurrency& ProductDetailState::currency() const { return currencyOf(services_.stores); }

QString ProductDetailState::money(std::int64_t amount) const {
  return QString::fromStdString(currency().format(amount));
}

// Without a store service or a current store nobody may manage. The right is looked up at each
// call, so a switch of store counts from the next call on; the menu, the page map and the writes
// all ask here.
bool ProductDetailState::canManage() const {
  if (!services_.stores) return false;
  const auto& current = services_.stores->state().currentStore;
  return current && current->hasPermission(permission::kManageInventory);
}

QString ProductDetailState::dateText(const std::optional<DateTime>& at) const {
  if (!at) return {};
  // The day is taken after the move to local time. A moment stored as 23:30 UTC shows as the next
  // day on a device one hour ahead.
  const QDate date = at->toLocal().toQDateTime().date();
  if (language() == Language::french) {
    return QLocale(QLocale::French).toString(date, QStringLiteral("d MMM yyyy"));
  }
  return QLocale(QLocale::English).toString(date, QStringLiteral("MMM d, yyyy"));
}

// The product's own image comes first and has no label, followed by the condition photos in the
// order they were loaded. A missing or empty image url is skipped, so the list can be empty.
std::vector<GalleryImage> ProductDetailState::gallery() const {
  std::vector<GalleryImage> images;
  if (product_ && product_->imageUrl && !product_->imageUrl->empty()) images.push_back({*product_->imageUrl, {}});
  images.insert(images.end(), conditionPhotos_.begin(), conditionPhotos_.end());
  return images;
}

QVariantList ProductDetailState::galleryImages() const {
  QVariantList list;
  for (const GalleryImage& image : gallery()) {
    list.push_back(QVariantMap{{"url", pdd::qs(image.url)}, {"label", pdd::qs(image.label.value_or(""))}});
  }
  return list;
}

QVariantList ProductDetailState::menu() const {
  auto entry = [this](const char* value, std::string_view key, bool danger) {
    return QVariantMap{{"value", QString::fromLatin1(value)}, {"label", text(key)}, {"danger", danger}};
  };
  if (!product_) return {};
  // This test comes before the one for deletion, so a user without the right sees only the
  // history, even on a deleted product. With the right, a deleted product offers only its
  // restoring.
  if (!canManage()) return {entry("history", "pdMenuHistory", false)};
  if (product_->deletedAt) return {entry("restore", "pdMenuRestore", false)};
  return {entry("history", "pdMenuHistory", false), entry("edit", "pdMenuEdit", false),
          entry("delete", "pdMenuDelete", true)};
}

QVariantMap ProductDetailState::marketMap() const {
  QVariantMap market{{"loading", loadingMarket_}, {"hasData", false}};
  // The map has only loading and hasData while a request runs, when no prices were read, or when
  // they rest on fewer than one sample. The views must check hasData before they read the other
  // keys.
  if (loadingMarket_ || !marketPrice_ || marketPrice_->sampleSize < 1 || !product_) return market;
  const MarketPriceModel& m = *marketPrice_;
  // Positive means this store asks more than the average. A price of 1200 against an average of
  // 1000 gives 200, shown with a plus and the warning tone; 800 gives -200 and the success tone.
  // The plus is added by hand, while a negative amount goes to money() as it is.
  const std::int64_t difference = product_->sellingPrice - m.average;
  QString differenceText;
  Tone differenceTone = Tone::info;
  if (difference > 0) {
    differenceText = QStringLiteral("+") + money(difference) + text("pdAboveAverage");
    differenceTone = Tone::warning;
  } else if (difference == 0) {
    differenceText = text("pdExactlyAverage");
  } else {
    differenceText = money(difference) + text("pdBelowAverage");
    differenceTone = Tone::success;
  }
  // The range in plain whole numbers and the store's currency symbol.
  const QString range = text("pdRange") + QString::number(m.min) + QStringLiteral(" - ") + QString::number(m.max) +
                        QStringLiteral(" ") + QString::fromUtf8(currency().symbol.data(),
                                                                static_cast<qsizetype>(currency().symbol.size())) +
                        text("pdRangeBasedOn") + QString::number(m.sampleSize) + text("pdRangeRecords");
  market.insert("hasData", true);
  market.insert("averageText", money(m.average));
  market.insert("suggestedText", money(m.suggested));
  market.insert("yourPriceText", money(product_->sellingPrice));
  market.insert("differenceText", differenceText);
  market.insert("differenceTone", toneName(differenceTone));
  market.insert("rangeText", range);
  return market;
}

// Gives an empty map until a product is held. Amounts reach the views as finished text, with
// separate flags for the signs and tones, so the views need no arithmetic of their own.
QVariantMap ProductDetailState::page() const {
  if (!product_) return {};
  const ProductModel& p = *product_;
  const StockStatus status = stockStatusOf(p);
  QString statusText;
  switch (status.kind) {
    case StockStatus::Kind::notTracked: statusText = text("pdNotTracked"); break;
    case StockStatus::Kind::inStock: statusText = QString::number(p.quantity) + text("pdInStock"); break;
    case StockStatus::Kind::low: statusText = QString::number(p.quantity) + text("pdLeft"); break;
    case StockStatus::Kind::out: statusText = text("pdOutOfStock"); break;
  }
  const double margin = p.marginPercent();
  const Tone band = marginTone(margin);
  // Profit on one piece; it is negative when the product sells below cost.
  const std::int64_t profit = p.sellingPrice - p.costPrice;
  const QString unit = p.unit && !p.unit->empty() ? pdd::qs(*p.unit) : text("pdPieces");
  const QString marginMessage =
      text(band == Tone::success ? "pdMarginGreat" : band == Tone::warning ? "pdMarginDecent" : "pdMarginLow");

  QString primaryAction;
  // Stays empty for untracked stock, so the page has no main action there. Products whose handsets
  // are followed one by one get addHandsets instead of a plain restock, once loadTracksHandsets()
  // has set the flag.
  if (p.tracksStock) primaryAction = tracksHandsets_ ? QStringLiteral("addHandsets") : QStringLiteral("restock");

  // marginFill is the margin as a fraction held between 0 and 1: 45% gives 0.45 and a loss gives
  // 0. The totals multiply the amounts per piece by the quantity, so cost 700, price 1000 and 3
  // pieces give 2100 invested, 3000 revenue and 900 profit. totalProfitNegative is worked out from
  // the total: a loss per piece with no stock left is a total of 0 and not negative.
  QVariantMap map{
      {"productId", pdd::qs(p.id)},
      {"storeId", pdd::qs(p.storeId)},
      {"heroTag", QStringLiteral("product-image-") + pdd::qs(p.id)},
      {"displayName", pdd::qs(p.displayName(localeCode()))},
      {"statusKind", pdd::statusKindName(status.kind)},
      {"statusText", statusText},
      {"statusTone", toneName(status.tone)},
      {"category", pdd::qs(p.category.value_or(""))},
      {"unit", pdd::qs(p.unit.value_or(""))},
      {"tracksStock", p.tracksStock},
      {"deleted", p.deletedAt.has_value()},
      {"canManage", canManage()},
      {"primaryAction", primaryAction},
      {"costText", money(p.costPrice)},
      {"sellingText", money(p.sellingPrice)},
      {"hasMinPrice", p.minPrice && *p.minPrice > 0},
      {"minPriceText", p.minPrice ? money(*p.minPrice) : QString()},
      {"quantityText", QString::number(p.quantity) + QStringLiteral(" ") + unit},
      {"thresholdText", QString::number(p.lowStockThreshold)},
      {"profitText", money(profit)},
      {"profitNegative", profit < 0},
      {"marginText", QString::number(margin, 'f', 1) + QStringLiteral("%")},
      {"marginTone", toneName(band)},
      {"marginFill", std::clamp(margin / 100.0, 0.0, 1.0)},
      {"marginMessage", marginMessage},
      {"sellAllText", text("pdSellAllBefore") + QString::number(p.quantity) + text("pdSellAllAfter")},
      {"investedText", money(p.costPrice * p.quantity)},
      {"revenueText", money(p.sellingPrice * p.quantity)},
      {"totalProfitText", money(profit * p.quantity)},
      {"totalProfitNegative", profit * p.quantity < 0},
      {"hasMarket", p.globalProductId.has_value()},
      {"market", marketMap()},
      {"shortId", pdd::qs(p.id.substr(0, std::min(p.id.size(), pdd::kShortIdLength)))},
      {"addedText", dateText(p.createdAt)},
      {"updatedText", dateText(p.updatedAt)},
  };
  return map;
}

// ---- loads ----

Task<> ProductDetailState::start() {
  const auto alive = life_.watch();
  // The three loads do not depend on each other. These two are detached so that a slow market
  // answer does not hold back the photos, and each redraws the page itself when it has something
  // to show.
  detach(loadTracksHandsets());
  detach(fetchMarketPrices());
  co_await loadConditionPhotos();
  if (!alive) co_return;
}

// Decides whether the product's stock is made of single handsets. Either sign is enough: its
// category counts as phones, or its attribute values hold an imei. Without a product or one of the
// two lookups the flag is left alone.
Task<> ProductDetailState::loadTracksHandsets() {
  if (!product_ || !services_.attributeValues || !services_.categoryIds) co_return;
  const auto alive = life_.watch();
  // Both ids are copied before the first wait, since reread() may replace product_ while this
  // coroutine is suspended.
  const std::string productId = product_->id;
  const std::string storeId = product_->storeId;
  try {
    const Json values = co_await services_.attributeValues(productId);
    if (!alive) co_return;
    const std::map<std::string, std::string> categories = co_await services_.categoryIds(storeId);
    if (!alive) co_return;
    const auto category = categories.find(productId);
    // A product with no entry in the map has no known category and does not count as phones; the
    // imei can still decide.
    const bool phones =
        category != categories.end() && services_.categories && services_.categories->isPhones(category->second);
    const auto imei = values.is_object() ? values.find(pdd::kImeiKey) : values.end();
    // A null value counts as no imei, but an empty string counts as one, because only the presence
    // of a value is tested.
    const bool hasImei = values.is_object() && imei != values.end() && !imei->is_null();
    if (phones || hasImei) {
      // The flag is only turned on here. When neither sign is found there is nothing new to show,
      // and no redraw is made.
      tracksHandsets_ = true;
      redraw();
    }
  } catch (const std::exception& error) {
    logLine("inventory", std::string("the product's handset flag could not be read: ") + error.what());
  }
}

Task<> ProductDetailState::fetchMarketPrices() {
  // Market prices are looked up by the global product id, so a product without one never enters
  // the loading state.
  if (!product_ || !product_->globalProductId || !services_.marketPrices) co_return;
  const auto alive = life_.watch();
  // Set and drawn before the request, so that marketMap() reports loading while the answer is
  // awaited.
  loadingMarket_ = true;
  redraw();
  // Stays empty when there is no current store, and the request is then made without a city.
  std::optional<std::string> city;
  if (services_.stores) {
    const auto& current = services_.stores->state().currentStore;
    if (current) city = current->city();
  }
  const Either<ServerMap> answer = co_await services_.marketPrices(*product_->globalProductId, std::move(city));
  if (!alive) co_return;
  if (answer) {
    try {
      marketPrice_ = MarketPriceModel::fromJson(answer->json);
    } catch (const std::exception& error) {
      logLine("inventory", std::string("the market prices could not be read: ") + error.what());
    }
  }
  // A failed answer and an unreadable one also arrive here, so both end the loading state.
  // marketPrice_ is then unchanged, and marketMap() reports no data if none was read before.
  loadingMarket_ = false;
  redraw();
}

Task<> ProductDetailState::loadConditionPhotos() {
  if (!product_ || !services_.attributes || !services_.categories) co_return;
  const auto alive = life_.watch();
  const bool french = language() == Language::french;
  try {
    const std::optional<ProductAttributes> attributes = co_await services_.attributes(product_->id);
    // Without stored attributes, or with an empty object of them, there is nothing to derive
    // photos from, and the store id is not even read.
    if (!alive || !attributes || !attributes->attributes.is_object() || attributes->attributes.empty()) co_return;
    const std::string storeId = co_await storeIdForWrites();
    if (!alive) co_return;
    std::vector<GalleryImage> photos =
        co_await services_.categories->conditionPhotos(storeId, attributes->categoryId, attributes->attributes, french);
    if (!alive) co_return;
    // With no photos found the gallery keeps only the product's own image, so no redraw is needed.
    if (!photos.empty()) {
      conditionPhotos_ = std::move(photos);
      redraw();
    }
  } catch (const std::exception& error) {
    logLine("inventory", std::string("the condition photos could not be read: ") + error.what());
  }
}

// Reads the store id saved on the device, not product_->storeId, which the category lookup uses.
// The result is empty when no reader is set or nothing is saved. Callers pass an empty id on to
// the repository, and restock() looks at it to choose its error message.
Task<std::string> ProductDetailState::storeIdForWrites() {
  if (!services_.savedStoreId) co_return std::string();
  const std::optional<std::string> saved = co_await services_.savedStoreId();
  co_return saved.value_or(std::string());
}

// ---- navigation and menu ----

void ProductDetailState::openStockHistory() {
  if (!product_) return;
  const std::string location = "/inventory/" + pathSegment(product_->id) + "/history";
  detach(navigator().push(location, QVariantMap{{"productName", pdd::qs(product_->displayName(localeCode()))}}));
}

void ProductDetailState::openLedger() {
  if (!product_) return;
  // The name is the custom one, else the English global one, else empty. Unlike
  // openStockHistory(), it does not go through displayName() and the page's language.
  const std::string name = product_->customName.value_or(product_->globalNameEn.value_or(""));
  const QVariantMap extra{{"productId", pdd::qs(product_->id)},
                          {"storeId", pdd::qs(product_->storeId)},
                          {"productName", pdd::qs(name)}};
  detach(navigator().push("/stock-history", extra));
}

// The values are those menu() hands out; an unknown one does nothing. Edit and delete only emit a
// signal for the views to act on, and the delete itself waits for confirmDelete(), while restore
// starts its write directly.
void ProductDetailState::chooseMenu(const QString& value) {
  if (!product_) return;
  // Handled before the check of the right, because the history is open to users who may not manage
  // the inventory.
  if (value == QLatin1String("history")) {
    openLedger();
    return;
  }
  // Asked again here, since the right may have changed after the menu was drawn.
  if (!canManage()) return;
  if (value == QLatin1String("edit")) emit detailsSheetAsked();
  else if (value == QLatin1String("delete")) emit deleteAsked();
  else if (value == QLatin1String("restore")) restore();
}

// ---- delete and restore ----

void ProductDetailState::confirmDelete() { detach(deleteAsync()); }

Task<> ProductDetailState::deleteAsync() {
  if (!product_ || !services_.edits || !canManage()) co_return;
  const auto alive = life_.watch();
  // Copied before the first wait, so the write does not depend on product_, which reread() can
  // replace meanwhile.
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return;
  co_await services_.edits->deleteProduct(storeId, productId);
  if (!alive) co_return;
  // The message goes out before the pop, while the page is still there to pass it on. The pop
  // hands true to whoever opened the page.
  emit message(l10n::SnackText::key("pdProductDeleted"), toneName(Tone::success));
  navigator().pop(QVariant(true));
}

void ProductDetailState::restore() { detach(restoreAsync()); }

// Follows the same steps as deleteAsync(), down to leaving the page with true, so the restored
// product is not shown here again.
Task<> ProductDetailState::restoreAsync() {
  if (!product_ || !services_.edits || !canManage()) co_return;
  const auto alive = life_.watch();
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return;
  co_await services_.edits->restoreProduct(storeId, productId);
  if (!alive) co_return;
  emit message(l10n::SnackText::key("pdProductRestored"), toneName(Tone::success));
  navigator().pop(QVariant(true));
}

// ---- handsets ----

void ProductDetailState::tapUnit(const QString& unitId) { detach(tapUnitAsync(unitId.toStdString())); }

// Only prepares the question; the removal happens in removeUnitAsync() after the user agrees. The
// id is taken by value because the caller's string is a temporary, and a reference to it would
// dangle after the first wait.
Task<> ProductDetailState::tapUnitAsync(std::string unitId) {
  if (!canManage() || !services_.unit) co_return;
  const auto alive = life_.watch();
  const std::optional<HandsetUnitSummary> unit = co_await services_.unit(unitId);
  // A unit that is unknown or no longer in stock asks nothing, for instance when it was sold after
  // the list was drawn.
  if (!alive || !unit || !unit->inStock) co_return;
  // The question names the unit by its trimmed IMEI, else its variant label, else its id. An IMEI
  // of spaces alone trims to nothing and falls through to the label.
  std::string name = unit->imei ? text::trimmed(*unit->imei) : std::string();
  if (name.empty()) name = unit->variantLabel.value_or("");
  if (name.empty()) name = unit->id;
  emit unitRemovalAsked(pdd::qs(unit->id), text("pdRemoveBefore") + pdd::qs(name) + text("pdRemoveAfter"));
}

void ProductDetailState::removeUnit(const QString& unitId) { detach(removeUnitAsync(unitId.toStdString())); }

Task<> ProductDetailState::removeUnitAsync(std::string unitId) {
  if (!canManage() || !services_.writeOffUnit) co_return;
  const auto alive = life_.watch();
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return;
  co_await services_.writeOffUnit(storeId, unitId);
  if (!alive) co_return;
  emit message(l10n::SnackText::key("pdDeviceRemoved"), QString());
  // The list of units is told to refresh, but product_ is left as it is. A new quantity reaches
  // the page through the stock subscription and reread().
  emit unitsChanged();
  redraw();
}

void ProductDetailState::handsetsAdded(int count) {
  // Zero means the sheet closed without adding a handset, so nothing needs to be refreshed.
  if (count <= 0) return;
  emit unitsChanged();
  redraw();
}

// ---- the sheets' saves ----

Task<bool> ProductDetailState::savePricing(PricingChange change) {
  // The sheets only open with the right; the write checks it all the same.
  if (!product_ || !services_.edits || !canManage()) co_return false;
  const auto alive = life_.watch();
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  // Nothing has been written yet, so the answer is false. After the write below, a closed page
  // still answers true, because the save itself went through and only the update of the page is
  // skipped.
  if (!alive) co_return false;
  const TimePoint at = co_await services_.edits->savePricing(storeId, productId, change);
  if (!alive) co_return true;
  ProductModel::Changes copy;
  copy.costPrice = change.costPrice;
  copy.sellingPrice = change.sellingPrice;
  // A change without a minimum price must clear the old one, so the field is set to clear
  // explicitly rather than left out of the copy.
  copy.minPrice = change.minPrice ? FieldChange<std::int64_t>(*change.minPrice) : FieldChange<std::int64_t>(clear);
  // Uses the time the write returned instead of a new reading of the clock, so the page shows the
  // same moment as the save.
  copy.updatedAt = DateTime::fromTimePoint(at);
  product_ = product_->copyWith(copy);
  redraw();
  emit message(l10n::SnackText::key("pdProductUpdated"), toneName(Tone::success));
  co_return true;
}

// Answers the error text to show, or an empty string when there is no objection. The trimmed name
// is used both for the lookup and in the message, so spaces around a name make no difference.
Task<QString> ProductDetailState::checkName(QString name) {
  const std::string trimmed = text::trimmed(name.toStdString());
  // Needs no service, so a blank name is refused even when the edits are not available.
  if (trimmed.empty()) co_return text("pdNameRequired");
  if (!product_ || !services_.edits) co_return QString();
  const auto alive = life_.watch();
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return QString();
  const bool taken = co_await services_.edits->nameTaken(storeId, productId, trimmed);
  if (!taken) co_return QString();
  co_return text("pdNameTakenBefore") + pdd::qs(trimmed) + text("pdNameTakenAfter");
}

Task<bool> ProductDetailState::saveDetails(DetailsChange change) {
  if (!product_ || !services_.edits || !canManage()) co_return false;
  const auto alive = life_.watch();
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return false;
  const TimePoint at = co_await services_.edits->saveDetails(storeId, productId, change);
  // As in savePricing(), the details are already written at this point, so a closed page does not
  // turn the answer into a failure.
  if (!alive) co_return true;
  // An emptied category or unit leaves the page too.
  ProductModel::Changes copy;
  copy.customName = change.customName;
  copy.category = change.category ? FieldChange<std::string>(*change.category) : FieldChange<std::string>(clear);
  copy.unit = change.unit ? FieldChange<std::string>(*change.unit) : FieldChange<std::string>(clear);
  copy.updatedAt = DateTime::fromTimePoint(at);
  product_ = product_->copyWith(copy);
  redraw();
  emit message(l10n::SnackText::key("pdProductUpdated"), toneName(Tone::success));
  co_return true;
}

// Answers the repository's result to the sheet and updates the page only if both are still open.
// The early failures differ in kind: Unavailable for a missing product, service or page, Permanent
// for a missing right.
Task<Result<RestockDone>> ProductDetailState::restock(RestockForm form, LifeToken::Watch sheetOpen) {
  if (!product_ || !services_.edits) co_return fail(ErrorKind::Unavailable, "no product");
  if (!canManage()) co_return fail(ErrorKind::Permanent, "managing the inventory is not allowed");
  const auto alive = life_.watch();
  const std::string productId = product_->id;
  const std::string storeId = co_await storeIdForWrites();
  if (!alive) co_return fail(ErrorKind::Unavailable, "the page closed");
  // The batch cost goes along only when the user changed the price. Otherwise it is left out, even
  // though the form still holds a number.
  RestockRequest request{.storeId = storeId,
                         .productId = productId,
                         .quantity = form.quantity,
                         .batchCost = form.priceChanged ? std::optional<std::int64_t>(form.batchCost) : std::nullopt,
                         .note = form.note};
  Result<RestockDone> done = co_await services_.edits->restock(std::move(request));
  // Once the sheet or the page has closed, neither messages nor the copy below are made. The
  // result is still returned, and an open page picks up the stored row through reread().
  if (!alive || !sheetOpen) co_return done;
  if (!done) {
    // Only two failures get a message here: a product that was not found, tested first, and an
    // empty store id. Any other error is left to the caller, which receives it in the result.
    if (done.error().kind == ErrorKind::NotFound) emit message(l10n::SnackText::key("pdProductNotFound"), toneName(Tone::error));
    else if (storeId.empty()) emit message(l10n::SnackText::key("pdNoStore"), toneName(Tone::error));
    co_return done;
  }
  ProductModel::Changes copy;
  // Quantity and cost come from the repository's answer and are not worked out from the form, so
  // the page shows what the restock settled on.
  copy.quantity = done->quantity;
  copy.costPrice = done->costPrice;
  copy.updatedAt = DateTime::fromTimePoint(done->at);
  product_ = product_->copyWith(copy);
  redraw();
  emit message(l10n::SnackText::key("pdRestock") + l10n::SnackText::plain(QStringLiteral(": ")) + l10n::SnackText::key("pdSavedOffline"), toneName(Tone::success));
  co_return done;
}

// ---- services ----

void ProductDetailServices::followStoredProduct(AppDatabase& db) {
  // The functions below hold a plain pointer and do not own the database, so it must outlive these
  // services.
  AppDatabase* const database = &db;
  // A lambda's captures live in the lambda object and not in the coroutine's frame, and that
  // object goes away with the page's services. The pointer is therefore used only before the wait;
  // after it the code touches nothing but the row in the frame.
  storedProduct = [database](std::string productId) -> Task<std::optional<ProductModel>> {
    const std::optional<LocalProduct> row = co_await database->products().getProduct(std::move(productId));
    if (!row) co_return std::nullopt;
    co_return productOfLocalRow(*row);
  };
  onStockChanged = [database](std::function<void()> listener) {
    // Watches whole tables, so a change to another product also calls the listener. The page copes
    // by folding the calls together and reading only its own row.
    return database->tableUpdates(
        TableUpdateQuery{{std::string(db::table::kLocalProducts), std::string(db::table::kProductUnits)},
                         std::nullopt},
        [listener = std::move(listener)](const std::vector<TableUpdate>&) { listener(); });
  };
}

// Wires the page to whatever the service locator holds. A service that is not registered leaves
// its functions empty, and the page then skips the work that needs them instead of failing.
ProductDetailServices ProductDetailServices::fromRegistry() {
  ProductDetailServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure]() -> Task<std::optional<std::string>> {
      co_return co_await secure->read(std::string(SecureStorageService::kCurrentStoreId));
    };
  }
  if (AppDatabase* db = locate<AppDatabase>()) {
    SyncWorker* worker = locate<SyncWorker>();
    // The repository receives a callback that starts a sync without waiting for it. With no worker
    // registered the callback does nothing, and edits remain possible.
    services.edits = std::make_shared<ProductEditRepository>(*db, [worker] {
      if (worker) detach(worker->triggerSync());
    });
    services.attributeValues = [db](std::string productId) -> Task<Json> {
      co_return co_await db->catalogue().productAttributeValues(std::move(productId));
    };
    services.categoryIds = [db](std::string storeId) -> Task<std::map<std::string, std::string>> {
      co_return co_await db->catalogue().loadCategoryIdsForStore(std::move(storeId));
    };
    services.followStoredProduct(*db);
  }
  if (InventoryRepository* repository = locate<InventoryRepository>()) {
    services.marketPrices = [repository](std::string id, std::optional<std::string> city) -> Task<Either<ServerMap>> {
      co_return co_await repository->getMarketPrices(std::move(id), std::move(city));
    };
  }
  if (ProductAttributesRepository* attributes = locate<ProductAttributesRepository>()) {
    services.attributes = [attributes](std::string productId) -> Task<std::optional<ProductAttributes>> {
      co_return co_await attributes->forProduct(std::move(productId));
    };
  }
  // May be null, in which case no condition photos are loaded and only the imei can mark a product
  // as handsets.
  services.categories = locate<ProductCategories>();
  if (HandsetUnits* units = locate<HandsetUnits>()) {
    services.unit = [units](std::string unitId) -> Task<std::optional<HandsetUnitSummary>> {
      co_return co_await units->unit(std::move(unitId));
    };
    services.writeOffUnit = [units](std::string storeId, std::string unitId) -> Task<bool> {
      co_return co_await units->writeOff(std::move(storeId), std::move(unitId));
    };
  }
  return services;
}

}  // namespace qiro::inventory
