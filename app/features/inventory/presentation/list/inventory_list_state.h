#pragma once
// The inventory screen's state: the current store's products from a watched
// query, sorted into five tabs (All, Low Stock, Out of Stock, In Stock,
// Deleted) and filtered by the search text; the header counts; the refresh
// from the server; and the device menu of stores that hold handsets.
//
// Lists: one WatchedListModel of cards per tab, fed anew on every delivery
// of the store's rows, every keystroke and every change of language. A
// product deleted more than 30 days ago shows in no tab but still counts in
// the header. The counts, search keys and cards of a long list (from
// kRowsMadeAwayFrom rows) are made on the thread pool: the lists keep what
// they show meanwhile (the skeleton, before the store's first cards), and
// only the newest delivery's cards are shown, filtered by the search and
// tab as they are when the cards come back.
//
// Refresh: the store's whole product list from the server, written over the
// local rows through the store pull's merge, so a row with unsent changes
// keeps them and a row made here is not doubled. It runs once per store when
// the store becomes current (skipped while another runs), and forced by the
// refresh button and after the import screen answers true. A failure is
// silent. A refresh goes on writing after the screen has closed.
//
// Device menu: shown while the store has at least one handset in stock
// (read again whenever the store's rows or units change, and on every
// keystroke and tab change, since units pulled from the server announce
// nothing); "Take a phone in"
// and "Swap" only in a store that sells phones and grants `can_trade_in` /
// `can_swap`.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/models/product_model.h"
#include "core/storage/database/change_notifications.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/domain/listing/inventory_listing.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::inventory {

// One product card as the list shows it; every text is ready to show.
struct InventoryCard {
  std::string id;
  QString name;
  QString imageUrl;
  QString category;
  QString stockLabel;
  int stock = 0;  // ProductStockState: 0 healthy, 1 low, 2 out
  bool deleted = false;
  bool expired = false;
  bool expiringSoon = false;
  bool syncFailed = false;
  QString priceText;   // "400 F" in an XAF store, else the store currency's own form
  QString profitText;  // "+100 profit", "-100 profit"
  bool profitNegative = false;

  bool operator==(const InventoryCard&) const = default;
};

// The cards of one tab.
class InventoryCardModel : public WatchedListModel<InventoryCard> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by InventoryListState")

 public:
  explicit InventoryCardModel(QObject* parent = nullptr);
};

// A delivery of the store's rows, shared with the watch that read it.
using SharedProducts = std::shared_ptr<const std::vector<LocalProduct>>;

struct InventoryListServices {
  StoreBloc* stores = nullptr;  // none: no current store
  // The current store's id when set; else the store state's.
  std::function<std::string()> currentStoreId;
  std::function<Watch<SharedProducts>(std::string storeId)> watchProducts;
  std::function<Task<Either<std::vector<ProductModel>>>(std::string storeId)> pullProducts;
  // Writes pulled rows over the store's local rows (the store pull's merge).
  std::function<Task<>(std::string storeId, std::vector<LocalProduct> rows)> mergeProducts;
  std::function<Task<bool>(std::string storeId)> sellsPhones;
  // At least one handset unit of the store in stock.
  std::function<Task<bool>(std::string storeId)> hasDeviceStock;
  // Calls back after every change of the handset units.
  std::function<Subscription(std::function<void()>)> onUnitsChanged;
  std::function<Language()> language;

  // The registry's store state, database and repositories.
  static InventoryListServices fromRegistry();
};

class InventoryListState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString storeId READ storeId NOTIFY changed)
  // No store, or the store's first cards not made yet: the skeleton shows.
  Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
  Q_PROPERTY(bool hasProducts READ hasProducts NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString lowBadge READ lowBadge NOTIFY changed)  // "" when no row is low
  Q_PROPERTY(QString outBadge READ outBadge NOTIFY changed)  // "" when no row is out
  Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  // The five tabs' card models, in tab order, and how many cards each shows.
  Q_PROPERTY(QVariantList tabModels READ tabModels CONSTANT)
  Q_PROPERTY(QVariantList tabSizes READ tabSizes NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
  Q_PROPERTY(bool showDeviceMenu READ showDeviceMenu NOTIFY changed)
  // The device menu's entries: { value, label, route }.
  Q_PROPERTY(QVariantList deviceEntries READ deviceEntries NOTIFY changed)

 public:
  explicit InventoryListState(QObject* parent = nullptr);
  InventoryListState(InventoryListServices services, QObject* parent);
  ~InventoryListState() override;

  QString storeId() const { return QString::fromStdString(storeId_); }
  bool waiting() const { return storeId_.empty() || !ready_; }
  bool hasProducts() const { return !rows_->empty(); }
  QString countText() const;
  QString lowBadge() const;
  QString outBadge() const;
  int tab() const { return tab_; }
  void setTab(int tab);
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QVariantList tabModels() const;
  QVariantList tabSizes() const;
  bool refreshing() const { return refreshesRunning_ > 0; }
  bool showDeviceMenu() const { return deviceStock_; }
  QVariantList deviceEntries() const;

  // A tab's list, brought up to date first when it was left behind.
  InventoryCardModel& tabModel(InventoryTab tab);
  const InventoryCounts& counts() const { return counts_; }

  // The refresh button: a forced refresh of the current store.
  Q_INVOKABLE void refresh();
  // Opens the product's detail.
  Q_INVOKABLE void openProduct(const QString& productId);
  // Opens the import; a "Done" (true) answer refreshes from the server.
  Q_INVOKABLE void openImport();

  // The same steps as tasks, for callers that wait for their end.
  Task<> hydrate(std::string storeId, bool force);
  Task<> importProducts();
  Task<> reloadDeviceFlags();

  // Texts and search keys anew, after a change of language.
  void relabel();

  // The product the detail screen receives for a row.

 signals:
  void changed();

 private:
  struct CardContext;
  struct Cards;

  void followStore();
  void showRows(SharedProducts rows);
  // The device flags are read on the database in a later turn of the event
  // loop, not in the one that opens the screen, delivers rows or takes a key.
  void reloadDeviceFlagsInOwnTurn();
  // Counts, search keys and cards of `rows` in the language and texts of
  // now: here for a short list, on the thread pool for a long one.
  void makeCards(SharedProducts rows);
  Task<> showCardsMadeAway(std::string storeId, SharedProducts rows, std::uint64_t ticket);
  void showCards(Cards cards);
  CardContext cardContext() const;
  // Static: they read nothing but their arguments, on the thread pool for a
  // long list.
  static Cards cardsOf(SharedProducts rows, const CardContext& context);
  static InventoryCard cardOf(const LocalProduct& row, const CardContext& context);
  void refilter();
  void fillTab(int tab);
  Language language() const;
  QString text(const char* key) const;
  std::string currentStoreId() const;
  bool currentStoreGrants(std::string_view permission) const;

  InventoryListServices services_;
  std::string storeId_;
  std::string lastRefreshedStore_;
  Watch<SharedProducts> watch_;
  Subscription unitChanges_;
  // The rows shown, with their keys and cards; and the newest rows
  // delivered, the same ones unless their cards are still being made.
  SharedProducts rows_ = std::make_shared<const std::vector<LocalProduct>>();
  SharedProducts newestRows_ = rows_;
  std::vector<InventorySearchKey> keys_;
  std::vector<InventoryCard> cards_;
  InventoryCounts counts_;
  // Numbers each showing of new cards_ (a delivery, a change of language).
  std::uint64_t cardsMade_ = 0;
  std::array<InventoryCardModel*, kInventoryTabCount> models_{};
  std::array<int, kInventoryTabCount> sizes_{};
  // Each tab's rows (indexes into rows_) as last filtered; only the shown
  // tab's list takes them at once, the others when they are shown.
  InventoryTabPicks picked_{};
  // What each tab's list holds: the cards of these rows, of that making.
  InventoryTabPicks given_{};
  std::array<std::uint64_t, kInventoryTabCount> givenCards_{};
  bool delivered_ = false;  // the store's rows came; their cards may still be being made
  bool ready_ = false;      // the cards of the store's rows are shown
  // Numbers each making of cards; only the newest one's cards are shown.
  std::uint64_t cardsTicket_ = 0;
  int tab_ = 0;
  QString search_;
  std::string query_;
  int refreshesRunning_ = 0;
  bool sellsPhones_ = false;
  bool deviceStock_ = false;
  std::uint64_t newestDeviceRead_ = 0;
  LifeToken life_;
};

}  // namespace qiro::inventory
