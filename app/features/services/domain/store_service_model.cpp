/*
 * Converts services between JSON and StoreServiceModel. fromJson reads a server entry through
 * wholeNumberAt and textAt, which the repository also uses on edited fields, so both sources
 * follow the same type rules. toPayload writes the form that goes into the sync queue.
 */
#include "features/services/domain/store_service_model.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qiro::services {

std::optional<std::int64_t> wholeNumberAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_unsigned()) {
    const auto n = it->get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    }
    return static_cast<std::int64_t>(n);
  }
  if (it->is_number_float()) {
    // Truncates toward zero before the range test: 12.9 becomes 12 and -3.7 becomes -3.
    const double d = std::trunc(it->get<double>());
    // Must come before the cast, because converting NaN, infinity or a double beyond 64 bits to an
    // integer is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e15) throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return static_cast<std::int64_t>(d);
  }
  throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
}

std::optional<std::string> textAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// One wrong type rejects the entire entry, even in the unused imageUrl. An empty id is accepted,
// as only its type is checked.
StoreServiceModel StoreServiceModel::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("a service is not an object");
  const auto id = json.find("id");
  if (id == json.end() || !id->is_string()) throw std::invalid_argument("a service has no id");
  StoreServiceModel s;
  s.id = id->get<std::string>();
  s.name = textAt(json, "name").value_or("");
  s.description = textAt(json, "description");
  s.price = wholeNumberAt(json, "price").value_or(0);
  s.durationMinutes = wholeNumberAt(json, "durationMinutes");
  s.category = textAt(json, "category");
  (void)textAt(json, "imageUrl");  // read and dropped: the catalogue shows no image
  // Absent or null leaves the member's default, so the service counts as active.
  const auto active = json.find("isActive");
  if (active != json.end() && !active->is_null()) {
    if (!active->is_boolean()) throw std::invalid_argument("\"isActive\" is not a boolean");
    s.isActive = active->get<bool>();
  }
  return s;
}

Json StoreServiceModel::toPayload(const std::string& storeId) const {
  Json p = Json::object();
  p["storeId"] = storeId;
  p["id"] = id;
  p["name"] = name;
  // Written as an explicit null, so a cleared description stays visible in the queued change.
  p["description"] = description ? Json(*description) : Json(nullptr);
  p["price"] = price;
  p["durationMinutes"] = durationMinutes ? Json(*durationMinutes) : Json(nullptr);
  p["category"] = category ? Json(*category) : Json(nullptr);
  p["isActive"] = isActive;
  return p;
}

}  // namespace qiro::services
