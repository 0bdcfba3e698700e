#pragma once
// Re-keying inside stored JSON: a record's id is replaced where it stands as
// a whole string value, never inside other text ("p1" leaves "p10" and
// "shop p1" alone) and never in object keys.
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json.h"

namespace qiro::db {

// Replaces every string value of `value` (at any depth) that equals `from`
// by `to`; returns whether anything changed.
bool rekeyJsonValues(Json& value, std::string_view from, std::string_view to);

// The JSON text with those values replaced, or nullopt when the text is not
// JSON or holds no such value (the stored text then stays as it is).
std::optional<std::string> rekeyJsonText(std::string_view text, std::string_view from, std::string_view to);

}  // namespace qiro::db
