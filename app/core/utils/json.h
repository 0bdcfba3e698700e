#pragma once
// JSON as the wire and the stored files carry it: key order is kept and an
// integer 3 stays distinct from the floating-point 3.0.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qiro {

using Json = nlohmann::ordered_json;

namespace json {

// Arrays and objects nested deeper than this are refused when parsing:
// readers of a document (copies, text forms) recurse once per level, and no
// document the application exchanges comes anywhere near it.
inline constexpr int kMaxNesting = 256;

// Parses text; nullopt for anything that is not a single JSON document, and
// for a document that nests arrays and objects more than kMaxNesting deep
// (callers report it as they report any text that is not JSON).
std::optional<Json> tryParse(std::string_view text);

// True only for a number written without fraction or exponent (3, not 3.0).
inline bool isInteger(const Json& v) { return v.is_number_integer(); }

// Compact serialisation, UTF-8, with the keys in their stored order.
std::string dump(const Json& v);

}  // namespace json
}  // namespace qiro
