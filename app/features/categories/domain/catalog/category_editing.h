#pragma once
// The rules behind the category screens that need no screen: the key made
// from a field or choice name, the move of a dragged field, the field the
// field sheet answers, the template the editor saves, the picker's search
// and the display names of the field types.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "features/categories/domain/models/category_template.h"

namespace qiro {

// A key from a name: lower-cased, every run of characters other than ASCII
// a-z and 0-9 (accented letters included) made one "_", underscores trimmed
// at both ends; nothing left gives "field_" + the first 8 characters of a
// new UUID. A key already in `taken` gets "_2", "_3", ... (the first free).
std::string categoryKeyFrom(std::string_view name, const std::set<std::string>& taken = {});

// Moves the field at `from` to the gap `gap` (counted before the move; a
// gap after the field counts one less once it is taken out).
void moveCategoryField(std::vector<CategoryField>& fields, std::size_t from, std::size_t gap);

// True for select, multiSelect and photos.
bool categoryTypeNeedsChoices(CategoryFieldType type);
// The icon key a new field of the type gets.
std::string defaultCategoryFieldIcon(CategoryFieldType type);

// What the field sheet edits.
struct CategoryFieldSheetInput {
  std::string name;         // trimmed here
  std::string placeholder;  // trimmed here; empty gives no hint
  CategoryFieldType type = CategoryFieldType::Text;
  CategoryFieldGroup group = CategoryFieldGroup::Details;
  bool isRequired = false;
  std::vector<CategoryFieldOption> options;
};
// The field the sheet answers: a new field takes its key from the name
// (kept clear of `takenKeys`, the template's other keys); an edited one
// keeps its key and everything the sheet does not edit. Percent fields get
// the bounds 0 and 100; a type without choices gets no options.
CategoryField categoryFieldFromSheet(const std::optional<CategoryField>& original, const CategoryFieldSheetInput& in,
                                     const std::set<std::string>& takenKeys);

// What the editor edits.
struct CategoryEditorInput {
  std::string id;
  std::string name;     // trimmed here
  std::string tagline;  // trimmed here; empty gives none
  std::string storeId;
  std::string iconKey;
  std::int64_t colorValue = 0;
  std::int64_t warrantyMonths = 0;
  bool tracksUnits = false;
  bool swapEligible = false;
  std::vector<CategoryField> fields;
  std::optional<std::string> clonedFromId;
};
// The template the editor saves: English texts only, sort order 0, custom.
CategoryTemplate categoryTemplateFromEditor(const CategoryEditorInput& in);

// The picker's search; `query` already trimmed and lower-cased. Looks in the
// names, taglines and English field labels only.
bool categoryMatchesQuery(const CategoryTemplate& t, std::string_view query);
// The query of a typed search text: trimmed and lower-cased.
std::string categorySearchQuery(std::string_view typed);

std::string_view categoryFieldTypeLabel(CategoryFieldType type, bool french);
std::string_view categoryFieldGroupTitle(CategoryFieldGroup group, bool french);

}  // namespace qiro
