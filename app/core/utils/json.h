#pragma once
// JSON as the wire and the stored files carry it: key order is kept and an
// integer 3 stays distinct from the floating-point 3.0.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qiro {

using Json = nlohmann::ordered_json;

namespace json {

// Parses text; nullopt for anything that is not a single JSON document.
std::optional<Json> tryParse(std::string_view text);

// True only for a number written without fraction or exponent (3, not 3.0).
inline bool isInteger(const Json& v) { return v.is_number_integer(); }

// Compact serialisation, UTF-8, with the keys in their stored order.
std::string dump(const Json& v);

}  // namespace json
}  // namespace qiro
