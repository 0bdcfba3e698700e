/*
 * Keeps the state of one opening of the picker and turns it into rows for the view. open()
 * replaces the offered list and forgets the earlier search and answer, setQuery() stores the typed
 * text beside its search form, and both sections are filtered afresh from the offered list on each
 * read. The three answering methods store the answer before they emit answered(), so a listener
 * can read answer() at once.
 */
#include "features/inventory/presentation/categories/category_picker_state.h"

#include <QColor>
#include <QVariantMap>

#include <utility>

#include "features/inventory/domain/catalog/category_editing.h"

namespace qiro {

void CategoryPickerState::open(std::optional<CategoryTemplate> selected, std::vector<CategoryTemplate> offered) {
  // Only the id is kept. If that template is not among the offered ones, no row is marked, yet
  // noCategorySelected() stays false.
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
  // The view gets back typed_ exactly as entered, while matching and showsNoCategory() go by the
  // converted text.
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

void CategoryPickerState::pick(const QString& id) {
  for (const CategoryTemplate& t : offered_) {
    // An id that is not offered leaves the earlier answer in place and emits nothing.
    if (t.id != id.toStdString()) continue;
    answer_ = CategoryPickResult{t, false};
    emit answered();
    return;
  }
}

void CategoryPickerState::pickNone() {
  answer_ = CategoryPickResult{std::nullopt, false};
  emit answered();
}

void CategoryPickerState::manage() {
  answer_ = CategoryPickResult{std::nullopt, true};
  emit answered();
}

}  // namespace qiro
