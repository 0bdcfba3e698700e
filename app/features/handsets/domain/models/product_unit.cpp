/*
 * Carries a tracked unit between its database row, its in-memory form and its JSON form, and
 * derives the variant key and label that sort units into groups. The fromRow overloads decode
 * status words and attribute text leniently, and toRow and toJson write the same words back.
 * variantParts feeds both buildVariantKey and buildVariantLabel, so key and label skip the same
 * fields. ProductVariantGroup::group relies on the key and label already stored on each unit and
 * doesn't recompute them from the attributes.
 */
#include "features/handsets/domain/models/product_unit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <utility>

#include "core/utils/text.h"
#include "features/handsets/domain/models/inventory_row_reading.h"

namespace qiro {

namespace product_unit_detail {

// The one table for both directions: toText and unitStatusFromText scan it. An enumerator without
// a row here would be written as "in_stock" and so come back as InStock.
constexpr std::array<std::pair<UnitStatus, std::string_view>, 6> kStatusWords{{
    {UnitStatus::InStock, "in_stock"},
    {UnitStatus::Sold, "sold"},
    {UnitStatus::SwappedOut, "swapped_out"},
    {UnitStatus::Reserved, "reserved"},
    {UnitStatus::Returned, "returned"},
    {UnitStatus::Written0ff, "written_off"},
}};

constexpr std::array<std::pair<UnitAcquisition, std::string_view>, 4> kAcquisitionWords{{
    {UnitAcquisition::NewStock, "new"},
    {UnitAcquisition::TradedIn, "traded_in"},
    {UnitAcquisition::SwappedIn, "swapped_in"},
    {UnitAcquisition::Refurbished, "refurbished"},
}};

// Keys that never make a variant, whatever the key list says.
bool neverInVariant(std::string_view key) {
  // An IMEI differs from handset to handset, so letting it into a key would put each unit in a
  // group of its own. The check runs on the key list handed in, so a caller needn't filter that
  // list first.
  return key == "imei" || key == "photos" || key == ProductUnit::kVariesKey || key == ProductUnit::kPriceKey;
}

// A scalar's text form: a text as is, a number or boolean as JSON writes it;
// null has none.
std::string scalarText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return json::dump(value);
}

// One attribute value as the text a key or label shows: a list's non-empty
// trimmed elements joined by "+", a map nothing, anything else trimmed.
std::string flattened(const Json& value) {
  if (value.is_array()) {
    std::string out;
    for (const Json& element : value) {
      // A nested list or map is kept as its JSON text, while a null element becomes empty and
      // drops out. For example, ["Black ", null, "Red"] gives "Black+Red".
      const std::string part = text::trimmed(element.is_structured() ? json::dump(element) : scalarText(element));
      if (part.empty()) continue;
      if (!out.empty()) out += '+';
      out += part;
    }
    return out;
  }
  if (value.is_object()) return {};
  return text::trimmed(scalarText(value));
}

// The flattened value of each usable key, in order, with its key.
std::vector<std::pair<std::string, std::string>> variantParts(const Json& attributes,
                                                              const std::vector<std::string>& keys) {
  std::vector<std::pair<std::string, std::string>> parts;
  if (!attributes.is_object()) return parts;
  for (const std::string& key : keys) {
    if (neverInVariant(key)) continue;
    const auto it = attributes.find(key);
    // A key without a usable value is left out instead of holding an empty place, so the result
    // can be shorter than `keys`, and positions in the two lists don't correspond.
    if (it == attributes.end() || it->is_null()) continue;
    std::string value = flattened(*it);
    if (value.empty()) continue;
    parts.emplace_back(key, std::move(value));
  }
  return parts;
}

// The stored attributes text as the unit's map: absent, not JSON or not a
// JSON object reads as an empty map.
Json attributesOf(const std::optional<std::string>& stored) {
  // Absent text is replaced by "{}" so that it takes the same path as stored text. The object
  // check is still needed because a list or a bare number is valid JSON too.
  std::optional<Json> attributes = json::tryParse(stored.value_or("{}"));
  return attributes && attributes->is_object() ? std::move(*attributes) : Json::object();
}

// The view points into `stored` and must not outlive it. The callers here pass the view on within
// the same expression, while a temporary argument is still alive.
std::optional<std::string_view> wordOf(const std::optional<std::string>& stored) {
  return stored ? std::optional<std::string_view>(*stored) : std::nullopt;
}

}  // namespace product_unit_detail

std::string_view toText(UnitStatus status) {
  for (const auto& [value, word] : product_unit_detail::kStatusWords) {
    if (value == status) return word;
  }
  // Reached only for a value that has no row in the table.
  return "in_stock";
}

std::string_view toText(UnitAcquisition acquisition) {
  for (const auto& [value, word] : product_unit_detail::kAcquisitionWords) {
    if (value == acquisition) return word;
  }
  return "new";
}

// The match is exact, including case: "Sold" reads as InStock. An absent word matches no row and
// ends at the same default.
UnitStatus unitStatusFromText(std::optional<std::string_view> word) {
  for (const auto& [value, w] : product_unit_detail::kStatusWords) {
    if (word && *word == w) return value;
  }
  return UnitStatus::InStock;
}

UnitAcquisition unitAcquisitionFromText(std::optional<std::string_view> word) {
  for (const auto& [value, w] : product_unit_detail::kAcquisitionWords) {
    if (word && *word == w) return value;
  }
  return UnitAcquisition::NewStock;
}

ProductUnit ProductUnit::fromRow(const QueryRow& row) { return fromRow(inventory_rows::toRowMap(row)); }

// The three required ids are read first, so a row without them throws before anything else is
// decoded. A missing price reads as 0 and can't be told apart from a stored 0.
ProductUnit ProductUnit::fromRow(const RowMap& row) {
  using namespace inventory_rows;
  ProductUnit unit;
  unit.id = requiredText(row, "id");
  unit.productId = requiredText(row, "product_id");
  unit.storeId = requiredText(row, "store_id");
  unit.imei = optionalText(row, "imei");
  unit.variantKey = optionalText(row, "variant_key");
  unit.variantLabel = optionalText(row, "variant_label");
  unit.costPrice = integerOrZero(row, "cost_price");
  unit.sellingPrice = integerOrZero(row, "selling_price");
  unit.attributes = product_unit_detail::attributesOf(optionalText(row, "attributes_json"));
  unit.status = unitStatusFromText(product_unit_detail::wordOf(optionalText(row, "status")));
  unit.soldSaleId = optionalText(row, "sold_sale_id");
  unit.acquiredFrom = unitAcquisitionFromText(product_unit_detail::wordOf(optionalText(row, "acquired_from")));
  unit.note = optionalText(row, "note");
  unit.createdAt = timeOf(row, "created_at");
  unit.updatedAt = timeOf(row, "updated_at");
  return unit;
}

ProductUnit ProductUnit::fromRow(HandsetUnitRow&& row) {
  // The typed record holds plain milliseconds, so this local version takes the number itself
  // instead of looking up a column.
  const auto timeOf = [](std::optional<std::int64_t> millis) -> std::optional<TimePoint> {
    if (!millis) return std::nullopt;
    return TimePoint{std::chrono::milliseconds{*millis}};
  };
  // Designated initializers must follow the declaration order of the ProductUnit fields, so
  // reordering the struct means reordering this list. The attributes and the two words are passed
  // without a move because they are parsed into other types, not kept as text.
  return ProductUnit{.id = std::move(row.id),
                     .productId = std::move(row.productId),
                     .storeId = std::move(row.storeId),
                     .imei = std::move(row.imei),
                     .variantKey = std::move(row.variantKey),
                     .variantLabel = std::move(row.variantLabel),
                     .costPrice = row.costPrice,
                     .sellingPrice = row.sellingPrice,
                     .attributes = product_unit_detail::attributesOf(row.attributesJson),
                     .status = unitStatusFromText(product_unit_detail::wordOf(row.status)),
                     .soldSaleId = std::move(row.soldSaleId),
                     .acquiredFrom = unitAcquisitionFromText(product_unit_detail::wordOf(row.acquiredFrom)),
                     .note = std::move(row.note),
                     .createdAt = timeOf(row.createdAt),
                     .updatedAt = timeOf(row.updatedAt)};
}

// Each column listed here is present in the map even when its optional field is empty. Only
// created_at is left out when unset.
RowMap ProductUnit::toRow() const {
  RowMap row{
      {"id", id},
      {"product_id", productId},
      {"store_id", storeId},
      {"imei", imei},
      {"variant_key", variantKey},
      {"variant_label", variantLabel},
      {"cost_price", static_cast<long long>(costPrice)},
      {"selling_price", static_cast<long long>(sellingPrice)},
      {"attributes_json", json::dump(attributes.is_object() ? attributes : Json::object())},
      {"status", toText(status)},
      {"sold_sale_id", soldSaleId},
      {"acquired_from", toText(acquiredFrom)},
      {"note", note},
  };
  if (createdAt) row["created_at"] = inventory_rows::millisOrNull(createdAt);
  return row;
}

Json ProductUnit::toJson() const {
  Json out = Json::object();
  out["id"] = id;
  out["productId"] = productId;
  out["storeId"] = storeId;
  if (imei) out["imei"] = *imei;
  if (variantKey) out["variantKey"] = *variantKey;
  if (variantLabel) out["variantLabel"] = *variantLabel;
  out["costPrice"] = costPrice;
  out["sellingPrice"] = sellingPrice;
  out["attributes"] = attributes.is_object() ? attributes : Json::object();
  out["status"] = std::string(toText(status));
  if (soldSaleId) out["soldSaleId"] = *soldSaleId;
  out["acquiredFrom"] = std::string(toText(acquiredFrom));
  if (note) out["note"] = *note;
  return out;
}

// Everything except the selling price is carried over, updatedAt included.
ProductUnit ProductUnit::copyWith(std::int64_t newSellingPrice) const {
  ProductUnit copy = *this;
  copy.sellingPrice = newSellingPrice;
  return copy;
}

// Order and duplicates are kept. For example, [" color ", "", "__price", "storage"] gives "color",
// "storage"; `__price` drops out because it marks how the price was set and names no attribute.
std::vector<std::string> ProductUnit::variesIn(const Json& attributes) {
  std::vector<std::string> keys;
  if (!attributes.is_object()) return keys;
  const auto it = attributes.find(std::string(kVariesKey));
  if (it == attributes.end() || !it->is_array()) return keys;
  for (const Json& element : *it) {
    std::string key = text::trimmed(element.is_structured() ? json::dump(element)
                                                            : product_unit_detail::scalarText(element));
    if (key.empty() || key == kPriceKey) continue;
    keys.push_back(std::move(key));
  }
  return keys;
}

// The order of `keys` is part of the result: "storage=128|color=Black" and
// "color=Black|storage=128" are different keys, so units meant to share a group need the same key
// order. The value goes in as stored, not as displayed, which keeps grouping independent of the
// label lookup.
std::optional<std::string> ProductUnit::buildVariantKey(const Json& attributes, const std::vector<std::string>& keys) {
  static const std::vector<std::string> kDefaultKeys{"storage", "color", "size"};
  const auto parts = product_unit_detail::variantParts(attributes, keys.empty() ? kDefaultKeys : keys);
  if (parts.empty()) return std::nullopt;
  std::string out;
  for (const auto& [key, value] : parts) {
    if (!out.empty()) out += '|';
    out += key + '=' + value;
  }
  return out;
}

std::string ProductUnit::flattenValue(const Json& value) { return product_unit_detail::flattened(value); }

std::optional<std::string> ProductUnit::buildVariantLabel(const Json& attributes, const std::vector<std::string>& keys,
                                                          const VariantLabelLookup& labelFor) {
  // Unlike buildVariantKey, this has no default keys. With an empty list a unit can get the key
  // "storage=128" and no label, and group then shows the key itself.
  const auto parts = product_unit_detail::variantParts(attributes, keys);
  if (parts.empty()) return std::nullopt;
  std::string out;
  for (const auto& [key, value] : parts) {
    if (!out.empty()) out += " \u00B7 ";
    out += labelFor ? labelFor(key, value) : value;
  }
  return out;
}

std::int64_t ProductVariantGroup::minPrice() const {
  // min_element returns the end iterator for an empty range, which must not be dereferenced.
  if (units.empty()) return 0;
  return std::min_element(units.begin(), units.end(), [](const ProductUnit& a, const ProductUnit& b) {
           return a.sellingPrice < b.sellingPrice;
         })->sellingPrice;
}

std::int64_t ProductVariantGroup::maxPrice() const {
  if (units.empty()) return 0;
  return std::max_element(units.begin(), units.end(), [](const ProductUnit& a, const ProductUnit& b) {
           return a.sellingPrice < b.sellingPrice;
         })->sellingPrice;
}

// Each unit is copied into its group. The linear search keeps groups in order of first appearance,
// which the stable sort at the end depends on for equal labels.
std::vector<ProductVariantGroup> ProductVariantGroup::group(const std::vector<ProductUnit>& units) {
  std::vector<ProductVariantGroup> groups;
  for (const ProductUnit& unit : units) {
    // A unit without a key and one with an empty key land in the same group.
    const std::string key = unit.variantKey.value_or("");
    auto it = std::find_if(groups.begin(), groups.end(), [&](const ProductVariantGroup& g) { return g.key == key; });
    if (it == groups.end()) {
      ProductVariantGroup fresh;
      fresh.key = key;
      // Only the first unit of a group decides the label. A later unit with the same key and
      // another label joins without changing it.
      fresh.label = unit.variantLabel ? *unit.variantLabel : (key.empty() ? std::string(kStandardLabel) : key);
      groups.push_back(std::move(fresh));
      // push_back may reallocate and invalidate `it`, so it is set again to the new last group.
      it = std::prev(groups.end());
    }
    it->units.push_back(unit);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const ProductVariantGroup& a, const ProductVariantGroup& b) { return a.label < b.label; });
  return groups;
}

}  // namespace qiro
