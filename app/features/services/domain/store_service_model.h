#pragma once
// One service of a store's catalogue: what the backend sends, what the
// device keeps in `local_services` and what a queued change carries.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json.h"

namespace qiro::services {

struct StoreServiceModel {
  std::string id;
  std::string name;  // empty when the server sends none
  std::optional<std::string> description;
  std::int64_t price = 0;  // 0: the price is set at the moment of sale
  std::optional<std::int64_t> durationMinutes;
  std::optional<std::string> category;
  bool isActive = true;

  // A server object. Throws std::invalid_argument when "id" is missing or not
  // a string, or when a field holds another JSON type than its own (a price
  // sent as text); numbers are truncated to whole units.
  static StoreServiceModel fromJson(const Json& json);

  // The queued form: "storeId" and every field (absent ones as null).
  Json toPayload(const std::string& storeId) const;

  bool operator==(const StoreServiceModel&) const = default;
};

// The value under `key` as a whole number (a decimal one truncated); nullopt
// when absent or null. Throws std::invalid_argument for another JSON type.
std::optional<std::int64_t> wholeNumberAt(const Json& object, const char* key);
// The value under `key` as text; nullopt when absent or null. Throws
// std::invalid_argument for another JSON type.
std::optional<std::string> textAt(const Json& object, const char* key);

}  // namespace qiro::services
