/*
 * Turns store events into new states and keeps the choice of store on disk. add() and handle()
 * route an event to one coroutine, which works out the next list and current store, does the
 * writes that event needs, and replaces state_ through emitState. The load, switch, add and
 * business type handlers copy alive_ and generation_ before waiting and stop afterwards if the
 * object is gone or reset() has run. The currencyOf functions read the resulting state for the
 * code that formats amounts.
 */
#include "core/bloc/store_bloc.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <exception>

#include "core/bloc/next_turn.h"
#include "core/bloc/settings_sources.h"
#include "core/di/service_locator.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "core/utils/log.h"

namespace qiro {

namespace {

// The result points into `stores` and is valid only as long as that vector is neither changed nor
// destroyed; null means no such id.
const StoreModel* findStore(const std::vector<StoreModel>& stores, std::string_view id) {
  const auto it = std::find_if(stores.begin(), stores.end(), [&](const StoreModel& s) { return s.id() == id; });
  return it == stores.end() ? nullptr : &*it;
}

// A missing field and one of another type both give none, which withPendingEdits passes to
// copyWith to leave the store's own value in place.
std::optional<std::string> textField(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

StoreBloc::StoreBloc(SyncQueueStore* queue, SecureStorageService* secure, SettingsSources settings, QObject* parent)
    : QObject(parent), queue_(queue), secure_(secure), settings_(std::move(settings)) {}

// Suspended handlers hold their own share of the flag, so they can still read it after this object
// is destroyed.
StoreBloc::~StoreBloc() { *alive_ = false; }

void StoreBloc::add(StoreEvent event) {
  // The lambda captures nothing on purpose: parameters are copied into the coroutine frame, while
  // captures would die with the lambda at the end of this statement. Nobody waits for the detached
  // task, so exceptions are caught inside it.
  detach([](StoreBloc* self, StoreEvent e) -> Task<> {
    try {
      co_await self->handle(std::move(e));
    } catch (const std::exception& error) {
      logLine("bootstrap", std::string("uncaught: ") + error.what());
    }
  }(this, std::move(event)));
}

Task<> StoreBloc::handle(StoreEvent event) {
  if (auto* e = std::get_if<LoadStores>(&event)) return onLoad(std::move(*e));
  if (auto* e = std::get_if<SwitchStore>(&event)) return onSwitch(std::move(*e));
  if (auto* e = std::get_if<AddStore>(&event)) return onAdd(std::move(*e));
  if (auto* e = std::get_if<UpdateStoreBusinessType>(&event)) return onBusinessType(std::move(*e));
  if (auto* e = std::get_if<UpdateStoreCurrency>(&event)) return onCurrency(std::move(*e));
  if (auto* e = std::get_if<UpdateStoreLogo>(&event)) return onLogo(std::move(*e));
  return onAddress(std::get<UpdateStoreAddress>(std::move(event)));
}

// The generation goes up before the signal, so a load started by a listener of stateChanged
// already belongs to the new generation and is not dropped.
void StoreBloc::reset() {
  ++generation_;
  emitState(StoreState{});
}

// Replacing state_ invalidates pointers and references into the old one, so callers copy what they
// still need first. Listeners of the signal already see the new state.
void StoreBloc::emitState(StoreState state) {
  state_ = std::move(state);
  emit stateChanged();
}

void StoreBloc::writeSetting(const std::string& storeId) {
  auto box = openSettingsOf(settings_);
  if (!box) throw BoxError(box.error());
  if (auto written = (*box)->put(std::string(cache::kSettingsLastActiveStoreId), storeId); !written) {
    throw BoxError(written.error());
  }
}

// Runs as a member coroutine but reads secure_ only before its wait; callers check alive_
// themselves once it returns.
Task<> StoreBloc::writeSecureCurrentStore(std::string storeId) {
  if (!secure_) co_return;
  try {
    co_await secure_->write(std::string(SecureStorageService::kCurrentStoreId), std::move(storeId));
  } catch (const std::exception&) {
    // Best effort: the state is shown whether or not the secure store took it.
  }
}

Task<std::vector<StoreModel>> StoreBloc::withPendingEdits(std::vector<StoreModel> stores) {
  const auto alive = alive_;
  // Reading the queue is never finished within the call that asked for it.
  co_await NextTurn{};
  // The object may have been destroyed during the turn, so the flag is tested before the member
  // queue_ is touched. After the next wait only locals are used, and onLoad makes its own check.
  if (!*alive || !queue_) co_return stores;
  try {
    const PendingStoreSettings pending = co_await queue_->pendingStoreSettings();
    if (pending.empty()) co_return stores;
    std::vector<StoreModel> result;
    result.reserve(stores.size());
    for (const StoreModel& store : stores) {
      const auto it = pending.find(store.id());
      if (it == pending.end()) {
        result.push_back(store);
        continue;
      }
      // The arguments go by position: the first is left alone, the second is the business type and
      // the third the currency. A queued row holding only a currency therefore keeps the loaded
      // business type.
      result.push_back(store.copyWith(std::nullopt, textField(it->second, "businessType"),
                                      textField(it->second, "currency")));
    }
    co_return result;
  } catch (const std::exception&) {
    co_return stores;
  }
}

Task<> StoreBloc::onLoad(LoadStores event) {
  const auto generation = generation_;
  const auto alive = alive_;
  std::vector<StoreModel> stores = co_await withPendingEdits(std::move(event.stores));
  // The flag comes first because generation_ is a member and may be read only while the object
  // exists. The same order holds after the waits in the other handlers.
  if (!*alive || generation != generation_) co_return;
  // No stores is still a loaded state, just without a current store. The saved id is left as it
  // is, so a later list that contains the store selects it again.
  if (stores.empty()) {
    emitState(StoreState{StoreStateKind::loaded, {}, std::nullopt, {}});
    co_return;
  }
  auto box = openSettingsOf(settings_);
  if (!box) throw BoxError(box.error());
  const BoxValue* saved = (*box)->get(std::string(cache::kSettingsLastActiveStoreId));
  const std::string* savedId = saved ? saved->getIf<std::string>() : nullptr;
  const StoreModel* current = savedId ? findStore(stores, *savedId) : nullptr;
  // Nothing saved, or a saved store that is not in this list, falls back to the first one. With
  // "B" saved and a list of A and C, A becomes current and its id replaces "B" in the box.
  if (!current) {
    current = &stores.front();
    writeSetting(current->id());
  }
  // `current` points into `stores`, which is moved into the state below, so the chosen store is
  // copied out first.
  StoreModel chosen = *current;
  co_await writeSecureCurrentStore(chosen.id());
  if (!*alive || generation != generation_) co_return;
  emitState(StoreState{StoreStateKind::loaded, std::move(stores), std::move(chosen), {}});
}

Task<> StoreBloc::onSwitch(SwitchStore event) {
  // A switch is also ignored while another one is running, because the state is then `switching`.
  if (state_.kind != StoreStateKind::loaded) co_return;
  const StoreModel* found = findStore(state_.stores, event.storeId);
  if (!found) co_return;
  const auto generation = generation_;
  const auto alive = alive_;
  // Both copies are needed: the emitState below replaces state_, and with it the store that
  // `found` points to.
  StoreModel target = *found;
  std::vector<StoreModel> stores = state_.stores;
  // Listeners see the old store with the target's id while the writes run; the new store becomes
  // current only with the last emitState.
  emitState(StoreState{StoreStateKind::switching, stores, state_.currentStore, event.storeId});
  writeSetting(target.id());
  co_await HiveStoreCache::saveLastActiveStoreId(target.id());
  if (!*alive || generation != generation_) co_return;
  co_await writeSecureCurrentStore(target.id());
  if (!*alive || generation != generation_) co_return;
  emitState(StoreState{StoreStateKind::loaded, std::move(stores), std::move(target), {}});
}

// The added store also becomes the current one. There is no state in between: the old list stays
// visible until the setting, the cached list and the cached id are written and the secure store
// has been tried.
Task<> StoreBloc::onAdd(AddStore event) {
  if (state_.kind != StoreStateKind::loaded) co_return;
  const auto generation = generation_;
  const auto alive = alive_;
  std::vector<StoreModel> stores = state_.stores;
  stores.push_back(event.store);
  writeSetting(event.store.id());
  co_await HiveStoreCache::saveStores(stores);
  if (!*alive || generation != generation_) co_return;
  co_await HiveStoreCache::saveLastActiveStoreId(event.store.id());
  if (!*alive || generation != generation_) co_return;
  co_await writeSecureCurrentStore(event.store.id());
  if (!*alive || generation != generation_) co_return;
  emitState(StoreState{StoreStateKind::loaded, std::move(stores), std::move(event.store), {}});
}

// Builds the next state without touching state_. An unknown id gives the same list back. The
// result is marked loaded, so callers first check that the present state is.
template <class Change>
StoreState StoreBloc::replaced(const std::string& storeId, Change change) const {
  StoreState next{StoreStateKind::loaded, {}, state_.currentStore, {}};
  next.stores.reserve(state_.stores.size());
  for (const StoreModel& store : state_.stores) {
    next.stores.push_back(store.id() == storeId ? change(store) : store);
  }
  // The current store is a separate copy of its list entry, so it needs the change too. `change`
  // can thus run twice for one event and must give the same result each time.
  if (next.currentStore && next.currentStore->id() == storeId) next.currentStore = change(*next.currentStore);
  return next;
}

// Saves before it shows, unlike the address and currency handlers: if the save throws, the handler
// ends with the old business type still on screen.
Task<> StoreBloc::onBusinessType(UpdateStoreBusinessType event) {
  if (state_.kind != StoreStateKind::loaded) co_return;
  const auto generation = generation_;
  const auto alive = alive_;
  StoreState next = replaced(event.storeId, [&](const StoreModel& s) {
    return s.copyWith(std::nullopt, event.businessType);
  });
  co_await HiveStoreCache::saveStores(next.stores);
  if (!*alive || generation != generation_) co_return;
  emitState(std::move(next));
}

Task<> StoreBloc::onAddress(UpdateStoreAddress event) {
  if (state_.kind != StoreStateKind::loaded) co_return;
  // Set as given, none included: copyWith cannot clear a field.
  StoreState next = replaced(event.storeId, [&](const StoreModel& s) {
    StoreModel::Fields fields = s.fields();
    fields.address = event.address;
    return StoreModel(std::move(fields));
  });
  // The list is copied because `next` is moved into the state first; the save then works on its
  // own data, whatever later events do to state_.
  std::vector<StoreModel> stores = next.stores;
  emitState(std::move(next));
  try {
    co_await HiveStoreCache::saveStores(std::move(stores));
  } catch (const std::exception&) {
    // The list is shown; the offline copy catches up with the next save.
  }
}

Task<> StoreBloc::onLogo(UpdateStoreLogo event) {
  if (state_.kind != StoreStateKind::loaded) co_return;
  // The logo URL is not part of the offline copy: nothing to write there.
  emitState(replaced(event.storeId, [&](const StoreModel& s) {
    StoreModel::Fields fields = s.fields();
    fields.logoUrl = event.logoUrl;
    return StoreModel(std::move(fields));
  }));
}

Task<> StoreBloc::onCurrency(UpdateStoreCurrency event) {
  if (state_.kind != StoreStateKind::loaded) co_return;
  StoreState next = replaced(event.storeId, [&](const StoreModel& s) {
    return s.copyWith(std::nullopt, std::nullopt, event.currency);
  });
  std::vector<StoreModel> stores = next.stores;
  emitState(std::move(next));
  const auto alive = alive_;
  // A failed save is swallowed here so that the change still reaches the sync queue below.
  try {
    co_await HiveStoreCache::saveStores(std::move(stores));
  } catch (const std::exception&) {
  }
  if (!*alive || !queue_) co_return;
  // One row per store: a later change before the upload overwrites the
  // queued payload and keeps the row's status and attempts.
  Json payload = Json::object();
  payload["storeId"] = event.storeId;
  // withPendingEdits looks for this same key name when it lays queued changes over a loaded list,
  // so the two must stay equal.
  payload["currency"] = event.currency;
  SyncQueueCompanion entry;
  // The id is made from the entity type and the store alone, so a second currency change for the
  // same store addresses the same row.
  entry.id = sync::textOf(sync::EntityType::StoreSettings) + "_" + event.storeId;
  entry.entityType = sync::textOf(sync::EntityType::StoreSettings);
  entry.operation = sync::textOf(sync::Operation::Update);
  entry.localId = event.storeId;
  entry.payload = json::dump(payload);
  // The new currency is already shown, so a failure to queue it is logged and does not end the
  // handler with an error.
  try {
    co_await queue_->enqueueSync(std::move(entry));
  } catch (const std::exception& error) {
    logLine("StoreBloc", std::string("currency change not queued: ") + error.what());
  }
}

// While switching, this is still the store being left, because onSwitch keeps it as currentStore
// until its writes are done.
QString StoreBloc::currentStoreId() const {
  return state_.currentStore ? QString::fromStdString(state_.currentStore->id()) : QString();
}

QString StoreBloc::currentStoreName() const {
  return state_.currentStore ? QString::fromStdString(state_.currentStore->name()) : QString();
}

QString StoreBloc::currencyCode() const { return QString::fromUtf8(currencyOf(this).code); }

QString StoreBloc::currencySymbol() const { return QString::fromUtf8(currencyOf(this).symbol); }

QString StoreBloc::money(qint64 amount, bool compact) const {
  return QString::fromStdString(currencyOf(this).format(amount, compact));
}

StoreBloc* StoreBloc::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<StoreBloc>()) {
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  // Views without services: a store state that never loads (XAF amounts).
  return new StoreBloc(nullptr, nullptr);
}

const QiroCurrency& currencyOf(const StoreBloc* bloc) {
  if (!bloc) return defaultCurrency;
  const StoreState& state = bloc->state();
  // During a switch currentStore is set but the kind is not loaded, so the default currency
  // applies until the switch ends.
  if (state.kind != StoreStateKind::loaded || !state.currentStore) return defaultCurrency;
  return currencyForCode(state.currentStore->currency());
}

// The registry is asked on each call, so an instance registered or replaced later is picked up.
const QiroCurrency& currencyOf() { return currencyOf(ServiceRegistry::current().find<StoreBloc>()); }

}  // namespace qiro
