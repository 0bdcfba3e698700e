#pragma once
// Category templates: a kind of product described as an ordered list of
// typed fields in six fixed groups. A product of the category keeps one value
// per field under the field's key, in these forms:
//   text, longText, number, money, identifier, select, date  text
//   percent      a whole number as text ("87")
//   multiSelect  a list of option values
//   toggle       a boolean
//   photos       an object from slot (option value) to photo reference
// Number, money and percent values may also arrive as JSON numbers.
//
// JSON form: keys in the order written by toJson; optional keys are left out
// when absent (a bare template has exactly ten keys), `isRequired` only when
// true, `options` only when not empty, an option's `severity` only when not 0.
// Reading takes a missing key or null as the default and truncates numbers
// to integers; a present value of the wrong JSON type fails the whole read
// (InvalidInput). `createdAt` is never written nor read.
#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

enum class CategoryFieldType {
  Text,
  LongText,
  Number,
  Money,
  Percent,
  Select,
  MultiSelect,
  Toggle,
  Date,
  Identifier,
  Photos,
};

// In form order.
enum class CategoryFieldGroup { Identity, Details, Physical, Functional, Provenance, Media };

inline constexpr CategoryFieldGroup kCategoryFieldGroups[] = {
    CategoryFieldGroup::Identity,   CategoryFieldGroup::Details,    CategoryFieldGroup::Physical,
    CategoryFieldGroup::Functional, CategoryFieldGroup::Provenance, CategoryFieldGroup::Media,
};

// The stored names ("multiSelect", "provenance"); the readers compare them
// case-sensitively and fall back to Text / Details.
std::string_view nameOf(CategoryFieldType type);
std::string_view nameOf(CategoryFieldGroup group);
CategoryFieldType categoryFieldTypeFromName(std::string_view name);
CategoryFieldGroup categoryFieldGroupFromName(std::string_view name);
// For logs: "CategoryFieldType.multiSelect", "CategoryFieldGroup.media".
std::string toText(CategoryFieldType type);
std::string toText(CategoryFieldGroup group);

// One choice of a select, multiSelect or photos field (a photo slot). Equal
// when the values are equal, whatever the labels and severity.
struct CategoryFieldOption {
  std::string value;
  std::string labelEn;
  std::optional<std::string> labelFr;
  // 0 is no defect; larger is worse; 4 means the device must not be taken.
  int severity = 0;

  static Result<CategoryFieldOption> fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const CategoryFieldOption& other) const { return value == other.value; }
};

struct CategoryField {
  std::string key;
  std::string labelEn;
  std::optional<std::string> labelFr;
  std::optional<std::string> hintEn;
  std::optional<std::string> hintFr;
  CategoryFieldType type = CategoryFieldType::Text;
  CategoryFieldGroup group = CategoryFieldGroup::Details;
  bool isRequired = false;
  std::optional<std::string> defaultValue;
  std::vector<CategoryFieldOption> options;
  std::optional<std::string> iconKey;
  std::optional<std::string> suffix;
  std::optional<std::string> suffixFr;
  std::optional<std::int64_t> minValue;
  std::optional<std::int64_t> maxValue;
  std::optional<std::string> helpEn;
  std::optional<std::string> helpFr;

  static Result<CategoryField> fromJson(const Json& json);
  Json toJson() const;
  // The option with this value, or null.
  const CategoryFieldOption* option(std::string_view value) const;
};

struct CategoryTemplate {
  static constexpr std::int64_t kDefaultColor = 0xFF6B7280;
  static constexpr std::string_view kDefaultIcon = "category";

  std::string id;
  std::string nameEn;
  std::optional<std::string> nameFr;
  std::optional<std::string> storeId;
  std::string iconKey{kDefaultIcon};
  std::int64_t colorValue = kDefaultColor;  // ARGB
  bool isBuiltIn = false;
  std::vector<CategoryField> fields;
  std::int64_t defaultWarrantyMonths = 0;
  bool tracksUnits = false;
  bool swapEligible = false;
  std::optional<std::string> taglineEn;
  std::optional<std::string> taglineFr;
  std::optional<std::string> clonedFromId;
  std::int64_t sortOrder = 0;
  std::optional<TimePoint> createdAt;  // set on clones only

  static Result<CategoryTemplate> fromJson(const Json& json);
  Json toJson() const;

  struct CopyChanges {
    std::string id;
    std::optional<std::string> storeId;
    std::int64_t sortOrder = 0;
    std::optional<std::string> nameEn;
    std::optional<std::string> nameFr;
    std::optional<std::string> clonedFromId;
    std::optional<TimePoint> createdAt;
  };
  // A custom copy (never built in, whatever the source): id, store and order
  // from `changes`, the other given values replacing the source's.
  CategoryTemplate copyWith(CopyChanges changes) const;

  // The form's first values: every field with a non-empty default, in field
  // order (a later field of the same key wins): multiSelect and photos split
  // at "," with empty pieces dropped and the pieces untrimmed; toggle true
  // only for exactly "true"; any other type the default text.
  Json seedValues() const;
  bool hasExtendedIntake() const { return !fields.empty(); }
  // The groups holding at least one field, in group order.
  std::vector<CategoryFieldGroup> activeGroups() const;
  std::vector<CategoryField> fieldsIn(CategoryFieldGroup group) const;
  // The first field with this key, or null.
  const CategoryField* field(std::string_view key) const;

  // The French text when the language is French and there is one, else the English.
  const std::string& name(bool french) const { return french && nameFr ? *nameFr : nameEn; }
  std::optional<std::string> tagline(bool french) const { return french && taglineFr ? taglineFr : taglineEn; }
};

inline const std::string& labelOf(const CategoryField& f, bool french) {
  return french && f.labelFr ? *f.labelFr : f.labelEn;
}
inline const std::string& labelOf(const CategoryFieldOption& o, bool french) {
  return french && o.labelFr ? *o.labelFr : o.labelEn;
}

}  // namespace qiro

template <>
struct std::hash<qiro::CategoryFieldOption> {
  std::size_t operator()(const qiro::CategoryFieldOption& o) const noexcept { return std::hash<std::string>{}(o.value); }
};

Q_DECLARE_METATYPE(qiro::CategoryTemplate)
