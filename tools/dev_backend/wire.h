#pragma once
// Wire helpers of the development backend: the error type every refusal
// travels as, request-body parsing and field checks, ISO-8601 times and
// path segments. Nothing here touches the state.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/money_bound.h"

namespace qiro::devbackend {

using Json = nlohmann::ordered_json;

// A refusal: the client receives `status` and
// {"error": {"code", "message", ...extra}}.
struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, const std::string& message, Json extra = Json::object());
  int status;
  std::string code;
  Json extra;
};

Json errorBody(const std::string& code, const std::string& message,
               const Json& extra = Json::object());

// The body of a request as a JSON object. An empty body reads as {}.
// Malformed JSON, any other JSON type, or nesting deeper than 64 levels is
// refused with 400 INVALID_JSON.
Json parseBody(const std::string& text);

// JSON text of any type nested at most 64 levels deep; nullopt for anything
// else. Nothing deeper is ever built, so copying or writing the value back
// out cannot run out of stack.
std::optional<Json> parseLimited(std::string_view text);

// Field rules of a request body. A required field must be present and not
// null; an optional one may be absent or null. A present, non-null value of
// another JSON type is refused with 400 INVALID_FIELD, a missing required
// one with 400 MISSING_FIELD; both name the field in "field".
enum class Kind {
  Text,     // any string
  Id,       // a non-empty string of at most 128 characters, no control characters
  Integer,  // a whole number (a real number with no fraction counts)
  Amount,   // a whole number within the money bound (±money::kMaxAmount)
  Price,    // an Amount of 0 or more (an expense, a price), as the app allows it
  Bool,
  Object,
  Array,
  Any,
};
enum class Need { Required, Optional };
struct Field {
  const char* name;
  Kind kind;
  Need need = Need::Optional;
};
// `prefix` names the object for messages, e.g. "items[2].".
void checkField(const Json& object, const Field& field, const std::string& prefix = "");
void checkFields(const Json& object, std::initializer_list<Field> fields, const std::string& prefix = "");
// The object at `key` must be a list of objects, each meeting `fields`.
void checkList(const Json& object, const char* key, std::initializer_list<Field> fields);

// `s` without the ASCII white space at either end.
std::string trimmed(std::string s);

// Readers for checked fields: absent and null give the fallback.
std::string text(const Json& o, const char* key, const std::string& fallback = "");
Json textOrNull(const Json& o, const char* key);
std::int64_t integer(const Json& o, const char* key, std::int64_t fallback = 0);
Json integerOrNull(const Json& o, const char* key);
bool flag(const Json& o, const char* key, bool fallback);
bool has(const Json& o, const char* key);  // present and not null

// A figure summed from stored records, or 422 AMOUNT_OUT_OF_RANGE naming
// `what` when a step of the sum left the money bound: never a wrapped or
// clamped figure.
std::int64_t summed(const money::Sum& sum, const std::string& what);

// ISO-8601 in UTC with milliseconds, e.g. 2024-05-01T10:00:00.000Z.
std::string isoTime(std::int64_t epochMillis);
// Reads YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS[.fff]] with Z, ±HH:MM or no zone
// (read as UTC). Anything else gives nullopt.
std::optional<std::int64_t> parseIsoTime(std::string_view text);

// The path of a raw request target (query cut off) split into decoded
// segments. Refused (nullopt): a malformed escape, an empty segment, a
// decoded segment holding '/', '?', '#', '%' or a control character, and the
// segments "." and ".." (written plainly or encoded), which name no record.
std::optional<std::vector<std::string>> pathSegments(std::string_view target);

}  // namespace qiro::devbackend
