/*
 * Turns what a user types or drags in the category screens into model values, with plain functions
 * that share no state. The sheet's input becomes a field in categoryFieldFromSheet(),
 * moveCategoryField() reorders the list, and categoryTemplateFromEditor() takes the finished list
 * as it is. For the search, typed text must first pass through categorySearchQuery(), since
 * categoryMatchesQuery() lower-cases only the template's side.
 */
#include "features/categories/domain/catalog/category_editing.h"

#include <QString>
#include <QUuid>

#include <algorithm>

#include "core/utils/text.h"

namespace qiro {

namespace category_editing_detail {

// Explicit ranges keep the answer independent of the locale and are defined for the bytes of
// accented letters, which can be negative as char and must not be passed to std::isalnum.
bool isKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Works byte by byte. "Écran 5G!" first becomes "_cran_5g_", as the two UTF-8 bytes of "É" form
// one run, and trimming leaves "cran_5g".
std::string foldedKey(std::string_view name) {
  std::string out;
  bool inRun = false;
  for (char raw : name) {
    const char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    if (isKeyChar(c)) {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  const auto first = out.find_first_not_of('_');
  // A name without a usable character gives the empty key, which tells categoryKeyFrom() to make a
  // random one. Without this return, substr() would get npos as its start and throw.
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of('_');
  return out.substr(first, last - first + 1);
}

// Uses Qt's Unicode lower-casing, so "É" becomes "é" and accented text can be searched in either
// case; foldedKey() handles ASCII only.
std::string lowered(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

}  // namespace category_editing_detail

std::string categoryKeyFrom(std::string_view name, const std::set<std::string>& taken) {
  std::string key = category_editing_detail::foldedKey(name);
  if (key.empty()) {
    // Without braces the first 8 characters are all hex digits; with them the first would be "{".
    key = "field_" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower().toStdString();
  }
  if (!taken.contains(key)) return key;
  // With "color" and "color_2" taken the answer is "color_3". The loop ends because `taken` is
  // finite.
  for (int n = 2;; ++n) {
    std::string candidate = key + "_" + std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

void moveCategoryField(std::vector<CategoryField>& fields, std::size_t from, std::size_t gap) {
  // Also covers the empty list, so size() - 1 below cannot wrap around.
  if (from >= fields.size()) return;
  // In A B C D, moving A (from 0) to gap 3 lowers the gap to 2 and gives B C A D. The gaps
  // directly before and after a field both leave it in place.
  if (from < gap) --gap;
  gap = std::min(gap, fields.size() - 1);
  // The field is moved out before erase(), which would otherwise destroy it, and the adjusted gap
  // counts positions in the shortened list.
  CategoryField moved = std::move(fields[from]);
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(from));
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(gap), std::move(moved));
}

bool categoryTypeNeedsChoices(CategoryFieldType type) {
  return type == CategoryFieldType::Select || type == CategoryFieldType::MultiSelect ||
         type == CategoryFieldType::Photos;
}

std::string defaultCategoryFieldIcon(CategoryFieldType type) {
  switch (type) {
    case CategoryFieldType::LongText:
      return "note";
    case CategoryFieldType::Money:
      return "tag";
    case CategoryFieldType::Percent:
      return "battery";
    case CategoryFieldType::Date:
      return "calendar";
    case CategoryFieldType::Identifier:
      return "barcode";
    case CategoryFieldType::Photos:
      return "camera";
    default:
      return "category";
  }
}

CategoryField categoryFieldFromSheet(const std::optional<CategoryField>& original, const CategoryFieldSheetInput& in,
                                     const std::set<std::string>& takenKeys) {
  const std::string name(text::trimmedView(in.name));
  const std::string placeholder(text::trimmedView(in.placeholder));
  CategoryField f;
  if (original) {
    // Starting from the whole original keeps the key, the French texts, the default and the help.
    // The key stays even when the name changes, so values recorded under it still find their
    // field.
    f = *original;
  } else {
    f.key = categoryKeyFrom(name, takenKeys);
  }
  f.labelEn = name;
  f.hintEn = placeholder.empty() ? std::nullopt : std::optional<std::string>(placeholder);
  f.type = in.type;
  f.group = in.group;
  f.isRequired = in.isRequired;
  f.options = categoryTypeNeedsChoices(in.type) ? in.options : std::vector<CategoryFieldOption>{};
  // An icon already set survives a change of type; the default only fills a gap.
  if (!f.iconKey) f.iconKey = defaultCategoryFieldIcon(in.type);
  // An edited field of another type keeps its bounds, such as the 15 and 15 of a cloned `imei`
  // field.
  if (in.type == CategoryFieldType::Percent) {
    f.minValue = 0;
    f.maxValue = 100;
  } else if (!original) {
    f.minValue.reset();
    f.maxValue.reset();
  }
  return f;
}

CategoryTemplate categoryTemplateFromEditor(const CategoryEditorInput& in) {
  CategoryTemplate t;
  t.id = in.id;
  t.nameEn = std::string(text::trimmedView(in.name));
  t.storeId = in.storeId;
  t.iconKey = in.iconKey;
  t.colorValue = in.colorValue;
  t.isBuiltIn = false;
  t.fields = in.fields;
  t.defaultWarrantyMonths = in.warrantyMonths;
  t.tracksUnits = in.tracksUnits;
  t.swapEligible = in.swapEligible;
  const std::string tagline(text::trimmedView(in.tagline));
  if (!tagline.empty()) t.taglineEn = tagline;
  t.clonedFromId = in.clonedFromId;
  t.sortOrder = 0;
  return t;
}

bool categoryMatchesQuery(const CategoryTemplate& t, std::string_view query) {
  if (query.empty()) return true;
  // Joining the texts with spaces lets a single find() search them all, and a part of a word is
  // enough: "phon" finds "Phones & Electronics".
  std::string all = t.nameEn + " " + t.nameFr.value_or("") + " " + t.taglineEn.value_or("") + " " +
                    t.taglineFr.value_or("");
  for (const CategoryField& f : t.fields) all += " " + f.labelEn;
  return category_editing_detail::lowered(all).find(query) != std::string::npos;
}

std::string categorySearchQuery(std::string_view typed) {
  return category_editing_detail::lowered(text::trimmedView(typed));
}

std::string_view categoryFieldTypeLabel(CategoryFieldType type, bool french) {
  // There is no default branch, so compilers can warn when a new type has no label. The return
  // after the switch serves values outside the enum. The views point to literals and stay valid.
  switch (type) {
    case CategoryFieldType::Text:
      return french ? "Texte court" : "Short text";
    case CategoryFieldType::LongText:
      return french ? "Texte long" : "Long text";
    case CategoryFieldType::Number:
      return french ? "Nombre" : "Number";
    case CategoryFieldType::Money:
      return french ? "Montant" : "Amount";
    case CategoryFieldType::Percent:
      return french ? "Pourcentage" : "Percentage";
    case CategoryFieldType::Select:
      return french ? "Choix unique" : "Pick one";
    case CategoryFieldType::MultiSelect:
      return french ? "Choix multiples" : "Pick several";
    case CategoryFieldType::Toggle:
      return french ? "Oui / non" : "Yes / no";
    case CategoryFieldType::Date:
      return "Date";
    case CategoryFieldType::Identifier:
      return french ? "Série / IMEI" : "Serial / IMEI";
    case CategoryFieldType::Photos:
      return french ? "Jeu de photos" : "Photo set";
  }
  return "";
}

std::string_view categoryFieldGroupTitle(CategoryFieldGroup group, bool french) {
  switch (group) {
    case CategoryFieldGroup::Identity:
      return "Identification";
    case CategoryFieldGroup::Details:
      return french ? "Détails" : "Details";
    case CategoryFieldGroup::Physical:
      return french ? "État physique" : "Physical condition";
    case CategoryFieldGroup::Functional:
      return french ? "Tests fonctionnels" : "Functional checks";
    case CategoryFieldGroup::Provenance:
      return french ? "Provenance et garantie" : "Provenance & warranty";
    case CategoryFieldGroup::Media:
      return french ? "Photos et notes" : "Photos & notes";
  }
  return "";
}

}  // namespace qiro
