/*
 * Turns the store bloc's current store into the texts and flags a QML view binds to, and carries
 * the user's edits back out. Store changes arrive through follow(), which keeps a copy in shown_
 * and reloads tax line, phone flag and address seed only when a different store appears. Address
 * and business type go to the repository first and, once accepted, to the bloc as events; shown_
 * itself is written only by follow(). Tax line and phone flag go to HiveCache instead. Coroutines
 * that touch members after an await hold their own copy of alive_ and check it first.
 */
#include "features/settings/presentation/store_settings/store_settings_state.h"

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/palette.h"
#include "core/di/service_locator.h"
#include "core/services/clipboard.h"
#include "core/utils/log.h"
#include "core/utils/text.h"
#include "features/dashboard/data/store_repository.h"
#include "features/settings/presentation/store_settings/store_settings_rules.h"

namespace qiro::settings {

namespace store_settings_state_detail {

// The store the screen shows: the current one when loaded, the one being
// left while a switch runs, none otherwise.
const StoreModel* storeToShow(const StoreBloc* stores) {
  if (!stores) return nullptr;
  const StoreState& state = stores->state();
  // The initial state counts as no store even if a store is set in it. The returned pointer is not
  // owned, so follow() copies the store at once instead of keeping the pointer.
  if (state.kind == StoreStateKind::initial || !state.currentStore) return nullptr;
  return &*state.currentStore;
}

// The store's tax line on this device; a stored value that cannot be read
// counts as none.
std::optional<TaxConfig> readTaxOf(const std::string& storeId) {
  // follow() also runs inside the constructor, so an exception let through here would stop the
  // whole state object from being built because of one stored value.
  try {
    return HiveCache::getTaxConfig(storeId);
  } catch (const std::exception& e) {
    logLine("StoreSettings", std::string("tax line not readable: ") + e.what());
    return std::nullopt;
  }
}

// fromRgba keeps the alpha byte of the palette value, which the plain QColor(QRgb) constructor
// would drop.
QColor errorColour() { return QColor::fromRgba(design::palette::error); }
QColor successColour() { return QColor::fromRgba(design::palette::success); }

}  // namespace store_settings_state_detail

StoreSettingsServices StoreSettingsServices::inForce() {
  return StoreSettingsServices{SettingsServices::inForce(), serviceInForce<StoreRepository>()};
}

StoreSettingsState::StoreSettingsState(QObject* parent) : StoreSettingsState(StoreSettingsServices::inForce(), parent) {}

StoreSettingsState::StoreSettingsState(StoreSettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Passing this as the context object ends the connection together with this object, so the
  // lambda cannot run on a destroyed state.
  if (services_.base.stores) connect(services_.base.stores, &StoreBloc::stateChanged, this, [this] { follow(); });
  if (services_.base.locale) {
    // No stored data changes with the language, but the category, access and business type labels
    // and the "not configured" tax text are built in their getters, so the view has to be told to
    // read them again.
    connect(services_.base.locale, &LocaleCubit::localeChanged, this, [this] {
      emit storeChanged();
      emit taxChanged();
    });
  }
  // The signal reports only later changes; this call picks up the store that is already loaded.
  follow();
}

// Coroutines still waiting share ownership of the flag, so it outlives this object and tells them
// not to touch its members.
StoreSettingsState::~StoreSettingsState() { *alive_ = false; }

Language StoreSettingsState::language() const {
  return services_.base.locale ? services_.base.locale->language() : Language::english;
}

std::string StoreSettingsState::shownId() const { return shown_ ? shown_->id() : std::string(); }

void StoreSettingsState::follow() {
  // Both values must be taken before shown_ is overwritten below. The id alone is not enough,
  // since shownId() gives an empty string for no store as well as for a store whose id is empty.
  const std::string before = shownId();
  const bool hadStore = shown_.has_value();
  if (const StoreModel* store = store_settings_state_detail::storeToShow(services_.base.stores)) {
    // Copied on each call, even for the same id, so a changed name, role or address reaches the
    // getters.
    shown_.emplace(*store);
  } else {
    shown_.reset();
  }
  if (shown_.has_value() != hadStore || shownId() != before) {
    // Another store: its own device settings and address, nothing typed for
    // the store before.
    tax_ = shown_ ? store_settings_state_detail::readTaxOf(shown_->id()) : std::nullopt;
    showPhone_ = shown_ ? HiveCache::getShowReceiptPhone(shown_->id()) : true;
    // Seeded only on a change of store: when the same store comes back with a new address, text
    // being typed in the field is not overwritten.
    addressSeed_ = shown_ ? QString::fromStdString(shown_->address().value_or("")) : QString();
    emit taxChanged();
    emit phoneChanged();
    emit addressSeeded();
    // The saving getters compare against the shown id, so their answers can change with the store
    // although no save has started or ended.
    emit savingChanged();
  }
  emit storeChanged();
}

// ---- store card ----

QString StoreSettingsState::storeId() const { return QString::fromStdString(shownId()); }
QString StoreSettingsState::storeName() const { return shown_ ? QString::fromStdString(shown_->name()) : QString(); }

QString StoreSettingsState::categoryText() const {
  return shown_ ? QString::fromStdString(categoryLabel(shown_->category(), language())) : QString();
}

QString StoreSettingsState::cityText() const { return shown_ ? QString::fromStdString(shown_->city()) : QString(); }

QString StoreSettingsState::accessText() const {
  return shown_ ? QString::fromStdString(accessLabel(shown_->accessStatus(), language())) : QString();
}

QString StoreSettingsState::inviteCode() const {
  return shown_ ? QString::fromStdString(shown_->inviteCode().value_or("")) : QString();
}

// The role is optional; a store without one compares unequal to "owner" and cannot be edited.
bool StoreSettingsState::canEdit() const { return shown_ && shown_->role() == std::optional<std::string>("owner"); }

// ---- business type ----

QString StoreSettingsState::businessType() const {
  return shown_ ? QString::fromStdString(shown_->businessType()) : QString();
}

QString StoreSettingsState::businessTypeLabel() const {
  // The settings:: prefix is needed because the member of the same name hides the free function.
  // Without a store the empty type gets the same label as "retail".
  return QString::fromStdString(settings::businessTypeLabel(shown_ ? shown_->businessType() : "", language()));
}

QVariantList StoreSettingsState::businessTypes() const {
  QVariantList rows;
  const std::string current = shown_ ? shown_->businessType() : std::string();
  for (const std::string_view value : kBusinessTypes) {
    rows.append(QVariantMap{{"value", QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))},
                            {"label", QString::fromStdString(settings::businessTypeLabel(value, language()))},
                            {"current", value == current}});
  }
  return rows;
}

bool StoreSettingsState::businessTypeSaving() const {
  // With a save running for store A, the flag is true while A is shown, false after a switch to B,
  // and true again on returning to A before the answer.
  return shown_ && !businessSavingFor_.empty() && businessSavingFor_ == shown_->id();
}

void StoreSettingsState::chooseBusinessType(const QString& value) { detach(runBusinessType(value.toStdString())); }

Task<> StoreSettingsState::runBusinessType(std::string value) {
  if (!shown_ || !canEdit() || !services_.repository) co_return;
  if (businessTypeSaving() || value == shown_->businessType()) co_return;
  // Copied because shown_ may hold another store by the time the answer arrives; the result must
  // still go to the store that was edited.
  const std::string storeId = shown_->id();
  const auto alive = alive_;
  businessSavingFor_ = storeId;
  emit savingChanged();
  Either<std::string> confirmed = co_await services_.repository->updateBusinessType(storeId, value);
  if (!*alive) co_return;
  // If a save for store B has started meanwhile, the field holds B's id and the late answer for A
  // must leave it alone.
  if (businessSavingFor_ == storeId) businessSavingFor_.clear();
  emit savingChanged();
  if (!confirmed) {
    emit message(l10n::SnackText::failure(confirmed.error()), store_settings_state_detail::errorColour());
    co_return;
  }
  // Passes on the value the server confirmed, not the one requested. shown_ follows when follow()
  // next copies the bloc's state.
  if (services_.base.stores) services_.base.stores->add(UpdateStoreBusinessType{storeId, *confirmed});
  emit message(l10n::SnackText::key("storeSetBusinessUpdated"), QColor());
}

// ---- address ----

bool StoreSettingsState::addressSaving() const {
  return shown_ && !addressSavingFor_.empty() && addressSavingFor_ == shown_->id();
}

void StoreSettingsState::saveAddress(const QString& text) { detach(runSaveAddress(text.toStdString())); }

Task<> StoreSettingsState::runSaveAddress(std::string text) {
  if (!shown_ || !canEdit() || !services_.repository || addressSaving()) co_return;
  const std::string storeId = shown_->id();
  std::string trimmed = text::trimmed(text);
  // Blank input becomes no address rather than an empty one: "  Main St " is sent as "Main St", "
  // " as nullopt.
  std::optional<std::string> address;
  if (!trimmed.empty()) address = std::move(trimmed);
  const auto alive = alive_;
  addressSavingFor_ = storeId;
  emit savingChanged();
  Either<std::optional<std::string>> saved = co_await services_.repository->updateAddress(storeId, std::move(address));
  if (!*alive) co_return;
  if (addressSavingFor_ == storeId) addressSavingFor_.clear();
  emit savingChanged();
  if (!saved) {
    emit message(l10n::SnackText::failure(saved.error()), store_settings_state_detail::errorColour());
    co_return;
  }
  // The server's answer as it is: none clears the address everywhere.
  if (services_.base.stores) services_.base.stores->add(UpdateStoreAddress{storeId, *saved});
  emit message(l10n::SnackText::key("storeSetAddressSaved"), QColor());
}

// ---- store shortcuts ----

void StoreSettingsState::openStorePicker() { settingsPush("/store-picker"); }

void StoreSettingsState::addStore() {
  QVariantMap extra;
  extra.insert(QStringLiteral("setupToken"), QString());
  extra.insert(QStringLiteral("name"), QString());
  // An invalid QVariant, so the email is passed as having no value, unlike the empty strings
  // beside it.
  extra.insert(QStringLiteral("email"), QVariant());
  extra.insert(QStringLiteral("isAddingNewStore"), true);
  settingsPush("/signup/store-type", extra);
}

// ---- tax line ----

QString StoreSettingsState::taxSubtitle() const {
  return QString::fromStdString(tax_ ? taxLine(*tax_) : storeSettingsText("storeSetTaxNotConfigured", language()));
}

QVariantMap StoreSettingsState::openTaxEditor() {
  // Remembers the store the editor was opened for, so that submitTax() and removeTax() write to it
  // even if another store is shown by then.
  taxEditorStore_ = shownId();
  return QVariantMap{{"configured", tax_.has_value()},
                     {"label", QString::fromStdString(tax_ ? tax_->label : std::string("VAT"))},
                     {"rate", QString::fromStdString(taxRatePrefill(tax_))}};
}

QString StoreSettingsState::submitTax(const QString& rate, const QString& label) {
  TaxEditorOutcome outcome = readTaxEditor(rate.toStdString(), label.toStdString());
  if (const auto* error = std::get_if<TaxEditorError>(&outcome)) {
    return QString::fromStdString(storeSettingsText(error->key, language()));
  }
  // The error case has returned above, so the variant must hold a TaxConfig here. The empty string
  // returned next means the input was accepted; the write may still be running.
  if (!taxEditorStore_.empty()) detach(applyTax(taxEditorStore_, std::get<TaxConfig>(std::move(outcome))));
  return QString();
}

void StoreSettingsState::removeTax() {
  // A percent of 0 is the mark applyTax() reads as "clear the line"; the label is then unused.
  if (!taxEditorStore_.empty()) detach(applyTax(taxEditorStore_, TaxConfig{"", 0}));
}

Task<> StoreSettingsState::applyTax(std::string storeId, TaxConfig config) {
  const auto alive = alive_;
  try {
    if (config.percent > 0) {
      co_await HiveCache::saveTaxConfig(storeId, config.label, config.percent);
    } else {
      co_await HiveCache::clearTaxConfig(storeId);
    }
  } catch (const std::exception& e) {
    logLine("StoreSettings", std::string("tax line not stored: ") + e.what());
  }
  // An edit made for store A is stored under A, but when B is shown by now, tax_ holds B's line
  // and must stay as it is.
  if (!*alive || storeId != shownId()) co_return;
  if (config.percent > 0) {
    tax_ = std::move(config);
  } else {
    tax_.reset();
  }
  emit taxChanged();
}

// ---- receipt phone ----

void StoreSettingsState::setShowReceiptPhone(bool value) {
  if (!shown_) return;
  // The switch changes at once, before the write is done.
  showPhone_ = value;
  emit phoneChanged();
  detach(runPhone(shown_->id(), value));
}

// Uses only its own parameters and no members, so it needs no alive_ check after the await.
Task<> StoreSettingsState::runPhone(std::string storeId, bool value) {
  try {
    co_await HiveCache::setShowReceiptPhone(std::move(storeId), value);
  } catch (const std::exception& e) {
    logLine("StoreSettings", std::string("receipt phone flag not stored: ") + e.what());
  }
}

// ---- invite code ----

void StoreSettingsState::copyInviteCode() {
  const QString code = inviteCode();
  // Covers both no store and a store without a code, so the clipboard keeps its content and no
  // message appears.
  if (code.isEmpty()) return;
  clipboard().setText(code);
  emit message(l10n::SnackText::key("storeSetInviteCopied"),
               store_settings_state_detail::successColour());
}

}  // namespace qiro::settings
