/*
 * Backs a sheet that adds phones of one product to stock, one IMEI after another. load() reads the
 * product's values, prices and units, chooses the starting keys and builds the intake controller;
 * until then loading_ holds back add, scan and toggling. addHandset() checks the IMEI, the right
 * and the price, then merges the sheet's values over the product's and passes the unit to the
 * intake service. scan() feeds it an IMEI, and removeHandset() writes an added unit off again.
 * Each coroutine watches life_ and touches members after a wait only while the object still
 * exists.
 */
#include "features/handsets/presentation/handsets/add_handsets_state.h"

#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/presentation/handsets/handset_rights.h"
#include "features/handsets/presentation/handsets/handset_texts.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro::inventory {

namespace add_handsets_detail {

constexpr int kImeiDigits = 15;

// Offered per handset: every field but identifiers and long texts.
bool offeredPerHandset(const CategoryField& field) {
  return field.type != CategoryFieldType::Identifier && field.type != CategoryFieldType::LongText;
}

// Fields whose value the view edits as text.
bool typedAsText(CategoryFieldType type) {
  // load() copies the product's values into the sheet for these types only; others, such as
  // Photos, start without one.
  switch (type) {
    case CategoryFieldType::Text:
    case CategoryFieldType::LongText:
    case CategoryFieldType::Number:
    case CategoryFieldType::Money:
    case CategoryFieldType::Percent:
    case CategoryFieldType::Date:
    case CategoryFieldType::Identifier:
      return true;
    default:
      return false;
  }
}

// The phones template without its defaults: the sheet's inputs start empty
// (text-like ones with the product's values).
CategoryTemplate phonesWithoutDefaults() {
  // If the built-in category is not found the template has no fields, and offered() then lists the
  // price alone.
  CategoryTemplate phones = builtInCategoryById(kPhonesCategoryId).value_or(CategoryTemplate{});
  for (CategoryField& field : phones.fields) field.defaultValue.reset();
  return phones;
}

QVariantList optionsOf(const CategoryField& field, bool french) {
  QVariantList options;
  for (const CategoryFieldOption& option : field.options) {
    QVariantMap item;
    item["value"] = QString::fromStdString(option.value);
    item["label"] = QString::fromStdString(labelOf(option, french));
    item["severity"] = option.severity;
    options.push_back(item);
  }
  return options;
}

}  // namespace add_handsets_detail

AddHandsetsServices AddHandsetsServices::fromRegistry() {
  return over(locate<AppDatabase>(), serviceInForce<ProductUnitRepository>(), locate<StoreBloc>(),
              locate<LocaleCubit>());
}

AddHandsetsServices AddHandsetsServices::over(AppDatabase* db, ProductUnitRepository* units, StoreBloc* stores,
                                              LocaleCubit* locale) {
  // The functions of a null source stay empty, and the state tests each one before calling it. The
  // lambdas keep plain pointers, so the database and the repository must outlive every copy of
  // these services.
  AddHandsetsServices services;
  services.stores = stores;
  services.locale = locale;
  if (db) {
    services.attributeValues = [db](std::string productId) -> Task<Json> {
      co_return co_await db->catalogue().productAttributeValues(std::move(productId));
    };
    services.product = [db](std::string productId) -> Task<std::optional<HandsetProductPrices>> {
      const std::optional<LocalProduct> row = co_await db->products().getProduct(std::move(productId));
      // A product not found is told apart from one priced 0; addHandset() falls back to 0 itself.
      if (!row) co_return std::nullopt;
      co_return HandsetProductPrices{.costPrice = row->costPrice, .sellingPrice = row->sellingPrice};
    };
  }
  if (units) {
    services.units = [units](std::string productId) { return units->forProduct(std::move(productId)); };
    services.imeiKnown = [units](std::string digits) { return units->imeiKnown(std::move(digits)); };
    services.intake = [units](UnitIntake intake) { return units->intake(std::move(intake)); };
    services.writeOff = [units](std::string storeId, std::string unitId, std::optional<std::string> reason) {
      return units->writeOffUnit(std::move(storeId), std::move(unitId), std::move(reason));
    };
  }
  services.scan = []() -> Task<std::optional<std::string>> {
    const QVariant answer = co_await navigator().push("/scan-imei");
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return answer.toString().toStdString();
  };
  return services;
}

AddHandsetsState::AddHandsetsState(QObject* parent) : AddHandsetsState(AddHandsetsServices::fromRegistry(), parent) {}

AddHandsetsState::AddHandsetsState(AddHandsetsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), pendingUnitId_(newUnitId()) {
  // Labels are looked up in the current language on each read, so a locale change only has to
  // announce the choice.
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, &AddHandsetsState::choiceChanged);
  }
}

AddHandsetsState::~AddHandsetsState() = default;

std::string AddHandsetsState::newUnitId() {
  // A UUID in lower case without braces, 36 characters. The constructor makes the first one, and
  // addHandset() replaces it only after a successful intake, so a retry after a failure sends the
  // same id.
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

void AddHandsetsState::setProductId(const QString& id) {
  productId_ = id.toStdString();
  emit inputsChanged();
}

void AddHandsetsState::setStoreId(const QString& id) {
  storeId_ = id.toStdString();
  emit inputsChanged();
}

void AddHandsetsState::setModel(const QString& model) {
  model_ = model.toStdString();
  emit inputsChanged();
  emit choiceChanged();
}

bool AddHandsetsState::french() const {
  // A language set by hand wins over the locale; with neither, the texts are English.
  if (french_) return *french_;
  return services_.locale && services_.locale->isFrench();
}

void AddHandsetsState::setFrench(bool french) {
  // french_ is optional: while unset it equals neither true nor false, so the first call stores
  // its value even if that is false.
  if (french_ == french) return;
  french_ = french;
  emit choiceChanged();
  emit changed();
}

QString AddHandsetsState::text(std::string_view key) const {
  return l10n::featureText(kHandsetTexts, key, french() ? Language::french : Language::english);
}

bool AddHandsetsState::mayManage() const { return mayManageHandsets(services_.stores, storeId_); }

std::string AddHandsetsState::storeName() const {
  // The passport's intake event names the store the phone came into.
  if (!services_.stores) return {};
  const auto& current = services_.stores->state().currentStore;
  // Left empty when the current store is another one, so that store's name does not land on this
  // intake.
  return current && current->id() == storeId_ ? current->name() : std::string();
}

void AddHandsetsState::setImei(const QString& typed) {
  // Digits only, pasted text too, at most 15.
  QString digits;
  for (const QChar c : typed) {
    // The range test takes ASCII digits only, where QChar::isDigit would also take those of other
    // scripts: "12-34 a5" gives 12345.
    if (c >= u'0' && c <= u'9') digits.append(c);
    if (digits.size() == add_handsets_detail::kImeiDigits) break;
  }
  // Equal digits still go on while an error shows, so that typing clears it.
  if (digits == imei_ && errorKey_.isEmpty()) return;
  imei_ = digits;
  errorKey_.clear();
  emit changed();
}

void AddHandsetsState::setPriceText(const QString& text) {
  if (text == priceText_) return;
  priceText_ = text;
  amountError_.clear();
  emit changed();
}

QString AddHandsetsState::explanationKey() const {
  return chosen_.empty() ? QStringLiteral("handsetsExplainSealed") : QStringLiteral("handsetsExplainUsed");
}

QString AddHandsetsState::explanation() const {
  return text(explanationKey().toStdString()).arg(QString::fromStdString(model_));
}

QString AddHandsetsState::addedBadge() const { return text("handsetsAddedBadge").arg(addedCount()); }

bool AddHandsetsState::isChosen(std::string_view key) const {
  return std::ranges::find(chosen_, key) != chosen_.end();
}

bool AddHandsetsState::priceChosen() const { return isChosen(kPriceKey); }

QObject* AddHandsetsState::controllerObject() const { return controller_.get(); }

QVariantList AddHandsetsState::offered() const {
  QVariantList chips;
  const bool fr = french();
  for (const CategoryField& field : template_.fields) {
    if (!add_handsets_detail::offeredPerHandset(field)) continue;
    QVariantMap chip;
    chip["key"] = QString::fromStdString(field.key);
    chip["label"] = QString::fromStdString(labelOf(field, fr));
    chip["selected"] = isChosen(field.key);
    chips.push_back(chip);
  }
  QVariantMap price;
  price["key"] = QString::fromStdString(std::string(kPriceKey));
  price["label"] = QString();  // the view writes "Selling price"
  price["selected"] = priceChosen();
  chips.push_back(price);
  return chips;
}

QVariantList AddHandsetsState::inputs() const {
  QVariantList fields;
  const bool fr = french();
  for (const CategoryField& field : template_.fields) {
    // The rows follow the template's order, not the order of choosing. The price gets no row of
    // its own here; priceChosen() tells whether it is wanted.
    if (!add_handsets_detail::offeredPerHandset(field) || !isChosen(field.key)) continue;
    QVariantMap item;
    item["key"] = QString::fromStdString(field.key);
    item["type"] = QString::fromStdString(std::string(nameOf(field.type)));
    item["label"] = QString::fromStdString(labelOf(field, fr));
    item["options"] = add_handsets_detail::optionsOf(field, fr);
    fields.push_back(item);
  }
  return fields;
}

QVariantList AddHandsetsState::added() const {
  QVariantList rows;
  for (const AddedHandset& entry : added_) {
    QVariantMap row;
    row["unitId"] = QString::fromStdString(entry.unitId);
    row["imei"] = QString::fromStdString(entry.imei);
    row["summary"] = QString::fromStdString(entry.summary);
    rows.push_back(row);
  }
  return rows;
}

std::string AddHandsetsState::labelFor(const std::string& key, const std::string& value) const {
  const CategoryField* field = template_.field(key);
  // A key without a field, or a value that is no option, is shown as it is, so a typed 87 stays
  // 87.
  if (!field) return value;
  const CategoryFieldOption* option = field->option(value);
  return option ? labelOf(*option, french()) : value;
}

void AddHandsetsState::fail(const char* key) {
  saving_ = false;
  errorKey_ = QString::fromLatin1(key);
  emit changed();
}

Json AddHandsetsState::perUnitValue(const CategoryField& field) const {
  if (!controller_) return nullptr;
  // Typed text comes first, then a picked value. Blank text counts as nothing: " 87 " gives "87",
  // while spaces alone fall through and may end as null, which addHandset() takes as no value of
  // the handset's own.
  if (controller_->hasText(field.key)) {
    const std::string typed = text::trimmed(controller_->textOf(field.key));
    if (!typed.empty()) return typed;
  }
  if (const Json* picked = controller_->valueOf(field.key)) {
    if (!picked->is_string()) return *picked;
    const std::string trimmed = text::trimmed(picked->get<std::string>());
    if (!trimmed.empty()) return trimmed;
  }
  return nullptr;
}

std::string AddHandsetsState::summaryOf(std::int64_t sellingPrice) const {
  std::vector<std::string> parts;
  for (const std::string& key : chosen_) {
    if (key == kPriceKey) continue;
    const CategoryField* field = template_.field(key);
    // chosen_ may hold keys taken from an earlier unit that the template does not know; they are
    // passed over.
    if (!field) continue;
    const std::string shown = ProductUnit::flattenValue(perUnitValue(*field));
    if (shown.empty()) continue;
    parts.push_back(labelFor(key, shown));
  }
  // The price closes the summary whether its key is chosen or not, so without a store bloc two
  // values and a price read as "Good · 87 · 130000".
  parts.push_back(services_.stores ? services_.stores->money(sellingPrice).toStdString()
                                   : std::to_string(sellingPrice));
  std::string summary;
  for (const std::string& part : parts) {
    if (!summary.empty()) summary += " · ";
    summary += part;
  }
  return summary;
}

void AddHandsetsState::start() {
  // Loads once. load() reads productId_ as it stands now, so the id must be set before.
  if (started_) return;
  started_ = true;
  detach(load());
}

Task<> AddHandsetsState::load() {
  const auto alive = life_.watch();
  using namespace add_handsets_detail;
  Json values = Json::object();
  std::optional<HandsetProductPrices> product;
  try {
    // Values come before prices: if the first read throws, the prices are skipped too and the
    // price field is not filled in.
    if (services_.attributeValues) values = co_await services_.attributeValues(productId_);
    if (!alive) co_return;
    if (services_.product) product = co_await services_.product(productId_);
    if (!alive) co_return;
  } catch (...) {
    // Opens as for a product without values; an add reads the product again.
    if (!alive) co_return;
  }
  std::vector<std::string> earlier;
  try {
    if (services_.units) {
      const std::vector<ProductUnit> units = co_await services_.units(productId_);
      if (!alive) co_return;
      // The last unit of the list decides the starting choice, through the keys variesIn() finds
      // in its attributes, where addHandset() records them.
      if (!units.empty()) earlier = ProductUnit::variesIn(units.back().attributes);
    }
  } catch (...) {
    // No earlier choice: the default one.
    if (!alive) co_return;
  }
  // Kept as an object in any case, since values are looked up and written by key from here on.
  productValues_ = values.is_object() ? values : Json::object();
  template_ = phonesWithoutDefaults();
  if (!earlier.empty()) {
    chosen_ = earlier;
  } else {
    const auto source = productValues_.find("source");
    const std::string sourceText = source == productValues_.end() ? std::string("new")
                                                                   : ProductUnit::flattenValue(*source);
    // A product without a source counts as new and starts with no key chosen by default; a source
    // other than "new" starts with these three.
    if (sourceText != "new") chosen_ = {"cond_screen", "cond_back", "battery_health"};
  }
  if (product && product->sellingPrice >= 1) priceText_ = QString::number(product->sellingPrice);
  Json seeded = Json::object();
  for (const CategoryField& field : template_.fields) {
    if (!typedAsText(field.type)) continue;
    if (const auto it = productValues_.find(field.key); it != productValues_.end()) seeded[field.key] = *it;
  }
  controller_ = std::make_unique<CategoryIntakeController>(template_, std::move(seeded), productId_);
  // Cleared only once template, choice and controller are in place, as the actions refuse to run
  // before.
  loading_ = false;
  emit changed();
  emit choiceChanged();
}

void AddHandsetsState::toggleKey(const QString& key) {
  if (loading_) return;
  design::haptics().perform(design::HapticKind::selection);
  const std::string k = key.toStdString();
  if (const auto it = std::ranges::find(chosen_, k); it != chosen_.end()) {
    chosen_.erase(it);
  } else {
    // New keys go to the end, and this order is the one recorded with the unit and used in the
    // summary: switching the first of two off and on makes it the second.
    chosen_.push_back(k);
  }
  emit choiceChanged();
}

void AddHandsetsState::add() { detach(addHandset()); }

Task<> AddHandsetsState::addHandset() {
  const auto alive = life_.watch();
  if (loading_ || saving_) co_return;
  const ImeiResult checked = Imei::check(text::trimmed(imei_.toStdString()));
  // A wrong check digit alone is let through; an empty result or any other problem stops the add.
  if (checked.imei.empty() || (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit)) {
    fail("handsetsImeiInvalid");
    co_return;
  }
  if (!mayManage()) {
    fail("handsetsNoRight");
    co_return;
  }
  // The price is taken only as the field shows it, within the money bound.
  const auto price = readTypedAmount(priceText_.toStdString(), currencyOf(services_.stores),
                                     french() ? Language::french : Language::english);
  // price is an optional result. No result at all passes on; a failed one ends the add with its
  // own message in amountError_, before saving_ is set.
  if (price && !*price) {
    errorKey_.clear();
    amountError_ = QString::fromStdString(price->error().message);
    emit changed();
    co_return;
  }
  const std::string digits = checked.imei;
  // Set before the first wait, so a second tap meanwhile is turned away and cannot send the same
  // pendingUnitId_ twice.
  saving_ = true;
  errorKey_.clear();
  amountError_.clear();
  emit changed();
  try {
    // Without this service the number counts as unknown; a Conflict from the intake still gives
    // the same message.
    const bool known = services_.imeiKnown ? co_await services_.imeiKnown(digits) : false;
    if (!alive) co_return;
    if (known) {
      fail("handsetsImeiKnown");
      co_return;
    }
    // Starts from the product's values and lays the handset's own over them: 100 on the product
    // and 87 in the sheet records 87, while an input without a value leaves 100.
    Json attributes = productValues_;
    attributes["imei"] = digits;
    for (const std::string& key : chosen_) {
      if (key == kPriceKey) continue;
      const CategoryField* field = template_.field(key);
      if (!field) continue;
      Json value = perUnitValue(*field);
      if (!value.is_null()) attributes[key] = std::move(value);
    }
    // Records every chosen key, the price and those left blank included, so the next load() can
    // offer the same choice.
    Json varies = Json::array();
    for (const std::string& key : chosen_) varies.push_back(key);
    attributes[std::string(ProductUnit::kVariesKey)] = std::move(varies);

    std::optional<HandsetProductPrices> product;
    if (services_.product) product = co_await services_.product(productId_);
    if (!alive) co_return;
    // The typed price counts first, then the product's as just read, then 0. The cost comes from
    // the product alone.
    const std::int64_t selling = parseMoneyInput(priceText_.toStdString()).value_or(product ? product->sellingPrice : 0);
    const std::int64_t cost = product ? product->costPrice : 0;
    // Built while attributes is still whole, as it is moved into the intake below.
    const std::optional<std::string> label = ProductUnit::buildVariantLabel(
        attributes, ProductUnit::variesIn(attributes),
        [this](const std::string& key, const std::string& value) { return labelFor(key, value); });
    // Re-read right before the write: the right may have been taken away.
    if (!mayManage()) {
      fail("handsetsNoRight");
      co_return;
    }
    // Thrown to reach the catch below, which reports a failed add and ends saving.
    if (!services_.intake) throw std::runtime_error("no unit repository");
    const std::string summary = summaryOf(selling);
    const std::string unitId = pendingUnitId_;
    UnitIntake intake{.acquiredFrom = UnitAcquisition::NewStock,
                      .attributes = std::move(attributes),
                      .costPrice = cost,
                      .imei = digits,
                      .productId = productId_,
                      .sellingPrice = selling,
                      .storeId = storeId_,
                      .storeName = storeName(),
                      .id = unitId,
                      .variantLabel = label,
                      .model = model_,
                      .note = std::nullopt,
                      .now = std::nullopt,
                      .externalReceiptNote = std::nullopt,
                      .warrantyFromNetwork = true,
                      .deferSync = false};
    const Result<ProductUnit> taken = co_await services_.intake(std::move(intake));
    if (!alive) co_return;
    if (!taken) {
      switch (taken.error().kind) {
        case ErrorKind::InvalidInput:
          fail("handsetsImeiInvalid");
          break;
        case ErrorKind::Conflict:
          fail("handsetsImeiKnown");
          break;
        case ErrorKind::Permanent:
          fail("handsetsImeiBlocked");
          break;
        default:
          fail("handsetsAddFailed");
          break;
      }
      co_return;
    }
    design::haptics().perform(design::HapticKind::medium);
    // Newest first. The id is the one the intake returned, which remove() needs for the write-off.
    added_.insert(added_.begin(), AddedHandset{.unitId = taken->id, .imei = digits, .summary = summary});
    saving_ = false;
    imei_.clear();
    pendingUnitId_ = newUnitId();
    // Photos belong to the handset just added; every other value stays for
    // the next one.
    if (controller_) {
      for (const CategoryField& field : template_.fields) {
        if (field.type == CategoryFieldType::Photos) controller_->setValue(field.key, nullptr);
      }
    }
    emit changed();
    // Comes after changed(), when the IMEI is already empty for the next number.
    emit imeiFocusRequested();
  } catch (...) {
    if (!alive) co_return;
    fail("handsetsAddFailed");
  }
}

void AddHandsetsState::scan() { detach(scanAndAdd()); }

Task<> AddHandsetsState::scanAndAdd() {
  const auto alive = life_.watch();
  if (loading_ || saving_ || !services_.scan) co_return;
  std::optional<std::string> scanned;
  try {
    scanned = co_await services_.scan();
  } catch (...) {
    co_return;
  }
  if (!alive || !scanned) co_return;
  // Set directly, without the filtering of setImei(); addHandset() checks it like a typed one.
  imei_ = QString::fromStdString(*scanned);
  errorKey_.clear();
  emit changed();
  // Adds without a further tap, and tests loading_ and saving_ again, as they may have changed
  // while the scanner was open.
  co_await addHandset();
}

void AddHandsetsState::remove(const QString& unitId) { detach(removeHandset(unitId.toStdString())); }

Task<> AddHandsetsState::removeHandset(std::string unitId) {
  const auto alive = life_.watch();
  const auto entry = std::ranges::find(added_, unitId, &AddedHandset::unitId);
  if (entry == added_.end() || !services_.writeOff) co_return;
  if (!mayManage()) {
    // Not through fail(), which would clear saving_ while an add may still be running.
    errorKey_ = QStringLiteral("handsetsNoRight");
    emit changed();
    co_return;
  }
  // Copied because entry points into added_, and an add or another removal during the waits may
  // make it invalid.
  const std::string imei = entry->imei;
  const std::optional<std::string> reason{std::string(kRemovedReason)};
  bool wrote = false;
  try {
    wrote = co_await services_.writeOff(storeId_, unitId, reason);
    if (!alive) co_return;
    if (!wrote && services_.units) {
      // An upload may have given the unit the server's id meanwhile.
      const std::vector<ProductUnit> units = co_await services_.units(productId_);
      if (!alive) co_return;
      // The second try goes by IMEI and takes only a unit in stock, so one in any other status is
      // left alone.
      const auto same = std::ranges::find_if(units, [&](const ProductUnit& unit) {
        return unit.status == UnitStatus::InStock && unit.imei && *unit.imei == imei;
      });
      if (same != units.end()) wrote = co_await services_.writeOff(storeId_, same->id, reason);
      if (!alive) co_return;
    }
  } catch (...) {
    if (!alive) co_return;
    wrote = false;
  }
  if (!wrote) co_return;  // the entry stays, nothing is said
  // Looked up afresh, since added_ may have changed during the waits; an entry already gone is no
  // error.
  const auto it = std::ranges::find(added_, unitId, &AddedHandset::unitId);
  if (it != added_.end()) added_.erase(it);
  emit changed();
  emit removed(QString::fromStdString(imei), l10n::SnackText::key("handsetsRemoved", {QString::fromStdString(imei)}));
}

}  // namespace qiro::inventory
