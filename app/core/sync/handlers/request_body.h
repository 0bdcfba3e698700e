#pragma once
// How an upload handler describes the JSON body of a request: once, as a
// constant list of keys in the order the server reads them, each with the
// place its value is read from and its rule. `buildBody` expands the list
// against the entry's values; no handler assembles a body key by key.
//
// Values are looked up by name, first in the handler's own values (server ids
// it resolved, the store id, the entry's local id: `overrides`), then in the
// source: the queued payload, or a local row turned into an object
// (`rowObject` for the SQL-created tables, keyed by snake_case column names).
// "Absent" means neither holds the name.
//
// Example, a stock movement sent from its `stock_movements` row:
//
//   constexpr BodyKey kMovementKeys[] = {
//       {"id"},
//       {"productId"},  // the handler's resolved server id, in `overrides`
//       {"unitId", "unit_id"},
//       {"delta"},
//       {"createdAt", "created_at", ValueForm::IsoUtcFromMillis, KeyPresence::OmitWhenNull},
//   };
//   Json overrides = Json::object();
//   overrides["productId"] = serverId;
//   Json movement = buildBody(kMovementKeys, rowObject(row), overrides);
//   // {"id":"m1","productId":"…","unitId":null,"delta":-2,
//   //  "createdAt":"2024-05-01T10:00:00.000Z"}
//
// A body that forwards the payload as queued, less some keys, with a few
// values replaced in place (their key keeps its position; a new key goes
// last) is `forwardedBody`.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/storage/database/sql_value.h"
#include "core/utils/json.h"

namespace qiro {

// How the value found is written.
enum class ValueForm {
  AsIs,               // the JSON value unchanged
  IsoUtcFromMillis,   // epoch milliseconds -> "2024-05-01T10:00:00.000Z"
  IsoUtcFromSeconds,  // Unix seconds -> "2024-05-01T10:00:00.000Z"
  IsoUtcFromText,     // an ISO-8601 text, the same instant in UTC: a text without zone is the
                      // device's local time ("2024-05-01T11:00:00.000" at UTC+1 -> "...T10:00:00.000Z")
  Text,               // the text form of any value (a number 12 -> "12"); null stays null
};

// When the key is in the body at all.
enum class KeyPresence {
  Always,         // null when the value is absent or null (unless a fallback is given)
  OmitWhenNull,   // left out when the value is absent or null
  OmitWhenAbsent, // left out when absent; a null value is sent as null
};

// The value sent when the value is absent or null (Always only): none (null),
// a flag, a whole number or a text.
using BodyFallback = std::variant<std::monostate, bool, std::int64_t, std::string_view>;

// One key of a body.
struct BodyKey {
  std::string_view key;     // the key sent
  std::string_view from{};  // the name it is read under; empty: the key itself
  ValueForm form = ValueForm::AsIs;
  KeyPresence presence = KeyPresence::Always;
  BodyFallback fallback{};

  constexpr std::string_view source() const { return from.empty() ? key : from; }
};

// The body described by `keys`, in their order. A value that its form cannot
// take (a text where milliseconds are due, a text that is no ISO-8601 time)
// throws TypeError: a fault of the queued record, counted like any failure
// of the entry.
Json buildBody(std::span<const BodyKey> keys, const Json& source, const Json& overrides = Json::object());

// The payload less the `dropped` keys, with every member of `replaced` set
// over it (in place when the key exists, else appended). Not an object: TypeError.
Json forwardedBody(const Json& payload, std::initializer_list<std::string_view> dropped,
                   const Json& replaced = Json::object());

// A row of a raw query as an object keyed by its column names (integers,
// reals, texts and nulls as JSON values).
Json rowObject(const QueryRow& row);

// Epoch milliseconds as ISO-8601 in UTC with milliseconds, whatever the
// device's time zone: 1714557600000 -> "2024-05-01T10:00:00.000Z".
std::string isoUtcFromMillis(std::int64_t millis);

}  // namespace qiro
