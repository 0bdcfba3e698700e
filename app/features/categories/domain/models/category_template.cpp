/*
 * Converts templates, fields and options to and from JSON and answers lookups on a loaded
 * template. Each fromJson() goes through readingCategoryJson(), which turns exceptions into a
 * failed result; readTemplate() calls readField() and that calls readOption(), so an error at any
 * depth ends the whole read. The toJson() methods go down the same levels and leave out absent
 * values, which the readers turn back into the same defaults. Both directions share the name
 * tables.
 */
#include "features/categories/domain/models/category_template.h"

#include <array>
#include <utility>

#include "core/utils/errors.h"
#include "core/utils/json_read.h"

namespace qiro {

namespace category_template_detail {

// These spellings are what stored JSON contains. Renaming one makes older data read as Text, and a
// type missing here would be written as "text" and lose its kind on the next read.
constexpr std::array<std::pair<CategoryFieldType, std::string_view>, 11> kTypeNames{{
    {CategoryFieldType::Text, "text"},
    {CategoryFieldType::LongText, "longText"},
    {CategoryFieldType::Number, "number"},
    {CategoryFieldType::Money, "money"},
    {CategoryFieldType::Percent, "percent"},
    {CategoryFieldType::Select, "select"},
    {CategoryFieldType::MultiSelect, "multiSelect"},
    {CategoryFieldType::Toggle, "toggle"},
    {CategoryFieldType::Date, "date"},
    {CategoryFieldType::Identifier, "identifier"},
    {CategoryFieldType::Photos, "photos"},
}};

constexpr std::array<std::pair<CategoryFieldGroup, std::string_view>, 6> kGroupNames{{
    {CategoryFieldGroup::Identity, "identity"},
    {CategoryFieldGroup::Details, "details"},
    {CategoryFieldGroup::Physical, "physical"},
    {CategoryFieldGroup::Functional, "functional"},
    {CategoryFieldGroup::Provenance, "provenance"},
    {CategoryFieldGroup::Media, "media"},
}};

// An absent value leaves the key out instead of writing null.
void putOptional(Json& out, const char* key, const std::optional<std::string>& value) {
  if (value) out[key] = *value;
}

// Runs a reader that throws TypeError on a value of the wrong kind and turns
// that into the failed result.
template <class T, class Read>
Result<T> readingCategoryJson(const Json& json, Read read) {
  // Checked before a JsonReader is made, so an array or a bare text gives a failed result with a
  // clear message.
  if (!json.is_object()) return fail(ErrorKind::InvalidInput, "a category JSON value must be an object");
  try {
    return read(JsonReader(json));
  } catch (const TypeError& e) {
    return fail(ErrorKind::InvalidInput, e.what());
  } catch (const Json::exception& e) {
    // The JSON library throws its own exception type, which the handler above does not catch; both
    // end as InvalidInput.
    return fail(ErrorKind::InvalidInput, e.what());
  }
}

CategoryFieldOption readOption(const JsonReader& r) {
  CategoryFieldOption o;
  o.value = r["value"].optionalText().value_or("");
  // The label falls back to the value read just before, so {"value": "box"} shows as "box". The
  // value must therefore be read first.
  o.labelEn = r["labelEn"].optionalText().value_or(o.value);
  o.labelFr = r["labelFr"].optionalText();
  o.severity = static_cast<int>(r["severity"].truncatedNumber().value_or(0));
  return o;
}

CategoryField readField(const JsonReader& r) {
  CategoryField f;
  f.key = r["key"].optionalText().value_or("");
  f.labelEn = r["labelEn"].optionalText().value_or("");
  f.labelFr = r["labelFr"].optionalText();
  f.hintEn = r["hintEn"].optionalText();
  f.hintFr = r["hintFr"].optionalText();
  // A missing type is passed on as "", which matches no name and so becomes Text; the group
  // becomes Details in the same way.
  f.type = categoryFieldTypeFromName(r["type"].optionalText().value_or(""));
  f.group = categoryFieldGroupFromName(r["group"].optionalText().value_or(""));
  f.isRequired = r["isRequired"].optionalBool().value_or(false);
  f.defaultValue = r["defaultValue"].optionalText();
  if (const Json* options = r["options"].optionalArray()) {
    for (const Json& element : *options) {
      // An element that is not an object is skipped and the rest is kept, whereas a wrong kind of
      // value inside an object fails the whole read.
      if (!element.is_object()) continue;
      f.options.push_back(readOption(JsonReader(element)));
    }
  }
  f.iconKey = r["iconKey"].optionalText();
  f.suffix = r["suffix"].optionalText();
  f.suffixFr = r["suffixFr"].optionalText();
  f.minValue = r["minValue"].truncatedNumber();
  f.maxValue = r["maxValue"].truncatedNumber();
  f.helpEn = r["helpEn"].optionalText();
  f.helpFr = r["helpFr"].optionalText();
  return f;
}

CategoryTemplate readTemplate(const JsonReader& r) {
  CategoryTemplate t;
  t.id = r["id"].optionalText().value_or("");
  t.nameEn = r["nameEn"].optionalText().value_or("");
  t.nameFr = r["nameFr"].optionalText();
  t.storeId = r["storeId"].optionalText();
  // Icon and colour have fallbacks in CategoryTemplate, so a template without them can still be
  // drawn. createdAt is neither read here nor written by toJson().
  t.iconKey = r["iconKey"].optionalText().value_or(std::string(CategoryTemplate::kDefaultIcon));
  t.colorValue = r["colorValue"].truncatedNumber().value_or(CategoryTemplate::kDefaultColor);
  t.isBuiltIn = r["isBuiltIn"].optionalBool().value_or(false);
  if (const Json* fields = r["fields"].optionalArray()) {
    for (const Json& element : *fields) {
      if (!element.is_object()) continue;
      t.fields.push_back(readField(JsonReader(element)));
    }
  }
  t.defaultWarrantyMonths = r["defaultWarrantyMonths"].truncatedNumber().value_or(0);
  t.tracksUnits = r["tracksUnits"].optionalBool().value_or(false);
  t.swapEligible = r["swapEligible"].optionalBool().value_or(false);
  t.taglineEn = r["taglineEn"].optionalText();
  t.taglineFr = r["taglineFr"].optionalText();
  t.clonedFromId = r["clonedFromId"].optionalText();
  t.sortOrder = r["sortOrder"].truncatedNumber().value_or(0);
  return t;
}

}  // namespace category_template_detail

std::string_view nameOf(CategoryFieldType type) {
  for (const auto& [t, name] : category_template_detail::kTypeNames) {
    if (t == type) return name;
  }
  return "text";
}

std::string_view nameOf(CategoryFieldGroup group) {
  for (const auto& [g, name] : category_template_detail::kGroupNames) {
    if (g == group) return name;
  }
  return "details";
}

// The match is exact and case-sensitive: "multiSelect" is found, "multiselect" gives Text. An
// unknown name is no error, so a template with a type this program does not know still loads.
CategoryFieldType categoryFieldTypeFromName(std::string_view name) {
  for (const auto& [t, n] : category_template_detail::kTypeNames) {
    if (n == name) return t;
  }
  return CategoryFieldType::Text;
}

CategoryFieldGroup categoryFieldGroupFromName(std::string_view name) {
  for (const auto& [g, n] : category_template_detail::kGroupNames) {
    if (n == name) return g;
  }
  return CategoryFieldGroup::Details;
}

// Gives the qualified form, such as "CategoryFieldType.longText", which
// categoryFieldTypeFromName() does not accept. JSON uses nameOf().
std::string toText(CategoryFieldType type) { return "CategoryFieldType." + std::string(nameOf(type)); }
std::string toText(CategoryFieldGroup group) { return "CategoryFieldGroup." + std::string(nameOf(group)); }

Result<CategoryFieldOption> CategoryFieldOption::fromJson(const Json& json) {
  return category_template_detail::readingCategoryJson<CategoryFieldOption>(json,
                                                                            category_template_detail::readOption);
}

Json CategoryFieldOption::toJson() const {
  Json out = Json::object();
  out["value"] = value;
  out["labelEn"] = labelEn;
  category_template_detail::putOptional(out, "labelFr", labelFr);
  // A missing severity reads back as 0, so nothing is lost.
  if (severity != 0) out["severity"] = severity;
  return out;
}

Result<CategoryField> CategoryField::fromJson(const Json& json) {
  return category_template_detail::readingCategoryJson<CategoryField>(json, category_template_detail::readField);
}

// Leaves out a false isRequired and an empty option list as well as absent texts and bounds;
// readField() restores each of them. Type and group are written even when they are the defaults.
Json CategoryField::toJson() const {
  using category_template_detail::putOptional;
  Json out = Json::object();
  out["key"] = key;
  out["labelEn"] = labelEn;
  putOptional(out, "labelFr", labelFr);
  putOptional(out, "hintEn", hintEn);
  putOptional(out, "hintFr", hintFr);
  out["type"] = std::string(nameOf(type));
  out["group"] = std::string(nameOf(group));
  if (isRequired) out["isRequired"] = true;
  putOptional(out, "defaultValue", defaultValue);
  if (!options.empty()) {
    Json list = Json::array();
    for (const CategoryFieldOption& o : options) list.push_back(o.toJson());
    out["options"] = std::move(list);
  }
  putOptional(out, "iconKey", iconKey);
  putOptional(out, "suffix", suffix);
  putOptional(out, "suffixFr", suffixFr);
  if (minValue) out["minValue"] = *minValue;
  if (maxValue) out["maxValue"] = *maxValue;
  putOptional(out, "helpEn", helpEn);
  putOptional(out, "helpFr", helpFr);
  return out;
}

// The pointer leads into `options` and is valid only while this field lives and its list is
// unchanged. With duplicate values the first one wins, and nullptr means that there is no such
// choice.
const CategoryFieldOption* CategoryField::option(std::string_view value) const {
  for (const CategoryFieldOption& o : options) {
    if (o.value == value) return &o;
  }
  return nullptr;
}

Result<CategoryTemplate> CategoryTemplate::fromJson(const Json& json) {
  return category_template_detail::readingCategoryJson<CategoryTemplate>(json, category_template_detail::readTemplate);
}

// Unlike a field, a template writes its flags, numbers and field list even when they are false, 0
// or empty.
Json CategoryTemplate::toJson() const {
  using category_template_detail::putOptional;
  Json out = Json::object();
  out["id"] = id;
  out["nameEn"] = nameEn;
  putOptional(out, "nameFr", nameFr);
  putOptional(out, "storeId", storeId);
  out["iconKey"] = iconKey;
  out["colorValue"] = colorValue;
  out["isBuiltIn"] = isBuiltIn;
  Json list = Json::array();
  for (const CategoryField& f : fields) list.push_back(f.toJson());
  out["fields"] = std::move(list);
  out["defaultWarrantyMonths"] = defaultWarrantyMonths;
  out["tracksUnits"] = tracksUnits;
  out["swapEligible"] = swapEligible;
  putOptional(out, "taglineEn", taglineEn);
  putOptional(out, "taglineFr", taglineFr);
  putOptional(out, "clonedFromId", clonedFromId);
  out["sortOrder"] = sortOrder;
  return out;
}

// Id, store and sort order are replaced in every copy, so the caller must fill in all three; an
// unset storeId clears the store. The other changes apply only when set, which means that a French
// name can be replaced this way but not removed.
CategoryTemplate CategoryTemplate::copyWith(CopyChanges changes) const {
  CategoryTemplate copy = *this;
  copy.id = std::move(changes.id);
  copy.storeId = std::move(changes.storeId);
  copy.sortOrder = changes.sortOrder;
  if (changes.nameEn) copy.nameEn = std::move(*changes.nameEn);
  if (changes.nameFr) copy.nameFr = std::move(changes.nameFr);
  if (changes.clonedFromId) copy.clonedFromId = std::move(changes.clonedFromId);
  if (changes.createdAt) copy.createdAt = changes.createdAt;
  // Comes after the full copy, which may have brought the flag along from a built-in template.
  copy.isBuiltIn = false;
  return copy;
}

Json CategoryTemplate::seedValues() const {
  Json values = Json::object();
  for (const CategoryField& f : fields) {
    // A field without a default gets no key at all, so callers must expect missing keys.
    if (!f.defaultValue || f.defaultValue->empty()) continue;
    const std::string& d = *f.defaultValue;
    switch (f.type) {
      case CategoryFieldType::MultiSelect:
      case CategoryFieldType::Photos: {
        Json pieces = Json::array();
        std::size_t start = 0;
        // The default "box,,charger" gives ["box", "charger"]: the empty piece at position 4 fails
        // the test end > start. Spaces are not trimmed, so "a, b" gives "a" and " b". A trailing
        // comma sets start to the length of the text, where find() returns npos and the loop ends.
        while (start <= d.size()) {
          const std::size_t comma = d.find(',', start);
          const std::size_t end = comma == std::string::npos ? d.size() : comma;
          if (end > start) pieces.push_back(d.substr(start, end - start));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        values[f.key] = std::move(pieces);
        break;
      }
      case CategoryFieldType::Toggle:
        // Only the exact text "true" switches the toggle on; "True" and "1" give false.
        values[f.key] = d == "true";
        break;
      default:
        // Numbers and percentages stay text, so a warranty default of "12" is seeded as the string
        // "12".
        values[f.key] = d;
        break;
    }
  }
  return values;
}

std::vector<CategoryFieldGroup> CategoryTemplate::activeGroups() const {
  std::vector<CategoryFieldGroup> groups;
  // Walking the groups on the outside gives the order of kCategoryFieldGroups, wherever the fields
  // stand, and the inner break adds a group once however many fields it has.
  for (CategoryFieldGroup g : kCategoryFieldGroups) {
    for (const CategoryField& f : fields) {
      if (f.group == g) {
        groups.push_back(g);
        break;
      }
    }
  }
  return groups;
}

// Returns copies in the order of the list, so changing them leaves the template as it is.
std::vector<CategoryField> CategoryTemplate::fieldsIn(CategoryFieldGroup group) const {
  std::vector<CategoryField> out;
  for (const CategoryField& f : fields) {
    if (f.group == group) out.push_back(f);
  }
  return out;
}

// Points into `fields`, so do not call it on a temporary template or keep the result across a
// change of the list. The first field with the key wins; nullptr means none has it.
const CategoryField* CategoryTemplate::field(std::string_view key) const {
  for (const CategoryField& f : fields) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

}  // namespace qiro
