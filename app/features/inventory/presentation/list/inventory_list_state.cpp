/*
 * Carries the store's product rows from the watched query to the list models. A change of store
 * reaches followStore, which opens a new watch; each delivery passes through showRows, makeCards
 * and showCards, and refilter then sorts the rows into tabs and fills the one on show. A refresh
 * never fills the lists itself: hydrate merges the pulled rows into the database, and the watch
 * brings them back. Code that resumes after a wait checks the life token before it touches
 * members, and a ticket or the store id where a newer run may have overtaken it.
 */
#include "features/inventory/presentation/list/inventory_list_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/table_names.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/currency.h"
#include "core/utils/date_time.h"
#include "core/utils/event_loop_turns.h"
#include "core/utils/log.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/presentation/list/inventory_list_texts.h"

namespace qiro::inventory {

namespace inventory_list_state_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }
// An absent value gives a null QString, which counts as empty, so a card needs no separate flag
// for a missing image or category.
QString qs(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

struct DeviceEntry {
  const char* value;
  const char* textKey;
  const char* route;
};
// The menu keeps this order. deviceEntries compares `value` with "tradein" and "swap" to hide
// those two, so a value renamed only here would lose its permission check.
constexpr DeviceEntry kDeviceEntries[] = {
    {"lookup", "invDeviceLookup", "/device-lookup"},    {"tradein", "invDeviceTradeIn", "/trade-in"},
    {"swap", "invDeviceSwap", "/swap"},                 {"advisory", "invDeviceAdvisory", "/stock-advisory"},
    {"stale", "invDeviceStale", "/stale-stock"},
};

}  // namespace inventory_list_state_detail

namespace ilsd = inventory_list_state_detail;

// What a card takes from the state besides its row, read on the UI thread.
struct InventoryListState::CardContext {
  Language language;
  QString notTracked;
  QString outOfStock;
  QString left;
  QString inStock;
  QString profit;
  QiroCurrency currency;
  // One moment serves a whole making, so two cards with the same expiry date cannot disagree.
  DateTime now;  // for the expiry flags
};

// The result of one making. keys[i] and cards[i] belong to (*rows)[i], and the tabs hold such
// indexes, so the parts must be replaced together.
struct InventoryListState::Cards {
  SharedProducts rows;
  InventoryCounts counts;
  std::vector<InventorySearchKey> keys;
  std::vector<InventoryCard> cards;
};

// Each role hands out a field that is already formatted and translated, so a change of language
// reaches the views only when the cards are made again. The last function gives the card's id as
// its identity, apart from the roles.
InventoryCardModel::InventoryCardModel(QObject* parent)
    : WatchedListModel(
          {
              {"productId", [](const InventoryCard& c) { return QVariant(ilsd::qs(c.id)); }},
              {"name", [](const InventoryCard& c) { return QVariant(c.name); }},
              {"imageUrl", [](const InventoryCard& c) { return QVariant(c.imageUrl); }},
              {"category", [](const InventoryCard& c) { return QVariant(c.category); }},
              {"stockLabel", [](const InventoryCard& c) { return QVariant(c.stockLabel); }},
              {"stock", [](const InventoryCard& c) { return QVariant(c.stock); }},
              {"deleted", [](const InventoryCard& c) { return QVariant(c.deleted); }},
              {"expired", [](const InventoryCard& c) { return QVariant(c.expired); }},
              {"expiringSoon", [](const InventoryCard& c) { return QVariant(c.expiringSoon); }},
              {"syncFailed", [](const InventoryCard& c) { return QVariant(c.syncFailed); }},
              {"priceText", [](const InventoryCard& c) { return QVariant(c.priceText); }},
              {"profitText", [](const InventoryCard& c) { return QVariant(c.profitText); }},
              {"profitNegative", [](const InventoryCard& c) { return QVariant(c.profitNegative); }},
          },
          [](const InventoryCard& c) { return c.id; }, parent) {}

// A service that is not registered leaves its functions empty, and the state tests them before
// each call. The lambdas hold plain pointers, so the registered objects must outlive the state
// that calls them.
InventoryListServices InventoryListServices::fromRegistry() {
  InventoryListServices s;
  s.stores = locate<StoreBloc>();
  if (AppDatabase* db = locate<AppDatabase>()) {
    // A whole catalogue is first read on the reader thread (the list shows
    // its skeleton meanwhile): 20,000 products held the window 0.1 s.
    s.watchProducts = [db](std::string storeId) {
      return db->products().watchSharedProductsForStore(std::move(storeId), {}, {}, FirstRead::away);
    };
    s.mergeProducts = [db](std::string storeId, std::vector<LocalProduct> rows) {
      return db->products().mergePulledProducts(std::move(storeId), std::move(rows));
    };
    s.sellsPhones = [db](std::string storeId) { return db->handsets().sellsPhones(std::move(storeId)); };
    s.onUnitsChanged = [db](std::function<void()> changed) {
      return db->tableUpdates(TableUpdateQuery{{std::string(db::table::kProductUnits)}, std::nullopt},
                              [changed = std::move(changed)](const std::vector<TableUpdate>&) { changed(); });
    };
  }
  if (InventoryRepository* repository = locate<InventoryRepository>()) {
    s.pullProducts = [repository](std::string storeId) { return repository->getProducts(std::move(storeId)); };
  }
  if (HandsetUnits* units = locate<HandsetUnits>()) {
    s.hasDeviceStock = [units](std::string storeId) -> Task<bool> {
      co_return co_await units->storeHasUnitsInStock(std::move(storeId));
    };
  }
  if (LocaleCubit* locale = locate<LocaleCubit>()) {
    s.language = [locale] { return locale->language(); };
  }
  return s;
}

InventoryListState::InventoryListState(QObject* parent)
    : InventoryListState(InventoryListServices::fromRegistry(), parent) {
  // Only a state built from the registry listens to the locale here. One built with services
  // passed in needs a call to relabel after its language changes.
  if (LocaleCubit* locale = locate<LocaleCubit>()) {
    connect(locale, &LocaleCubit::localeChanged, this, &InventoryListState::relabel);
  }
}

InventoryListState::InventoryListState(InventoryListServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The models must exist before followStore runs below, since it can fill the shown tab at once.
  // They live as long as the state, which lets tabModels be a constant property.
  for (InventoryCardModel*& model : models_) model = new InventoryCardModel(this);
  if (services_.onUnitsChanged) {
    // Read on the next turn of the event loop, once the write that told us has ended.
    unitChanges_ = services_.onUnitsChanged(
        [this] { QMetaObject::invokeMethod(this, [this] { detach(reloadDeviceFlags()); }, Qt::QueuedConnection); });
  }
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, [this] { followStore(); });
  // The signal tells of later changes only, so the store that is already current is taken up here.
  followStore();
}

InventoryListState::~InventoryListState() {
  // Both sources call back into this object, so they are ended while its members still exist.
  unitChanges_.cancel();
  watch_.stop();
}

// ---- store and rows -----------------------------------------------------------

std::string InventoryListState::currentStoreId() const {
  if (services_.currentStoreId) return services_.currentStoreId();
  if (!services_.stores) return {};
  const auto& current = services_.stores->state().currentStore;
  return current ? current->id() : std::string();
}

bool InventoryListState::currentStoreGrants(std::string_view permission) const {
  // An unknown store state or no current store counts as granted; only a known store that lacks
  // the permission refuses.
  if (!services_.stores) return true;
  const auto& current = services_.stores->state().currentStore;
  return !current || current->hasPermission(permission);
}

void InventoryListState::followStore() {
  const std::string storeId = currentStoreId();
  // With the same store and a running watch, or still no store, there is nothing to reopen. The
  // same store with a watch that is no longer active goes on and gets a new one.
  if (storeId == storeId_ && (watch_.active() || storeId.empty())) {
    emit changed();  // the store's rights may have changed
    return;
  }
  storeId_ = storeId;
  // The old watch ends before the state is reset, so its rows cannot land in the new store's
  // lists.
  watch_.stop();
  // Empty lists; cards still being made for the last store are dropped.
  delivered_ = false;
  // An empty list rather than a null pointer, because makeCards and hasProducts read through the
  // pointer without a test.
  newestRows_ = std::make_shared<const std::vector<LocalProduct>>();
  // This takes a new ticket, which outdates cards still on the thread pool. As delivered_ is
  // false, showing the empty list leaves ready_ false and the skeleton stays.
  makeCards(newestRows_);
  if (!storeId_.empty() && services_.watchProducts) {
    watch_ = services_.watchProducts(storeId_);
    watch_.setOnData([this](const SharedProducts& rows) {
      showRows(rows);
      reloadDeviceFlagsInOwnTurn();
    });
    if (watch_.latest()) showRows(*watch_.latest());
  }
  reloadDeviceFlagsInOwnTurn();
  if (!storeId_.empty() && storeId_ != lastRefreshedStore_) {
    // Noted before the pull starts, so further state changes in the same store do not ask again.
    // Only the last store is remembered: going from A to B and back to A asks each time.
    lastRefreshedStore_ = storeId_;
    detach(hydrate(storeId_, false));
  }
  emit changed();
}

void InventoryListState::showRows(SharedProducts rows) {
  if (!rows) return;
  // Set before makeCards, because a short list reaches showCards within that call and ready_ is
  // copied from this flag there.
  delivered_ = true;
  newestRows_ = std::move(rows);
  makeCards(newestRows_);
}

Language InventoryListState::language() const { return services_.language ? services_.language() : deviceLanguage(); }

QString InventoryListState::text(const char* key) const {
  return l10n::featureText(kInventoryListTexts, key, language());
}

InventoryListState::CardContext InventoryListState::cardContext() const {
  return CardContext{.language = language(),
                     .notTracked = text("invNotTracked"),
                     .outOfStock = text("invOutOfStock"),
                     .left = text("invLeft"),
                     .inStock = text("invInStock"),
                     .profit = text("invProfit"),
                     .currency = currencyOf(services_.stores),
                     .now = DateTime::fromTimePoint(clock().now(), false)};
}

InventoryCard InventoryListState::cardOf(const LocalProduct& row, const CardContext& context) {
  const ProductModel product = productOfLocalRow(row);
  InventoryCard card;
  card.id = row.id;
  card.name = ilsd::qs(displayNameOf(row, context.language));
  card.imageUrl = ilsd::qs(row.imageUrl);
  card.category = ilsd::qs(row.category);
  const ProductStockState state = stockStateOf(row);
  card.stock = static_cast<int>(state);
  // Tracking is tested before the state, so an untracked product never shows a quantity.
  // card.stock still carries the state that stockStateOf gave.
  if (!row.tracksStock) {
    card.stockLabel = context.notTracked;
  } else if (state == ProductStockState::out) {
    card.stockLabel = context.outOfStock;
  } else if (state == ProductStockState::low) {
    // Number and text are joined as they are, so any space between them has to come from the
    // translated text.
    card.stockLabel = QString::number(row.quantity) + context.left;
  } else {
    card.stockLabel = QString::number(row.quantity) + context.inStock;
  }
  card.deleted = row.deletedAt.has_value();
  card.expired = product.isExpired(context.now);
  // The two flags exclude each other: an expired product is never also expiring soon.
  card.expiringSoon = !card.expired && product.isExpiringSoon(context.now);
  card.syncFailed = product.hasSyncFailed();
  // An XAF store reads "400 F"; any other currency shows its own form.
  card.priceText = context.currency.code == "XAF" ? QString::number(row.sellingPrice) + QStringLiteral(" F")
                                                  : ilsd::qs(context.currency.format(row.sellingPrice));
  // Sold at 500 with a cost of 600 gives -100, whose minus sign comes from the number itself.
  // Equal prices give "+0", which does not count as negative.
  const std::int64_t profit = row.sellingPrice - row.costPrice;
  card.profitNegative = profit < 0;
  card.profitText = (profit >= 0 ? QStringLiteral("+") : QString()) + QString::number(profit) + context.profit;
  return card;
}

InventoryListState::Cards InventoryListState::cardsOf(SharedProducts rows, const CardContext& context) {
  Cards made;
  made.counts = inventoryCounts(*rows);
  made.keys.reserve(rows->size());
  made.cards.reserve(rows->size());
  // Both lists grow once per row and skip none, which keeps their indexes equal to the row's.
  for (const LocalProduct& row : *rows) {
    made.keys.push_back(searchKeyOf(row, context.language));
    made.cards.push_back(cardOf(row, context));
  }
  // Moved last, since the counts and the loop above still read through the pointer.
  made.rows = std::move(rows);
  return made;
}

// Starts from the newest rows, not the shown ones; otherwise a change of language during a long
// making would outdate that making and bring the older rows back for good.
void InventoryListState::relabel() { makeCards(newestRows_); }

void InventoryListState::makeCards(SharedProducts rows) {
  // The short path takes a ticket too. If 3 rows arrive while a long list is being made under
  // ticket 7, they take 8, and the long list is dropped when it comes back.
  const std::uint64_t ticket = ++cardsTicket_;
  if (rows->size() < kRowsMadeAwayFrom) {
    showCards(cardsOf(std::move(rows), cardContext()));
    return;
  }
  detach(showCardsMadeAway(storeId_, std::move(rows), ticket));
}

Task<> InventoryListState::showCardsMadeAway(std::string storeId, SharedProducts rows, std::uint64_t ticket) {
  const auto alive = life_.watch();
  // The context is read here, before the wait, and the lambda captures only copies and the shared
  // rows. The worker therefore touches no member, even if the state is destroyed meanwhile.
  std::function<Cards()> make = [rows = std::move(rows), context = cardContext()] { return cardsOf(rows, context); };
  Cards cards = co_await onWorker(std::move(make));
  // A newer delivery, a change of language or of store came meanwhile.
  if (!alive || ticket != cardsTicket_ || storeId != storeId_) co_return;
  showCards(std::move(cards));
}

void InventoryListState::showCards(Cards cards) {
  rows_ = std::move(cards.rows);
  counts_ = cards.counts;
  keys_ = std::move(cards.keys);
  cards_ = std::move(cards.cards);
  // Raised before refilter: a new price can leave a tab with the same indexes, say 0, 1 and 2, and
  // only this number tells fillTab that the cards differ.
  ++cardsMade_;
  ready_ = delivered_;
  refilter();
  emit changed();
}

void InventoryListState::refilter() {
  // Every tab is filtered (their sizes are read), in one pass over the
  // rows, but only the shown one fills its list now: a keystroke over a
  // long list then updates one list model instead of five.
  picked_ = inventoryTabRows(*rows_, keys_, query_, clock().now());
  for (std::size_t at = 0; at < picked_.size(); ++at) sizes_[at] = static_cast<int>(picked_[at].size());
  fillTab(tab_);
}

void InventoryListState::fillTab(int tab) {
  const auto at = static_cast<std::size_t>(tab);
  // The list shows these very cards already (a keystroke that kept the
  // same rows): nothing to copy or compare.
  if (givenCards_[at] == cardsMade_ && given_[at] == picked_[at]) return;
  // The cards are copied, not moved, because the same card may stand in several tabs and is needed
  // again at the next keystroke.
  std::vector<InventoryCard> shown;
  shown.reserve(picked_[at].size());
  for (std::size_t i : picked_[at]) shown.push_back(cards_[i]);
  models_[at]->showRows(std::move(shown));
  given_[at] = picked_[at];
  givenCards_[at] = cardsMade_;
}

InventoryCardModel& InventoryListState::tabModel(InventoryTab tab) {
  // A tab that is not on show may still hold the cards of an earlier search or delivery.
  fillTab(static_cast<int>(tab));
  return *models_[static_cast<std::size_t>(tab)];
}

// ---- header and tabs ------------------------------------------------------------

QString InventoryListState::countText() const {
  if (counts_.products == 1) return text("invOneProduct");
  return QString::number(counts_.products) + text("invProducts");
}

QString InventoryListState::lowBadge() const {
  return counts_.low > 0 ? QString::number(counts_.low) + text("invLowBadge") : QString();
}

QString InventoryListState::outBadge() const {
  return counts_.out > 0 ? QString::number(counts_.out) + text("invOutBadge") : QString();
}

void InventoryListState::setTab(int tab) {
  if (tab < 0 || tab >= kInventoryTabCount || tab == tab_) return;
  // Set before refilter, which fills the list of whichever tab tab_ names.
  tab_ = tab;
  // The cut-off is taken anew each time a tab's list is built.
  refilter();
  emit changed();
  reloadDeviceFlagsInOwnTurn();
}

void InventoryListState::setSearch(const QString& text) {
  if (text == search_) return;
  // The text is kept as typed for the field, while the filter works with the form inventoryQuery
  // makes of it.
  search_ = text;
  query_ = inventoryQuery(text.toStdString());
  refilter();
  emit changed();
  // Units pulled from the server tell no one: every redraw reads them again.
  reloadDeviceFlagsInOwnTurn();
}

QVariantList InventoryListState::tabModels() const {
  QVariantList list;
  for (InventoryCardModel* model : models_) list.push_back(QVariant::fromValue(static_cast<QObject*>(model)));
  return list;
}

QVariantList InventoryListState::tabSizes() const {
  QVariantList list;
  for (int size : sizes_) list.push_back(size);
  return list;
}

// ---- device menu ------------------------------------------------------------------

QVariantList InventoryListState::deviceEntries() const {
  QVariantList list;
  for (const auto& entry : ilsd::kDeviceEntries) {
    const std::string_view value = entry.value;
    // Both entries need the flag and the permission; the other three are always listed. A phone
    // store that grants trade-in but not swap gets four entries. Until the first device read ends,
    // sellsPhones_ is false and both are absent.
    if (value == "tradein" && !(sellsPhones_ && currentStoreGrants(permission::kTradeIn))) continue;
    if (value == "swap" && !(sellsPhones_ && currentStoreGrants(permission::kSwap))) continue;
    list.push_back(QVariantMap{{"value", QString::fromLatin1(entry.value)},
                               {"label", text(entry.textKey)},
                               {"route", QString::fromLatin1(entry.route)}});
  }
  return list;
}

void InventoryListState::reloadDeviceFlagsInOwnTurn() {
  inOwnTurn(this, [this] { detach(reloadDeviceFlags()); });
}

Task<> InventoryListState::reloadDeviceFlags() {
  const auto alive = life_.watch();
  // A copy, since storeId_ may change during the waits; the comparison at the end tells whether it
  // did.
  const std::string storeId = storeId_;
  const std::uint64_t mine = ++newestDeviceRead_;
  bool sells = false;
  bool stock = false;
  if (!storeId.empty()) {
    try {
      if (services_.sellsPhones) sells = co_await services_.sellsPhones(storeId);
      // Tested between the two reads as well, because the next line uses services_, a member of
      // this object.
      if (!alive) co_return;
      if (services_.hasDeviceStock) stock = co_await services_.hasDeviceStock(storeId);
    } catch (const std::exception& e) {
      logLine("Inventory", std::string("device stock not read: ") + e.what());
      // A half result is not kept: if the first read said true and the second failed, both flags
      // end up false and the menu is hidden.
      sells = false;
      stock = false;
    }
  }
  // Only the newest read for the store now shown counts.
  if (!alive || mine != newestDeviceRead_ || storeId != storeId_) co_return;
  // These reads follow every keystroke, so the signal is sent only when a flag really differs.
  if (sells == sellsPhones_ && stock == deviceStock_) co_return;
  sellsPhones_ = sells;
  deviceStock_ = stock;
  emit changed();
}

// ---- refresh and navigation -------------------------------------------------------

void InventoryListState::refresh() {
  if (storeId_.empty()) return;
  detach(hydrate(storeId_, true));
}

Task<> InventoryListState::hydrate(std::string storeId, bool force) {
  const auto alive = life_.watch();
  if (refreshesRunning_ > 0 && !force) co_return;
  // Tested before the count goes up, so leaving here cannot leave the refresh sign on.
  if (!services_.pullProducts || !services_.mergeProducts) co_return;
  // A count, not a flag, because forced refreshes may overlap: with two running, the first to end
  // leaves 1 and the sign stays on.
  ++refreshesRunning_;
  emit changed();
  // Copies: the write goes on after the screen has closed.
  auto merge = services_.mergeProducts;
  auto pulled = co_await services_.pullProducts(storeId);
  if (pulled) {
    std::vector<LocalProduct> rows = co_await localRowsOfServerProducts(std::move(*pulled), storeId, clock().now());
    // A failed write is caught here so that the count below still goes down.
    try {
      co_await merge(storeId, std::move(rows));
    } catch (const std::exception& e) {
      logLine("Inventory", std::string("refreshed products were not written: ") + e.what());
    }
  }
  // Only the members need the state alive; the merge above used its own copies.
  if (!alive) co_return;
  --refreshesRunning_;
  emit changed();
}

void InventoryListState::openProduct(const QString& productId) {
  const std::string id = productId.toStdString();
  // Looks through the rows on show, not the newest delivered, so the detail opens with what the
  // tapped card was made from. An unknown id opens nothing.
  for (const LocalProduct& row : *rows_) {
    if (row.id != id) continue;
    // The product is passed as a parameter, which the coroutine keeps in its own frame. A capture
    // would die with this temporary lambda while the detail screen is still open.
    detach([](ProductModel product) -> Task<> {
      co_await navigator().push("/product-detail", QVariant::fromValue(std::move(product)));
    }(productOfLocalRow(row)));
    return;
  }
}

void InventoryListState::openImport() { detach(importProducts()); }

Task<> InventoryListState::importProducts() {
  const auto alive = life_.watch();
  const QVariant answer = co_await navigator().push("/import-products");
  if (!alive) co_return;
  // The type is tested first because toBool also converts other values, such as texts and numbers.
  // The store is read after the wait, so the refresh goes to the one current now.
  if (answer.typeId() == QMetaType::Bool && answer.toBool() && !storeId_.empty()) {
    co_await hydrate(storeId_, true);
  }
}

}  // namespace qiro::inventory
