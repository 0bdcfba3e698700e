#pragma once
// One tracked item of a product whose category tracks units (a handset), and
// the variant groups the point of sale, the units panel and the stock
// advisor show instead of a flat list.
//
// A unit's attributes are its category values keyed by field key, plus two
// reserved keys: `__varies`, the field keys asked per handset at intake (in
// the order chosen), which may hold `__price` (the selling price was set per
// handset). `imei`, `photos`, `__varies` and `__price` never take part in a
// variant key or label. Money is whole currency units.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

enum class UnitStatus { InStock, Sold, SwappedOut, Reserved, Returned, Written0ff };
enum class UnitAcquisition { NewStock, TradedIn, SwappedIn, Refurbished };

// Stored words ("in_stock", "written_off", "new", "traded_in", ...). An
// absent or unknown word reads as InStock / NewStock.
std::string_view toText(UnitStatus status);
std::string_view toText(UnitAcquisition acquisition);
UnitStatus unitStatusFromText(std::optional<std::string_view> word);
UnitAcquisition unitAcquisitionFromText(std::optional<std::string_view> word);

// (field key, flattened value) -> the text to show, such as "128" -> "128 GB".
using VariantLabelLookup = std::function<std::string(const std::string& key, const std::string& value)>;

struct ProductUnit {
  static constexpr std::string_view kVariesKey = "__varies";
  static constexpr std::string_view kPriceKey = "__price";

  std::string id;
  std::string productId;
  std::string storeId;
  std::optional<std::string> imei;
  std::optional<std::string> variantKey;
  std::optional<std::string> variantLabel;
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  Json attributes = Json::object();
  UnitStatus status = UnitStatus::InStock;
  std::optional<std::string> soldSaleId;
  UnitAcquisition acquiredFrom = UnitAcquisition::NewStock;
  std::optional<std::string> note;
  std::optional<TimePoint> createdAt;
  std::optional<TimePoint> updatedAt;

  // From a `product_units` row. Attributes that are absent, not JSON or not
  // a JSON object read as an empty map; the rest of the row is read anyway.
  // Throws DatabaseError when id, product_id or store_id is missing.
  static ProductUnit fromRow(const RowMap& row);
  static ProductUnit fromRow(const QueryRow& row);
  // The same from a row read as a typed record (its texts are moved in).
  static ProductUnit fromRow(HandsetUnitRow&& row);

  // The row written by the repository (no sync status, no updated_at).
  RowMap toRow() const;
  // The JSON form: optional texts left out when absent, attributes always an
  // object, enumerations as their words, no time stamps.
  Json toJson() const;

  ProductUnit copyWith(std::int64_t newSellingPrice) const;

  // The keys asked per handset: `__varies` as trimmed texts, without empty
  // ones and `__price`; empty when `__varies` is not a list.
  static std::vector<std::string> variesIn(const Json& attributes);
  // "storage=128|color=Black" from the keys in order (storage, color and
  // size when `keys` is empty); absent when no key has a value.
  static std::optional<std::string> buildVariantKey(const Json& attributes, const std::vector<std::string>& keys);
  // The values of the keys in order, each through `labelFor` when given,
  // joined by " · "; absent when `keys` is empty or no key has a value.
  static std::optional<std::string> buildVariantLabel(const Json& attributes, const std::vector<std::string>& keys,
                                                      const VariantLabelLookup& labelFor = {});
  // One attribute value as a key or label shows it: a list's non-empty
  // trimmed elements joined by "+", a map nothing, anything else trimmed.
  static std::string flattenValue(const Json& value);

  bool operator==(const ProductUnit&) const = default;
};

// The units of one product that share a variant key.
struct ProductVariantGroup {
  static constexpr std::string_view kStandardLabel = "Standard";

  std::string key;    // "" for units without a key
  std::string label;  // the first unit's label, else the key, else "Standard"
  std::vector<ProductUnit> units;  // in the order handed to `group`

  std::size_t count() const { return units.size(); }
  std::int64_t minPrice() const;  // 0 for an empty group
  std::int64_t maxPrice() const;
  bool hasPriceSpread() const { return minPrice() != maxPrice(); }

  // Buckets by key in order of first appearance, then sorted by label in
  // byte order (upper case before lower case); equal labels keep the order
  // of first appearance.
  static std::vector<ProductVariantGroup> group(const std::vector<ProductUnit>& units);

  bool operator==(const ProductVariantGroup&) const = default;
};

}  // namespace qiro
