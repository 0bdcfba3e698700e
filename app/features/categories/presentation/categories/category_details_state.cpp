#include "features/categories/presentation/categories/category_details_state.h"

#include <QColor>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/services/clipboard.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/presentation/categories/category_colors.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/categories/presentation/categories/category_manager_state.h"
#include "features/categories/presentation/categories/category_texts.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace category_details_detail {

inline constexpr QRgb kOffGrey = 0xFF9CA3AF;

QString detailsText(std::string_view key, bool french) {
  return l10n::featureText(inventory::kCategoryTexts, key, french ? Language::french : Language::english);
}

std::string_view groupTextKey(CategoryFieldGroup group) {
  switch (group) {
    case CategoryFieldGroup::Identity:
      return "catGroupIdentity";
    case CategoryFieldGroup::Details:
      return "catGroupDetails";
    case CategoryFieldGroup::Physical:
      return "catGroupPhysical";
    case CategoryFieldGroup::Functional:
      return "catGroupFunctional";
    case CategoryFieldGroup::Provenance:
      return "catGroupProvenance";
    case CategoryFieldGroup::Media:
      return "catGroupMedia";
  }
  return "catGroupDetails";
}

// A stored value as text: a text as it is, anything else in its JSON form.
std::string detailTextOf(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return json::dump(value);
}

std::optional<double> detailNumberOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string_view t = text::trimmedView(value.get_ref<const std::string&>());
  if (t.empty()) return std::nullopt;
  double out = 0;
  const char* first = t.data();
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), out);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

bool isOn(const Json& value) {
  return (value.is_boolean() && value.get<bool>()) || (value.is_string() && value.get_ref<const std::string&>() == "true");
}

// The stored IMEI's digits when they are usable for a unit (valid, or only
// failing the check digit); none otherwise.
std::optional<std::string> usableImei(const Json& values) {
  std::string raw;
  if (values.is_object()) {
    const auto it = values.find("imei");
    if (it != values.end()) raw = detailTextOf(*it);
  }
  const ImeiResult checked = Imei::check(raw);
  if (checked.imei.empty()) return std::nullopt;
  if (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit) return std::nullopt;
  return checked.imei;
}

}  // namespace category_details_detail

CategoryDetailsServices CategoryDetailsServices::fromRegistry() {
  CategoryDetailsServices services;
  services.attributes = serviceInForce<ProductAttributesRepository>();
  services.templates = serviceInForce<CategoryTemplateRepository>();
  services.units = serviceInForce<HandsetUnits>();
  services.stores = locate<StoreBloc>();
  if (AppDatabase* db = serviceInForce<AppDatabase>()) {
    services.product = [db](std::string productId) -> Task<std::optional<CategoryProductPrices>> {
      const std::optional<LocalProduct> row = co_await db->products().getProduct(std::move(productId));
      if (!row) co_return std::nullopt;
      co_return CategoryProductPrices{
          .costPrice = row->costPrice, .sellingPrice = row->sellingPrice, .quantity = row->quantity};
    };
  }
  return services;
}

CategoryDetailsState::CategoryDetailsState(QObject* parent)
    : CategoryDetailsState(CategoryDetailsServices::fromRegistry(), parent) {}

CategoryDetailsState::CategoryDetailsState(CategoryDetailsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

CategoryDetailsState::~CategoryDetailsState() = default;

void CategoryDetailsState::setProductId(const QString& id) {
  if (productId_ == id.toStdString()) return;
  productId_ = id.toStdString();
  emit changed();
}

void CategoryDetailsState::setStoreId(const QString& id) {
  if (storeId_ == id.toStdString()) return;
  storeId_ = id.toStdString();
  emit changed();
}

void CategoryDetailsState::setFrench(bool french) {
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

void CategoryDetailsState::setCanManage(bool on) {
  if (canManage_ == on) return;
  canManage_ = on;
  emit changed();
}

bool CategoryDetailsState::mayWrite() const { return canManage_ && mayManageCategories(services_.stores); }

bool CategoryDetailsState::shown() const { return loaded_ && template_ && attributes_ && !groups().isEmpty(); }

QVariantMap CategoryDetailsState::templateRow() const {
  if (!template_) return {};
  return {
      {"name", QString::fromStdString(template_->name(french_))},
      {"iconKey", QString::fromStdString(template_->iconKey)},
      {"color", QColor::fromRgba(static_cast<QRgb>(template_->colorValue))},
  };
}

QVariantList CategoryDetailsState::groups() const {
  QVariantList out;
  if (!loaded_ || !template_ || !attributes_) return out;
  const Json& values = attributes_->attributes;
  if (!values.is_object()) return out;
  for (CategoryFieldGroup group : template_->activeGroups()) {
    QVariantList rows;
    for (const CategoryField& f : template_->fieldsIn(group)) {
      const auto it = values.find(f.key);
      if (it == values.end()) continue;
      QVariantMap row = rowOf(f, *it);
      if (!row.isEmpty()) rows.push_back(row);
    }
    if (rows.isEmpty()) continue;
    const std::string_view name = nameOf(group);
    out.push_back(QVariantMap{
        {"group", QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))},
        {"title", category_details_detail::detailsText(category_details_detail::groupTextKey(group), french_)},
        {"rows", rows},
    });
  }
  return out;
}

QVariantMap CategoryDetailsState::rowOf(const CategoryField& f, const Json& v) const {
  using namespace category_details_detail;
  QVariantMap row{
      {"key", QString::fromStdString(f.key)},
      {"label", QString::fromStdString(labelOf(f, french_))},
      {"iconKey", QString::fromStdString(f.iconKey.value_or(""))},
      {"longText", f.type == CategoryFieldType::LongText},
      {"mark", QString()},
      {"color", QColor()},
      {"percent", 0.0},
  };
  if (f.type == CategoryFieldType::Photos) {
    if (!v.is_object()) return {};
    QVariantList images;
    for (const CategoryFieldOption& o : f.options) {
      const auto ref = v.find(o.value);
      if (ref == v.end()) continue;
      const std::string url = detailTextOf(*ref);
      if (url.empty()) continue;
      images.push_back(QVariantMap{{"url", QString::fromStdString(url)},
                                   {"label", QString::fromStdString(labelOf(o, french_))}});
    }
    if (images.isEmpty()) return {};
    row.insert("kind", QStringLiteral("photos"));
    row.insert("images", images);
    return row;
  }

  // The display text.
  std::string display;
  if (f.type == CategoryFieldType::Toggle) {
    display = detailsText(isOn(v) ? "catYes" : "catNo", french_).toStdString();
  } else if (!f.options.empty() && v.is_array()) {
    for (const Json& element : v) {
      const std::string value = detailTextOf(element);
      const CategoryFieldOption* o = f.option(value);
      if (!display.empty()) display += ", ";
      display += o ? labelOf(*o, french_) : value;
    }
  } else if (const CategoryFieldOption* o = f.options.empty() ? nullptr : f.option(detailTextOf(v))) {
    display = labelOf(*o, french_);
  } else {
    display = detailTextOf(v);
    const std::optional<std::string>& suffix = french_ && f.suffixFr ? f.suffixFr : f.suffix;
    if (suffix) display += " " + *suffix;
  }
  if (text::trimmedView(display).empty()) return {};
  row.insert("text", QString::fromStdString(display));

  if (f.type == CategoryFieldType::Percent) {
    if (const auto number = detailNumberOf(v)) {
      const double percent = std::clamp(*number, 0.0, 100.0);
      row.insert("kind", QStringLiteral("percent"));
      row.insert("percent", percent);
      row.insert("text", QString::number(std::llround(percent)) + QLatin1Char('%'));
      row.insert("color", conditionPercentColor(percent));
      return row;
    }
  }
  if (f.type == CategoryFieldType::Toggle) {
    const bool on = isOn(v);
    row.insert("kind", QStringLiteral("pill"));
    row.insert("color", on ? QColor::fromRgba(kCategoryGood) : QColor::fromRgba(kOffGrey));
    row.insert("mark", on ? QStringLiteral("check") : QStringLiteral("dash"));
    return row;
  }
  if (!v.is_null() && !f.options.empty()) {
    if (const CategoryFieldOption* o = f.option(detailTextOf(v))) {
      row.insert("kind", QStringLiteral("pill"));
      row.insert("color", categorySeverityColor(o->severity));
      row.insert("mark", o->severity == 0 ? QStringLiteral("check") : QStringLiteral("dot"));
      return row;
    }
  }
  if (f.group == CategoryFieldGroup::Identity && f.type == CategoryFieldType::Text &&
      QString::fromStdString(display).size() >= 6) {
    row.insert("kind", QStringLiteral("copy"));
    return row;
  }
  row.insert("kind", QStringLiteral("text"));
  return row;
}

QObject* CategoryDetailsState::editController() const { return edit_; }

Task<> CategoryDetailsState::load() {
  const auto alive = life_.watch();
  if (!services_.attributes || !services_.templates) {
    loaded_ = true;
    emit changed();
    co_return;
  }
  try {
    std::optional<ProductAttributes> stored = co_await services_.attributes->forProduct(productId_);
    if (!alive) co_return;
    if (!stored || !stored->attributes.is_object() || stored->attributes.empty()) {
      loaded_ = true;
      emit changed();
      co_return;
    }
    std::optional<CategoryTemplate> templ = co_await services_.templates->byId(storeId_, stored->categoryId);
    if (!alive) co_return;
    bool missing = false;
    if (templ) {
      missing = co_await isHandsetMissing(*templ, stored->attributes);
      if (!alive) co_return;
    }
    attributes_ = std::move(stored);
    template_ = std::move(templ);
    handsetMissing_ = missing;
  } catch (const std::exception& e) {
    if (!alive) co_return;
    logLine("category details", std::string("load failed: ") + e.what());
  }
  loaded_ = true;
  emit changed();
}

Task<bool> CategoryDetailsState::isHandsetMissing(const CategoryTemplate& templ, const Json& values) {
  if (!templ.tracksUnits || !services_.units) co_return false;
  if (!category_details_detail::usableImei(values)) co_return false;
  try {
    co_return !co_await services_.units->productHasUnits(productId_);
  } catch (const std::exception&) {
    co_return false;
  }
}

Task<> CategoryDetailsState::ensureHandset(const CategoryTemplate& templ, Json values) {
  if (!templ.tracksUnits || !services_.units || !services_.product) co_return;
  const std::optional<std::string> imei = category_details_detail::usableImei(values);
  if (!imei) co_return;
  // Everything the run needs is taken now: it ends its writes even when the
  // card closes meanwhile, and reads nothing of the card after a wait.
  HandsetUnits* units = services_.units;
  const auto readProduct = services_.product;
  HandsetIntakeRequest intake;
  intake.imei = *imei;
  intake.productId = productId_;
  intake.storeId = storeId_;
  if (services_.stores && services_.stores->state().currentStore) {
    intake.storeName = services_.stores->state().currentStore->name();
  }
  if (const auto model = values.find("model"); model != values.end() && !model->is_null()) {
    intake.model = category_details_detail::detailTextOf(*model);
  }
  // The unit's tile reads its variant as the add-handsets sheet writes it
  // ("128 GB · Meta Blue"), options by their labels.
  const bool french = french_;
  intake.valueLabel = [templ, french](const std::string& key, const std::string& value) {
    const CategoryField* field = templ.field(key);
    const CategoryFieldOption* option = field ? field->option(value) : nullptr;
    return option ? labelOf(*option, french) : value;
  };
  intake.attributes = std::move(values);
  if (co_await units->productHasUnits(intake.productId)) co_return;
  const std::optional<CategoryProductPrices> product = co_await readProduct(intake.productId);
  if (!product) co_return;
  intake.costPrice = product->costPrice;
  intake.sellingPrice = product->sellingPrice;
  // The phone described is one of the product's stock when it has any: it
  // is tracked, not counted again.
  intake.alreadyCounted = product->quantity >= 1;
  const Result<std::string> unit = co_await units->intake(std::move(intake));
  if (!unit) throw std::runtime_error(unit.error().message);
}

Task<> CategoryDetailsState::trackHandset() {
  if (!template_ || !attributes_ || busy_ || !mayWrite()) co_return;
  const auto alive = life_.watch();
  busy_ = true;
  emit changed();
  const CategoryTemplate templ = *template_;
  const Json values = attributes_->attributes;
  bool failed = false;
  try {
    co_await ensureHandset(templ, values);
  } catch (const std::exception& e) {
    logLine("category details", std::string("tracking the handset failed: ") + e.what());
    failed = true;
  }
  if (!alive) co_return;
  // Tracked only when the product has a unit now; otherwise the notice stays.
  bool hasUnit = false;
  if (!failed && services_.units) {
    try {
      hasUnit = co_await services_.units->productHasUnits(productId_);
    } catch (const std::exception&) {
      hasUnit = false;
    }
    if (!alive) co_return;
  }
  busy_ = false;
  emit changed();
  if (!hasUnit) {
    emit trackFailed();
    co_return;
  }
  loaded_ = false;
  emit changed();
  co_await load();
  if (!alive) co_return;
  emit tracked();
}

QObject* CategoryDetailsState::beginEdit() {
  if (!loaded_ || !template_ || !attributes_ || !mayWrite()) return nullptr;
  dropEdit();
  edit_ = new CategoryIntakeController(*template_, attributes_->attributes, productId_, this);
  emit editChanged();
  return edit_;
}

void CategoryDetailsState::finishEdit(bool saved) {
  if (!edit_) return;
  if (saved && mayWrite()) {
    detach(saveEdit());
    return;
  }
  dropEdit();
}

void CategoryDetailsState::dropEdit() {
  if (!edit_) return;
  edit_->deleteLater();
  edit_ = nullptr;
  emit editChanged();
}

Task<> CategoryDetailsState::saveEdit() {
  if (!edit_ || !attributes_ || !template_) co_return;
  const auto alive = life_.watch();
  const Json values = edit_->values();
  const CategoryTemplate templ = *template_;
  const std::optional<std::string> categoryId = attributes_->categoryId;
  dropEdit();
  try {
    co_await services_.attributes->save(categoryId, productId_, storeId_, values);
    if (!alive) co_return;  // stored; the unit waits for the next edit or a tracking run
    co_await ensureHandset(templ, values);
  } catch (const std::exception& e) {
    logLine("category details", std::string("saving the values failed: ") + e.what());
    co_return;  // the card keeps its previous values
  }
  if (!alive) co_return;
  loaded_ = false;
  emit changed();
  co_await load();
}

void CategoryDetailsState::reload() { detach(load()); }

void CategoryDetailsState::track() { detach(trackHandset()); }

void CategoryDetailsState::copyText(const QString& value) {
  clipboard().setText(value);
  design::haptics().perform(design::HapticKind::selection);
  emit copied();
}

}  // namespace qiro
