/*
 * Feeds a panel that lists a product's in-stock units by variant group, with prices, conditions
 * and which groups are open. `start()` needs both ids; it hooks the group list to a watch and
 * reads the category template on the side. Row changes are gathered into one queued `delivered()`,
 * while template, language and open-state changes redraw the rows through `refreshAll()`, because
 * the rows are computed partly from this state. `changed` tells the view to read the derived
 * values again.
 */
#include "features/handsets/presentation/handsets/product_units_state.h"

#include <QVariantList>

#include <algorithm>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/utils/number_format.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/domain/advisory/stock_advisor.h"
#include "features/handsets/presentation/handsets/handset_rights.h"
#include "features/handsets/presentation/handsets/handset_texts.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"

namespace qiro::inventory {

namespace product_units_detail {

QString groupPriceText(const ProductVariantGroup& group) {
  QString text = ProductUnitsState::amount(group.minPrice());
  if (group.hasPriceSpread()) text += QStringLiteral(" – ") + ProductUnitsState::amount(group.maxPrice());
  return text;
}

}  // namespace product_units_detail

// The `summary`, `open` and `units` roles read the state as well as the group, so a change of
// language, open keys or template alters them without the watch delivering anything;
// `refreshAll()` must follow each such change. The lambdas hold the state by reference, so it has
// to outlive this model.
UnitGroupListModel::UnitGroupListModel(const ProductUnitsState& state, QObject* parent)
    : WatchedListModel(
          {
              {"key", [](const ProductVariantGroup& g) { return QVariant(QString::fromStdString(g.key)); }},
              {"label", [](const ProductVariantGroup& g) { return QVariant(QString::fromStdString(g.label)); }},
              {"count", [](const ProductVariantGroup& g) { return QVariant(static_cast<int>(g.count())); }},
              {"priceText",
               [](const ProductVariantGroup& g) { return QVariant(product_units_detail::groupPriceText(g)); }},
              {"summary",
               [&state](const ProductVariantGroup& g) {
                 return QVariant(state.countTextOf(static_cast<int>(g.count())) + QStringLiteral("  ·  ") +
                                 product_units_detail::groupPriceText(g));
               }},
              {"open", [&state](const ProductVariantGroup& g) { return QVariant(state.isOpen(g.key)); }},
              {"units", [&state](const ProductVariantGroup& g) { return QVariant(state.unitRows(g)); }},
          },
          [](const ProductVariantGroup& g) { return g.key; }, parent) {}

void UnitGroupListModel::refreshAll() {
  if (rowCount() == 0) return;
  // No roles are named, which in Qt means all of them may have changed.
  emit dataChanged(index(0), index(rowCount() - 1));
}

ProductUnitsServices ProductUnitsServices::fromRegistry() {
  return over(serviceInForce<ProductUnitRepository>(), serviceInForce<ProductAttributesRepository>(),
              serviceInForce<CategoryTemplateRepository>(), locate<StoreBloc>(), locate<LocaleCubit>());
}

ProductUnitsServices ProductUnitsServices::over(ProductUnitRepository* units, ProductAttributesRepository* attributes,
                                                CategoryTemplateRepository* templates, StoreBloc* stores,
                                                LocaleCubit* locale) {
  ProductUnitsServices services;
  services.locale = locale;
  services.stores = stores;
  // A missing repository leaves its function empty, and `start()` and `loadTemplate()` test for
  // that before calling.
  if (units) {
    services.watchGroups = [units](std::string productId) { return units->watchInStockGroups(std::move(productId)); };
  }
  if (attributes && templates) {
    services.templateFor = [attributes, templates](std::string productId,
                                                   std::string storeId) -> Task<std::optional<CategoryTemplate>> {
      const std::optional<ProductAttributes> stored = co_await attributes->forProduct(std::move(productId));
      // A product without stored attributes or without a category has no template; that is a
      // normal answer, not a failure.
      if (!stored || !stored->categoryId) co_return std::nullopt;
      co_return co_await templates->byId(std::move(storeId), stored->categoryId);
    };
  }
  return services;
}

ProductUnitsState::ProductUnitsState(QObject* parent) : ProductUnitsState(ProductUnitsServices::fromRegistry(), parent) {}

ProductUnitsState::ProductUnitsState(ProductUnitsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), groups_(new UnitGroupListModel(*this, this)) {
  // One delivery can raise several row signals, so these go through the queued path, whereas
  // `dataChanged` below only passes `changed` on.
  const auto follow = [this] { followLater(); };
  connect(groups_, &QAbstractItemModel::rowsInserted, this, follow);
  connect(groups_, &QAbstractItemModel::rowsRemoved, this, follow);
  connect(groups_, &QAbstractItemModel::rowsMoved, this, follow);
  connect(groups_, &QAbstractItemModel::modelReset, this, follow);
  connect(groups_, &QAbstractItemModel::dataChanged, this, [this] { emit changed(); });
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, [this] {
      groups_->refreshAll();
      emit changed();
    });
  }
  if (services_.stores) {
    // `canAdd()` reads the member's rights from this state, so the view has to ask again when it
    // changes.
    connect(services_.stores, &StoreBloc::stateChanged, this, [this] { emit changed(); });
  }
}

ProductUnitsState::~ProductUnitsState() = default;

void ProductUnitsState::setProductId(const QString& id) {
  productId_ = id.toStdString();
  emit inputsChanged();
}

void ProductUnitsState::setStoreId(const QString& id) {
  storeId_ = id.toStdString();
  emit inputsChanged();
  emit changed();
}

void ProductUnitsState::setProductName(const QString& name) {
  productName_ = name.toStdString();
  emit inputsChanged();
  emit changed();
}

QObject* ProductUnitsState::groupsObject() const { return groups_; }

bool ProductUnitsState::french() const {
  if (french_) return *french_;
  return services_.locale && services_.locale->isFrench();
}

void ProductUnitsState::setFrench(bool french) {
  // While no choice was made `french_` is empty and equals neither value, so the first call takes
  // effect even when it agrees with the locale; from then on the locale no longer decides.
  if (french_ == french) return;
  french_ = french;
  groups_->refreshAll();
  emit changed();
}

bool ProductUnitsState::canAdd() const {
  return tracksUnits() && mayManageHandsets(services_.stores, storeId_);
}

QString ProductUnitsState::countTextOf(int count) const {
  return l10n::featureText(kHandsetTexts, "unitsInStock", french() ? Language::french : Language::english)
      .arg(count);
}

// Stays false until the first template read has ended, even when groups are already there.
bool ProductUnitsState::shown() const { return loaded_ && (!groups_->rows().empty() || tracksUnits()); }

int ProductUnitsState::total() const {
  std::size_t sum = 0;
  for (const ProductVariantGroup& group : groups_->rows()) sum += group.count();
  return static_cast<int>(sum);
}

QString ProductUnitsState::amount(std::int64_t value) {
  return QString::fromStdString(numfmt::decimal(value, 0));
}

// Spans all groups: with 90000 to 120000 in one and 100000 to 150000 in another, the range runs
// from 90000 to 150000. Equal ends give a single amount, and no groups give the amount 0.
QString ProductUnitsState::priceText() const {
  const auto& rows = groups_->rows();
  if (rows.empty()) return amount(0);
  std::int64_t low = rows.front().minPrice();
  std::int64_t high = rows.front().maxPrice();
  for (const ProductVariantGroup& group : rows) {
    low = std::min(low, group.minPrice());
    high = std::max(high, group.maxPrice());
  }
  if (low == high) return amount(low);
  return amount(low) + QStringLiteral(" – ") + amount(high);
}

// Compares severities, not wording: units of severity 1 and 1 leave one entry in the set and give
// false, 1 and 2 give true, whichever groups they are in.
bool ProductUnitsState::multipleConditions() const {
  const CategoryTemplate* templ = template_ ? &*template_ : nullptr;
  std::set<int> severities;
  for (const ProductVariantGroup& group : groups_->rows()) {
    for (const ProductUnit& unit : group.units) {
      severities.insert(StockAdvisor::summariseCondition(unit.attributes, french(), templ).severity);
    }
  }
  return severities.size() > 1;
}

QString ProductUnitsState::sheetModel() const {
  // The product's own name: passports record it as the handset's model.
  if (!productName_.empty()) return QString::fromStdString(productName_);
  const auto& rows = groups_->rows();
  // Without a name the first group's label stands in, then the template's English name, then an
  // empty text.
  if (!rows.empty()) return QString::fromStdString(rows.front().label);
  return template_ ? QString::fromStdString(template_->nameEn) : QString();
}

QVariantList ProductUnitsState::unitRows(const ProductVariantGroup& group) const {
  const CategoryTemplate* templ = template_ ? &*template_ : nullptr;
  QVariantList rows;
  for (const ProductUnit& unit : group.units) {
    const ConditionSummary condition = StockAdvisor::summariseCondition(unit.attributes, french(), templ);
    QVariantMap row;
    row["unitId"] = QString::fromStdString(unit.id);
    row["imei"] = QString::fromStdString(unit.imei.value_or(""));
    row["priceText"] = amount(unit.sellingPrice);
    row["condition"] = QString::fromStdString(condition.phrase);
    row["severity"] = condition.severity;
    rows.push_back(row);
  }
  return rows;
}

void ProductUnitsState::start() {
  // Returning before `started_` is set lets the view call again once both ids are known. After
  // that further calls do nothing, so an id changed later does not move the watch.
  if (started_ || productId_.empty() || storeId_.empty()) return;
  started_ = true;
  if (services_.watchGroups) {
    groups_->setWatch(services_.watchGroups(productId_));
  }
  detach(loadTemplate());
}

// Three inserts in one pass of the event loop lead to a single `delivered()`, run once the model
// has finished signalling. Qt drops the queued call if this object is destroyed first.
void ProductUnitsState::followLater() {
  if (followPending_) return;
  followPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the call, so that row signals raised during `delivered()` can queue
        // another round.
        followPending_ = false;
        delivered();
      },
      Qt::QueuedConnection);
}

void ProductUnitsState::delivered() {
  const auto& rows = groups_->rows();
  // A lone group is opened without a tap, since there is nothing to choose between.
  if (rows.size() == 1 && !open_.contains(rows.front().key)) {
    open_.insert(rows.front().key);
    groups_->refreshAll();
  }
  emit changed();
}

Task<> ProductUnitsState::loadTemplate() {
  // Taken before the wait: the state may be destroyed while the read runs, so no member may be
  // touched afterwards until `alive` is checked. `read` and `ok` live in the coroutine's own
  // frame.
  const auto alive = life_.watch();
  std::optional<CategoryTemplate> read;
  bool ok = false;
  try {
    if (services_.templateFor) read = co_await services_.templateFor(productId_, storeId_);
    ok = true;
  } catch (...) {
    ok = false;
  }
  if (!alive) co_return;
  // A failed read keeps the earlier template, while a successful read that found none clears it.
  if (ok) template_ = std::move(read);
  // Set after a failure too, so the panel can still show its groups, and set before `delivered()`
  // because `shown()` is read again on `changed`.
  loaded_ = true;
  delivered();
  groups_->refreshAll();
}

void ProductUnitsState::toggle(const QString& key) {
  design::haptics().perform(design::HapticKind::selection);
  const std::string k = key.toStdString();
  // `erase` returns 0 when the key was not there, meaning the group was closed and is now opened.
  if (!open_.erase(k)) open_.insert(k);
  groups_->refreshAll();
  // Needed on its own because `refreshAll()` signals nothing when the list is empty.
  emit changed();
}

void ProductUnitsState::sheetClosed(int added) {
  // Only a sheet that added something triggers a new template read; the new units themselves come
  // in through the watch.
  if (added <= 0 || !started_) return;
  detach(loadTemplate());
}

}  // namespace qiro::inventory
