#pragma once
// The packed form of a generated table's rows (row records or companions):
// each field as bytes, one after another, so that a pull can hold tens of
// thousands of rows between its pages for a fraction of what the decoded
// records cost (a fixed slot for every field, a heap block for every longer
// text). StagedRows (staged_rows.h) keeps rows in this form.
//
// Encoding of a field: a text as its length (variable-length) and bytes; a
// whole number or a time as a variable-length integer (zigzag for the
// sign); a flag as one byte; an optional value or a companion's Value as a
// presence byte and the value when present. A row reads back equal to the
// row put in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/storage/database/row_table.h"
#include "core/utils/clock.h"

namespace qiro {

namespace packed_rows_detail {

inline void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

inline std::uint64_t takeVarint(const char*& p) {
  std::uint64_t v = 0;
  int shift = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(*p++);
    v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return v;
    shift += 7;
  }
}

inline void putInt(std::string& out, std::int64_t v) {
  putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

inline std::int64_t takeInt(const char*& p) {
  const std::uint64_t z = takeVarint(p);
  return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
}

inline void put(std::string& out, const std::string& v) {
  putVarint(out, v.size());
  out.append(v);
}
inline void put(std::string& out, std::int64_t v) { putInt(out, v); }
inline void put(std::string& out, bool v) { out.push_back(v ? '\1' : '\0'); }
inline void put(std::string& out, TimePoint v) { putInt(out, v.time_since_epoch().count()); }
template <class T>
void put(std::string& out, const std::optional<T>& v) {
  out.push_back(v ? '\1' : '\0');
  if (v) put(out, *v);
}
template <class T>
void put(std::string& out, const Value<T>& v) {
  out.push_back(v.present() ? '\1' : '\0');
  if (v.present()) put(out, v.value());
}

inline void take(const char*& p, std::string& v) {
  const auto size = static_cast<std::size_t>(takeVarint(p));
  v.assign(p, size);
  p += size;
}
inline void take(const char*& p, std::int64_t& v) { v = takeInt(p); }
inline void take(const char*& p, bool& v) { v = *p++ != '\0'; }
inline void take(const char*& p, TimePoint& v) { v = TimePoint(TimePoint::duration(takeInt(p))); }
template <class T>
void take(const char*& p, std::optional<T>& v) {
  if (*p++ == '\0') {
    v.reset();
    return;
  }
  T inner{};
  take(p, inner);
  v = std::move(inner);
}
template <class T>
void take(const char*& p, Value<T>& v) {
  if (*p++ == '\0') {
    v = Value<T>::absent();
    return;
  }
  T inner{};
  take(p, inner);
  v = Value<T>(std::move(inner));
}

}  // namespace packed_rows_detail

}  // namespace qiro
