/*
 * Holds one round of choosing a category. Opening it, directly, with values from a view through
 * openWith or from the repository through loadStore, ends in open(), which replaces the offered
 * templates and clears the search and the last answer. The rows are then worked out from that list
 * on every read, so emitting changed is enough to refresh them. A choice stores its answer before
 * it emits answered, so a handler can read the answer at once.
 */
#include "features/categories/presentation/categories/category_picker_state.h"

#include <QColor>
#include <QJSValue>
#include <QVariantMap>

#include <utility>

#include "core/di/service_locator.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/category_editing.h"
#include "features/categories/presentation/categories/category_intake_controller.h"

namespace qiro {

CategoryPickerState::CategoryPickerState(QObject* parent)
    : CategoryPickerState(serviceInForce<CategoryTemplateRepository>(), parent) {}

CategoryPickerState::CategoryPickerState(CategoryTemplateRepository* templates, QObject* parent)
    : QObject(parent), templates_(templates) {}

CategoryPickerState::~CategoryPickerState() = default;

namespace category_picker_detail {

// A CategoryTemplate value, or a template's JSON form as a map.
std::optional<CategoryTemplate> offeredTemplateOf(const QVariant& given) {
  // A value from QML can arrive wrapped in a QJSValue; it is unwrapped first so that the type
  // checks below see the real content.
  const QVariant value =
      given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
  if (value.metaType() == QMetaType::fromType<CategoryTemplate>()) return value.value<CategoryTemplate>();
  if (value.typeId() == QMetaType::QVariantMap) {
    // A map that does not read as a template falls through to nullopt: openWith then leaves it out
    // of the offer, or treats the selection as no category.
    Result<CategoryTemplate> read = CategoryTemplate::fromJson(categoryValueFromVariant(value));
    if (read) return std::move(*read);
  }
  return std::nullopt;
}

}  // namespace category_picker_detail

void CategoryPickerState::openWith(const QVariant& selected, const QVariantList& offered) {
  std::optional<CategoryTemplate> chosen = category_picker_detail::offeredTemplateOf(selected);
  std::vector<CategoryTemplate> list;
  for (const QVariant& t : offered) {
    if (auto read = category_picker_detail::offeredTemplateOf(t)) list.push_back(std::move(*read));
  }
  open(std::move(chosen), std::move(list));
  emit opened();
}

void CategoryPickerState::openForStore(const QString& storeId, const QString& selectedId) {
  detach(loadStore(storeId.toStdString(), selectedId.toStdString()));
}

// The ids are taken by value because the coroutine outlives the call that started it.
Task<> CategoryPickerState::loadStore(std::string storeId, std::string selectedId) {
  if (!templates_) co_return;
  // The watch is taken before the wait, so that the check afterwards reads a local and not a state
  // that may be gone.
  const auto alive = life_.watch();
  const CategoryTemplateList list = co_await templates_->all(storeId);
  if (!alive) co_return;
  std::optional<CategoryTemplate> selected;
  for (const CategoryTemplate& t : *list) {
    // An id that is not in the list leaves nothing selected, the same as an empty one.
    if (!selectedId.empty() && t.id == selectedId) selected = t;
  }
  open(std::move(selected), *list);
  emit opened();
}

QVariant CategoryPickerState::answerTemplate() const {
  if (!answer_ || !answer_->templ) return {};
  return QVariant::fromValue(*answer_->templ);
}

void CategoryPickerState::open(std::optional<CategoryTemplate> selected, std::vector<CategoryTemplate> offered) {
  // Only the id is kept. A selected template that is not among the offered ones marks no row, yet
  // noCategorySelected is false.
  selectedId_ = selected ? std::optional<std::string>(selected->id) : std::nullopt;
  offered_ = std::move(offered);
  typed_.clear();
  queryText_.clear();
  answer_.reset();
  emit changed();
}

void CategoryPickerState::setFrench(bool french) {
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

void CategoryPickerState::setQuery(const QString& typed) {
  typed_ = typed;
  // The typed text stays as entered for the search field, while the derived form does the matching
  // and decides whether the no-category row shows.
  queryText_ = categorySearchQuery(typed.toStdString());
  emit changed();
}

std::vector<CategoryTemplate> CategoryPickerState::matching() const {
  std::vector<CategoryTemplate> out;
  for (const CategoryTemplate& t : offered_) {
    if (categoryMatchesQuery(t, queryText_)) out.push_back(t);
  }
  return out;
}

QVariantList CategoryPickerState::rows(bool builtIn) const {
  QVariantList out;
  for (const CategoryTemplate& t : matching()) {
    if (t.isBuiltIn != builtIn) continue;
    const auto tagline = t.tagline(french_);
    // colorValue is read as ARGB: 0xFF336699 gives an opaque colour with red 0x33, green 0x66 and
    // blue 0x99. A missing tagline becomes an empty text.
    out.push_back(QVariantMap{
        {"id", QString::fromStdString(t.id)},
        {"name", QString::fromStdString(t.name(french_))},
        {"tagline", tagline ? QString::fromStdString(*tagline) : QString()},
        {"iconKey", QString::fromStdString(t.iconKey)},
        {"color", QColor::fromRgba(static_cast<QRgb>(t.colorValue))},
        {"selected", selectedId_ && *selectedId_ == t.id},
        {"fieldCount", static_cast<int>(t.fields.size())},
        {"warranty", static_cast<qlonglong>(t.defaultWarrantyMonths)},
        {"tracksUnits", t.tracksUnits},
        {"swapEligible", t.swapEligible},
    });
  }
  return out;
}

// Searches all offered templates, not just those matching the query. An unknown id emits nothing
// and keeps the earlier answer.
void CategoryPickerState::pick(const QString& id) {
  for (const CategoryTemplate& t : offered_) {
    if (t.id != id.toStdString()) continue;
    answer_ = CategoryPickResult{t, false};
    emit answered();
    // Leaves the loop at once: a handler of answered may call open(), which replaces the list
    // being walked.
    return;
  }
}

void CategoryPickerState::pickNone() {
  // answerTemplate is null here as well as after manage(); answerManage tells the two apart.
  answer_ = CategoryPickResult{std::nullopt, false};
  emit answered();
}

void CategoryPickerState::manage() {
  answer_ = CategoryPickResult{std::nullopt, true};
  emit answered();
}

}  // namespace qiro
