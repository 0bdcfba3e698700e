#include "core/utils/json.h"

namespace qiro::json {

std::optional<Json> tryParse(std::string_view text) {
  // The parser itself keeps its nesting on the heap; the callback sees the
  // depth of every array and object as it opens and drops the document at
  // the first one too deep, so nothing deeper is ever built.
  bool tooDeep = false;
  const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      if (tooDeep || depth >= kMaxNesting) {
        tooDeep = true;
        return false;
      }
    }
    return !tooDeep;
  };
  Json out = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
  if (tooDeep || out.is_discarded()) return std::nullopt;
  return out;
}

std::string dump(const Json& v) {
  return v.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace qiro::json
