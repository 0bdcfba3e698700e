#pragma once
// Records of the handset, catalogue, photo-queue and cache tables as the
// database hands them over or takes them in.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/storage/database/sql_value.h"
#include "core/utils/json.h"

namespace qiro {

// A row written on the device, keyed by snake_case column name. An absent
// key and a NULL value are alike.
using RowMap = std::map<std::string, SqlValue, std::less<>>;

// A handset unit as `product_units` holds it, read straight from the
// statement. Cells that are NULL, or cannot be read as their type, are
// absent (prices then 0). Times are epoch milliseconds.
struct HandsetUnitRow {
  std::string id;
  std::string productId;
  std::string storeId;
  std::optional<std::string> imei;
  std::optional<std::string> variantKey;
  std::optional<std::string> variantLabel;
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  std::optional<std::string> attributesJson;
  std::optional<std::string> status;
  std::optional<std::string> soldSaleId;
  std::optional<std::string> acquiredFrom;
  std::optional<std::string> note;
  std::optional<std::int64_t> createdAt;
  std::optional<std::int64_t> updatedAt;
  bool operator==(const HandsetUnitRow&) const = default;
};

// One stored category template of a store.
struct CategoryTemplateEntry {
  std::string id;
  std::string templateJson;
  std::int64_t sortOrder = 0;
  // Epoch milliseconds; only the store-wide list carries it.
  std::optional<std::int64_t> updatedAt;
  bool operator==(const CategoryTemplateEntry&) const = default;
};

// A product's category and its attribute values (a JSON object).
struct ProductAttributes {
  std::optional<std::string> categoryId;
  Json attributes = Json::object();
  bool operator==(const ProductAttributes&) const = default;
};

// A photo waiting for its upload.
struct PendingPhotoUpload {
  std::string id;
  std::string storeId;
  std::string productId;
  std::string fieldKey;
  std::string slot;
  std::string localPath;
  std::int64_t attempts = 0;
  std::optional<std::string> unitId;
  bool operator==(const PendingPhotoUpload&) const = default;
};

}  // namespace qiro
