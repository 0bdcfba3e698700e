#pragma once
// The product page: one product of the current store, shown from the page's
// own copy of it. The copy is never read again from the database; it changes
// only when this page's pricing edit, details edit or restock replaces it.
//
// What the page draws is `page`, a map rebuilt from the copy, the rights and
// the loaded extras (see `page()` for its keys). Three loads run once per
// page: whether the product is managed as handsets (its category is the
// built-in phones one, or its attributes hold an "imei"), the market
// statistics (only with a global product id), and the labelled condition
// photos of its category's photo fields. A failed load leaves its initial
// value, silently.
//
// The actions that change the product (restock, add handsets, pricing,
// details, delete, restore, removing a handset) exist only for a user who may
// manage inventory in the current store; without that right the menu holds
// "history" alone and a unit tap does nothing. A deleted product's menu
// offers "restore" alone.
//
// Writes take their store id from the secure store's `current_store_id`
// ("" when absent). Every step after an await checks that the page still
// lives; the work started is never cancelled.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/either.h"
#include "core/error/result.h"
#include "core/models/market_price_model.h"
#include "core/models/product_model.h"
#include "core/storage/database/change_notifications.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/inventory/data/repositories/product_edit_repository.h"
#include "features/inventory/domain/models/gallery_image.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
struct ProductAttributes;
struct HandsetUnitSummary;
struct QiroCurrency;
class ProductCategories;
}  // namespace qiro

namespace qiro::inventory {

struct ProductDetailServices {
  StoreBloc* stores = nullptr;   // rights, city and currency of the current store
  LocaleCubit* locale = nullptr;  // none: English
  // The secure store's `current_store_id`.
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  std::shared_ptr<ProductEditRepository> edits;
  // The product's attribute values (an empty object when none).
  std::function<Task<Json>(std::string productId)> attributeValues;
  // Product id -> category id, for the store's products.
  std::function<Task<std::map<std::string, std::string>>(std::string storeId)> categoryIds;
  std::function<Task<Either<ServerMap>>(std::string globalProductId, std::optional<std::string> city)> marketPrices;
  std::function<Task<std::optional<ProductAttributes>>(std::string productId)> attributes;
  // The photos of the product's category and whether it is the phones one;
  // none: no condition photos, and no category is the phones one.
  ProductCategories* categories = nullptr;
  std::function<Task<std::optional<HandsetUnitSummary>>(std::string unitId)> unit;
  std::function<Task<bool>(std::string storeId, std::string unitId)> writeOffUnit;
  // The product as stored now (none when gone), and a call after every
  // change to the products or the handset units (ended with the handle).
  std::function<Task<std::optional<ProductModel>>(std::string productId)> storedProduct;
  std::function<Subscription(std::function<void()>)> onStockChanged;

  // The registry's store state, language, secure store, database,
  // repositories and upload worker.
  static ProductDetailServices fromRegistry();
  // Sets `storedProduct` and `onStockChanged` over `db`.
  void followStoredProduct(AppDatabase& db);
};

// The colour of a status, a margin band or an amount: success (green),
// warning (amber), error (red), info (blue).
enum class Tone { success, warning, error, info };
QString toneName(Tone tone);

// The stock status of a product: text key, icon name and tone.
struct StockStatus {
  enum class Kind { notTracked, inStock, low, out };
  Kind kind;
  Tone tone;
};
StockStatus stockStatusOf(const ProductModel& product);
// At least 30 success, at least 15 warning, below error.
Tone marginTone(double marginPercent);

// What the restock sheet confirms.
struct RestockForm {
  std::int64_t quantity = 0;
  bool priceChanged = false;
  std::int64_t batchCost = 0;
  std::optional<std::string> note;  // trimmed; none when blank
};

class ProductDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's product (a ProductModel in a QVariant, or a map of its JSON
  // keys); taken once.
  Q_PROPERTY(QVariant product READ productValue WRITE setProduct NOTIFY changed)
  Q_PROPERTY(QVariantMap page READ page NOTIFY changed)
  Q_PROPERTY(QVariantList galleryImages READ galleryImages NOTIFY changed)
  // Menu entries {value, label, danger}, in order.
  Q_PROPERTY(QVariantList menu READ menu NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)

 public:
  explicit ProductDetailState(QObject* parent = nullptr);
  ProductDetailState(ProductDetailServices services, QObject* parent);
  ~ProductDetailState() override;

  QVariant productValue() const;
  void setProduct(const QVariant& product);
  void setProductModel(const ProductModel& product);
  bool hasProduct() const { return product_.has_value(); }
  const ProductModel& product() const { return *product_; }

  QVariantMap page() const;
  QVariantList galleryImages() const;
  std::vector<GalleryImage> gallery() const;
  QVariantList menu() const;
  bool canManage() const;
  bool tracksHandsets() const { return tracksHandsets_; }
  bool loadingMarket() const { return loadingMarket_; }
  const std::optional<MarketPriceModel>& marketPrice() const { return marketPrice_; }

  Language language() const;
  QString text(std::string_view key) const;
  QString money(std::int64_t amount) const;
  const QiroCurrency& currency() const;

  // Menu and buttons.
  Q_INVOKABLE void openStockHistory();
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void chooseMenu(const QString& value);
  Q_INVOKABLE void confirmDelete();
  Q_INVOKABLE void restore();
  // A tap on one of the product's units: asks `unitRemovalAsked` for an
  // in-stock unit when the user may manage inventory; else nothing.
  Q_INVOKABLE void tapUnit(const QString& unitId);
  Q_INVOKABLE void removeUnit(const QString& unitId);
  // Handsets added from the add-handsets sheet.
  Q_INVOKABLE void handsetsAdded(int count);

  Task<> start();
  Task<> loadTracksHandsets();
  Task<> fetchMarketPrices();
  Task<> loadConditionPhotos();
  Task<> tapUnitAsync(std::string unitId);
  Task<> removeUnitAsync(std::string unitId);
  Task<> deleteAsync();
  Task<> restoreAsync();

  // The sheets' saves. Each writes, then (if the page still lives) replaces
  // the copy and shows "Product updated".
  Task<bool> savePricing(PricingChange change);
  // A refusal text for the name (required, taken); empty when it may be saved.
  Task<QString> checkName(QString name);
  Task<bool> saveDetails(DetailsChange change);
  // The restock; the copy changes and the message shows only while both the
  // page and the sheet (`sheetOpen`) are still there. A refusal's text is
  // returned (and shown) when nothing was written.
  Task<Result<RestockDone>> restock(RestockForm form, LifeToken::Watch sheetOpen);

  Task<std::string> storeIdForWrites();

 signals:
  void changed();
  // A snack bar: the text and its tone ("success", "error", "" for the
  // neutral one).
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  void deleteAsked();
  void detailsSheetAsked();
  void unitRemovalAsked(const QString& unitId, const QString& question);
  // The units panel and the category card read their rows again.
  void unitsChanged();

 private:
  void redraw() { emit changed(); }
  std::string localeCode() const;
  QString dateText(const std::optional<DateTime>& at) const;
  QVariantMap marketMap() const;

  ProductDetailServices services_;
  std::optional<ProductModel> product_;
  std::optional<MarketPriceModel> marketPrice_;
  bool loadingMarket_ = false;
  std::vector<GalleryImage> conditionPhotos_;
  bool tracksHandsets_ = false;
  bool started_ = false;
  // The product's row and units, followed while the page is open.
  Subscription stockFollow_;
  bool rereadQueued_ = false;
  Task<> reread();
  LifeToken life_;
};

}  // namespace qiro::inventory
