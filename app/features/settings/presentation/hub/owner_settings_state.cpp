/*
 * Backs the owner's settings hub: it shows profile, store and currency values read from the
 * application's state holders, and keeps its own copy of the switches and the rejected-items
 * count. The switches start from the local cache, and the notification ones are then replaced by
 * the server's answer if it can be read. A switch change updates the member and signals first,
 * then stores in the background. Auth, store and switch changes also call rebuild(), which counts
 * the rejected items afresh. Work that waits holds the alive flag and checks it before touching
 * the object again.
 */
#include "features/settings/presentation/hub/owner_settings_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/palette.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/utils/currency.h"
#include "core/utils/log.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/data/export/export_pdf_report.h"
#include "features/settings/data/notification_preferences_api.h"

namespace qiro::settings {

namespace owner_settings_detail {

// A box write nobody waits for; a failure only leaves the stored value as it was.
Task<> saveSettingQuietly(std::string key, bool value) {
  // The task is detached, so an exception has no caller to reach and ends here in the log. The key
  // is taken by value because the coroutine may outlive the caller's string.
  try {
    co_await HiveCache::saveBool(std::move(key), BoxValue(value));
  } catch (const std::exception& e) {
    logLine("settings", std::string("preference not stored: ") + e.what());
  }
}

// PATCH of one member; every failure is ignored (the local value stays).
Task<> patchPreferenceQuietly(HttpClient* http, std::string member, bool value) {
  // A returned error is dropped with the answer, a thrown one by the catch, so the switch never
  // moves back on its own.
  try {
    NotificationPreferencesApi api(*http);
    [[maybe_unused]] const Result<PreferencesAnswer> answer = co_await api.patch(std::move(member), value);
  } catch (const std::exception&) {
  }
}

// Null unless the stores are loaded and one of them is current. The pointer leads into the bloc's
// state, so callers use it at once and copy what they keep, as startCurrencyChange() does.
const StoreModel* loadedCurrentStore(const StoreBloc* stores) {
  if (!stores) return nullptr;
  const StoreState& state = stores->state();
  if (state.kind != StoreStateKind::loaded || !state.currentStore) return nullptr;
  return &*state.currentStore;
}

}  // namespace owner_settings_detail


OwnerSettingsState::OwnerSettingsState(QObject* parent) : OwnerSettingsState(SettingsServices::inForce(), parent) {}

OwnerSettingsState::OwnerSettingsState(SettingsServices services, QObject* parent)
    : SettingsPageState(std::move(services), parent) {
  // The cached values come first: the refresh started below hands notifications_ to
  // readServerPreferences(), and the view needs something to show until the answer arrives.
  showPriceOptions_ = HiveCache::getBool(cache::kOwnerPosShowPriceOptions);
  autoTrackExpense_ = HiveCache::getBool(cache::kOwnerAutoTrackStockExpense);
  for (std::size_t i = 0; i < kNotificationPreferences.size(); ++i) {
    notifications_[i] = HiveCache::getBool(kNotificationPreferences[i].setting);
  }
  // The constructor's parameter hides the accessor of the same name and has already been moved
  // into the base class, hence this->services().
  if (this->services().auth) {
    connect(this->services().auth, &auth::AuthBloc::stateChanged, this, [this] {
      emit profileChanged();
      rebuild();
    });
  }
  if (this->services().stores) {
    connect(this->services().stores, &StoreBloc::stateChanged, this, [this] {
      emit storeChanged();
      rebuild();
    });
  }
  // A new language changes only the wording, so the texts are announced again without a rebuild();
  // the rejected-items count stays as it is.
  if (this->services().locale) {
    connect(this->services().locale, &LocaleCubit::localeChanged, this, [this] {
      emit profileChanged();
      emit rejectedChanged();
      emit storeChanged();
      emit switchesChanged();
    });
  }
  detach(refreshNotificationPreferences());
  rebuild();
}

// ---- profile and rows ----

ProfileValues OwnerSettingsState::profile() const {
  // Without an auth bloc, or when nobody is signed in, the profile is made from an empty object.
  const auth::AuthAuthenticated* signedIn =
      services().auth ? services().auth->stateAs<auth::AuthAuthenticated>() : nullptr;
  return profileValues(signedIn ? signedIn->user : Json::object(), ProfileKind::owner, language());
}

QString OwnerSettingsState::rejectedSubtitle() const {
  return QString::fromStdString(settingsText("settingsRejectedSubtitle", language(), deadCount_));
}

// With no loaded current store, currencyForCode() gets nullopt and picks the currency itself.
// currencyName() starts from this code, so the two agree.
QString OwnerSettingsState::currencyCode() const {
  const StoreModel* store = owner_settings_detail::loadedCurrentStore(services().stores);
  return QString::fromUtf8(currencyForCode(store ? std::optional<std::string_view>(store->currency()) : std::nullopt).code);
}

QString OwnerSettingsState::currencyName() const {
  const QString code = currencyCode();
  return QString::fromUtf8(currencyForCode(code.toStdString()).name(language()));
}

std::int64_t OwnerSettingsState::storeCount() const {
  if (!services().stores) return 0;
  const StoreState& state = services().stores->state();
  // Unlike the currency, the count does not require the loaded kind: any state but the initial one
  // is counted by the list it carries.
  if (state.kind == StoreStateKind::initial) return 0;
  return static_cast<std::int64_t>(state.stores.size());
}

QString OwnerSettingsState::storeCountText() const {
  return QString::fromStdString(settingsText("settingsActiveStores", language(), storeCount()));
}

QVariantList OwnerSettingsState::notificationRows() const {
  QVariantList rows;
  for (std::size_t i = 0; i < kNotificationPreferences.size(); ++i) {
    const NotificationPreference& pref = kNotificationPreferences[i];
    rows.append(QVariantMap{{"title", QString::fromStdString(settingsText(pref.titleKey, language()))},
                            {"subtitle", QString::fromStdString(settingsText(pref.subtitleKey, language()))},
                            {"value", notifications_[i]}});
  }
  return rows;
}

QColor OwnerSettingsState::bannerColor() const {
  return QColor::fromRgba(bannerFailed() ? design::palette::error : design::palette::warning);
}

QString OwnerSettingsState::bannerTitle() const {
  return QString::fromStdString(settingsText("settingsUnsyncedTitle", language(), syncCount()));
}

// ---- switches ----

void OwnerSettingsState::setShowPriceOptions(bool value) {
  showPriceOptions_ = value;
  emit switchesChanged();
  detach(owner_settings_detail::saveSettingQuietly(std::string(cache::kOwnerPosShowPriceOptions.key), value));
  rebuild();
}

void OwnerSettingsState::setAutoTrackExpense(bool value) {
  autoTrackExpense_ = value;
  emit switchesChanged();
  detach(owner_settings_detail::saveSettingQuietly(std::string(cache::kOwnerAutoTrackStockExpense.key), value));
  rebuild();
}

// The index is the row's position in notificationRows(), which walks the same table; one outside
// it is ignored. The new value is stored locally even without an HTTP client, and only the PATCH
// is left out.
void OwnerSettingsState::setNotification(int index, bool value) {
  if (index < 0 || static_cast<std::size_t>(index) >= kNotificationPreferences.size()) return;
  const NotificationPreference& pref = kNotificationPreferences[static_cast<std::size_t>(index)];
  notifications_[static_cast<std::size_t>(index)] = value;
  emit switchesChanged();
  detach(owner_settings_detail::saveSettingQuietly(std::string(pref.setting.key), value));
  if (services().http) detach(owner_settings_detail::patchPreferenceQuietly(services().http, std::string(pref.member), value));
  rebuild();
}

Task<> OwnerSettingsState::refreshNotificationPreferences() {
  HttpClient* http = services().http;
  if (!http) co_return;
  const std::shared_ptr<bool> alive = aliveFlag();
  // Needed only because the result is declared outside the try block; fetch() replaces it, or the
  // catch leaves the coroutine.
  Result<PreferencesAnswer> answer = fail(ErrorKind::Transient, "not sent");
  try {
    NotificationPreferencesApi api(*http);
    answer = co_await api.fetch();
  } catch (const std::exception&) {
    co_return;
  }
  // The flag is tested before any member is read, since the hub may have been destroyed during the
  // wait.
  if (!*alive || !answer) co_return;
  // notifications_ is read now, not when the request was sent, so a switch moved in the meantime
  // is passed in with its new value.
  const std::optional<NotificationValues> values = readServerPreferences(answer->body, notifications_);
  if (!values) co_return;
  notifications_ = *values;
  emit switchesChanged();
  rebuild();
  // The writes go on after the hub has closed: they need nothing of it.
  for (const std::size_t index : kNotificationReadOrder) {
    try {
      co_await HiveCache::saveBool(std::string(kNotificationPreferences[index].setting.key), BoxValue((*values)[index]));
    } catch (const std::exception& e) {
      // The first failed write ends the loop, and the preferences after it keep their earlier
      // stored values.
      logLine("settings", std::string("notification preferences not stored: ") + e.what());
      co_return;
    }
  }
}

// ---- rejected-items count ----

void OwnerSettingsState::rebuild() {
  setDeadCount(0);
  detach(readDeadCount());
}

Task<> OwnerSettingsState::readDeadCount() {
  SyncQueueStore* queue = services().queue;
  if (!queue) co_return;
  const std::shared_ptr<bool> alive = aliveFlag();
  // Numbers this read so that only the latest may set the count. If two switches are moved
  // quickly, reads 1 and 2 overlap; when read 1 answers, deadReads_ is already 2 and its result is
  // dropped, whichever finishes first.
  const std::uint64_t read = ++deadReads_;
  SyncHealth health;
  try {
    health = co_await queue->syncHealth();
  } catch (const std::exception&) {
    co_return;  // the row stays hidden
  }
  // The order matters: deadReads_ belongs to the object and may be read only once the flag says it
  // still exists.
  if (!*alive || read != deadReads_) co_return;
  setDeadCount(health.dead);
}

void OwnerSettingsState::setDeadCount(std::int64_t count) {
  if (count == deadCount_) return;
  deadCount_ = count;
  emit rejectedChanged();
}

// ---- currency ----

bool OwnerSettingsState::startCurrencyChange() {
  const StoreModel* store = owner_settings_detail::loadedCurrentStore(services().stores);
  if (!store) {
    pickerStoreId_.reset();
    return false;
  }
  pickerStoreId_ = store->id();
  pickerStoreCurrency_ = store->currency();
  return true;
}

void OwnerSettingsState::currencyChosen(const QString& code) {
  if (!pickerStoreId_ || !services().stores) return;
  const std::string chosen = code.toStdString();
  // Taking the id out makes each opening good for one choice: a second call finds none and
  // returns. Choosing the currency the store already had uses the id up as well, but sends no
  // event and shows no message.
  const std::string storeId = *std::exchange(pickerStoreId_, std::nullopt);
  if (chosen == pickerStoreCurrency_) return;
  services().stores->add(UpdateStoreCurrency{storeId, chosen});
  emit message(l10n::SnackText::key("settingsCurrencyUpdated"),
               QColor::fromRgba(design::palette::success));
}

// ---- rows that open a screen ----

void OwnerSettingsState::openEditProfile() { settingsPush("/settings/profile"); }
void OwnerSettingsState::openChangePin() { settingsPush("/settings/change-pin"); }
void OwnerSettingsState::openRejectedItems() { settingsPush("/settings/rejected-items"); }
void OwnerSettingsState::openReceiptLayout() { settingsPush("/settings/receipt-layout"); }
// The export screen takes the PDF report builder as the route's extra, in
// the currency of the store that is current now.
void OwnerSettingsState::exportMyData() {
  // The builder travels inside a QVariant, and ExportDataState::setPdfBuilder() unwraps it by
  // exactly this type; with any other type it falls back to an empty builder, and a PDF export
  // then fails.
  settingsPush("/export-data", QVariant::fromValue(reportBuilderFor(std::string(currencyOf(services().stores).code))));
}
void OwnerSettingsState::openManageStores() { settingsPush("/stores"); }
void OwnerSettingsState::openStoreSettings() { settingsPush("/store-settings"); }
void OwnerSettingsState::openDeleteAccount() { settingsPush("/settings/delete-account"); }

}  // namespace qiro::settings
