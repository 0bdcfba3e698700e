#include "core/utils/json.h"

namespace qiro::json {
namespace {

// Whether the arrays and objects of `text` nest deeper than kMaxNesting.
// One pass over the bytes, brackets inside strings ignored. For a valid
// document this is exactly the depth the parser would build; for an invalid
// one the answer does not matter, the parse refuses it anyway. Counting up
// front keeps the parse itself plain: a parse callback would be asked at
// every closing brace and scan the parent container each time, which makes
// a long list of objects quadratic.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > kMaxNesting) return true;
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

std::optional<Json> tryParse(std::string_view text) {
  // Nothing deeper than the limit is ever built: the depth is known before
  // the parser starts.
  if (nestsTooDeep(text)) return std::nullopt;
  Json out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) return std::nullopt;
  return out;
}

std::string dump(const Json& v) {
  return v.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace qiro::json
