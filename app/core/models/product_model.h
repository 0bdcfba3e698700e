#pragma once
// One product of a store, as the backend sends it and the inventory, point
// of sale and dashboards show it. Money in whole currency units.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/models/field_change.h"
#include "core/models/required.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

struct ProductModel {
  // What a caller gives to build a product in code. Only the defaults of the
  // product's definition are filled in (bulkQuantity 1, isActive true, the
  // optional fields empty); every other field must be given, so a forgotten
  // low-stock threshold or stock-tracking flag fails to compile instead of
  // silently reading 0 or false.
  struct Fields {
    Required<std::string> id;
    Required<std::string> storeId;
    std::optional<std::string> globalProductId;
    std::optional<std::string> customName;
    std::optional<std::string> globalNameEn;
    std::optional<std::string> globalNameFr;
    Required<std::int64_t> costPrice;
    Required<std::int64_t> sellingPrice;
    std::optional<std::int64_t> retailPrice;
    std::optional<std::int64_t> bulkPrice;
    std::int64_t bulkQuantity = 1;
    std::optional<std::int64_t> minPrice;
    Required<std::int64_t> quantity;
    Required<std::int64_t> lowStockThreshold;
    Required<bool> tracksStock;
    std::optional<std::string> category;
    std::optional<std::string> unit;
    std::optional<std::string> imageUrl;
    std::optional<std::string> imagePublicId;
    std::optional<std::string> expiryDate;
    bool isActive = true;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> deletedAt;
    std::optional<std::string> syncStatus;
  };

  //   ProductModel p({.id = "p1", .storeId = "s1", .costPrice = 750, .sellingPrice = 1000,
  //                   .quantity = 4, .lowStockThreshold = 5, .tracksStock = true});
  explicit ProductModel(Fields fields);

  std::string id;
  std::string storeId;
  std::optional<std::string> globalProductId;
  std::optional<std::string> customName;
  std::optional<std::string> globalNameEn;
  std::optional<std::string> globalNameFr;
  std::int64_t costPrice;
  std::int64_t sellingPrice;
  std::optional<std::int64_t> retailPrice;
  std::optional<std::int64_t> bulkPrice;
  std::int64_t bulkQuantity;
  std::optional<std::int64_t> minPrice;
  std::int64_t quantity;
  std::int64_t lowStockThreshold;
  bool tracksStock;
  std::optional<std::string> category;
  std::optional<std::string> unit;
  std::optional<std::string> imageUrl;
  std::optional<std::string> imagePublicId;
  std::optional<std::string> expiryDate;  // an ISO-8601 date kept as text
  bool isActive;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<DateTime> deletedAt;
  std::optional<std::string> syncStatus;  // from the local row, never from JSON

  // Absent keys take their defaults (lowStockThreshold 5, tracksStock and
  // isActive true, bulkQuantity 1); a value of the wrong kind, such as 3.0
  // under "quantity", throws TypeError; unreadable times are left empty.
  static ProductModel fromJson(const Json& json);
  // Every key but createdAt and updatedAt, empty fields as null.
  Json toJson() const;

  // Fields a caller may change; each left out keeps its value. The optional
  // ones can also be cleared with qiro::clear (an emptied minimum price,
  // category or unit).
  struct Changes {
    FieldChange<std::string> category;
    std::optional<std::int64_t> costPrice;
    FieldChange<std::string> customName;
    FieldChange<std::int64_t> minPrice;
    std::optional<std::int64_t> quantity;
    std::optional<std::int64_t> sellingPrice;
    FieldChange<std::string> unit;
    FieldChange<DateTime> updatedAt;
  };
  ProductModel copyWith(const Changes& changes) const;

  // The custom name; for a French locale the French global name; the English
  // global name; "Unknown Product".
  std::string displayName(std::string_view localeCode) const;
  // (selling - cost) / selling * 100; 0 when the selling price is below 1.
  double marginPercent() const;
  std::optional<DateTime> expiry() const;
  bool isExpired() const;
  bool isExpired(const DateTime& now) const;
  // Expiry within 0 to 7 whole days (truncated) from now.
  bool isExpiringSoon() const;
  bool isExpiringSoon(const DateTime& now) const;
  bool hasSyncFailed() const { return syncStatus == "sync_failed"; }

  bool operator==(const ProductModel&) const = default;
};

}  // namespace qiro
