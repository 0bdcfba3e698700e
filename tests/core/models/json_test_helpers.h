#pragma once
// JSON helpers of the model tests.
#include <string>
#include <vector>

#include "core/utils/json.h"

namespace qiro::test {

inline Json parse(const char* text) { return *json::tryParse(text); }

inline std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  return keys;
}

}  // namespace qiro::test
