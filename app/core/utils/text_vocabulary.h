#pragma once
// Words stored and sent as text (statuses, kinds, operations), each named in
// code by an enum and defined once with its stored text. A list is written
// as X-macro entries, X(Enumerator, "stored text"), and
//
//   QIRO_VOCABULARY(Name, LIST)
//
// declares, in the current namespace, the enum `Name`, `toText` (its stored
// and sent form), `sql` (the quoted SQL literal, for statements joined at
// compile time, sql_text.h) and `valuesOf` (every value, in list order).
// `fromText` and `textOf` below work for every such enum, so a misspelt word
// does not build and a text the device does not know reads as nothing.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#define QIRO_VOCABULARY_ENUMERATOR(name, text) name,
#define QIRO_VOCABULARY_TEXT_CASE(name, text) \
  case E::name:                               \
    return text;
#define QIRO_VOCABULARY_SQL_CASE(name, text) \
  case E::name:                              \
    return "'" text "'";
#define QIRO_VOCABULARY_VALUE(name, text) E::name,

#define QIRO_VOCABULARY(Name, LIST)                              \
  enum class Name { LIST(QIRO_VOCABULARY_ENUMERATOR) };          \
  constexpr std::string_view toText(Name value) {                \
    using E = Name;                                              \
    switch (value) { LIST(QIRO_VOCABULARY_TEXT_CASE) }           \
    return {};                                                   \
  }                                                              \
  constexpr std::string_view sql(Name value) {                   \
    using E = Name;                                              \
    switch (value) { LIST(QIRO_VOCABULARY_SQL_CASE) }            \
    return {};                                                   \
  }                                                              \
  constexpr auto valuesOf(Name) {                                \
    using E = Name;                                              \
    return std::to_array<Name>({LIST(QIRO_VOCABULARY_VALUE)});   \
  }

namespace qiro {

// The value whose stored text this is; nullopt for any other text.
template <class E>
constexpr std::optional<E> fromText(std::string_view text) {
  for (const E value : valuesOf(E{})) {
    if (toText(value) == text) return value;
  }
  return std::nullopt;
}

// The stored text as a string, for record fields.
template <class E>
std::string textOf(E value) {
  return std::string(toText(value));
}

}  // namespace qiro
