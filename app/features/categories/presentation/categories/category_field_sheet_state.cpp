/*
 * Holds one field's inputs while the sheet is open and turns them into a field for the category
 * editor. Opening copies the given field into the inputs and keeps it in original_, which the save
 * needs to tell a changed field from a new one. The editor's list is not touched until commitTo
 * gets a field from save and puts it there, so leaving the sheet without a commit changes nothing.
 */
#include "features/categories/presentation/categories/category_field_sheet_state.h"

#include <utility>

#include "features/categories/domain/catalog/category_editing.h"
#include "features/categories/presentation/categories/category_editor_state.h"

namespace qiro {

void CategoryFieldSheetState::open(std::optional<CategoryField> field, std::set<std::string> otherKeys) {
  // The field is moved first, so everything below must read original_ and no longer the parameter.
  original_ = std::move(field);
  otherKeys_ = std::move(otherKeys);
  name_ = original_ ? QString::fromStdString(original_->labelEn) : QString();
  placeholder_ = original_ ? QString::fromStdString(original_->hintEn.value_or("")) : QString();
  type_ = original_ ? original_->type : CategoryFieldType::Text;
  group_ = original_ ? original_->group : CategoryFieldGroup::Details;
  isRequired_ = original_ && original_->isRequired;
  options_ = original_ ? original_->options : std::vector<CategoryFieldOption>{};
  // Errors of an earlier use must not show on a freshly opened sheet.
  nameError_ = false;
  choicesError_ = false;
  emit changed();
}

// Takes the text that the editor's fieldAt gives. Text that can't be parsed or read as a field
// opens the sheet as for a new field.
void CategoryFieldSheetState::openFrom(const QString& fieldJson, const QStringList& otherKeys) {
  std::optional<CategoryField> field;
  if (!fieldJson.isEmpty()) {
    if (const auto parsed = json::tryParse(fieldJson.toStdString())) {
      if (auto read = CategoryField::fromJson(*parsed)) field = std::move(*read);
    }
  }
  std::set<std::string> keys;
  for (const QString& k : otherKeys) keys.insert(k.toStdString());
  open(std::move(field), std::move(keys));
}

void CategoryFieldSheetState::setName(const QString& name) {
  name_ = name;
  nameError_ = false;
  emit changed();
}

void CategoryFieldSheetState::setPlaceholder(const QString& text) {
  placeholder_ = text;
  emit changed();
}

QString CategoryFieldSheetState::type() const { return QString::fromUtf8(nameOf(type_).data()); }
// The choices stay in options_ when the type changes, so going to a type without choices and back
// finds them again.
void CategoryFieldSheetState::setType(const QString& name) {
  type_ = categoryFieldTypeFromName(name.toStdString());
  emit changed();
}

QString CategoryFieldSheetState::group() const { return QString::fromUtf8(nameOf(group_).data()); }
void CategoryFieldSheetState::setGroup(const QString& name) {
  group_ = categoryFieldGroupFromName(name.toStdString());
  emit changed();
}

void CategoryFieldSheetState::setRequired(bool on) {
  isRequired_ = on;
  emit changed();
}

bool CategoryFieldSheetState::needsChoices() const { return categoryTypeNeedsChoices(type_); }

QStringList CategoryFieldSheetState::choiceLabels() const {
  QStringList out;
  for (const CategoryFieldOption& o : options_) out.push_back(QString::fromStdString(o.labelEn));
  return out;
}

void CategoryFieldSheetState::addChoice(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return;
  // Collected from the values and not the labels, so adding the same name twice gives two choices
  // with equal labels but different values.
  std::set<std::string> values;
  for (const CategoryFieldOption& o : options_) values.insert(o.value);
  options_.push_back({categoryKeyFrom(trimmed.toStdString(), values), trimmed.toStdString(), std::nullopt, 0});
  choicesError_ = false;
  emit changed();
}

void CategoryFieldSheetState::removeChoice(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= options_.size()) return;
  options_.erase(options_.begin() + index);
  emit changed();
}

// Both flags are worked out anew on each call, before the exit, so an empty name and missing
// choices show together and a mended input loses its error. The inputs stay as they are, so the
// call can be repeated.
std::optional<CategoryField> CategoryFieldSheetState::save() {
  const QString trimmed = name_.trimmed();
  nameError_ = trimmed.isEmpty();
  choicesError_ = needsChoices() && options_.empty();
  emit changed();
  if (nameError_ || choicesError_) return std::nullopt;
  return categoryFieldFromSheet(original_,
                                {.name = trimmed.toStdString(),
                                 .placeholder = placeholder_.toStdString(),
                                 .type = type_,
                                 .group = group_,
                                 .isRequired = isRequired_,
                                 .options = options_},
                                otherKeys_);
}

bool CategoryFieldSheetState::commitTo(QObject* editor, int index) {
  // Anything but a category editor is refused before the save runs, so that false comes without
  // new error flags.
  auto* target = qobject_cast<CategoryEditorState*>(editor);
  if (!target) return false;
  std::optional<CategoryField> field = save();
  if (!field) return false;
  target->putField(index, std::move(*field));
  return true;
}

}  // namespace qiro
