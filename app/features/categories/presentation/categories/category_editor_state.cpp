/*
 * Holds the values of one category template while they are edited, and stores them as a whole. An
 * open call fills the members from a template or leaves the defaults for a new one; the setters
 * and field methods then change those members and emit changed, on which the view reads them
 * again. The rows of fieldRows, the field sheet and the move, put and remove calls share one
 * index, the position in fields_. Saving builds a template from the members, awaits the repository
 * and closes the screen on success. The right to manage categories is followed through the store
 * bloc and read afresh before a save.
 */
#include "features/categories/presentation/categories/category_editor_state.h"

#include <QUuid>
#include <QVariantMap>

#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/category_editing.h"

namespace qiro {

CategoryEditorState::CategoryEditorState(QObject* parent)
    : CategoryEditorState(CategoryScreenServices{.templates = locate<CategoryTemplateRepository>(),
                                                 .stores = locate<StoreBloc>(),
                                                 .storage = locate<SecureStorageService>()},
                          parent) {}

CategoryEditorState::CategoryEditorState(CategoryScreenServices services, QObject* parent)
    : QObject(parent), services_(services) {
  // Set before the first read by a view, since the connection below reports later changes only.
  locked_ = !mayManageCategories(services_.stores);
  if (services_.stores) {
    // With this as the context object, Qt drops the connection when the editor is destroyed, so
    // the lambda can't run on a dead object.
    connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      const bool locked = !mayManageCategories(services_.stores);
      // The store state also changes for reasons that leave the right as it was; those must not
      // make the view read everything again.
      if (locked == locked_) return;
      locked_ = locked;
      emit changed();
    });
  }
  // A new template has its id from the start, so a save repeated after a failure sends the same id
  // again. Opening an existing template replaces this one.
  id_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

// A save that is still awaiting the repository holds its own pointer to this flag and learns from
// it that the members are gone.
CategoryEditorState::~CategoryEditorState() { *alive_ = false; }

// Unpacks the route's map. A missing store id becomes an empty text, and a missing template means
// a new category.
void CategoryEditorState::open(const QVariant& extra) {
  const QVariantMap map = extra.toMap();
  std::optional<CategoryTemplate> templ;
  const QVariant given = map.value("template");
  // The exact type is asked for as well, so a value that could merely be converted to a template
  // is not taken for one.
  if (given.canConvert<CategoryTemplate>() && given.metaType() == QMetaType::fromType<CategoryTemplate>()) {
    templ = given.value<CategoryTemplate>();
  }
  open(map.value("storeId").toString().toStdString(), std::move(templ));
}

// Without a template no value is reset, so the blank form comes from the defaults of a freshly
// made object.
void CategoryEditorState::open(std::string storeId, std::optional<CategoryTemplate> templ) {
  storeId_ = std::move(storeId);
  locked_ = !mayManageCategories(services_.stores);
  isNew_ = !templ.has_value();
  if (templ) {
    // Taking over the id makes the save write under the same template id, and clonedFromId_ is
    // carried along untouched because the form has no input for it.
    id_ = templ->id;
    name_ = QString::fromStdString(templ->nameEn);
    tagline_ = QString::fromStdString(templ->taglineEn.value_or(""));
    iconKey_ = templ->iconKey;
    colorValue_ = templ->colorValue;
    warrantyMonths_ = templ->defaultWarrantyMonths;
    tracksUnits_ = templ->tracksUnits;
    swapEligible_ = templ->swapEligible;
    fields_ = templ->fields;
    clonedFromId_ = templ->clonedFromId;
  }
  emit changed();
}

void CategoryEditorState::setName(const QString& name) {
  // The same name still goes through while the error shows: after a save refused for an empty
  // name, setting "" again clears the error.
  if (name_ == name && !nameError_) return;
  name_ = name;
  nameError_ = false;
  emit changed();
}

void CategoryEditorState::setTagline(const QString& tagline) {
  if (tagline_ == tagline) return;
  tagline_ = tagline;
  emit changed();
}

void CategoryEditorState::setIconKey(const QString& key) {
  iconKey_ = key.toStdString();
  emit changed();
}

void CategoryEditorState::setColorValue(qint64 argb) {
  colorValue_ = argb;
  emit changed();
}

void CategoryEditorState::setWarrantyMonths(int months) {
  warrantyMonths_ = months;
  emit changed();
}

void CategoryEditorState::setTracksUnits(bool on) {
  tracksUnits_ = on;
  emit changed();
}

void CategoryEditorState::setSwapEligible(bool on) {
  swapEligible_ = on;
  emit changed();
}

// Rows are in the order of fields_, so a row's position is the index that moveField, removeField
// and fieldAt expect.
QVariantList CategoryEditorState::fieldRows() const {
  QVariantList rows;
  for (const CategoryField& f : fields_) {
    rows.push_back(QVariantMap{
        {"key", QString::fromStdString(f.key)},
        {"labelEn", QString::fromStdString(f.labelEn)},
        {"labelFr", QString::fromStdString(labelOf(f, true))},
        {"typeLabelEn", QString::fromUtf8(categoryFieldTypeLabel(f.type, false).data())},
        {"typeLabelFr", QString::fromUtf8(categoryFieldTypeLabel(f.type, true).data())},
        {"iconKey", QString::fromStdString(f.iconKey.value_or(""))},
        {"required", f.isRequired},
    });
  }
  return rows;
}

void CategoryEditorState::moveField(int from, int gap) {
  // Negative numbers must be stopped before the casts, which would turn -1 into a huge position.
  if (from < 0 || gap < 0) return;
  moveCategoryField(fields_, static_cast<std::size_t>(from), static_cast<std::size_t>(gap));
  emit changed();
}

void CategoryEditorState::putField(int index, CategoryField field) {
  // The sign is tested first because the cast would hide it. An index outside the list appends:
  // with three fields, 2 replaces the last one, while -1 and 3 both add a fourth.
  if (index >= 0 && static_cast<std::size_t>(index) < fields_.size()) {
    fields_[static_cast<std::size_t>(index)] = std::move(field);
  } else {
    fields_.push_back(std::move(field));
  }
  emit changed();
}

void CategoryEditorState::removeField(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return;
  fields_.erase(fields_.begin() + index);
  emit changed();
}

// An index of -1 matches no position, so a new field gets all the keys. With the keys a, b and c,
// index 1 gives a and c.
std::set<std::string> CategoryEditorState::keysBesides(int index) const {
  std::set<std::string> keys;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (static_cast<int>(i) != index) keys.insert(fields_[i].key);
  }
  return keys;
}

QStringList CategoryEditorState::otherKeys(int index) const {
  QStringList out;
  for (const std::string& k : keysBesides(index)) out.push_back(QString::fromStdString(k));
  return out;
}

// Hands the field over as JSON text, the form that the field sheet's openFrom parses back.
QVariant CategoryEditorState::fieldAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return {};
  return QString::fromStdString(json::dump(fields_[static_cast<std::size_t>(index)].toJson()));
}

Task<bool> CategoryEditorState::save() {
  // A second request during a running save ends here, so one template isn't written twice at the
  // same time.
  if (saving_) co_return false;
  const QString trimmed = name_.trimmed();
  if (trimmed.isEmpty()) {
    nameError_ = true;
    emit changed();
    co_return false;
  }
  // Reads the right itself and not locked_, and does so before saving_ is set, so this exit leaves
  // no busy state behind.
  if (!services_.templates || !mayManageCategories(services_.stores)) co_return false;
  saving_ = true;
  emit changed();
  // A snapshot taken before the wait: edits made while the repository works don't reach the
  // template being stored. It lives in the coroutine's frame, so it outlasts the call.
  const CategoryTemplate templ = categoryTemplateFromEditor({.id = id_,
                                                             .name = trimmed.toStdString(),
                                                             .tagline = tagline_.toStdString(),
                                                             .storeId = storeId_,
                                                             .iconKey = iconKey_,
                                                             .colorValue = colorValue_,
                                                             .warrantyMonths = warrantyMonths_,
                                                             .tracksUnits = tracksUnits_,
                                                             .swapEligible = swapEligible_,
                                                             .fields = fields_,
                                                             .clonedFromId = clonedFromId_});
  // Copied into the coroutine's frame, because alive_ itself is a member and can't be read once
  // the editor is destroyed.
  const std::shared_ptr<bool> alive = alive_;
  bool ok = false;
  // An exception counts as a refused save, so both kinds of failure take the same way back to the
  // form.
  try {
    const Result<void> stored = co_await services_.templates->save(templ);
    ok = stored.has_value();
  } catch (const std::exception&) {
    ok = false;
  }
  // Must come before any member is touched. The screen may have closed during the wait; the caller
  // still gets the true result, but nothing is emitted or popped.
  if (!*alive) co_return ok;
  if (!ok) {
    saving_ = false;
    emit changed();
    co_return false;
  }
  // Emitted before the pop, while the screen that listens is still there. saving_ stays true, so
  // no further save can start as the screen closes.
  emit saved();
  navigator().pop(true);
  co_return true;
}

}  // namespace qiro
