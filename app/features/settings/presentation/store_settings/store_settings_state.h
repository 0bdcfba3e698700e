#pragma once
// The store settings of the current store (the store being left while a
// switch runs): the store card, the address with its tick, the business
// type, the two store shortcuts, the tax line and the receipt phone flag of
// this device, and the invite code.
//
// The address and the business type are changed on the backend through the
// store repository and, once accepted, handed to the store state; only an
// owner of the store may change them (anyone else is refused here, and the
// backend answers 403 too). The tax line and the phone flag live in
// `app_cache` per store and are read when a store is first shown.
//
// The screen follows the store state: when another store becomes the one
// shown, the address field, the tax tile and the phone tile read that store
// again (a typed address is never saved onto another store), and a saving
// flag belongs to the store whose change is on its way. An answer that comes
// back after the screen was closed changes nothing.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/models/store_model.h"
#include "core/storage/cache/hive_cache.h"
#include "core/utils/language.h"
#include "core/utils/task.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro {
class StoreRepository;
}  // namespace qiro

namespace qiro::settings {

struct StoreSettingsServices {
  SettingsServices base;                 // the store state, the language
  StoreRepository* repository = nullptr;  // business type and address

  static StoreSettingsServices inForce();
};

class StoreSettingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY storeChanged)
  Q_PROPERTY(QString storeId READ storeId NOTIFY storeChanged)
  Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)
  Q_PROPERTY(QString categoryText READ categoryText NOTIFY storeChanged)
  Q_PROPERTY(QString cityText READ cityText NOTIFY storeChanged)
  Q_PROPERTY(QString accessText READ accessText NOTIFY storeChanged)
  Q_PROPERTY(QString inviteCode READ inviteCode NOTIFY storeChanged)
  // Whether the current user owns the shown store (server edits allowed).
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY storeChanged)
  Q_PROPERTY(QString businessType READ businessType NOTIFY storeChanged)
  Q_PROPERTY(QString businessTypeLabel READ businessTypeLabel NOTIFY storeChanged)
  // [{value, label, current}] in the selector's order.
  Q_PROPERTY(QVariantList businessTypes READ businessTypes NOTIFY storeChanged)
  Q_PROPERTY(bool businessTypeSaving READ businessTypeSaving NOTIFY savingChanged)
  // The address the field starts from (the store's, once per store shown).
  Q_PROPERTY(QString addressSeed READ addressSeed NOTIFY addressSeeded)
  Q_PROPERTY(bool addressSaving READ addressSaving NOTIFY savingChanged)
  Q_PROPERTY(bool taxConfigured READ taxConfigured NOTIFY taxChanged)
  Q_PROPERTY(QString taxSubtitle READ taxSubtitle NOTIFY taxChanged)
  Q_PROPERTY(bool showReceiptPhone READ showReceiptPhone NOTIFY phoneChanged)

 public:
  explicit StoreSettingsState(QObject* parent = nullptr);
  StoreSettingsState(StoreSettingsServices services, QObject* parent);
  ~StoreSettingsState() override;

  bool hasStore() const { return shown_.has_value(); }
  QString storeId() const;
  QString storeName() const;
  QString categoryText() const;
  QString cityText() const;
  QString accessText() const;
  QString inviteCode() const;
  bool canEdit() const;
  QString businessType() const;
  QString businessTypeLabel() const;
  QVariantList businessTypes() const;
  bool businessTypeSaving() const;
  QString addressSeed() const { return addressSeed_; }
  bool addressSaving() const;
  bool taxConfigured() const { return tax_.has_value(); }
  QString taxSubtitle() const;
  const std::optional<TaxConfig>& taxConfig() const { return tax_; }
  bool showReceiptPhone() const { return showPhone_; }

  // The tick: saves the trimmed text (empty: none) for the shown store.
  Q_INVOKABLE void saveAddress(const QString& text);
  // A row of the business type selector; the current value sends nothing.
  Q_INVOKABLE void chooseBusinessType(const QString& value);
  Q_INVOKABLE void openStorePicker();
  Q_INVOKABLE void addStore();

  // The tax editor opens for the shown store: {configured, label, rate}
  // as its fields start.
  Q_INVOKABLE QVariantMap openTaxEditor();
  // "Save" of the editor: the error text to show (the dialog stays open),
  // or "" when the editor closes and the line is stored or removed.
  Q_INVOKABLE QString submitTax(const QString& rate, const QString& label);
  // "Remove" of the editor: the tax line goes.
  Q_INVOKABLE void removeTax();

  Q_INVOKABLE void setShowReceiptPhone(bool value);
  Q_INVOKABLE void copyInviteCode();

  // The steps behind the invokables, for tests to await.
  Task<> runSaveAddress(std::string text);
  Task<> runBusinessType(std::string value);
  Task<> applyTax(std::string storeId, TaxConfig config);
  Task<> runPhone(std::string storeId, bool value);

 signals:
  void storeChanged();
  void savingChanged();
  void addressSeeded();
  void taxChanged();
  void phoneChanged();
  // A snack bar: the text and its background.
  void message(const qiro::l10n::SnackText& text, const QColor& background);

 private:
  Language language() const;
  // Takes the store to show from the store state; a new store reads its
  // device settings and address again.
  void follow();
  std::string shownId() const;

  StoreSettingsServices services_;
  std::optional<StoreModel> shown_;
  QString addressSeed_;
  std::optional<TaxConfig> tax_;
  bool showPhone_ = true;
  // The store whose change is on its way (empty: none).
  std::string addressSavingFor_;
  std::string businessSavingFor_;
  // The store the tax editor was opened for.
  std::string taxEditorStore_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
