#pragma once
// The point-of-sale screen's state: the store it is bound to, the catalogue
// (products from a watched local query refreshed by a full server pull on
// every binding, services, handsets and invoice holds), the tiles, the cart
// of the store (kept in the process-wide cart book), and the one sheet or
// dialog that is open with its working values. The view only binds to these
// properties and calls the actions; every rule lives here.
//
// Binding: the screen follows the store state's current store (also while
// a switch is saved, since that still carries the previous store); the same
// store binds again only when its business type changed or the user
// refreshes. Every binding reads the local products at once (a catalogue
// last seen large, on the reader thread) and pulls the store's products from
// the server. The handset counts and the invoice holds
// are read again after every change of the products, the handsets or the
// invoices (a store pull writes the latter two after the products). Results that arrive for a store the
// screen is no longer bound to are dropped, and nothing is applied once the
// state is gone. Binding never empties a cart: the cart belongs to the store.
//
// Checkout is not done here: choosing a payment method ends with
// `checkoutRequested`, for the caller that writes the sale.
#include <QObject>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/models/product_model.h"
#include "core/models/store_model.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/inventory/domain/listing/product_search.h"
#include "features/pos/data/sale_checkout.h"
#include "features/pos/domain/cart.h"
#include "features/pos/domain/catalogue.h"
#include "features/pos/presentation/pos/pos_tile_model.h"

namespace qiro {
class AppDatabase;
class ApiClient;
class InventoryRepository;
class ProductUnitRepository;
class StoreBloc;
class SyncStatusCubit;
}  // namespace qiro

namespace qiro::invoices {
class InvoiceRepository;
}  // namespace qiro::invoices

namespace qiro::customers {
class CustomerRepository;
}

namespace qiro::pos {

class CartBook;

// What the state reads and writes through. Every pointer is required.
struct PosServices {
  AppDatabase* db = nullptr;
  ApiClient* api = nullptr;
  InventoryRepository* inventory = nullptr;
  ProductUnitRepository* units = nullptr;
  StoreBloc* stores = nullptr;
  CartBook* carts = nullptr;
  // The customer book, whose first list gives the customer-name suggestions.
  customers::CustomerRepository* customerBook = nullptr;
  // The invoice book, which says what the store's unpaid invoices hold
  // (none: nothing is held back).
  invoices::InvoiceRepository* invoiceBook = nullptr;
  // The owner preference "show price options" (read once, at creation).
  std::function<bool()> showPriceOptions;
  // The payment method remembered for a store, and remembering one (the
  // write is started, not awaited).
  std::function<std::optional<std::string>(const std::string& storeId)> rememberedPayment;
  std::function<void(const std::string& storeId, const std::string& methodId)> rememberPayment;
  // The interface language.
  std::function<Language()> language;
  // What a checkout writes through (none: choosing a method only emits
  // `checkoutRequested`).
  CheckoutServices checkout;
  // Opens the sale-completed screen with its extras (the router's push by
  // default).
  std::function<void(QVariantMap extras)> openSaleCompleted;
  // Follows the store pulls that bring a store's first products (the store
  // pull service's by default): the count written so far, nothing at the end.
  std::function<Subscription(InitialSyncService::FirstProductPull)> followFirstProductPulls;
  // The health of the sync queue, which the app bar's cloud shows (none:
  // the cloud stays grey, claiming nothing).
  SyncStatusCubit* sync = nullptr;
};

class PosState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Catalogue
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(bool showModeToggle READ showModeToggle NOTIFY changed)
  Q_PROPERTY(bool canManageInventory READ canManageInventory NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  // The grid's tiles: a list model whose role `tileData` is one tile's map
  // (tileMap), made for the rows the view shows.
  Q_PROPERTY(QObject* tileModel READ tileModel CONSTANT)
  // "" (tiles to show), "noProducts" or "noMatch".
  Q_PROPERTY(QString emptyKind READ emptyKind NOTIFY changed)
  // While a first pull brings the bound store's products: "Loading products… n
  // received"; empty otherwise.
  Q_PROPERTY(QString pullProgress READ pullProgress NOTIFY changed)
  // One map per shown service: serviceId, name, price (text, or "Price on request").
  Q_PROPERTY(QVariantList services READ services NOTIFY changed)
  // Cart: one map per line: name, quantity, canIncrease, total (text).
  Q_PROPERTY(QVariantList cartLines READ cartLines NOTIFY changed)
  Q_PROPERTY(int cartCount READ cartCount NOTIFY changed)
  // "<n> items" over the cart's lines.
  Q_PROPERTY(QString cartCountText READ cartCountText NOTIFY changed)
  Q_PROPERTY(bool cartPanelShown READ cartPanelShown NOTIFY changed)
  Q_PROPERTY(bool cartCollapsed READ cartCollapsed NOTIFY changed)
  Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
  Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)
  Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
  Q_PROPERTY(qint64 grandTotal READ grandTotal NOTIFY changed)
  Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  // The app bar's cloud: "synced" while nothing waits to be sent, "pending"
  // while changes wait, "failed" when some were refused or a pull keeps
  // failing; "" without a sync status to follow.
  Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY syncStatusChanged)
  // The open sheet or dialog: "", "unitPicker", "price", "quantity",
  // "servicePrice", "discount", "customer", "payment".
  Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
  Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY sheetChanged)
  // Handset picker: one map per handset: unitId, title, subtitle, price (text).
  Q_PROPERTY(QVariantList pickerUnits READ pickerUnits NOTIFY sheetChanged)
  // Price sheet: one map per row: label, amount, text; and the field's error.
  Q_PROPERTY(QVariantList priceRows READ priceRows NOTIFY sheetChanged)
  Q_PROPERTY(QString priceError READ priceError NOTIFY sheetChanged)
  // Quantity sheet: the current value and the maximum.
  Q_PROPERTY(int quantityValue READ quantityValue NOTIFY sheetChanged)
  Q_PROPERTY(int quantityMax READ quantityMax NOTIFY sheetChanged)
  Q_PROPERTY(bool quantityIsService READ quantityIsService NOTIFY sheetChanged)
  // Discount sheet: working type ("percent"/"fixed"), text, error; the
  // below-minimum dialog's text while it asks.
  Q_PROPERTY(QString discountDraftType READ discountDraftType NOTIFY sheetChanged)
  Q_PROPERTY(QString discountDraftText READ discountDraftText NOTIFY sheetChanged)
  Q_PROPERTY(QString discountError READ discountError NOTIFY sheetChanged)
  Q_PROPERTY(QString belowMinimumText READ belowMinimumText NOTIFY sheetChanged)
  // Customer sheet: the field's text and its suggestions.
  Q_PROPERTY(QString customerDraft READ customerDraft NOTIFY sheetChanged)
  Q_PROPERTY(QStringList customerSuggestions READ customerSuggestionList NOTIFY sheetChanged)
  // Payment sheet: the amount, the methods in order (id, label, accent),
  // and whether the note of "other" is being asked.
  Q_PROPERTY(QString paymentAmountText READ paymentAmountText NOTIFY sheetChanged)
  Q_PROPERTY(QVariantList paymentMethods READ paymentMethodList NOTIFY sheetChanged)
  Q_PROPERTY(bool askingPaymentNote READ askingPaymentNote NOTIFY sheetChanged)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  // The service price field's label: "Price (<currency symbol>)".
  Q_PROPERTY(QString servicePriceLabel READ servicePriceLabel NOTIFY changed)
  // The discount sheet's fixed-amount choice: "Fixed (<currency symbol>)".
  Q_PROPERTY(QString fixedDiscountLabel READ fixedDiscountLabel NOTIFY changed)
  // A checkout of the bound store's cart is being written: the cart is
  // frozen and both "Complete Sale" buttons show a spinner.
  Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
  // Whether the screen is the router's top page (the view keeps it true only
  // then); the sale-completed screen opens only while it is.
  Q_PROPERTY(bool onTop READ onTop WRITE setOnTop NOTIFY onTopChanged)

 public:
  // From the application's services; binds to the current store at once.
  explicit PosState(QObject* parent = nullptr);
  PosState(PosServices services, QObject* parent = nullptr);
  ~PosState() override;

  bool loading() const { return loading_; }
  QString error() const { return error_; }
  QString mode() const { return servicesMode_ ? QStringLiteral("services") : QStringLiteral("products"); }
  bool showModeToggle() const;
  bool canManageInventory() const;
  QString searchText() const { return search_; }
  void setSearchText(const QString& text);
  // One map per tile: productId, name, groupLabel (empty on a product
  // tile), variant, price (text), stock (text), stockLow, held (text, empty
  // when none), inCart, pillQuantity, imageUrl.
  QVariantList tiles() const;
  QVariantMap tileMap(const PosTile& tile) const;
  QObject* tileModel() const;
  QString emptyKind() const;
  QString pullProgress() const;
  QVariantList services() const;
  QVariantList cartLines() const;
  int cartCount() const { return static_cast<int>(cart().lines.size()); }
  QString cartCountText() const { return text("posItems").arg(cartCount()); }
  bool cartPanelShown() const { return cart().showCart || !cart().lines.empty(); }
  bool cartCollapsed() const { return cart().collapsed && !cart().lines.empty(); }
  QString subtotalText() const { return money(cart().shownSubtotal()); }
  bool hasDiscount() const { return cart().discountAmount() >= 1; }
  QString discountText() const { return QStringLiteral("- ") + money(cart().discountAmount()); }
  qint64 grandTotal() const { return cart().grandTotal(); }
  QString grandTotalText() const { return money(cart().shownGrandTotal()); }
  QString customerName() const { return QString::fromStdString(cart().customerName.value_or("")); }
  QString syncStatus() const;
  QString sheet() const { return sheet_; }
  QString sheetTitle() const { return sheetTitle_; }
  QVariantList pickerUnits() const;
  QVariantList priceRows() const;
  QString priceError() const { return priceError_; }
  int quantityValue() const { return static_cast<int>(quantityValue_); }
  int quantityMax() const { return static_cast<int>(quantityMax_); }
  bool quantityIsService() const { return quantityIsService_; }
  QString discountDraftType() const { return QString::fromUtf8(toText(draftType_).data()); }
  QString discountDraftText() const { return draftText_; }
  QString discountError() const { return discountError_; }
  QString belowMinimumText() const { return belowMinimumText_; }
  QString customerDraft() const { return customerDraft_; }
  QStringList customerSuggestionList() const;
  QString paymentAmountText() const { return paymentAmountText_; }
  QVariantList paymentMethodList() const;
  bool askingPaymentNote() const { return askingNote_; }
  QString currencySymbol() const;
  QString servicePriceLabel() const { return text("posServicePriceLabel").arg(currencySymbol()); }
  QString fixedDiscountLabel() const { return text("posFixed").arg(currencySymbol()); }
  bool processing() const;
  bool onTop() const { return onTop_; }
  void setOnTop(bool onTop);

  // ---- catalogue ----
  // Pull-to-refresh and Retry: binds again, by force, to the bound store, or
  // to the current one when none is bound.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void setMode(const QString& mode);
  // A tile was tapped (index into `tiles`).
  Q_INVOKABLE void tapTile(int index);
  // The cart pill of a tile was tapped.
  Q_INVOKABLE void tapPill(int index);
  // Long press or right click: opens the product's page (only while the
  // screen is the top page).
  Q_INVOKABLE void openTileDetail(int index);
  // A service row was tapped (index into `services`).
  Q_INVOKABLE void tapService(int index);

  // ---- sheets ----
  // Dismissing the open sheet: no choice, nothing changes.
  Q_INVOKABLE void dismissSheet();
  Q_INVOKABLE void pickUnit(const QString& unitId);
  Q_INVOKABLE void choosePriceRow(int row);
  // "Add to Cart" with the custom price field's text.
  Q_INVOKABLE void submitCustomPrice(const QString& text);
  Q_INVOKABLE void submitQuantity(int value);
  // "Add service" with the typed price; false (dialog stays) when it is not a price above 0.
  Q_INVOKABLE bool submitServicePrice(const QString& text);

  // ---- cart ----
  Q_INVOKABLE void changeLineQuantity(int index, int quantity);
  Q_INVOKABLE void increaseLine(int index);
  Q_INVOKABLE void decreaseLine(int index);
  Q_INVOKABLE void editLineQuantity(int index);
  Q_INVOKABLE void clearCart();
  Q_INVOKABLE void toggleCart();
  Q_INVOKABLE void setCartCollapsed(bool collapsed);

  // ---- discount ----
  Q_INVOKABLE void openDiscountSheet();
  Q_INVOKABLE void setDiscountDraftType(const QString& type);
  // The percent field takes digits only: an edit with any other character
  // is refused (the draft keeps its text); the fixed field keeps what a
  // money field keeps. The view shows `discountDraftText` back.
  Q_INVOKABLE void setDiscountDraftText(const QString& text);
  // What a money field keeps of a typed text (digits, "." "," and blanks).
  Q_INVOKABLE QString filterMoney(const QString& typed) const;
  Q_INVOKABLE void applyDiscount();
  Q_INVOKABLE void answerBelowMinimum(bool giveAnyway);
  Q_INVOKABLE void clearDiscount();

  // ---- customer ----
  Q_INVOKABLE void openCustomerSheet();
  Q_INVOKABLE void setCustomerDraft(const QString& text);
  Q_INVOKABLE void doneCustomer();
  Q_INVOKABLE void clearCustomer();

  // ---- payment ----
  // "Complete Sale": the payment-method sheet with the grand total.
  Q_INVOKABLE void completeSale();
  Q_INVOKABLE void choosePaymentMethod(const QString& methodId);
  Q_INVOKABLE void confirmPaymentNote(const QString& note);
  Q_INVOKABLE void paymentNoteBack();

  // For tests and callers: the bound store, the cart and the catalogue.
  const std::optional<std::string>& boundStoreId() const { return storeId_; }
  const Cart& cart() const;
  const std::vector<ProductModel>& products() const { return *products_; }
  const std::vector<LocalService>& serviceRows() const { return services_; }
  const std::vector<std::string>& customerNames() const { return customerNames_; }
  const std::map<std::string, std::int64_t>& unitCounts() const { return unitCounts_; }
  const std::map<std::string, std::int64_t>& reservedQuantities() const { return reservedQty_; }
  std::vector<PosTile> currentTiles() const;
  bool canDiscount() const;
  bool canDiscountBelowMinimum() const;

 signals:
  void changed();
  void sheetChanged();
  // A snack bar: tone "error" (red), "warning" (amber) or "success".
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  // The payment method is chosen: the checkout takes over from here.
  void checkoutRequested(const QString& methodId, const QString& note, bool hasNote);
  void processingChanged();
  void onTopChanged();
  void syncStatusChanged();

 private:
  enum class Flow { None, ProductTap, ProductQuantity, LineQuantity, ServicePrice, Discount, Customer, Payment };

  void init();
  void onStoreState();
  void bindStore(std::optional<std::string> storeId, bool force);
  using SharedRows = std::shared_ptr<const std::vector<LocalProduct>>;
  void onProducts(const std::string& storeId, SharedRows rows);
  Task<> showCatalogueMadeAway(std::string storeId, SharedRows rows, std::uint64_t ticket);
  // The catalogue made of a read: the products it sells and their search
  // keys in `keysLanguage`. Made on any thread.
  struct Catalogue {
    std::shared_ptr<const std::vector<ProductModel>> products;
    std::vector<inventory::ProductSearchKey> keys;
    Language keysLanguage;
  };
  static Catalogue catalogueOf(const std::vector<LocalProduct>& rows, Language keysLanguage);
  // The same, made on the thread pool.
  static Task<Catalogue> catalogueAway(SharedRows rows, Language keysLanguage);
  void showCatalogue(const std::string& storeId, Catalogue catalogue);
  // Watches the bound store's products (read at once, then after every change).
  void watchProducts(const std::string& storeId, FirstRead first = FirstRead::now);
  // While a first pull writes the bound store's products: the watch pauses
  // and the products are read again at most once per kPulledProductsReadGap,
  // the last change always read; the watch resumes when the pull ends.
  void onFirstPullWrote(const std::string& storeId);
  void onFirstPullEnded(const std::string& storeId);
  Task<> readPulledProducts(std::string storeId);
  Task<> pullProducts(std::string storeId);
  Task<> loadServices(std::string storeId);
  Task<> loadCustomerNames(std::string storeId);
  Task<> refreshUnitCounts(std::string storeId);
  // Handsets or invoices changed: the counts and holds are read again once
  // the event loop turns (once however many changes arrived meanwhile).
  void onHoldsChanged(const std::string& storeId);

  Task<> onProductTap(ProductModel product, std::optional<std::vector<ProductUnit>> only);
  void continueWithUnit(const ProductModel& product, const ProductUnit& unit);
  void addProduct(const ProductModel& product, std::optional<std::int64_t> overridePrice);
  void addUnit(const ProductModel& product, const ProductUnit& unit, std::int64_t price);
  void addService(const LocalService& service, std::optional<std::int64_t> enteredPrice);
  void openPriceSheet(const ProductModel& product, std::optional<std::int64_t> startingPrice);
  void openSheet(QString sheet, QString title, Flow flow);
  void closeSheet();
  void commitPayment(const std::string& methodId, std::optional<std::string> note);
  Task<> runCheckout(CheckoutRequest request);

  // The tiles for the search (every product's without one), pointing into
  // the current products and groups.
  std::vector<PosTileRef> currentTileRefs() const;
  QVariantMap describeTile(const PosTileRef& tile) const;
  // The products were read or their variant groups changed: each product's
  // groups are found again.
  void placeGroups();
  // One search key per product, for the interface language (made again when
  // it changed since).
  const std::vector<inventory::ProductSearchKey>& searchKeys() const;
  bool tracksUnits(const std::string& productId) const;
  std::int64_t heldFor(const std::string& productId) const;
  std::int64_t maxFor(const ProductModel& product) const;
  std::vector<LocalService> filteredServices() const;
  Cart& mutableCart();
  QString money(std::int64_t amount) const;
  // A sum, marked as exceeded past the money bound.
  QString money(const money::Total& total) const;
  QString text(const char* key) const;
  Language language() const;
  const StoreModel* currentStore() const;
  PosTileModel* tileModel_ = nullptr;
  bool tilesDue_ = false;  // the grid's refresh is queued
  void notify() { emit changed(); }

  PosServices services_deps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool showPriceOptions_ = false;

  // Binding and catalogue
  std::optional<std::string> storeId_;
  std::optional<std::string> businessType_;
  // The currency the shown prices were written in; a change redraws them.
  std::string currencyCode_;
  Watch<SharedRows> productsWatch_;
  // Numbers the watch's reads: a catalogue made off the UI thread shows only
  // if no later read came meanwhile.
  std::uint64_t catalogueTicket_ = 0;
  Subscription holdsFollow_;  // the bound store's handsets and invoices
  Subscription firstPullFollow_;
  // Products a first pull has written, by store, while it runs.
  std::map<std::string, std::size_t> firstPulls_;
  // The watch is paused for a first pull of the bound store.
  bool productsPaused_ = false;
  QTimer pulledProductsRead_;
  std::chrono::steady_clock::time_point lastPulledRead_{};
  std::chrono::steady_clock::duration lastPulledReadCost_{};  // the last read with what it redrew
  bool holdsRefreshQueued_ = false;
  bool loading_ = true;
  QString error_;
  bool servicesMode_ = false;
  QString search_;
  std::string query_;  // the search as it is compared: trimmed, lower-cased
  // The sellable products, shared with the grid's model while it shows
  // tiles that point into them; and one search key per product.
  std::shared_ptr<const std::vector<ProductModel>> products_ = std::make_shared<const std::vector<ProductModel>>();
  mutable std::vector<inventory::ProductSearchKey> keys_;
  mutable std::optional<Language> keysLanguage_;
  // The variant groups of the products shown as variant tiles, by product
  // id (shared as the products are), and each product's, parallel to them.
  std::shared_ptr<const TileGroups> groups_ = std::make_shared<const TileGroups>();
  std::vector<const std::vector<ProductVariantGroup>*> groupsAt_;
  std::vector<LocalService> services_;
  std::vector<std::string> customerNames_;
  std::map<std::string, std::int64_t> unitCounts_;
  std::map<std::string, std::int64_t> reservedQty_;
  std::set<std::string> reservedUnitIds_;
  Cart noStoreCart_;  // the cart shown while no store is bound: always empty

  // The open sheet and the flow waiting on it
  QString sheet_;
  QString sheetTitle_;
  Flow flow_ = Flow::None;
  std::optional<ProductModel> pendingProduct_;
  std::vector<ProductUnit> pendingUnits_;
  std::optional<ProductUnit> pendingUnit_;
  std::optional<std::size_t> pendingLine_;
  std::optional<LocalService> pendingService_;
  PriceChoice priceChoice_;
  QString priceError_;
  std::int64_t quantityValue_ = 0;
  std::int64_t quantityMax_ = 0;
  bool quantityIsService_ = false;
  DiscountType draftType_ = DiscountType::Percent;
  std::int64_t draftValue_ = 0;
  QString draftText_;
  QString discountError_;
  QString belowMinimumText_;
  std::int64_t pendingExcess_ = 0;
  QString customerDraft_;
  QString paymentAmountText_;
  std::vector<PaymentMethod> paymentOrder_;
  bool askingNote_ = false;
  bool onTop_ = true;
  Cart frozenScratch_;
  LifeToken life_;
};

}  // namespace qiro::pos
