#include "core/storage/database/records/json_rekey.h"

#include <vector>

namespace qiro::db {

bool rekeyJsonValues(Json& value, std::string_view from, std::string_view to) {
  bool changed = false;
  // Walked with a list of its own rather than by recursion, so that a deeply
  // nested payload cannot exhaust the stack.
  std::vector<Json*> pending{&value};
  while (!pending.empty()) {
    Json* v = pending.back();
    pending.pop_back();
    if (v->is_string()) {
      if (v->get_ref<const std::string&>() == from) {
        *v = std::string(to);
        changed = true;
      }
    } else if (v->is_structured()) {
      for (auto& child : *v) pending.push_back(&child);
    }
  }
  return changed;
}

std::optional<std::string> rekeyJsonText(std::string_view text, std::string_view from, std::string_view to) {
  auto decoded = json::tryParse(text);
  if (!decoded || !rekeyJsonValues(*decoded, from, to)) return std::nullopt;
  return json::dump(*decoded);
}

}  // namespace qiro::db
