#pragma once
// The stores of the signed-in user and the one that is current. Every
// feature reads the current store from here: its id scopes every local query
// and queued change, its currency formats every amount.
//
// Events start their handlers at once; handlers are not queued behind one
// another, so their steps can interleave and each acts on the state as it
// finds it when it reads it. In particular a `switchStore` added right after
// a `loadStores` while nothing is loaded yet is ignored: the load is still
// reading the queued store settings (always at least one turn of the event
// loop) when the switch looks at the state.
//
// The choice is kept across restarts: `last_active_store_id` in the
// `settings` box and in `app_cache`, `current_store_id` in the secure store.
// Store settings changed here and still waiting in the sync queue are laid
// over every loaded list until their row is uploaded.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/models/store_model.h"
#include "core/utils/currency.h"
#include "core/utils/task.h"

namespace qiro {

class SyncQueueStore;
class SecureStorageService;

enum class StoreStateKind { initial, loaded, switching };

struct StoreState {
  StoreStateKind kind = StoreStateKind::initial;
  std::vector<StoreModel> stores;           // empty unless loaded or switching
  std::optional<StoreModel> currentStore;   // while switching: the store before the switch
  std::string targetStoreId;                // switching only
};

struct LoadStores {
  std::vector<StoreModel> stores;
};
struct SwitchStore {
  std::string storeId;
};
struct AddStore {
  StoreModel store;
};
struct UpdateStoreBusinessType {
  std::string storeId;
  std::string businessType;
};
struct UpdateStoreCurrency {
  std::string storeId;
  std::string currency;
};
// `address` none clears the store's address.
struct UpdateStoreAddress {
  std::string storeId;
  std::optional<std::string> address;
};
// The store's logo changed on the backend (the receipt layout screen):
// receipts print the new one, or none, at once. Nothing is queued.
struct UpdateStoreLogo {
  std::string storeId;
  std::optional<std::string> logoUrl;  // none: the logo was removed
};
using StoreEvent = std::variant<LoadStores, SwitchStore, AddStore, UpdateStoreBusinessType, UpdateStoreCurrency,
                                UpdateStoreAddress, UpdateStoreLogo>;

class StoreBloc : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool loaded READ isLoaded NOTIFY stateChanged)
  Q_PROPERTY(QString currentStoreId READ currentStoreId NOTIFY stateChanged)
  Q_PROPERTY(QString currentStoreName READ currentStoreName NOTIFY stateChanged)
  Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY stateChanged)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY stateChanged)

 public:
  // `queue` answers the queued store settings and takes the queued currency
  // changes; without one (views that run with no database) nothing is laid
  // over and nothing is queued; without `secure` nothing is kept there.
  // `settings` reaches the `settings` box.
  StoreBloc(SyncQueueStore* queue, SecureStorageService* secure, SettingsSources settings = {},
            QObject* parent = nullptr);
  ~StoreBloc() override;

  const StoreState& state() const { return state_; }

  // Starts the event's handler and returns at once; a failure that ends a
  // handler is logged as an uncaught error of the application.
  void add(StoreEvent event);
  // The same handler as a task, for callers that wait for its end. Box
  // write failures end the handler with BoxError.
  Task<> handle(StoreEvent event);

  // The user signed out: forgets the stores and the current one, and drops
  // what handlers still running would write or show.
  void reset();

  bool isLoaded() const { return state_.kind == StoreStateKind::loaded; }
  QString currentStoreId() const;
  QString currentStoreName() const;
  QString currencyCode() const;
  QString currencySymbol() const;
  // `amount` (whole units) in the current store's currency, "2,500 FCFA".
  Q_INVOKABLE QString money(qint64 amount, bool compact = false) const;
  Q_INVOKABLE void switchTo(const QString& storeId) { add(SwitchStore{storeId.toStdString()}); }

  // The stores with the queued currency and business type laid over them;
  // the list unchanged when nothing is queued or the queue cannot be read.
  Task<std::vector<StoreModel>> withPendingEdits(std::vector<StoreModel> stores);

  // The registry's instance, else an empty one for views without services.
  static StoreBloc* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void stateChanged();

 private:
  Task<> onLoad(LoadStores event);
  Task<> onSwitch(SwitchStore event);
  Task<> onAdd(AddStore event);
  Task<> onBusinessType(UpdateStoreBusinessType event);
  Task<> onCurrency(UpdateStoreCurrency event);
  Task<> onAddress(UpdateStoreAddress event);
  Task<> onLogo(UpdateStoreLogo event);

  void emitState(StoreState state);
  void writeSetting(const std::string& storeId);
  Task<> writeSecureCurrentStore(std::string storeId);
  // The list and current store with the store `storeId` replaced by `change(store)`.
  template <class Change>
  StoreState replaced(const std::string& storeId, Change change) const;

  SyncQueueStore* queue_;
  SecureStorageService* secure_;
  SettingsSources settings_;
  StoreState state_;
  // Bumped by reset(): a handler that started before drops what it would do next.
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The current store's currency: XAF without a store state, while nothing is
// loaded, or without a current store.
const QiroCurrency& currencyOf(const StoreBloc* bloc);
// The same for the registry's store state.
const QiroCurrency& currencyOf();

}  // namespace qiro
