/*
 * Fetches a store's services in one GET and maps each usable entry to a local row. A failed
 * request or an answer without a list ends in a message, while a flawed entry is skipped or filled
 * with defaults so that the others still load.
 */
#include "features/pos/data/store_services.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/task.h"

namespace qiro::pos {

namespace store_services_detail {

// Missing and null are both no value. Other types become their JSON text, so an id of 12 is read
// as "12".
std::optional<std::string> textOf(const Json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Fractions are cut toward zero: 12.9 gives 12. A number sent as text, such as "12", counts as
// missing.
std::optional<std::int64_t> numberOf(const Json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return std::nullopt;
  return it->is_number_integer() ? it->get<std::int64_t>() : static_cast<std::int64_t>(std::trunc(it->get<double>()));
}

}  // namespace store_services_detail

Task<Either<std::vector<LocalServicesCompanion>>> fetchStoreServices(ApiClient& api, std::string storeId) {
  namespace ssd = store_services_detail;
  std::string path = apiPath({"stores", storeId, "services"});
  const HttpResult result = co_await api.http().get(std::move(path));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  const Json& body = result->data;
  const Json* list = nullptr;
  // The list may be data itself or data.services. The key is tested first because a const JSON
  // object must not be indexed by a missing key.
  if (body.is_object() && body.contains("data")) {
    const Json& data = body["data"];
    if (data.is_array()) {
      list = &data;
    } else if (data.is_object() && data.contains("services") && data["services"].is_array()) {
      list = &data["services"];
    }
  }
  if (!list) co_return left(ApiException::safeMessage(std::runtime_error("the services answer holds no list")));
  std::vector<LocalServicesCompanion> rows;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto id = ssd::textOf(entry, "id");
    // A row needs an id, so entries without one are left out.
    if (!id || id->empty()) continue;
    LocalServicesCompanion row;
    row.id = *id;
    row.storeId = storeId;
    row.name = ssd::textOf(entry, "name").value_or("");
    row.description = ssd::textOf(entry, "description");
    row.price = ssd::numberOf(entry, "price").value_or(0);
    row.durationMinutes = ssd::numberOf(entry, "durationMinutes");
    row.category = ssd::textOf(entry, "category");
    const auto active = entry.find("isActive");
    // Only an explicit false makes a service inactive; a missing or non-boolean value leaves it
    // active.
    row.isActive = active == entry.end() || !active->is_boolean() || active->get<bool>();
    rows.push_back(std::move(row));
  }
  co_return rows;
}

}  // namespace qiro::pos
