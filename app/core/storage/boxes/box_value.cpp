/*
 * Converts box values to and from JSON and searches map values by text key. Both conversions
 * descend through lists and maps by calling themselves, so the call depth follows the nesting of
 * the value. The round trip loses types: bytes and typed lists become plain JSON arrays, which
 * read back as generic lists. describe() builds on boxValueToJson() and in turn supplies part of
 * its error text.
 */
#include "core/storage/boxes/box_value.h"

#include <sstream>

namespace qiro {

// Walks the entries in order, skipping keys that are not text. With a duplicate key the first
// entry wins, whereas boxValueToJson() keeps the last one.
const BoxValue* BoxValue::find(std::string_view key) const {
  const auto* map = getIf<BoxMap>();
  if (map == nullptr) return nullptr;
  for (const auto& [k, v] : *map) {
    const auto* text = k.getIf<std::string>();
    if (text != nullptr && *text == key) return &v;
  }
  return nullptr;
}

BoxValue boxValueFromJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return {};
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer:
      return json.get<std::int64_t>();
    case Json::value_t::number_unsigned:
      // The JSON library parses 3 as unsigned and -3 as signed; both end up as BoxType::Int.
      return static_cast<std::int64_t>(json.get<std::uint64_t>());
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return json.get<std::string>();
    case Json::value_t::binary: {
      const auto& bin = json.get_binary();
      return BoxBytes(bin.begin(), bin.end());
    }
    case Json::value_t::array: {
      BoxList list;
      list.reserve(json.size());
      for (const auto& e : json) list.push_back(boxValueFromJson(e));
      return list;
    }
    case Json::value_t::object: {
      BoxMap map;
      map.reserve(json.size());
      for (const auto& [k, v] : json.items()) map.emplace_back(BoxValue(k), boxValueFromJson(v));
      return map;
    }
  }
  return {};
}

namespace {

template <class T>
Json arrayOf(const std::vector<T>& items) {
  Json out = Json::array();
  for (const auto& e : items) out.push_back(static_cast<T>(e));
  return out;
}

}  // namespace

Result<Json> boxValueToJson(const BoxValue& value) {
  return std::visit(
      [](const auto& v) -> Result<Json> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return Json(nullptr);
        } else if constexpr (std::is_same_v<T, BoxList>) {
          Json out = Json::array();
          for (const auto& e : v) {
            auto j = boxValueToJson(e);
            if (!j) return j;
            out.push_back(std::move(*j));
          }
          return out;
        } else if constexpr (std::is_same_v<T, BoxMap>) {
          Json out = Json::object();
          for (const auto& [k, e] : v) {
            const auto* key = k.template getIf<std::string>();
            // describe() converts the key through this same function, one level further down, so
            // the mutual recursion ends when the nesting of the keys does. One such key, however
            // deep, fails the whole conversion.
            if (key == nullptr) return fail(ErrorKind::InvalidInput, "map key is not a text: " + describe(k));
            auto j = boxValueToJson(e);
            if (!j) return j;
            out[*key] = std::move(*j);
          }
          return out;
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
          Json out = Json::array();
          // Elements of a vector<bool> are proxy objects; the `bool` loop variable turns each into
          // a real bool before it reaches the JSON.
          for (bool b : v) out.push_back(b);
          return out;
        } else if constexpr (std::is_same_v<T, BoxBytes> || std::is_same_v<T, std::vector<std::int64_t>> ||
                             std::is_same_v<T, std::vector<double>> ||
                             std::is_same_v<T, std::vector<std::string>>) {
          return arrayOf(v);
        } else {
          return Json(v);
        }
      },
      value.storage());
}

std::string describe(const BoxValue& value) {
  auto json = boxValueToJson(value);
  std::ostringstream out;
  out << "type " << static_cast<int>(value.type()) << " ";
  if (json) {
    out << json::dump(*json);
  } else {
    out << "<map with non-text keys>";
  }
  return out.str();
}

}  // namespace qiro
