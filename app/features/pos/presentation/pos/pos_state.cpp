/*
 * Drives the point-of-sale screen: it binds to the current store, follows its products, handsets
 * and invoice holds, and turns taps into cart lines and at last a checkout. Products arrive
 * through the database watch or, while a first pull writes them, through timed reads; both end in
 * showCatalogue, from where the tile model redraws. Coroutines can outlast the screen, so after a
 * wait they check that the state lives before touching it. A sheet is opened with its pending
 * choice already set, and closeSheet clears that choice.
 */
#include "features/pos/presentation/pos/pos_state.h"

#include <QLocale>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/error/api_exception.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/network/api_client.h"
#include "core/router/app_router.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/customer_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/table_names.h"
#include "core/sync/sync_status_cubit.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/customers/data/customer_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/pos/data/cart_book.h"
#include "features/services/data/service_repository.h"
#include "features/pos/presentation/pos/pos_texts.h"

namespace qiro::pos {

namespace pos_state_detail {

constexpr std::string_view kProductsMode = "products";
constexpr std::string_view kServicesMode = "services";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The switch has no default, so a compiler that warns about switches can point out a method added
// later. The method "other" leaves the switch and gets the grey at the end.
const char* accentOf(PaymentMethod method) {
  switch (method) {
    case PaymentMethod::cash:
      return "#10B981";
    case PaymentMethod::momoMtn:
      return "#FFC107";
    case PaymentMethod::momoOrange:
      return "#FF6600";
    case PaymentMethod::bank:
      return "#3B82F6";
    case PaymentMethod::other:
      break;
  }
  return "#6B7280";
}

}  // namespace pos_state_detail

namespace psd = pos_state_detail;

// ---- construction ---------------------------------------------------------------

PosState::PosState(QObject* parent) : QObject(parent) {
  // Static, so that carts kept without a registered book outlive this page: the next state made
  // this way finds them again.
  static CartBook fallbackBook;
  PosServices s;
  s.db = locate<AppDatabase>();
  s.customerBook = locate<customers::CustomerRepository>();
  s.invoiceBook = locate<invoices::InvoiceRepository>();
  s.api = locate<ApiClient>();
  s.inventory = locate<InventoryRepository>();
  s.units = locate<ProductUnitRepository>();
  s.stores = locate<StoreBloc>();
  s.carts = locate<CartBook>();
  if (!s.carts) s.carts = &fallbackBook;
  if (const CheckoutServices* checkout = locate<CheckoutServices>()) s.checkout = *checkout;
  s.sync = locate<SyncStatusCubit>();
  services_deps_ = std::move(s);
  init();
}

PosState::PosState(PosServices services, QObject* parent) : QObject(parent), services_deps_(std::move(services)) {
  init();
}

// The flag goes down first. Callbacks and coroutines hold their own copy of the pointer to it, so
// they can read it after this object is gone and then leave its members alone.
PosState::~PosState() {
  *alive_ = false;
  productsWatch_.stop();
  holdsFollow_.cancel();
  firstPullFollow_.cancel();
}

// Both constructors end here. Services the caller left empty get their defaults first, then the
// signals are connected, and the first binding comes last because it already uses all of them.
void PosState::init() {
  PosServices& s = services_deps_;
  pulledProductsRead_.setSingleShot(true);
  connect(&pulledProductsRead_, &QTimer::timeout, this, [this] {
    // The timer may run out after the pull has ended or the store has been unbound; then the
    // watch, or nothing at all, supplies the products.
    if (!productsPaused_ || !storeId_) return;
    lastPulledRead_ = std::chrono::steady_clock::now();
    detach(readPulledProducts(*storeId_));
  });
  if (!s.followFirstProductPulls) s.followFirstProductPulls = followFirstProductPulls;
  // A number is the count of rows written so far for that store; no number means its pull is over.
  // Counts are kept for other stores too, so that switching to one in the middle of its pull shows
  // its progress at once.
  firstPullFollow_ = s.followFirstProductPulls(
      [this, alive = alive_](const std::string& storeId, std::optional<std::size_t> written) {
        if (!*alive) return;
        if (written) {
          firstPulls_[storeId] = *written;
          // Only rows written change the catalogue: a pull that has written
          // nothing (or fails at its first page) leaves the screen, and any
          // failure it shows, as they are.
          if (*written > 0) onFirstPullWrote(storeId);
        } else {
          firstPulls_.erase(storeId);
          onFirstPullEnded(storeId);
        }
        // The progress text is part of the state, so it is announced even when no row was written,
        // but not for a store that is not shown.
        if (storeId_ == storeId) notify();
      });
  // The grid follows the state's changes, once per turn of the event loop
  // however many came (a binding makes several); the maps of its tiles are
  // made as the view asks for them.
  tileModel_ = new PosTileModel([this](const PosTileRef& tile) { return describeTile(tile); }, this);
  connect(this, &PosState::changed, tileModel_, [this] {
    if (tilesDue_) return;
    tilesDue_ = true;
    QMetaObject::invokeMethod(
        tileModel_,
        [this] {
          // Lowered before the tiles are read, so a change that comes in while they are being
          // shown queues another round and is not lost.
          tilesDue_ = false;
          // The tiles keep the products and groups they point into alive.
          using Source = std::pair<decltype(products_), decltype(groups_)>;
          tileModel_->show(currentTileRefs(), std::make_shared<const Source>(products_, groups_));
        },
        Qt::QueuedConnection);
  });
  if (!s.showPriceOptions) s.showPriceOptions = [] { return HiveCache::getBool(cache::kOwnerPosShowPriceOptions); };
  if (!s.rememberedPayment) {
    s.rememberedPayment = [](const std::string& storeId) {
      return HiveCache::getString(cache::perStoreKey(cache::kLastPaymentMethodPrefix, storeId));
    };
  }
  if (!s.rememberPayment) {
    // The lambda captures nothing: key and value are its parameters, which the coroutine keeps in
    // its own frame. Captures would live in the lambda object, which is gone as soon as this
    // statement ends while the write may still be waiting.
    s.rememberPayment = [](const std::string& storeId, const std::string& methodId) {
      detach([](std::string key, std::string value) -> Task<> {
        try {
          co_await HiveCache::saveBool(std::move(key), BoxValue(std::move(value)));
        } catch (const std::exception& e) {
          logLine("PosState", std::string("the payment method was not remembered: ") + e.what());
        }
      }(cache::perStoreKey(cache::kLastPaymentMethodPrefix, storeId), methodId));
    };
  }
  if (!s.language) s.language = [] { return deviceLanguage(); };
  if (!s.openSaleCompleted) {
    s.openSaleCompleted = [](QVariantMap extras) {
      try {
        detach(navigator().push("/sale-completed", QVariant(std::move(extras))));
      } catch (const std::exception& e) {
        logLine("PosState", std::string("the sale-completed screen was not opened: ") + e.what());
      }
    };
  }
  // Read once, when the state is made: a later change of the setting shows with the next state. A
  // failed read counts as off, so taps add at the selling price without asking.
  try {
    showPriceOptions_ = s.showPriceOptions();
  } catch (const std::exception&) {
    showPriceOptions_ = false;
  }
  if (s.stores) connect(s.stores, &StoreBloc::stateChanged, this, &PosState::onStoreState);
  if (s.sync) connect(s.sync, &SyncStatusCubit::stateChanged, this, &PosState::syncStatusChanged);
  // The tiles, services and sheets carry texts of the interface language.
  if (LocaleCubit* locale = locate<LocaleCubit>()) {
    // No stored text needs remaking here. The getters look their texts up at each reading, so both
    // signals are enough to redraw the screen and an open sheet.
    connect(locale, &LocaleCubit::localeChanged, this, [this] {
      emit changed();
      emit sheetChanged();
    });
  }
  currencyCode_ = currencyOf(services_deps_.stores).code;
  const StoreModel* store = currentStore();
  bindStore(store ? std::optional<std::string>(store->id()) : std::nullopt, false);
}

// ---- binding ---------------------------------------------------------------------

const StoreModel* PosState::currentStore() const {
  // The result points into the store bloc's state. Use it at once and fetch it again after a wait,
  // since the state may have been replaced meanwhile.
  if (!services_deps_.stores) return nullptr;
  const StoreState& state = services_deps_.stores->state();
  // A state that is still initial counts as no store, even if it already names one.
  if (state.kind == StoreStateKind::initial || !state.currentStore) return nullptr;
  return &*state.currentStore;
}

void PosState::onStoreState() {
  // Prices, totals and the sheets' amounts are texts in the store's
  // currency: a new currency redraws them even when the binding stays.
  const std::string currency(currencyOf(services_deps_.stores).code);
  if (currency != currencyCode_) {
    currencyCode_ = currency;
    emit changed();
    emit sheetChanged();
  }
  const StoreModel* store = currentStore();
  if (!store) {
    bindStore(std::nullopt, false);
    return;
  }
  // Compared before binding, because bindStore overwrites businessType_. The same store with a new
  // type has to be bound by force: the early return in bindStore would otherwise keep the old
  // choice between products and services.
  const bool typeChanged = storeId_ == store->id() && businessType_ != store->businessType();
  bindStore(store->id(), typeChanged);
}

// Moves the screen to a store, or to none. The id is taken by value because refresh() passes
// storeId_ itself, which is reset and assigned in here. With force, a store already bound is set
// up again.
void PosState::bindStore(std::optional<std::string> storeId, bool force) {
  // An empty id or a missing database counts as no store: following stops, the grid is emptied, an
  // open sheet closes and the error line says why.
  if (!storeId || storeId->empty() || !services_deps_.db) {
    productsWatch_.stop();
    productsPaused_ = false;
    pulledProductsRead_.stop();
    holdsFollow_.cancel();
    storeId_.reset();
    loading_ = false;
    products_ = std::make_shared<const std::vector<ProductModel>>();
    keysLanguage_.reset();
    placeGroups();
    error_ = text("posNoStore");
    closeSheet();
    notify();
    return;
  }
  // A paused watch counts as running, since the timed reads of the first pull stand in for it.
  // Without this test each store event would restart the following and show the loading state
  // again.
  if (!force && storeId_ == storeId && (productsWatch_.active() || productsPaused_)) return;
  productsWatch_.stop();
  productsPaused_ = false;
  pulledProductsRead_.stop();
  lastPulledReadCost_ = {};
  holdsFollow_.cancel();
  // Must be worked out before storeId_ changes. On a forced binding of the same store the products
  // stay on screen while they are read again; for another store everything that belonged to the
  // old one is dropped.
  const bool sameStore = storeId_ == storeId;
  storeId_ = storeId;
  loading_ = true;
  error_.clear();
  if (!sameStore) {
    products_ = std::make_shared<const std::vector<ProductModel>>();
    keysLanguage_.reset();
    groups_ = std::make_shared<const TileGroups>();
    // The old positions point into the groups just replaced, so they are rebuilt before notify()
    // lets anything read them.
    placeGroups();
    unitCounts_.clear();
    reservedQty_.clear();
    reservedUnitIds_.clear();
    customerNames_.clear();
    closeSheet();
  }
  // The store's cart stays as it is; its panel opens when it holds lines.
  Cart& c = mutableCart();
  c.showCart = !c.lines.empty();

  detach(loadCustomerNames(*storeId));
  const StoreModel* store = currentStore();
  businessType_ = store ? std::optional<std::string>(store->businessType()) : std::nullopt;
  if (!store || !store->offersServices()) {
    services_.clear();
    servicesMode_ = false;
  } else {
    // A store that sells only services opens on them; one that sells both opens on products, also
    // after a refresh.
    servicesMode_ = !store->sellsProducts();
    detach(loadServices(*storeId));
  }
  notify();

  const std::string id = *storeId;
  // A catalogue last seen large enough to be made into tiles away is read
  // away too: its skeleton shows meanwhile either way, and reading 20,000
  // rows here held the window some 50 ms while the page was built. A short
  // or unknown one is read at once, so its tiles are in the page's first frame.
  const std::optional<std::size_t> seen = services_deps_.db->products().sharedProductsSeen(id);
  watchProducts(id, seen && *seen >= kRowsMadeAwayFrom ? FirstRead::away : FirstRead::now);
  // These tables decide which handsets are there and what unpaid invoices hold. A write to one of
  // them makes the counts and holds be read again; the products have their own watch.
  holdsFollow_ = services_deps_.db->tableUpdates(
      TableUpdateQuery{{std::string(db::table::kProductUnits), std::string(db::table::kInvoices),
                        std::string(db::table::kInvoiceItems)},
                       std::nullopt},
      [this, id](const std::vector<TableUpdate>&) { onHoldsChanged(id); });
  // Started last, with the watch in place: the pull itself only writes to the database, and its
  // rows reach the screen by being read from there.
  detach(pullProducts(id));
}

// Replaces the product watch. Both callbacks carry the id they were made for, so a late call for a
// store since left changes nothing. A failure ends the loading state and shows its message;
// products already shown stay.
void PosState::watchProducts(const std::string& storeId, FirstRead first) {
  const std::string id = storeId;
  const auto alive = alive_;
  productsWatch_ = services_deps_.db->products().watchSharedProductsForStore(
      id,
      [this, alive, id](const SharedRows& rows) {
        if (*alive) onProducts(id, rows);
      },
      [this, alive, id](std::exception_ptr failure) {
        if (!*alive || storeId_ != id) return;
        loading_ = false;
        error_ = QString::fromStdString(ApiException::safeMessage(failure));
        notify();
      },
      first);
}

namespace {
// The shortest time between two reads of the products while a first pull
// writes them (each read takes the whole catalogue).
constexpr std::chrono::milliseconds kPulledProductsReadGap{250};
// A read costs more as the catalogue grows: the gap grows with it, so that the
// reads take at most about a fifth of the window's time.
constexpr int kPulledReadGapPerCost = 4;
}  // namespace

// The first rows written stop the watch, and from then on the products are read at spaced times.
// That way many small writes do not each cause a reading of the whole catalogue.
void PosState::onFirstPullWrote(const std::string& storeId) {
  if (storeId_ != storeId || !services_deps_.db) return;
  if (!productsPaused_) {
    productsWatch_.stop();
    productsPaused_ = true;
  }
  if (pulledProductsRead_.isActive()) return;  // a read is due already: it takes this change too
  const auto since = std::chrono::steady_clock::now() - lastPulledRead_;
  // The gap is four times the cost of the last read, but at least 250 ms. A read of 100 ms gives
  // 400 ms and one of 30 ms gives 250 ms. bindStore sets the cost back to zero, so a new store
  // begins with the 250 ms.
  const std::chrono::steady_clock::duration gap =
      std::max<std::chrono::steady_clock::duration>(kPulledProductsReadGap, kPulledReadGapPerCost * lastPulledReadCost_);
  // The time counts from the start of the last read. With a gap of 400 ms and 150 ms gone, the
  // timer is set to 250 ms; with 400 ms or more gone, the read starts now.
  if (since >= gap) {
    lastPulledRead_ = std::chrono::steady_clock::now();
    detach(readPulledProducts(storeId));
  } else {
    // Rounded up to whole milliseconds, because the timer's handler does not test the gap again:
    // rounding down could start the read a little early.
    pulledProductsRead_.start(std::chrono::ceil<std::chrono::milliseconds>(gap - since));
  }
}

void PosState::onFirstPullEnded(const std::string& storeId) {
  // A pull that wrote nothing never paused the watch, so there is nothing to start again.
  if (storeId_ != storeId || !productsPaused_) return;
  productsPaused_ = false;
  pulledProductsRead_.stop();
  // The last pages show once read; the whole catalogue is read off the UI
  // thread, as during the pull.
  watchProducts(storeId, FirstRead::away);
}

Task<> PosState::readPulledProducts(std::string storeId) {
  const auto alive = alive_;
  AppDatabase* db = services_deps_.db;
  const auto started = std::chrono::steady_clock::now();
  // The whole catalogue, read and made off the UI thread while the pull
  // writes it.
  auto rows = std::make_shared<const std::vector<LocalProduct>>(
      co_await db->products().getProductsForStoreAway(storeId));
  // Three things may have changed during the wait: the state may be gone, the pull over or the
  // store another. Once the pull is over the new watch reads the whole catalogue, so this older
  // reading is dropped. The same test follows the second wait.
  if (!*alive || !productsPaused_ || storeId_ != storeId) co_return;
  Catalogue catalogue = co_await catalogueAway(std::move(rows), language());
  if (!*alive || !productsPaused_ || storeId_ != storeId) co_return;
  ++catalogueTicket_;  // newer than any catalogue still being made
  showCatalogue(storeId, std::move(catalogue));
  // Measured up to here, so the cost covers the database read, the making of the catalogue and the
  // handing over to the view, waits included.
  lastPulledReadCost_ = std::chrono::steady_clock::now() - started;
}

void PosState::onHoldsChanged(const std::string& storeId) {
  // One sale can write to several of the followed tables. The first change queues a refresh and
  // the others find the flag set, so the refresh runs once, after the current turn of the event
  // loop.
  if (holdsRefreshQueued_) return;
  holdsRefreshQueued_ = true;
  // Queued on this object: nothing runs once the state is gone.
  QMetaObject::invokeMethod(
      this,
      [this, storeId] {
        holdsRefreshQueued_ = false;
        if (storeId_ == storeId) detach(refreshUnitCounts(storeId));
      },
      Qt::QueuedConnection);
}

namespace {
// Each product's search key: its display name in `lang` and its category.
std::vector<inventory::ProductSearchKey> searchKeysOf(const std::vector<ProductModel>& products, Language lang) {
  // The keys stand in the same order as the products, one for each. currentTileRefs takes a key's
  // position as its product's position, so neither list may be filtered or sorted alone.
  const std::string_view locale = lang == Language::french ? "fr" : "en";
  std::vector<inventory::ProductSearchKey> keys;
  keys.reserve(products.size());
  for (const ProductModel& p : products) {
    keys.push_back(inventory::productSearchKey(p.displayName(locale), p.category ? std::string_view(*p.category) : ""));
  }
  return keys;
}
}  // namespace

// Works on its arguments alone and touches no member, because large catalogues are made on a
// worker thread. Rows that cannot be sold are left out before the keys are made, which keeps keys
// and products in step.
PosState::Catalogue PosState::catalogueOf(const std::vector<LocalProduct>& rows, Language keysLanguage) {
  auto products = std::make_shared<std::vector<ProductModel>>();
  products->reserve(rows.size());
  for (const LocalProduct& row : rows) {
    ProductModel p = productOfLocalRow(row);
    if (isSellable(p)) products->push_back(std::move(p));
  }
  // The keys are made before the products are moved into the result; inside one initializer the
  // products would already be gone.
  std::vector<inventory::ProductSearchKey> keys = searchKeysOf(*products, keysLanguage);
  return Catalogue{.products = std::move(products), .keys = std::move(keys), .keysLanguage = keysLanguage};
}

void PosState::onProducts(const std::string& storeId, SharedRows rows) {
  if (storeId_ != storeId || !rows) return;
  // Raised for small catalogues too. Suppose a large one with ticket 7 is still being made when a
  // short list arrives as 8: the short list shows at once, and the large one finds that 7 is no
  // longer current and is dropped.
  const std::uint64_t ticket = ++catalogueTicket_;
  if (rows->size() < kRowsMadeAwayFrom) {
    showCatalogue(storeId, catalogueOf(*rows, language()));
    return;
  }
  detach(showCatalogueMadeAway(storeId, std::move(rows), ticket));
}

Task<PosState::Catalogue> PosState::catalogueAway(SharedRows rows, Language keysLanguage) {
  // The function owns a share of the rows, so they stay alive on the worker even if the watch or
  // this state lets go of them. It does not capture the state.
  std::function<Catalogue()> make = [rows = std::move(rows), keysLanguage] { return catalogueOf(*rows, keysLanguage); };
  co_return co_await onWorker(std::move(make));
}

Task<> PosState::showCatalogueMadeAway(std::string storeId, SharedRows rows, std::uint64_t ticket) {
  const auto alive = alive_;
  Catalogue catalogue = co_await catalogueAway(std::move(rows), language());
  if (!*alive || ticket != catalogueTicket_ || storeId_ != storeId) co_return;
  showCatalogue(storeId, std::move(catalogue));
}

// The one place where a catalogue becomes visible, on the UI thread. Products, keys and language
// are replaced together, then the groups are placed anew, since their positions follow the
// products. The counts and holds are read afterwards; until they arrive the tiles use the previous
// ones.
void PosState::showCatalogue(const std::string& storeId, Catalogue catalogue) {
  products_ = std::move(catalogue.products);
  keys_ = std::move(catalogue.keys);
  // Keys made in another language than the one shown are made again when read.
  keysLanguage_ = catalogue.keysLanguage;
  placeGroups();
  loading_ = false;
  error_.clear();
  notify();
  detach(refreshUnitCounts(storeId));
}

Task<> PosState::pullProducts(std::string storeId) {
  const auto alive = alive_;
  InventoryRepository* inventory = services_deps_.inventory;
  AppDatabase* db = services_deps_.db;
  // Without an inventory repository the screen shows what the local database holds and nothing is
  // fetched.
  if (!inventory) co_return;
  auto pulled = co_await inventory->getProducts(storeId);
  if (!*alive) co_return;
  if (!pulled) {
    // Silent while products show; a store the screen left is not its business.
    if (storeId_ == storeId && products_->empty()) {
      loading_ = false;
      error_ = QString::fromStdString(pulled.error());
      notify();
    }
    co_return;
  }
  std::vector<LocalProduct> rows = co_await localRowsOfServerProducts(std::move(*pulled), storeId, clock().now());
  // The pointers taken at the start are used from here on, not the members. Nothing is written for
  // a state that is gone, but rows for a store since left are still stored, under that store's id.
  if (!*alive) co_return;
  try {
    co_await db->products().mergePulledProducts(storeId, std::move(rows));
  } catch (const std::exception& e) {
    // A failed write is only logged: the screen keeps showing the rows the database already had.
    logLine("PosState", std::string("pulled products were not written: ") + e.what());
  }
}

// Shows the services in two steps: the stored ones at once, then the fetched ones in their place.
// A failed fetch leaves the stored ones, while a successful but empty one clears the list.
Task<> PosState::loadServices(std::string storeId) {
  const auto alive = alive_;
  AppDatabase* db = services_deps_.db;
  ApiClient* api = services_deps_.api;
  try {
    std::vector<LocalService> cached = co_await db->serviceJobs().getServicesForStore(storeId);
    if (!*alive) co_return;
    // An empty store of services is not shown, so that after a rebind the list on screen is not
    // blanked just before the fetch answers.
    if (storeId_ == storeId && !cached.empty()) {
      services_ = std::move(cached);
      notify();
    }
    if (!api) co_return;
    // One fetch through the catalogue, which also refreshes the cache.
    services::ServiceRepository catalogue(*api, *db);
    const auto fetched = co_await catalogue.getServices(storeId);
    if (!*alive || !fetched) co_return;
    if (storeId_ == storeId) {
      std::vector<LocalService> shown;
      for (const services::StoreServiceModel& c : *fetched) {
        if (!c.isActive) continue;  // an inactive service never sells
        LocalService s;
        s.id = c.id;
        s.storeId = storeId;
        s.name = c.name;
        s.description = c.description;
        s.price = c.price;
        s.durationMinutes = c.durationMinutes;
        s.category = c.category;
        s.isActive = c.isActive;
        shown.push_back(std::move(s));
      }
      services_ = std::move(shown);
      notify();
    }
  } catch (const std::exception& e) {
    logLine("PosState", std::string("services were not loaded: ") + e.what());
  }
}

Task<> PosState::loadCustomerNames(std::string storeId) {
  customers::CustomerRepository* book = services_deps_.customerBook;
  if (!book) co_return;
  try {
    // The book's first list, highest debt first.
    auto watch = book->watchCustomers(storeId);
    const std::vector<CustomerModel> customers = watch.latest() ? *watch.latest() : std::vector<CustomerModel>{};
    watch.stop();
    if (storeId_ != storeId) co_return;
    std::vector<std::string> names;
    std::set<std::string> seen;
    // The set only tells whether a name was seen; the order stays that of the book. Names are
    // trimmed first, so two customers whose names differ in outer spaces are offered once, while a
    // difference in letter case gives two entries.
    for (const auto& c : customers) {
      std::string name = text::trimmed(c.name);
      if (name.empty() || !seen.insert(name).second) continue;
      names.push_back(std::move(name));
    }
    customerNames_ = std::move(names);
  } catch (const std::exception&) {
  }
}

// Reads handset counts, available handsets, held quantities and held handsets into local values,
// and puts them in place together after the last wait. A failure half way therefore leaves the
// previous set whole, not a mix of old and new.
Task<> PosState::refreshUnitCounts(std::string storeId) {
  const auto alive = alive_;
  // The services outlive the state; the state itself is only touched after
  // the last wait, once it is known to be alive.
  ProductUnitRepository* units = services_deps_.units;
  invoices::InvoiceRepository* invoiceBook = services_deps_.invoiceBook;
  try {
    std::map<std::string, std::int64_t> counts;
    std::vector<ProductUnit> available;
    if (units) {
      counts = co_await units->availableCounts(storeId);
      available = co_await units->availableForStore(storeId);
    }
    std::map<std::string, std::int64_t> reserved;
    std::set<std::string> reservedUnits;
    if (invoiceBook) {
      reserved = co_await invoiceBook->reserved(storeId);
      reservedUnits = co_await invoiceBook->reservedUnits(storeId);
    }
    if (!*alive || storeId_ != storeId) co_return;
    // A handset held by an unpaid invoice cannot be sold: the variant tiles
    // count and price only the others, as the picker offers only them.
    std::map<std::string, std::vector<ProductUnit>> byProduct;
    // Grouped after taking out the held handsets, so the label, price and stock of a variant tile
    // rest on handsets that can be sold. Each kept handset is moved out of the list, which is not
    // used again.
    for (ProductUnit& u : available) {
      if (!reservedUnits.contains(u.id)) byProduct[u.productId].push_back(std::move(u));
    }
    unitCounts_ = std::move(counts);
    // A new map is made and the old one is not changed, because the tile model may still hold it
    // for the tiles on screen. The positions point into the map and must be placed again right
    // after.
    groups_ = std::make_shared<const TileGroups>(tileGroupsByProduct(byProduct));
    placeGroups();
    reservedQty_ = std::move(reserved);
    reservedUnitIds_ = std::move(reservedUnits);
    notify();
  } catch (const std::exception& e) {
    // The previous counts and holds stay.
    logLine("PosState", std::string("handsets and invoice holds were not read: ") + e.what());
  }
}

void PosState::refresh() {
  // Forced, so the products, services, names and holds of the same store are all started afresh.
  // With no store bound, the current one is tried again.
  if (storeId_) {
    bindStore(storeId_, true);
    return;
  }
  const StoreModel* store = currentStore();
  bindStore(store ? std::optional<std::string>(store->id()) : std::nullopt, true);
}

// ---- reading the state -----------------------------------------------------------

Cart& PosState::mutableCart() {
  // Without a store each call hands out a fresh empty cart, so what one call writes is dropped by
  // the next.
  if (!storeId_ || !services_deps_.carts) {
    noStoreCart_ = Cart{};
    return noStoreCart_;
  }
  // A cart being checked out is frozen: a change made now is thrown away.
  if (processing()) {
    frozenScratch_ = cart();
    return frozenScratch_;
  }
  return services_deps_.carts->cartFor(*storeId_);
}

// For reading only. A checkout in progress does not matter here: the view goes on showing the real
// cart and not the scratch copy that mutableCart hands out meanwhile.
const Cart& PosState::cart() const {
  if (!storeId_ || !services_deps_.carts) return noStoreCart_;
  if (const Cart* c = services_deps_.carts->find(*storeId_)) return *c;
  return noStoreCart_;
}

Language PosState::language() const { return services_deps_.language ? services_deps_.language() : deviceLanguage(); }

QString PosState::text(const char* key) const { return l10n::featureText(kPosTexts, key, language()); }

QString PosState::money(const money::Total& total) const {
  return QString::fromStdString(currencyOf(services_deps_.stores).format(total));
}

QString PosState::money(std::int64_t amount) const {
  return QString::fromStdString(currencyOf(services_deps_.stores).format(amount));
}

QString PosState::currencySymbol() const {
  const auto symbol = currencyOf(services_deps_.stores).symbol;
  return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

bool PosState::showModeToggle() const {
  const StoreModel* store = currentStore();
  return store && store->offersServices() && store->sellsProducts();
}

bool PosState::canManageInventory() const {
  // With no current store this answers yes, unlike the two discount rights, which answer no.
  const StoreModel* store = currentStore();
  return !store || store->hasPermission("can_manage_inventory");
}

// Without a current store nobody may discount: there is no store whose
// permissions would allow it.
bool PosState::canDiscount() const {
  const StoreModel* store = currentStore();
  return store && store->hasPermission("can_discount");
}

bool PosState::canDiscountBelowMinimum() const {
  const StoreModel* store = currentStore();
  return store && store->hasPermission("can_discount_below_min");
}

void PosState::setSearchText(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // The query is prepared once for each edit and then tested against every key. The typed text is
  // kept as well, since the field shows it and the services are filtered by it.
  query_ = inventory::productSearchQuery(text.toStdString());
  notify();
}

void PosState::setMode(const QString& mode) {
  const bool services = mode.toStdString() == psd::kServicesMode;
  // A name that is neither mode is ignored. "orders", for example, gives services false, but it is
  // not "products" either, so the mode stays even when services are showing.
  if (services == servicesMode_ || (mode.toStdString() != psd::kProductsMode && !services)) return;
  servicesMode_ = services;
  notify();
}

const std::vector<inventory::ProductSearchKey>& PosState::searchKeys() const {
  const Language lang = language();
  // The keys are good if they were made in the language shown and there is one for each product.
  // The count alone would miss a different catalogue of equal size, so whoever replaces products_
  // must also replace the keys or reset keysLanguage_.
  if (keysLanguage_ == lang && keys_.size() == products_->size()) return keys_;
  keys_ = searchKeysOf(*products_, lang);
  keysLanguage_ = lang;
  return keys_;
}

// Builds a list parallel to the products: at each position a pointer to that product's groups, or
// null when it has none. The pointers lead into groups_, so this must run after either the
// products or the groups are replaced. The list gets its full length even when there are no
// groups, since tileRefs reads it beside the products.
void PosState::placeGroups() {
  groupsAt_.assign(products_->size(), nullptr);
  if (groups_->empty()) return;
  for (std::size_t at = 0; at < products_->size(); ++at) {
    const auto it = groups_->find((*products_)[at].id);
    if (it != groups_->end()) groupsAt_[at] = &it->second;
  }
}

std::vector<PosTileRef> PosState::currentTileRefs() const {
  // Without a search every product is a tile: no positions first.
  if (query_.empty()) return tileRefs(*products_, groupsAt_);
  // The positions of the matching products are collected in catalogue order, so a search thins out
  // the grid but does not reorder it.
  const std::vector<inventory::ProductSearchKey>& keys = searchKeys();
  std::vector<std::size_t> found;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    if (keys[at].matches(query_)) found.push_back(at);
  }
  return tileRefs(*products_, groupsAt_, found);
}

// Copies of the tiles, for a caller that keeps them. The references from currentTileRefs hold only
// while products_ and groups_ are not replaced.
std::vector<PosTile> PosState::currentTiles() const {
  std::vector<PosTile> tiles;
  for (const PosTileRef& ref : currentTileRefs()) {
    tiles.push_back(PosTile{*ref.product, ref.group ? std::optional<ProductVariantGroup>(*ref.group) : std::nullopt});
  }
  return tiles;
}

std::int64_t PosState::heldFor(const std::string& productId) const {
  const auto it = reservedQty_.find(productId);
  return it == reservedQty_.end() ? 0 : it->second;
}

std::int64_t PosState::maxFor(const ProductModel& product) const {
  return sellableQuantity(product.tracksStock, product.quantity, heldFor(product.id));
}

bool PosState::tracksUnits(const std::string& productId) const {
  // A product without an entry, or with a count of zero, is treated as sold by quantity.
  const auto it = unitCounts_.find(productId);
  return it != unitCounts_.end() && it->second > 0;
}

QVariantList PosState::tiles() const {
  QVariantList out;
  for (const PosTileRef& tile : currentTileRefs()) out.push_back(describeTile(tile));
  return out;
}

QObject* PosState::tileModel() const { return tileModel_; }

QVariantMap PosState::tileMap(const PosTile& tile) const {
  return describeTile(PosTileRef{&tile.product, tile.group ? &*tile.group : nullptr});
}

QVariantMap PosState::describeTile(const PosTileRef& tile) const {
  const std::string locale = language() == Language::french ? "fr" : "en";
  const Cart& c = cart();
  const ProductModel& p = *tile.product;
  bool inCart = false;
  // A variant tile is in the cart when one of its own handsets is. Two variants of a product share
  // its id, so comparing product ids would mark both when one was added.
  if (tile.group) {
    for (const CartLine& line : c.lines) {
      for (const ProductUnit& u : tile.group->units) inCart = inCart || line.unitId == u.id;
    }
  } else {
    inCart = std::any_of(c.lines.begin(), c.lines.end(), [&](const CartLine& l) { return l.productId == p.id; });
  }
  // The quantity of the first line with this product, or 0 when there is none.
  std::int64_t pill = 0;
  for (const CartLine& line : c.lines) {
    if (line.productId == p.id) {
      pill = line.quantity;
      break;
    }
  }
  const std::int64_t held = heldFor(p.id);
  // A missing or empty unit falls back to the word for pieces.
  const QString unit = psd::qs(p.unit.value_or("")).isEmpty() ? text("posPieces") : psd::qs(*p.unit);
  QVariantMap m;
  m["productId"] = psd::qs(p.id);
  m["name"] = psd::qs(p.displayName(locale));
  m["variant"] = tile.group != nullptr;
  m["groupLabel"] = tile.group ? psd::qs(tile.group->label) : QString();
  m["price"] = money(tile.price());
  m["stock"] = text("posStockLeft").arg(tileStockLeft(tile, held)).arg(unit);
  m["stockLow"] = tileStockLow(tile);
  // Told only on plain tiles: a variant tile is built without the held handsets, so its stock is
  // already free of them.
  m["held"] = !tile.group && held > 0 ? text("posHeld").arg(held) : QString();
  m["inCart"] = inCart;
  m["pillQuantity"] = static_cast<qint64>(pill);
  m["imageUrl"] = psd::qs(p.imageUrl.value_or(""));
  return m;
}

QString PosState::pullProgress() const {
  if (!storeId_) return {};
  // No entry means no first pull is running for this store, and the empty text hides the progress.
  // A count of 12345 shows as "12,345" in French as well.
  const auto it = firstPulls_.find(*storeId_);
  if (it == firstPulls_.end()) return {};
  // Counts keep the app's one number format in both languages.
  return text("posPullProgress").arg(QLocale(QLocale::English).toString(static_cast<qulonglong>(it->second)));
}

QString PosState::emptyKind() const {
  // Tested before the search, so a store without products says so whatever is typed.
  if (products_->empty()) return QStringLiteral("noProducts");
  // Every product kept by the search makes at least one tile.
  if (query_.empty()) return {};
  const std::vector<inventory::ProductSearchKey>& keys = searchKeys();
  const bool any = std::any_of(keys.begin(), keys.end(),
                               [&](const inventory::ProductSearchKey& key) { return key.matches(query_); });
  if (!any) return QStringLiteral("noMatch");
  return {};
}

// The name must contain the typed text, with case and outer spaces ignored. tapService counts its
// index in this same list, so both have to filter alike.
std::vector<LocalService> PosState::filteredServices() const {
  const QString q = search_.trimmed().toLower();
  if (q.isEmpty()) return services_;
  std::vector<LocalService> out;
  for (const LocalService& s : services_) {
    if (psd::qs(s.name).toLower().contains(q)) out.push_back(s);
  }
  return out;
}

QVariantList PosState::services() const {
  QVariantList out;
  for (const LocalService& s : filteredServices()) {
    QVariantMap m;
    m["serviceId"] = psd::qs(s.id);
    m["name"] = psd::qs(s.name);
    // A price of zero shows as on request, and tapService asks for the amount of such a service
    // before adding it.
    m["price"] = s.price > 0 ? money(s.price) : text("posPriceOnRequest");
    out.push_back(m);
  }
  return out;
}

QVariantList PosState::cartLines() const {
  QVariantList out;
  for (const CartLine& line : cart().lines) {
    QVariantMap m;
    m["name"] = psd::qs(line.name);
    m["quantity"] = static_cast<qint64>(line.quantity);
    // The same test as in increaseLine, so the button is off exactly when a press would do
    // nothing.
    m["canIncrease"] = line.quantity < line.maxQuantity;
    m["total"] = money(money::Sum().addProduct(line.unitPrice, line.quantity).total());
    out.push_back(m);
  }
  return out;
}

// ---- adding to the cart ----------------------------------------------------------

void PosState::tapTile(int index) {
  // The index is a position in the tiles as they are now, with the search applied; one outside the
  // list, perhaps from a tile just gone, is ignored.
  if (processing()) return;
  const std::vector<PosTileRef> tiles = currentTileRefs();
  if (index < 0 || static_cast<std::size_t>(index) >= tiles.size()) return;
  const PosTileRef& tile = tiles[static_cast<std::size_t>(index)];
  // A variant tile offers only its own handsets, while for a plain tile the product's handsets are
  // looked up. The list is copied, because the task may wait while the groups are replaced.
  std::optional<std::vector<ProductUnit>> only;
  if (tile.group) only = tile.group->units;
  detach(onProductTap(*tile.product, std::move(only)));
}

void PosState::tapPill(int index) {
  if (processing()) return;
  const std::vector<PosTileRef> tiles = currentTileRefs();
  if (index < 0 || static_cast<std::size_t>(index) >= tiles.size()) return;
  const PosTileRef& tile = tiles[static_cast<std::size_t>(index)];
  if (tile.group) {
    tapTile(index);
    return;
  }
  const ProductModel product = *tile.product;
  // Handsets are added one by one and have no quantity to type, so the pill acts like a tap on the
  // tile.
  if (tracksUnits(product.id)) {
    detach(onProductTap(product, std::nullopt));
    return;
  }
  const std::int64_t max = maxFor(product);
  if (max < 1) {
    emit message(l10n::SnackText::key("posNothingLeft"), QStringLiteral("error"));
    return;
  }
  // The prompt starts at what the cart holds, or at 1 when the product is not in it yet: a line of
  // 4 starts at 4. Lines tied to a handset do not count.
  std::int64_t current = 0;
  for (const CartLine& line : cart().lines) {
    if (line.productId == product.id && !line.unitId) {
      current = line.quantity;
      break;
    }
  }
  pendingProduct_ = product;
  quantityValue_ = std::max<std::int64_t>(current, 1);
  quantityMax_ = max;
  quantityIsService_ = false;
  openSheet(QStringLiteral("quantity"), psd::qs(product.displayName(language() == Language::french ? "fr" : "en")),
            Flow::ProductQuantity);
}

void PosState::openTileDetail(int index) {
  // Nothing opens while another page covers this one, so a late or repeated press does not stack
  // product pages.
  if (!onTop_) return;
  const std::vector<PosTileRef> tiles = currentTileRefs();
  if (index < 0 || static_cast<std::size_t>(index) >= tiles.size()) return;
  // The product page takes the product itself as its extra, not its id.
  detach([](ProductModel product) -> Task<> {
    try {
      co_await navigator().push("/product-detail", QVariant::fromValue(std::move(product)));
    } catch (const std::exception& e) {
      logLine("PosState", std::string("the product page was not opened: ") + e.what());
    }
  }(*tiles[static_cast<std::size_t>(index)].product));
}

// Decides how a tapped product enters the cart: directly, through the handset picker or through
// the price sheet. The arguments are taken by value because the products and groups they come from
// may be replaced during the wait.
Task<> PosState::onProductTap(ProductModel product, std::optional<std::vector<ProductUnit>> only) {
  const auto alive = alive_;
  const auto boundTo = storeId_;
  if (tracksUnits(product.id)) {
    std::vector<ProductUnit> candidates;
    if (only) {
      candidates = std::move(*only);
    } else if (services_deps_.units) {
      try {
        candidates = co_await services_deps_.units->forProduct(product.id, true);
      } catch (const std::exception&) {
        candidates.clear();
      }
      // If the store changed while the handsets were read, the tap belongs to the old store and
      // must not fill the new one's cart.
      if (!*alive || storeId_ != boundTo) co_return;
    }
    // Applied to both sources: holds may have changed since a tile's group was built, and
    // forProduct is not given the holds.
    std::erase_if(candidates, [&](const ProductUnit& u) { return reservedUnitIds_.contains(u.id); });
    // With a single handset left there is nothing to choose, so the picker is skipped.
    if (candidates.size() == 1) {
      continueWithUnit(product, candidates.front());
      co_return;
    }
    if (candidates.size() > 1) {
      pendingProduct_ = product;
      pendingUnits_ = std::move(candidates);
      openSheet(QStringLiteral("unitPicker"), text("posChooseDevice"), Flow::ProductTap);
      co_return;
    }
  }
  // Sold by quantity. With the whole stock held for invoices there is
  // nothing to add.
  if (maxFor(product) < 1) {
    emit message(l10n::SnackText::key("posNothingLeft"), QStringLiteral("error"));
    co_return;
  }
  if (showPriceOptions_) {
    pendingProduct_ = product;
    // A handset left here would make the price sheet add that handset and not the product, because
    // the sheet tells the two apart by pendingUnit_ alone.
    pendingUnit_.reset();
    openPriceSheet(product, std::nullopt);
    co_return;
  }
  addProduct(product, std::nullopt);
}

void PosState::continueWithUnit(const ProductModel& product, const ProductUnit& unit) {
  const std::int64_t price = unitPriceFor(unit, product);
  // A handset without a usable price opens the price sheet even when price options are off, so
  // that it does not enter the cart at zero.
  if (showPriceOptions_ || price < 1) {
    pendingProduct_ = product;
    pendingUnit_ = unit;
    openPriceSheet(product, price);
    return;
  }
  addUnit(product, unit, price);
}

void PosState::addProduct(const ProductModel& product, std::optional<std::int64_t> overridePrice) {
  Cart& c = mutableCart();
  const std::int64_t max = maxFor(product);
  // Lines tied to a handset are passed over: they carry the same product id but stand for one
  // device each, and raising their quantity would sell a device that is not there.
  const auto line = std::find_if(c.lines.begin(), c.lines.end(),
                                 [&](const CartLine& l) { return l.productId == product.id && !l.unitId; });
  if (line == c.lines.end()) {
    CartLine added;
    added.productId = product.id;
    added.name = product.displayName(language() == Language::french ? "fr" : "en");
    // The price chosen in the sheet wins over the selling price. When the product already has a
    // line, that line grows by one up to what can be sold: at 3 of 3 it stays at 3.
    added.unitPrice = overridePrice.value_or(product.sellingPrice);
    added.quantity = 1;
    added.maxQuantity = max;
    added.minPrice = product.minPrice;
    added.itemType = CartItemType::Product;
    added.tracksStock = product.tracksStock;
    c.lines.push_back(std::move(added));
  } else {
    *line = line->withQuantity(line->quantity < max ? line->quantity + 1 : line->quantity, overridePrice);
  }
  c.showCart = true;
  notify();
}

void PosState::addUnit(const ProductModel& product, const ProductUnit& unit, std::int64_t price) {
  Cart& c = mutableCart();
  // A handset can be in the cart once. Choosing it again changes nothing, and the panel is not
  // opened either.
  if (std::any_of(c.lines.begin(), c.lines.end(), [&](const CartLine& l) { return l.unitId == unit.id; })) return;
  const std::string label = unitLabelOf(unit);
  CartLine added;
  added.productId = product.id;
  added.name = product.displayName(language() == Language::french ? "fr" : "en");
  if (!label.empty()) added.name += " · " + label;
  added.unitPrice = price;
  added.quantity = 1;
  // A handset is one device, so its line cannot grow; a second device of the same product gets a
  // line of its own.
  added.maxQuantity = 1;
  added.minPrice = product.minPrice;
  added.itemType = CartItemType::Product;
  added.tracksStock = product.tracksStock;
  added.unitId = unit.id;
  added.unitLabel = label;
  added.unitCostPrice = unit.costPrice;
  c.lines.push_back(std::move(added));
  c.showCart = true;
  notify();
}

void PosState::tapService(int index) {
  if (processing()) return;
  const auto shown = filteredServices();
  if (index < 0 || static_cast<std::size_t>(index) >= shown.size()) return;
  const LocalService& service = shown[static_cast<std::size_t>(index)];
  // A service without a price cannot be added yet: it waits in pendingService_ until
  // submitServicePrice brings the amount.
  if (service.price < 1) {
    pendingService_ = service;
    openSheet(QStringLiteral("servicePrice"), psd::qs(service.name), Flow::ServicePrice);
    return;
  }
  addService(service, std::nullopt);
}

void PosState::addService(const LocalService& service, std::optional<std::int64_t> enteredPrice) {
  Cart& c = mutableCart();
  // Services are matched by their own id, since their lines have no product id. A second tap
  // raises the quantity of the line that is there.
  const auto line = std::find_if(c.lines.begin(), c.lines.end(), [&](const CartLine& l) {
    return l.itemType == CartItemType::Service && l.storeServiceId == service.id;
  });
  if (line == c.lines.end()) {
    CartLine added;
    added.name = service.name;
    added.unitPrice = enteredPrice.value_or(service.price);
    added.quantity = 1;
    // A service has no stock to run out of, so its line gets the value for no limit.
    added.maxQuantity = kUnlimitedQuantity;
    added.storeServiceId = service.id;
    added.itemType = CartItemType::Service;
    added.tracksStock = true;
    c.lines.push_back(std::move(added));
  } else {
    *line = line->withQuantity(line->quantity + 1, enteredPrice);
  }
  c.showCart = true;
  notify();
}

bool PosState::submitServicePrice(const QString& typed) {
  if (flow_ != Flow::ServicePrice || !pendingService_) return false;
  // The prompt closes only on the amount it shows, and says why it stays
  // (no text of its own: blank or unreadable text gets the reader's).
  const auto price = readMoneyInput(typed.toStdString(), currencyOf(services_deps_.stores), language(), 1);
  if (!price) {
    priceError_ = psd::qs(price.error().message);
    emit sheetChanged();
    return false;
  }
  // Copied first, because closeSheet clears the pending service. The sheet closes before the line
  // is added, so the view does not show both at once.
  const LocalService service = *pendingService_;
  closeSheet();
  addService(service, *price);
  return true;
}

// ---- sheets ----------------------------------------------------------------------

void PosState::openSheet(QString sheet, QString title, Flow flow) {
  // The pending values are not touched here: callers set them before opening, and one sheet may
  // follow another without closing. A caller must therefore also clear what its sheet does not
  // use.
  sheet_ = std::move(sheet);
  sheetTitle_ = std::move(title);
  flow_ = flow;
  emit sheetChanged();
}

void PosState::closeSheet() {
  // Store changes call this with nothing open. The values are cleared in any case, but the signal
  // goes out only when a sheet was really showing.
  const bool wasOpen = !sheet_.isEmpty();
  sheet_.clear();
  sheetTitle_.clear();
  flow_ = Flow::None;
  pendingProduct_.reset();
  pendingUnits_.clear();
  pendingUnit_.reset();
  pendingLine_.reset();
  pendingService_.reset();
  priceError_.clear();
  discountError_.clear();
  belowMinimumText_.clear();
  pendingExcess_ = 0;
  askingNote_ = false;
  if (wasOpen) emit sheetChanged();
}

void PosState::dismissSheet() { closeSheet(); }

void PosState::openPriceSheet(const ProductModel& product, std::optional<std::int64_t> startingPrice) {
  priceChoice_ = priceChoiceFor(product, startingPrice);
  // An error left from an earlier price must not greet the new sheet.
  priceError_.clear();
  openSheet(QStringLiteral("price"), psd::qs(product.displayName(language() == Language::french ? "fr" : "en")),
            Flow::ProductTap);
}

QVariantList PosState::priceRows() const {
  QVariantList rows;
  // The sheet's name is tested and not the flow, because the handset picker and the price sheet
  // share the flow ProductTap.
  if (sheet_ != QStringLiteral("price")) return rows;
  // The order is fixed: row 0 is the starting price and row 1, when there is one, the minimum.
  // choosePriceRow reads the row numbers in that sense.
  rows.push_back(QVariantMap{{"label", text("posSellingPrice")},
                             {"amount", static_cast<qint64>(priceChoice_.startPrice)},
                             {"text", money(priceChoice_.startPrice)}});
  if (priceChoice_.minimumOption) {
    rows.push_back(QVariantMap{{"label", text("posMinimumPrice")},
                               {"amount", static_cast<qint64>(*priceChoice_.minimumOption)},
                               {"text", money(*priceChoice_.minimumOption)}});
  }
  return rows;
}

void PosState::choosePriceRow(int row) {
  if (sheet_ != QStringLiteral("price") || !pendingProduct_) return;
  std::int64_t price = priceChoice_.startPrice;
  // Row 1 counts only when a minimum is offered. Row 1 without one, and any number but 0, leaves
  // the sheet open and adds nothing.
  if (row == 1 && priceChoice_.minimumOption) {
    price = *priceChoice_.minimumOption;
  } else if (row != 0) {
    return;
  }
  // Product and handset are copied out before closeSheet resets them. Whether a handset is pending
  // then decides which kind of line is added.
  const ProductModel product = *pendingProduct_;
  const std::optional<ProductUnit> unit = pendingUnit_;
  closeSheet();
  if (unit) {
    addUnit(product, *unit, price);
  } else {
    addProduct(product, price);
  }
}

void PosState::submitCustomPrice(const QString& typed) {
  if (sheet_ != QStringLiteral("price") || !pendingProduct_) return;
  const auto read = readTypedAmount(typed.toStdString(), currencyOf(services_deps_.stores), language());
  // The reading has three results: nothing at all, an error with its own message, or an amount.
  // The error is tested first so that its message is shown; no amount, zero or less gets the
  // general request for a price.
  if (read && !*read) {
    priceError_ = psd::qs(read->error().message);
    emit sheetChanged();
    return;
  }
  if (!read || **read <= 0) {
    priceError_ = text("posCustomPrice");
    emit sheetChanged();
    return;
  }
  const std::int64_t value = **read;
  // The floor itself is allowed: with a floor of 5000, a price of 4500 is refused with the floor
  // named in the message, and 5000 is taken.
  if (value < priceChoice_.floor) {
    priceError_ = text("posMinimumPriceError").arg(money(priceChoice_.floor));
    emit sheetChanged();
    return;
  }
  const ProductModel product = *pendingProduct_;
  const std::optional<ProductUnit> unit = pendingUnit_;
  closeSheet();
  if (unit) {
    addUnit(product, *unit, value);
  } else {
    addProduct(product, value);
  }
}

QVariantList PosState::pickerUnits() const {
  QVariantList out;
  if (!pendingProduct_) return out;
  for (const ProductUnit& u : pendingUnits_) {
    const std::string imei = u.imei.value_or("");
    const std::string label = text::trimmed(u.variantLabel.value_or(""));
    QVariantMap m;
    m["unitId"] = psd::qs(u.id);
    // The IMEI names the handset. If it is missing or blank, the handset's label stands in, so no
    // row is left without a title.
    m["title"] = psd::qs(text::trimmed(imei).empty() ? unitLabelOf(u) : imei);
    m["subtitle"] = psd::qs(label);
    m["price"] = money(unitPriceFor(u, *pendingProduct_));
    out.push_back(m);
  }
  return out;
}

void PosState::pickUnit(const QString& unitId) {
  if (sheet_ != QStringLiteral("unitPicker") || !pendingProduct_) return;
  const auto it = std::find_if(pendingUnits_.begin(), pendingUnits_.end(),
                               [&](const ProductUnit& u) { return psd::qs(u.id) == unitId; });
  // The picked id must be one of those on offer; another is ignored and the sheet stays open.
  if (it == pendingUnits_.end()) return;
  const ProductModel product = *pendingProduct_;
  const ProductUnit unit = *it;
  closeSheet();
  continueWithUnit(product, unit);
}

void PosState::submitQuantity(int value) {
  if (sheet_ != QStringLiteral("quantity")) return;
  // The sheet serves two flows: changing a line already in the cart, and setting how many of a
  // tapped product to sell. Here the line is found by its index, saved before closeSheet clears
  // it.
  if (flow_ == Flow::LineQuantity && pendingLine_) {
    const std::size_t index = *pendingLine_;
    closeSheet();
    // At least 1, so typing 0 in this sheet keeps the line with one piece.
    mutableCart().updateQuantity(index, std::max(value, 1));
    notify();
    return;
  }
  // A maximum below 1 must not get past here, because std::clamp is undefined when its lower bound
  // is above its upper one.
  if (flow_ != Flow::ProductQuantity || !pendingProduct_ || quantityMax_ < 1) return;
  const ProductModel product = *pendingProduct_;
  const std::int64_t max = quantityMax_;
  closeSheet();
  // Kept between 1 and the maximum: with 5 to sell, 9 becomes 5 and 0 becomes 1. The number
  // replaces the line's quantity and is not added to it, as the prompt started from that quantity.
  const std::int64_t q = std::clamp<std::int64_t>(value, 1, max);
  Cart& c = mutableCart();
  const auto line = std::find_if(c.lines.begin(), c.lines.end(),
                                 [&](const CartLine& l) { return l.productId == product.id && !l.unitId; });
  if (line != c.lines.end()) {
    *line = line->withQuantity(q);
  } else {
    CartLine added;
    added.productId = product.id;
    added.name = product.displayName(language() == Language::french ? "fr" : "en");
    added.unitPrice = product.sellingPrice;
    added.quantity = q;
    added.maxQuantity = max;
    added.minPrice = product.minPrice;
    added.tracksStock = product.tracksStock;
    c.lines.push_back(std::move(added));
  }
  c.showCart = true;
  notify();
}

// ---- cart ------------------------------------------------------------------------

void PosState::changeLineQuantity(int index, int quantity) {
  if (index < 0) return;
  mutableCart().updateQuantity(static_cast<std::size_t>(index), quantity);
  notify();
}

void PosState::increaseLine(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= cart().lines.size()) return;
  const CartLine& line = cart().lines[static_cast<std::size_t>(index)];
  // A line already at its maximum stays as it is, and no change is announced.
  if (line.quantity >= line.maxQuantity) return;
  changeLineQuantity(index, static_cast<int>(line.quantity + 1));
}

void PosState::decreaseLine(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= cart().lines.size()) return;
  // A line of 1 is passed on as 0; what that means for the line is left to the cart's
  // updateQuantity.
  changeLineQuantity(index, static_cast<int>(cart().lines[static_cast<std::size_t>(index)].quantity - 1));
}

void PosState::editLineQuantity(int index) {
  if (processing()) return;
  if (index < 0 || static_cast<std::size_t>(index) >= cart().lines.size()) return;
  const CartLine& line = cart().lines[static_cast<std::size_t>(index)];
  // Without room for one piece there is no number the sheet could accept, so it is not opened.
  if (line.maxQuantity < 1) return;
  pendingLine_ = static_cast<std::size_t>(index);
  quantityValue_ = line.quantity;
  quantityMax_ = line.maxQuantity;
  quantityIsService_ = line.itemType == CartItemType::Service;
  openSheet(QStringLiteral("quantity"), psd::qs(line.name), Flow::LineQuantity);
}

void PosState::clearCart() {
  mutableCart().clear();
  notify();
}

void PosState::toggleCart() {
  Cart& c = mutableCart();
  if (!storeId_) return;
  c.showCart = !c.showCart;
  notify();
}

void PosState::setCartCollapsed(bool collapsed) {
  if (!storeId_) return;
  // Whether the panel is open or collapsed is kept in the cart itself, so each store has its own.
  // It is therefore frozen too while a checkout runs.
  mutableCart().collapsed = collapsed;
  notify();
}

// ---- discount --------------------------------------------------------------------

void PosState::openDiscountSheet() {
  if (processing()) return;
  if (!canDiscount()) {
    emit message(l10n::SnackText::key("posDiscountNotAllowed"), QStringLiteral("warning"));
    return;
  }
  const Cart& c = cart();
  // The sheet works on a draft that starts from the cart's discount; the cart changes when the
  // draft is applied. No discount gives an empty field, not a 0 the user would have to delete.
  draftType_ = c.discountType;
  draftValue_ = c.discountValue;
  draftText_ = c.discountValue < 1 ? QString() : QString::number(c.discountValue);
  openSheet(QStringLiteral("discount"), text("posApplyDiscountTitle"), Flow::Discount);
}

void PosState::setDiscountDraftType(const QString& type) {
  if (flow_ != Flow::Discount) return;
  const DiscountType chosen = type == QStringLiteral("fixed") ? DiscountType::Fixed : DiscountType::Percent;
  if (chosen == draftType_) return;
  draftType_ = chosen;
  // A number means something else in the other type: 10 percent must not turn into an amount of
  // 10. The draft therefore starts empty again.
  draftValue_ = 0;
  draftText_.clear();
  discountError_.clear();
  emit sheetChanged();
}

void PosState::setDiscountDraftText(const QString& typed) {
  if (flow_ != Flow::Discount) return;
  if (draftType_ == DiscountType::Percent) {
    // Text with something other than digits is ignored and the previous text stays. An empty text
    // passes this test, so the field can be cleared.
    const bool digitsOnly = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    if (digitsOnly) draftText_ = typed;
  } else {
    draftText_ = filterMoneyInput(typed);
  }
  draftValue_ = readDiscountInput(draftType_, draftText_.toStdString());
  discountError_.clear();
  emit sheetChanged();
}

QString PosState::filterMoney(const QString& typed) const { return filterMoneyInput(typed); }

void PosState::applyDiscount() {
  if (flow_ != Flow::Discount) return;
  // A fixed discount is an amount like any other: taken only as shown.
  if (draftType_ == DiscountType::Fixed) {
    // Only a reading error stops here. An empty field goes on with the draft value worked out
    // while typing.
    const auto read = readTypedAmount(draftText_.toStdString(), currencyOf(services_deps_.stores), language());
    if (read && !*read) {
      discountError_ = psd::qs(read->error().message);
      emit sheetChanged();
      return;
    }
  }
  // The decision is made on the cart as it is now and changes nothing itself. Only Apply writes
  // the discount and closes the sheet; the other outcomes leave it open with a message or a
  // question.
  const DiscountDecision d = decideDiscount(cart(), draftType_, draftValue_, canDiscountBelowMinimum());
  switch (d.outcome) {
    case DiscountDecision::Outcome::Apply: {
      Cart& c = mutableCart();
      c.discountType = draftType_;
      c.discountValue = draftValue_;
      // A discount within its room carries no amount below the minimum, so a figure left from an
      // earlier one is cleared.
      c.belowMinAmount = 0;
      closeSheet();
      notify();
      return;
    }
    case DiscountDecision::Outcome::TooLarge:
      discountError_ = text("posDiscountTooLarge").arg(money(d.room));
      break;
    case DiscountDecision::Outcome::NoRoom:
      discountError_ = text("posNoDiscountRoom");
      break;
    case DiscountDecision::Outcome::ConfirmExcess:
      // Kept until answerBelowMinimum: a yes writes it to the cart with the discount, while a no
      // drops it and keeps the draft open for editing.
      pendingExcess_ = d.excess;
      belowMinimumText_ = text("posBelowMinimumText").arg(money(d.excess));
      break;
  }
  emit sheetChanged();
}

void PosState::answerBelowMinimum(bool giveAnyway) {
  // The text doubles as the sign that the question is open, so an answer nobody asked for is
  // ignored.
  if (flow_ != Flow::Discount || belowMinimumText_.isEmpty()) return;
  if (!giveAnyway) {
    belowMinimumText_.clear();
    pendingExcess_ = 0;
    emit sheetChanged();
    return;
  }
  Cart& c = mutableCart();
  c.discountType = draftType_;
  c.discountValue = draftValue_;
  c.belowMinAmount = pendingExcess_;
  closeSheet();
  notify();
}

void PosState::clearDiscount() {
  if (storeId_) mutableCart().clearDiscount();
  closeSheet();
  notify();
}

// ---- customer --------------------------------------------------------------------

void PosState::openCustomerSheet() {
  if (processing()) return;
  customerDraft_ = customerName();
  openSheet(QStringLiteral("customer"), text("posAddCustomer"), Flow::Customer);
}

void PosState::setCustomerDraft(const QString& typed) {
  if (flow_ != Flow::Customer) return;
  customerDraft_ = typed;
  emit sheetChanged();
}

QStringList PosState::customerSuggestionList() const {
  QStringList out;
  if (flow_ != Flow::Customer) return out;
  for (const std::string& name : customerSuggestions(customerNames_, customerDraft_.toStdString())) {
    out.push_back(psd::qs(name));
  }
  return out;
}

void PosState::doneCustomer() {
  if (flow_ != Flow::Customer) return;
  const std::string name = text::trimmed(customerDraft_.toStdString());
  // A name of spaces alone is stored as no name, so the sale does not carry a blank customer.
  if (storeId_) mutableCart().customerName = name.empty() ? std::nullopt : std::optional<std::string>(name);
  closeSheet();
  notify();
}

void PosState::clearCustomer() {
  if (flow_ != Flow::Customer) return;
  if (storeId_) mutableCart().customerName.reset();
  closeSheet();
  notify();
}

// ---- payment ---------------------------------------------------------------------

bool PosState::processing() const {
  // The answer comes from the cart book and not from a flag in here. A checkout can outlive the
  // page, and a new state for the same store then still finds the cart frozen.
  return storeId_ && services_deps_.carts && services_deps_.carts->checkingOut(*storeId_);
}

void PosState::setOnTop(bool onTop) {
  if (onTop == onTop_) return;
  onTop_ = onTop;
  emit onTopChanged();
}

void PosState::completeSale() {
  // Checks in turn the cart, the store, the size of the amounts and the discount, then opens the
  // payment sheet. Nothing is sold yet: the checkout starts when a payment method is chosen.
  if (cart().lines.empty() || processing()) return;
  if (!storeId_) {
    error_ = text("posNoStore");
    notify();
    return;
  }
  if (!cart().amountsInBounds()) {
    emit message(l10n::SnackText::inEach([](Language l) { return amountTooLargeText(l); }), QStringLiteral("error"));
    return;
  }
  // The discount may have outgrown its room since it was set (lines were
  // removed or made cheaper): only a user allowed below the floor keeps it.
  if (!canDiscountBelowMinimum() && cart().discountAmount() > cart().discountRoom()) {
    // With no room left the message says so; otherwise it names the most that can be given. A
    // discount of 800 against a room of 500 is refused with the 500 shown.
    const std::int64_t room = cart().discountRoom();
    const l10n::SnackText refusal = room < 1 ? l10n::SnackText::key("posNoDiscountRoom")
                                               : l10n::SnackText::key("posDiscountTooLarge", {money(room)});
    emit message(refusal, QStringLiteral("error"));
    return;
  }
  // The last method used in this store helps to order the list. If it cannot be read, the sheet
  // opens all the same, ordered without it.
  std::optional<std::string> remembered;
  try {
    remembered = services_deps_.rememberedPayment(*storeId_);
  } catch (const std::exception&) {
  }
  paymentOrder_ = orderedPaymentMethods(remembered);
  paymentAmountText_ = grandTotalText();
  askingNote_ = false;
  openSheet(QStringLiteral("payment"), text("posHowPaid"), Flow::Payment);
}

QString PosState::syncStatus() const {
  // Without a sync cubit the text is empty, which is different from "synced".
  if (!services_deps_.sync) return {};
  switch (services_deps_.sync->status()) {
    case SyncStatusCubit::Status::Idle:
      return QStringLiteral("synced");
    case SyncStatusCubit::Status::Pending:
      return QStringLiteral("pending");
    case SyncStatusCubit::Status::Failed:
      return QStringLiteral("failed");
  }
  return {};
}

QVariantList PosState::paymentMethodList() const {
  QVariantList out;
  for (const PaymentMethod method : paymentOrder_) {
    const auto id = paymentMethodId(method);
    const auto label = paymentMethodLabel(method, language());
    out.push_back(QVariantMap{{"id", QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()))},
                              {"label", QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))},
                              {"accent", QString::fromLatin1(psd::accentOf(method))}});
  }
  return out;
}

void PosState::choosePaymentMethod(const QString& methodId) {
  if (flow_ != Flow::Payment) return;
  const PaymentMethod method = paymentMethodFromId(methodId.toStdString());
  // The method found must give back the same id. An id that does not is ignored, so a mistyped one
  // is not booked as some other method.
  if (paymentMethodId(method) != methodId.toStdString()) return;
  // This method needs a word of explanation first: the sheet stays open and asks for a note, and
  // confirmPaymentNote finishes the payment.
  if (method == PaymentMethod::other) {
    askingNote_ = true;
    emit sheetChanged();
    return;
  }
  commitPayment(std::string(paymentMethodId(method)), std::nullopt);
}

void PosState::confirmPaymentNote(const QString& note) {
  if (flow_ != Flow::Payment || !askingNote_) return;
  commitPayment(std::string(paymentMethodId(PaymentMethod::other)), note.toStdString());
}

void PosState::paymentNoteBack() {
  if (flow_ != Flow::Payment) return;
  askingNote_ = false;
  emit sheetChanged();
}

void PosState::commitPayment(const std::string& methodId, std::optional<std::string> note) {
  if (!storeId_) return;
  try {
    // Remembering the method is a convenience for the next sale, so a failure is logged and the
    // payment goes on.
    services_deps_.rememberPayment(*storeId_, methodId);
  } catch (const std::exception& e) {
    logLine("PosState", std::string("the payment method was not remembered: ") + e.what());
  }
  closeSheet();
  // The last argument tells an empty note from none at all, since both arrive as an empty text.
  // The signal goes out even when the services for a checkout are not there and nothing more
  // happens here.
  emit checkoutRequested(psd::qs(methodId), note ? psd::qs(*note) : QString(), note.has_value());
  if (!services_deps_.carts || !services_deps_.checkout.db) return;

  CheckoutRequest request{.storeId = *storeId_, .storeName = "", .methodId = methodId, .note = std::move(note)};
  // The name is filled in only if the current store is still the one the cart belongs to;
  // otherwise it stays empty and does not name another store.
  if (const StoreModel* store = currentStore(); store && store->id() == *storeId_) request.storeName = store->name();
  // The cost prices are taken from the catalogue on screen at this moment, so a later update of
  // the products does not alter them for this sale.
  for (const ProductModel& p : *products_) request.productCosts.emplace(p.id, p.costPrice);
  detach(runCheckout(std::move(request)));
}

// The cart book writes the sale; this state only reflects it, and only
// while it lives.
Task<> PosState::runCheckout(CheckoutRequest request) {
  const auto alive = life_.watch();
  // What the checkout needs is copied out of the members before the wait, so the sale can be
  // finished after the page has closed.
  CartBook* book = services_deps_.carts;
  CheckoutServices services = services_deps_.checkout;
  std::function<void(QVariantMap)> open = services_deps_.openSaleCompleted;
  const std::string storeId = request.storeId;
  auto running = book->checkout(std::move(request), std::move(services));
  // Told between the start and the wait, so the view reads processing() again while the sale is
  // being written; the same two signals follow once it is done.
  if (alive) {
    notify();
    emit processingChanged();
  }
  const Result<CompletedSale> done = co_await std::move(running);
  // With the page gone there is nobody to tell: neither a message nor the next screen follows.
  if (!alive) co_return;
  notify();
  emit processingChanged();
  if (!done) {
    emit message(l10n::SnackText::key("posCheckoutFailed"), QStringLiteral("error"));
    co_return;
  }
  // The completed screen opens only for a user still on this page and in the same store. Someone
  // who has moved on is not pulled away.
  if (storeId_ != storeId || !onTop_) co_return;
  if (open) open(saleCompletedExtras(*done));
}

}  // namespace qiro::pos
