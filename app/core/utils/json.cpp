#include "core/utils/json.h"

namespace qiro::json {

std::optional<Json> tryParse(std::string_view text) {
  Json out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) return std::nullopt;
  return out;
}

std::string dump(const Json& v) {
  return v.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace qiro::json
