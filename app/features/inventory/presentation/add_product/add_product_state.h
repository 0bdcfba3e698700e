#pragma once
// The add-product form: what the user types, the values computed from it
// while typing (cost per unit, profit, margin, whether the product is
// counted handset by handset), the shared catalogue search with its market
// prices, the category templates with their intake, the voice-draft prefill,
// the validation on save and the save itself.
//
// Amounts are whole units of the store's currency. The form is validated
// only when saved, on the fields shown at that moment. A save writes the
// product through ProductCreation (row, attributes and create entry in one
// transaction); refusals and failures show in `errorText` and keep every
// field. A successful save emits `saved` with the confirmation text and pops
// the page with true (after the add-handsets sheet, for a category counted
// unit by unit).
//
// Managing stock needs `can_manage_inventory` in the current store: a
// current store without it makes `allowed` false (the screen shows its lock
// panel) and a save writes nothing. Without a current store the form stays
// open and a save is refused as "No store selected".
//
// Every answer (search, market prices, templates, save steps) is applied
// only while the state lives.
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/either.h"
#include "core/models/market_price_model.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/data/products/product_categories.h"
#include "features/inventory/data/products/product_creation.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "features/voice_intake/domain/voice_prefill.h"

namespace qiro {
class StoreBloc;
}  // namespace qiro

namespace qiro::inventory {

struct AddProductServices {
  StoreBloc* stores = nullptr;  // none: no current store
  // The secure-store `current_store_id`, asked when no store is current.
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  std::function<Task<Either<std::vector<Json>>>(std::string query)> searchGlobalProducts;
  std::function<Task<Either<ServerMap>>(std::string productId, std::optional<std::string> city)> marketPrices;
  // Built-ins first, then the store's own.
  std::function<Task<std::vector<CategoryChoice>>(std::string storeId)> templates;
  // The category fields' forms, the picker's values and the spoken
  // categories; none: no category has fields.
  ProductCategories* categories = nullptr;
  std::function<Task<bool>(std::string storeId, std::string name)> nameTaken;
  std::function<Task<>(NewProduct product, TimePoint now)> create;
  std::function<Language()> language;

  // The registry's store state, secure store, repositories and creation.
  static AddProductServices fromRegistry();
};

class AddProductState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The route's extra: a VoicePrefill, or nothing. Read once, before the
  // templates load.
  Q_PROPERTY(QVariant prefill READ prefillValue WRITE setPrefillValue NOTIFY changed)
  Q_PROPERTY(QString name READ nameText WRITE setName NOTIFY changed)
  Q_PROPERTY(QString cost READ costText WRITE setCost NOTIFY changed)
  Q_PROPERTY(QString quantity READ quantityText WRITE setQuantity NOTIFY changed)
  Q_PROPERTY(QString selling READ sellingText WRITE setSelling NOTIFY changed)
  Q_PROPERTY(QString threshold READ thresholdText WRITE setThreshold NOTIFY changed)
  Q_PROPERTY(QString category READ categoryText WRITE setCategory NOTIFY changed)
  Q_PROPERTY(QString unit READ unitText WRITE setUnit NOTIFY changed)
  Q_PROPERTY(QString minimum READ minimumText WRITE setMinimum NOTIFY changed)
  Q_PROPERTY(bool tracksStock READ tracksStock WRITE setTracksStock NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  Q_PROPERTY(QString newProductId READ newProductIdText CONSTANT)
  // "2 of 5" on the second of five voice lines; "" otherwise.
  Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
  // The catalogue matches of the name: {title, subtitle}.
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY changed)
  Q_PROPERTY(bool marketLoading READ marketLoading NOTIFY changed)
  // Empty unless statistics with samples are there: {averageText,
  // suggestedText, rangeText}.
  Q_PROPERTY(QVariantMap market READ market NOTIFY changed)
  Q_PROPERTY(QVariant imageUrl READ imageUrlValue NOTIFY changed)
  Q_PROPERTY(bool hasExpiry READ hasExpiry NOTIFY changed)
  Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
  Q_PROPERTY(QDate expiryFirst READ expiryFirst NOTIFY changed)
  Q_PROPERTY(QDate expiryInitial READ expiryInitial NOTIFY changed)
  Q_PROPERTY(QDate expiryLast READ expiryLast NOTIFY changed)
  Q_PROPERTY(bool willTrackUnits READ willTrackUnits NOTIFY changed)
  Q_PROPERTY(bool showsQuantity READ showsQuantity NOTIFY changed)
  Q_PROPERTY(bool costIsPerUnit READ costIsPerUnit NOTIFY changed)
  // "Cost per unit: 334 FCFA", or "" while the chip is hidden.
  Q_PROPERTY(QString costPerUnitText READ costPerUnitText NOTIFY changed)
  // Empty while hidden; else {loss, costText, sellingText, perUnitText,
  // showsTotal, totalLabel, totalText, marginText}.
  Q_PROPERTY(QVariantMap profit READ profit NOTIFY changed)
  // Field key (name, cost, quantity, selling, minimum, threshold) -> message.
  Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
  // Empty without a template; else {id, name, iconKey, color, tracksUnits}.
  Q_PROPERTY(QVariantMap selectedTemplate READ selectedTemplate NOTIFY changed)
  // The form of the chosen category's fields (a category view), or null.
  Q_PROPERTY(QObject* intake READ intakeObject NOTIFY changed)
  // What the category picker offers: the selected template (as the
  // category views pass it, or null) and the loaded ones.
  Q_PROPERTY(QVariant templateValue READ templateValue NOTIFY changed)
  Q_PROPERTY(QVariantList templateValues READ templateValues NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  // The language of the texts the state makes; the view sets it from the
  // shell's language (else the registry's language state decides).
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  // The locale of the date picker's day and month names.
  Q_PROPERTY(QString localeName READ localeName NOTIFY changed)

 public:
  static constexpr int kDefaultThreshold = 5;
  static constexpr int kExpiryDefaultDays = 30;
  static constexpr int kExpiryYearsAhead = 10;

  explicit AddProductState(QObject* parent = nullptr);
  // Starts at once (the templates load), as the view does when built.
  AddProductState(AddProductServices services, std::optional<VoicePrefill> prefill, QObject* parent = nullptr);
  ~AddProductState() override;

  void classBegin() override {}
  void componentComplete() override;

  // ---- texts ----
  QString nameText() const { return name_; }
  QString costText() const { return cost_; }
  QString quantityText() const { return quantity_; }
  QString sellingText() const { return selling_; }
  QString thresholdText() const { return threshold_; }
  QString categoryText() const { return category_; }
  QString unitText() const { return unit_; }
  QString minimumText() const { return minimum_; }
  // Typing in the search field: the name follows it, and a name that changes
  // unlinks the chosen catalogue product. A non-empty text is searched.
  void setName(const QString& text);
  void setCost(const QString& text);
  void setQuantity(const QString& text);
  void setSelling(const QString& text);
  void setThreshold(const QString& text);
  void setCategory(const QString& text);
  void setUnit(const QString& text);
  void setMinimum(const QString& text);
  bool tracksStock() const { return tracksStock_; }
  void setTracksStock(bool on);

  bool saving() const { return saving_; }
  QString errorText() const { return errorText_.value_or(QString()); }
  bool allowed() const;
  const std::string& newProductId() const { return newProductId_; }
  QString newProductIdText() const { return QString::fromStdString(newProductId_); }
  QString progressText() const;
  QVariantList suggestions() const;
  const std::vector<Json>& suggestionList() const { return suggestions_; }
  bool marketLoading() const { return marketLoading_; }
  QVariantMap market() const;
  const std::optional<MarketPriceModel>& marketStatistics() const { return market_; }
  const std::optional<std::string>& globalProductId() const { return globalProductId_; }
  QVariant imageUrlValue() const;
  bool hasExpiry() const { return expiry_.isValid(); }
  QString expiryText() const;
  QDate expiryFirst() const;
  QDate expiryInitial() const;
  QDate expiryLast() const;
  QVariantMap fieldErrors() const { return fieldErrors_; }
  QVariantMap selectedTemplate() const;
  const std::optional<CategoryChoice>& chosenTemplate() const { return template_; }
  const std::vector<CategoryChoice>& templates() const { return templates_; }
  ProductCategoryForm* intake() const { return intake_.get(); }
  QObject* intakeObject() const { return intake_ ? intake_->object() : nullptr; }
  QVariant templateValue() const;
  QVariantList templateValues() const;
  QString currencySymbol() const;
  bool french() const;
  void setFrench(bool french);
  QString localeName() const { return french() ? QStringLiteral("fr_FR") : QStringLiteral("en_GB"); }

  // ---- values computed from the texts ----
  std::int64_t qty() const;
  std::int64_t bulkCost() const;
  std::int64_t sellingPrice() const;
  bool willTrackUnits() const;
  bool showsQuantity() const { return tracksStock_ && !willTrackUnits(); }
  bool costIsPerUnit() const { return !tracksStock_ || willTrackUnits(); }
  std::int64_t costPerUnit() const;
  std::int64_t profitPerUnit() const { return sellingPrice() - costPerUnit(); }
  std::int64_t totalProfit() const;
  double marginPercent() const;
  QString costPerUnitText() const;
  QVariantMap profit() const;

  // ---- actions ----
  // A catalogue match taken from the suggestions.
  Q_INVOKABLE void choose(int index);
  // What the image picker reports (both null after a removal).
  Q_INVOKABLE void setImage(const QVariant& url, const QVariant& publicId);
  Q_INVOKABLE void setExpiry(const QDate& date);
  // The date picker's answer (month 1 to 12).
  Q_INVOKABLE void setExpiryDay(int year, int month, int day) { setExpiry(QDate(year, month, day)); }
  Q_INVOKABLE void clearExpiry();
  // The template with this id among the loaded ones; "" for none.
  Q_INVOKABLE void applyTemplateById(const QString& id);
  // The category picker's answer: a template as the category views pass
  // it, or null for no category.
  Q_INVOKABLE void pickTemplate(const QVariant& templ);
  // The picker asked for the category manager: the templates reload when
  // it returns and the picker is wanted again.
  Q_INVOKABLE void openCategoryManager();
  Q_INVOKABLE void save();
  // The add-handsets sheet closed having added `added` handsets.
  Q_INVOKABLE void handsetsSheetClosed(int added);

  // The same steps as tasks, for callers that wait for their end.
  Task<> search(std::string query);
  Task<> chooseMatch(int index);
  Task<> loadTemplates();
  Task<> submit();
  Task<> manageCategories();
  void applyTemplate(std::optional<CategoryChoice> templ);
  // Runs every rule of the fields shown; true when none fails.
  bool validate();

 signals:
  void changed();
  // Open the category picker again (back from the category manager).
  void pickerWanted();
  // Open the add-handsets sheet for the product just saved; answer with
  // handsetsSheetClosed.
  void handsetsWanted(const QString& productId, const QString& storeId, const QString& model);
  // The product is saved: the confirmation to show as the page pops.
  void saved(const qiro::l10n::SnackText& message);

 private:
  QString text(std::string_view key) const;
  std::string currentStoreId() const;
  Task<std::string> resolveStoreId();
  QString money(std::int64_t amount) const;
  QString rangeCurrency() const;
  void applyPrefill();
  void applyPrefillCategory();
  void setPrefillValue(const QVariant& value);
  QVariant prefillValue() const;
  void start();
  void unlinkGlobalProduct();
  void finishSave(const QString& savedName);
  std::optional<std::string> imeiForIntake() const;

  AddProductServices services_;
  std::optional<VoicePrefill> prefill_;
  bool started_ = false;
  std::optional<bool> french_;
  bool prefillApplied_ = false;
  std::string newProductId_;

  QString name_;
  QString cost_;
  QString quantity_;
  QString selling_;
  QString threshold_ = QString::number(kDefaultThreshold);
  QString category_;
  QString unit_;
  QString minimum_;
  bool tracksStock_ = true;
  bool saving_ = false;
  std::optional<QString> errorText_;
  QVariantMap fieldErrors_;

  std::vector<Json> suggestions_;
  std::uint64_t newestSearch_ = 0;
  std::optional<std::string> globalProductId_;
  std::optional<MarketPriceModel> market_;
  bool marketLoading_ = false;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> imagePublicId_;
  QDate expiry_;

  std::vector<CategoryChoice> templates_;
  std::optional<CategoryChoice> template_;
  std::unique_ptr<ProductCategoryForm> intake_;

  // The product saved, while the add-handsets sheet is open.
  QString savedName_;
  LifeToken life_;
};

}  // namespace qiro::inventory
