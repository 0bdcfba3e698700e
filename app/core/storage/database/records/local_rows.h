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
