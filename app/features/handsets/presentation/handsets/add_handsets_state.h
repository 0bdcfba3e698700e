#pragma once
// The add-handsets sheet's state: a batch of handsets of one product taken
// into stock one by one. The user types or scans an IMEI, fills in only what
// differs from one phone to the next and adds it; everything else is copied
// from the product's own attribute values. Each handset becomes an in-stock
// unit with its passport and a +1 movement (ProductUnitRepository::intake).
//
// The sheet always works with the built-in phones template. The fields that
// vary per handset ("chosen keys", in the order chosen, `__price` for the
// selling price) start as the last earlier unit's `__varies`, else, for a
// product whose `source` is not "new" (absent counts as "new"), screen, back
// and battery, else nothing.
//
// The values typed or picked for the next handset live in `controller` (a
// category form over the phones template without its defaults, holding at
// first only the product's values of the text-like fields), so the view
// draws each chosen field with the category field inputs.
//
// An add refuses, before any write and with the text under `errorKey`:
//   handsetsImeiInvalid  no digits, a letter, or not 15 digits (a wrong
//                        check digit is accepted)
//   handsetsNoRight      the store's member may not manage stock (read
//                        again before every add and every removal)
//   handsetsImeiKnown    a unit of any store and status carries the IMEI
//   handsetsImeiBlocked  the IMEI's passport is blocked (stolen or barred)
//   handsetsAddFailed    reading the product or the intake failed
// A typed price the money reader refuses is refused with its sentence
// (`amountError`) before the IMEI is looked up.
// "Remove" writes the unit off ("Removed during intake"); when the unit is
// no longer under its id (an upload renamed it) the product's in-stock unit
// with that IMEI is written off instead. The entry goes, and `removed` is
// emitted, only after a write-off.
//
// The state lives as long as the sheet is open: every step re-checks that
// it still lives after each wait.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro {
class AppDatabase;
class StoreBloc;
class LocaleCubit;
class CategoryIntakeController;
}  // namespace qiro

namespace qiro::inventory {

struct HandsetProductPrices {
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
};

struct AddHandsetsServices {
  StoreBloc* stores = nullptr;    // rights and the currency; none: no right
  LocaleCubit* locale = nullptr;  // none: English
  std::function<Task<Json>(std::string productId)> attributeValues;
  // None when the product has no row.
  std::function<Task<std::optional<HandsetProductPrices>>(std::string productId)> product;
  // Every unit of the product, by variant label then price.
  std::function<Task<std::vector<ProductUnit>>(std::string productId)> units;
  // Whether a unit of any store and status carries these digits.
  std::function<Task<bool>(std::string digits)> imeiKnown;
  std::function<Task<Result<ProductUnit>>(UnitIntake intake)> intake;
  std::function<Task<bool>(std::string storeId, std::string unitId, std::optional<std::string> reason)> writeOff;
  // The IMEI scanner's answer: its digits, or nothing.
  std::function<Task<std::optional<std::string>>()> scan;

  // Over these (any may be null: its operations are then missing); the scan
  // pushes "/scan-imei" through the navigator in force.
  static AddHandsetsServices over(AppDatabase* db, ProductUnitRepository* units, StoreBloc* stores,
                                  LocaleCubit* locale);
  // The registry's database, unit repository, store state and language.
  static AddHandsetsServices fromRegistry();
};

class AddHandsetsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY inputsChanged)
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY inputsChanged)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY inputsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // A key of the handset texts, "" when there is no error.
  Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
  // Why the typed price cannot be taken (not a number, cents, beyond the
  // money bound), "" when it can; shown instead of the error key's text.
  Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
  // Digits only, at most 15; typing clears the error.
  Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY changed)
  Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY changed)
  // "handsetsExplainSealed" when nothing is chosen, else "handsetsExplainUsed".
  Q_PROPERTY(QString explanationKey READ explanationKey NOTIFY choiceChanged)
  // That text in the language, ending with the model: "These are sealed, so
  // everything but the IMEI is copied from Samsung Galaxy A14."
  Q_PROPERTY(QString explanation READ explanation NOTIFY choiceChanged)
  // The chips: {key, label, selected} per field offered, in template order,
  // then the selling price ({key: "__price"}).
  Q_PROPERTY(QVariantList offered READ offered NOTIFY choiceChanged)
  // The chosen fields in template order: {key, type, label, options
  // [{value, label, severity}]} (the type's stored name).
  Q_PROPERTY(QVariantList inputs READ inputs NOTIFY choiceChanged)
  Q_PROPERTY(bool priceChosen READ priceChosen NOTIFY choiceChanged)
  // The values of the next handset (null while loading).
  Q_PROPERTY(QObject* controller READ controllerObject NOTIFY choiceChanged)
  Q_PROPERTY(QString pendingUnitId READ pendingUnitId NOTIFY changed)
  // Newest first: {unitId, imei, summary}.
  Q_PROPERTY(QVariantList added READ added NOTIFY changed)
  Q_PROPERTY(int addedCount READ addedCount NOTIFY changed)
  // "2 added" / "2 ajoute(s)".
  Q_PROPERTY(QString addedBadge READ addedBadge NOTIFY changed)
  // Option and field labels in French; the language state's choice until a
  // view sets it.
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY choiceChanged)

 public:
  static constexpr std::string_view kPriceKey = "__price";
  static constexpr std::string_view kRemovedReason = "Removed during intake";

  explicit AddHandsetsState(QObject* parent = nullptr);
  AddHandsetsState(AddHandsetsServices services, QObject* parent);
  ~AddHandsetsState() override;

  QString productId() const { return QString::fromStdString(productId_); }
  void setProductId(const QString& id);
  QString storeId() const { return QString::fromStdString(storeId_); }
  void setStoreId(const QString& id);
  QString model() const { return QString::fromStdString(model_); }
  void setModel(const QString& model);

  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  QString errorKey() const { return errorKey_; }
  QString amountError() const { return amountError_; }
  QString imei() const { return imei_; }
  void setImei(const QString& typed);
  QString priceText() const { return priceText_; }
  void setPriceText(const QString& text);
  QString explanationKey() const;
  QString explanation() const;
  QVariantList offered() const;
  QVariantList inputs() const;
  bool priceChosen() const;
  QObject* controllerObject() const;
  CategoryIntakeController* controller() const { return controller_.get(); }
  QString pendingUnitId() const { return QString::fromStdString(pendingUnitId_); }
  QVariantList added() const;
  int addedCount() const { return static_cast<int>(added_.size()); }
  QString addedBadge() const;
  bool french() const;
  void setFrench(bool french);
  const std::vector<std::string>& chosen() const { return chosen_; }

  // Reads the product and its earlier units; the view calls it once the
  // product, store and model are set.
  Q_INVOKABLE void start();
  // A chip: adds the key to the chosen ones, or removes it.
  Q_INVOKABLE void toggleKey(const QString& key);
  // "Add and scan next" and the enter key; nothing while an add runs.
  Q_INVOKABLE void add();
  // The scan button: the scanner's IMEI replaces the input and is added.
  Q_INVOKABLE void scan();
  Q_INVOKABLE void remove(const QString& unitId);

  // The same steps as tasks, for callers that wait for their end.
  Task<> load();
  Task<> addHandset();
  Task<> scanAndAdd();
  Task<> removeHandset(std::string unitId);

  // The option's label in the language for a value of the field `key`; the
  // value unchanged when it is no option of it.
  std::string labelFor(const std::string& key, const std::string& value) const;

 signals:
  void inputsChanged();
  void changed();
  // The chosen keys, the language or the loaded template changed (the
  // inputs are drawn anew only then).
  void choiceChanged();
  // After an add: the IMEI box takes the focus again.
  void imeiFocusRequested();
  // A handset was written off; `message` is what the snack bar says
  // ("Removed " + its IMEI).
  void removed(const QString& imei, const qiro::l10n::SnackText& message);

 private:
  struct AddedHandset {
    std::string unitId;
    std::string imei;
    std::string summary;
  };

  bool mayManage() const;
  // The current store's name when it is the sheet's store, else "".
  std::string storeName() const;
  QString text(std::string_view key) const;
  bool isChosen(std::string_view key) const;
  void fail(const char* key);
  // The chosen field's value for the next handset: its text when not blank,
  // else its picked value; null when neither.
  Json perUnitValue(const CategoryField& field) const;
  std::string summaryOf(std::int64_t sellingPrice) const;
  static std::string newUnitId();

  AddHandsetsServices services_;
  std::string productId_;
  std::string storeId_;
  std::string model_;
  bool started_ = false;
  bool loading_ = true;
  bool saving_ = false;
  QString errorKey_;
  QString amountError_;
  QString imei_;
  QString priceText_;
  Json productValues_ = Json::object();
  CategoryTemplate template_;
  std::vector<std::string> chosen_;
  std::unique_ptr<CategoryIntakeController> controller_;
  std::string pendingUnitId_;
  std::vector<AddedHandset> added_;
  std::optional<bool> french_;
  LifeToken life_;
};

}  // namespace qiro::inventory
