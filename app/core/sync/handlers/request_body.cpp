/*
 * Turns key lists, queued payloads and database rows into JSON request bodies. In buildBody each
 * key is looked up, its presence rule decides whether it is left out, given its fallback or kept,
 * and a kept value is then converted to the form the key asks for. A row becomes usable as a
 * source once rowObject has made it an object. Nothing here keeps state between calls, and a value
 * that does not fit its form ends the whole build with a TypeError.
 */
#include "core/sync/handlers/request_body.h"

#include <string>
#include <type_traits>
#include <variant>

#include "core/utils/date_time.h"
#include "core/utils/errors.h"

namespace qiro {
namespace {

// The value under `name`: the handler's own first, then the source's.
// nullptr when neither has it.
const Json* lookup(std::string_view name, const Json& source, const Json& overrides) {
  for (const Json* object : {&overrides, &source}) {
    // A source that is not an object, such as a null payload, counts as holding no names. A null
    // stored in the overrides is still a hit and hides the source's value.
    if (!object->is_object()) continue;
    const auto it = object->find(name);
    if (it != object->end()) return &*it;
  }
  return nullptr;
}

Json fallbackValue(const BodyFallback& fallback) {
  return std::visit(
      [](const auto& value) -> Json {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, std::string_view>) {
          // The view is copied into a string, so the JSON value owns its text.
          return std::string(value);
        } else {
          return value;
        }
      },
      fallback);
}

std::int64_t wholeNumber(const Json& value, std::string_view key) {
  // Only integer JSON numbers pass: 1500 is taken, while 1500.0 and "1500" throw.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  throw TypeError("the time of \"" + std::string(key) + "\" is not a whole number");
}

Json written(const Json& value, const BodyKey& key) {
  // Null leaves before the conversions, so an unset time is sent as null instead of throwing.
  if (value.is_null()) return value;
  switch (key.form) {
    case ValueForm::AsIs:
      return value;
    case ValueForm::IsoUtcFromMillis:
      return isoUtcFromMillis(wholeNumber(value, key.key));
    case ValueForm::IsoUtcFromSeconds:
      return DateTime::fromSecondsSinceEpoch(wholeNumber(value, key.key), true).toIso8601();
    case ValueForm::IsoUtcFromText: {
      const auto time = value.is_string() ? DateTime::tryParse(value.get_ref<const std::string&>()) : std::nullopt;
      if (!time) throw TypeError("the time of \"" + std::string(key.key) + "\" is not an ISO-8601 text");
      return time->toUtc().toIso8601();
    }
    case ValueForm::Text:
      // A string is returned as it is because dumping it would add quotes and escapes.
      return value.is_string() ? value : Json(json::dump(value));
  }
  return value;
}

}  // namespace

Json buildBody(std::span<const BodyKey> keys, const Json& source, const Json& overrides) {
  Json body = Json::object();
  for (const BodyKey& key : keys) {
    const Json* found = lookup(key.source(), source, overrides);
    const bool isNull = found == nullptr || found->is_null();
    switch (key.presence) {
      case KeyPresence::OmitWhenNull:
        if (isNull) continue;
        break;
      case KeyPresence::OmitWhenAbsent:
        if (found == nullptr) continue;
        break;
      case KeyPresence::Always:
        if (isNull) {
          // The fallback skips written(), so it must already be in the form the server gets.
          body[std::string(key.key)] = fallbackValue(key.fallback);
          continue;
        }
        break;
    }
    body[std::string(key.key)] = found == nullptr ? Json(nullptr) : written(*found, key);
  }
  return body;
}

Json forwardedBody(const Json& payload, std::initializer_list<std::string_view> dropped, const Json& replaced) {
  if (!payload.is_object()) throw TypeError("a forwarded payload is not a JSON object");
  Json body = payload;
  // Dropping comes before replacing, so a key named in both ends up in the body with the replaced
  // value.
  for (const std::string_view key : dropped) body.erase(std::string(key));
  if (replaced.is_object()) {
    for (const auto& [key, value] : replaced.items()) body[key] = value;
  }
  return body;
}

Json rowObject(const QueryRow& row) {
  Json object = Json::object();
  const auto& names = row.names();
  const auto& values = row.values();
  for (std::size_t i = 0; i < values.size() && i < names.size(); ++i) {
    // When two columns share a name, the later one overwrites the earlier.
    object[names[i]] = std::visit(
        [](const auto& value) -> Json {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return nullptr;
          } else {
            return value;
          }
        },
        values[i].storage());
  }
  return object;
}

std::string isoUtcFromMillis(std::int64_t millis) {
  return DateTime::fromMillisSinceEpoch(millis, true).toIso8601();
}

}  // namespace qiro
