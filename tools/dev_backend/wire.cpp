/*
 * Turns untrusted request text into values the handlers can use, and turns refusals and times back
 * into wire form. A body goes through parseBody, then checkField and its list forms, which throw
 * ApiError on the first breach; the lenient readers (text, integer, flag and the rest) then pull
 * values out and fall back instead of throwing. Times and path segments are parsed apart from that
 * and report bad input as nullopt, leaving the answer to the caller. No function keeps state
 * between calls.
 */
#include "wire.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/utils/money_bound.h"

namespace qiro::devbackend {

// The message goes to runtime_error and is read back through what(); status, code and extra stay
// as public members.
ApiError::ApiError(int status, std::string code, const std::string& message, Json extra)
    : std::runtime_error(message), status(status), code(std::move(code)), extra(std::move(extra)) {}

Json errorBody(const std::string& code, const std::string& message, const Json& extra) {
  Json error = {{"code", code}, {"message", message}};
  if (extra.is_object()) {
    // Extras land beside code and message, in the same object, so an extra keyed "code" or
    // "message" would replace the standard one. An extra that is not an object is dropped.
    for (const auto& [k, v] : extra.items()) error[k] = v;
  }
  return Json{{"error", std::move(error)}};
}

namespace {

constexpr int kMaxDepth = 64;

// Nesting depth of JSON text, strings skipped; stops counting past the cap.
// The parser itself copes with any depth, but writing such a value back out
// recurses once per level.
bool nestedTooDeep(std::string_view text) {
  // Brackets are counted without checking that they pair up. Text that closes more than it opens
  // drives the count below zero, but the parser rejects such text at the stray bracket anyway.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and brackets behind it are still ignored.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // The 64th open level passes and the 65th is refused.
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

// Completes the sentence "<field> must be ..." in checkField. The Id and amount limits are spelled
// out as text here, so they have to change together with validId and money::kMaxAmount.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Text: return "a string";
    case Kind::Id: return "a non-empty id of at most 128 characters";
    case Kind::Integer: return "a whole number";
    case Kind::Amount: return "a whole number from -1000000000000 to 1000000000000";
    case Kind::Price: return "a whole number from 0 to 1000000000000";
    case Kind::Bool: return "true or false";
    case Kind::Object: return "an object";
    case Kind::Array: return "a list";
    case Kind::Any: return "a value";
  }
  return "a value";
}

bool isWhole(const Json& v) {
  // The unsigned test must come first, because is_number_integer is also true for unsigned values.
  // One above INT64_MAX would turn negative when read as int64.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX);
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  // 9.0e15 lies just under 2^53, so an accepted real holds its whole number exactly and can be
  // cast to int64 without overflow. 3.0 passes; 3.5 and 1e16 do not.
  return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15;
}

// A whole number within the money bound.
bool isAmount(const Json& v) {
  if (!isWhole(v)) return false;
  if (v.is_number_float()) return std::fabs(v.get<double>()) <= static_cast<double>(money::kMaxAmount);
  return money::inBounds(v.get<std::int64_t>());
}

bool validId(const Json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  // The limit counts bytes, not characters, so an id with accented letters reaches it sooner.
  if (s.empty() || s.size() > 128) return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool matches(const Json& v, Kind kind) {
  switch (kind) {
    case Kind::Text: return v.is_string();
    case Kind::Id: return validId(v);
    case Kind::Integer: return isWhole(v);
    case Kind::Amount: return isAmount(v);
    // The double is used only for its sign, and isAmount has already bounded the value.
    case Kind::Price: return isAmount(v) && v.get<double>() >= 0;
    case Kind::Bool: return v.is_boolean();
    case Kind::Object: return v.is_object();
    case Kind::Array: return v.is_array();
    case Kind::Any: return true;
  }
  return false;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes announced by the lead byte, or -1 for a byte that
    // cannot lead. The next line also refuses a sequence cut off by the end of the text.
    int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) return false;
    // The mask keeps the payload bits of the lead byte: 0x1f for n = 1, 0x0f for 2 and 0x07 for 3.
    std::uint32_t cp = n == 0 ? c : c & (0x3f >> n);
    for (int k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin[n] is the smallest code point that needs n continuation bytes; anything lower is an
    // overlong form. C0 AF, for example, decodes to 0x2F, below 0x80, and is refused.
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

Json parseBody(const std::string& text) {
  bool blank = true;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      blank = false;
      break;
    }
  }
  if (blank) return Json::object();
  // parseLimited makes the same check but gives nullopt for every failure; testing here first lets
  // deep nesting have its own message.
  if (nestedTooDeep(text)) {
    throw ApiError(400, "INVALID_JSON", "the request body is nested too deeply");
  }
  std::optional<Json> parsed = parseLimited(text);
  if (!parsed) throw ApiError(400, "INVALID_JSON", "the request body is not valid JSON");
  Json body = std::move(*parsed);
  if (!body.is_object()) throw ApiError(400, "INVALID_JSON", "the request body must be a JSON object");
  return body;
}

std::optional<Json> parseLimited(std::string_view text) {
  if (nestedTooDeep(text)) return std::nullopt;
  // With exceptions turned off, the parser marks bad input by returning a discarded value.
  Json v = Json::parse(text.begin(), text.end(), nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

// Null counts as absent, so an optional null field passes whatever its kind. The reported name
// includes the prefix, as in "items[2].price".
void checkField(const Json& object, const Field& f, const std::string& prefix) {
  const auto it = object.find(f.name);
  const bool present = it != object.end() && !it->is_null();
  const std::string name = prefix + f.name;
  if (!present) {
    if (f.need == Need::Required) throw ApiError(400, "MISSING_FIELD", name + " is required", {{"field", name}});
    return;
  }
  if (!matches(*it, f.kind)) {
    throw ApiError(400, "INVALID_FIELD", name + " must be " + kindName(f.kind), {{"field", name}});
  }
}

void checkFields(const Json& object, std::initializer_list<Field> fields, const std::string& prefix) {
  for (const Field& f : fields) checkField(object, f, prefix);
}

void checkList(const Json& object, const char* key, std::initializer_list<Field> fields) {
  const auto it = object.find(key);
  // An absent or null list passes; a list that must be there needs a Required field check of its
  // own.
  if (it == object.end() || it->is_null()) return;
  if (!it->is_array()) {
    throw ApiError(400, "INVALID_FIELD", std::string(key) + " must be a list", {{"field", key}});
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string prefix = std::string(key) + "[" + std::to_string(i) + "]";
    if (!(*it)[i].is_object()) {
      throw ApiError(400, "INVALID_FIELD", prefix + " must be an object", {{"field", prefix}});
    }
    checkFields((*it)[i], fields, prefix + ".");
  }
}

bool has(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && !it->is_null();
}

std::string trimmed(std::string s) {
  // Taking unsigned char matters: std::isspace is undefined for negative values, which bytes of
  // non-ASCII text can be where char is signed.
  const auto notSpace = [](unsigned char ch) { return !std::isspace(ch); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::string text(const Json& o, const char* key, const std::string& fallback) {
  // A value of another type also gives the fallback, so a field that was never checked cannot
  // throw here.
  return has(o, key) && o.at(key).is_string() ? o.at(key).get<std::string>() : fallback;
}

Json textOrNull(const Json& o, const char* key) {
  return has(o, key) && o.at(key).is_string() ? o.at(key) : Json(nullptr);
}

std::int64_t integer(const Json& o, const char* key, std::int64_t fallback) {
  if (!has(o, key) || !isWhole(o.at(key))) return fallback;
  const Json& v = o.at(key);
  return v.is_number_float() ? static_cast<std::int64_t>(v.get<double>()) : v.get<std::int64_t>();
}

// Unlike integer, this keeps a stored 0 distinct from an absent value.
Json integerOrNull(const Json& o, const char* key) {
  return has(o, key) && isWhole(o.at(key)) ? Json(integer(o, key)) : Json(nullptr);
}

bool flag(const Json& o, const char* key, bool fallback) {
  return has(o, key) && o.at(key).is_boolean() ? o.at(key).get<bool>() : fallback;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4
  // * 146097 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based year. Day 0 gives doe = 135080, yoe =
// 369, doy = 306 and mp = 10, which is January 1; the last line then moves 1969 on to 1970.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2 ? 1 : 0;
}

// Checks the length itself, so callers may ask for a position past the end. `out` is written only
// on success, and signs and spaces are refused.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

std::string isoTime(std::int64_t epochMillis) {
  std::int64_t days = epochMillis / 86'400'000;
  std::int64_t rest = epochMillis % 86'400'000;
  // Division truncates toward zero, so times before 1970 need a borrowed day: -1 becomes day -1
  // with 86399999 left, 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 86'400'000;
    --days;
  }
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[40];
  const long long year = y;
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", year, m, d,
                static_cast<int>(rest / 3'600'000), static_cast<int>(rest / 60'000 % 60),
                static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

std::optional<std::int64_t> parseIsoTime(std::string_view s) {
  int year, month, day;
  // The size test has to stay ahead of s[4] and s[7], which are read without a bounds check;
  // s.size() < 16 does the same for s[13] below.
  if (!digits(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
      !digits(s, 8, 2, day)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  std::int64_t millis = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86'400'000;
  if (s.size() == 10) return millis;
  int hour, minute, second = 0, fraction = 0;
  if ((s[10] != 'T' && s[10] != ' ') || !digits(s, 11, 2, hour) || s.size() < 16 || s[13] != ':' ||
      !digits(s, 14, 2, minute)) {
    return std::nullopt;
  }
  std::size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!digits(s, pos + 1, 2, second)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      std::size_t n = 0;
      int scale = 100;
      // The scale runs 100, 10, 1, 0, so ".5" adds 500 and digits after the third are read but add
      // nothing: ".1239" adds 123.
      for (++pos; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos, ++n) {
        fraction += (s[pos] - '0') * scale;
        scale /= 10;
      }
      if (n == 0) return std::nullopt;
    }
  }
  // Second 60 is accepted for leap seconds and counts as the first second of the next minute.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  millis += ((hour * 60 + minute) * 60 + second) * 1000LL + fraction;
  if (pos == s.size()) return millis;
  if (s[pos] == 'Z' && pos + 1 == s.size()) return millis;
  int offH, offM;
  if ((s[pos] == '+' || s[pos] == '-') && s.size() == pos + 6 && digits(s, pos + 1, 2, offH) &&
      s[pos + 3] == ':' && digits(s, pos + 4, 2, offM)) {
    const std::int64_t offset = (offH * 60 + offM) * 60'000LL;
    // The offset says how far local time is ahead of UTC, so it is taken off: 10:00+01:00 is
    // 09:00Z.
    return s[pos] == '+' ? millis - offset : millis + offset;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> pathSegments(std::string_view target) {
  const auto query = target.find('?');
  std::string_view path = target.substr(0, query);
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string> segments;
  std::size_t pos = 1;
  // The <= lets a trailing slash yield one last empty segment, which is refused. "/a/" and a bare
  // "/" therefore both give nullopt.
  while (pos <= path.size()) {
    const auto slash = path.find('/', pos);
    const std::string_view raw = path.substr(pos, slash == std::string_view::npos ? path.npos : slash - pos);
    if (raw.empty()) return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c == '#') return std::nullopt;
      if (c == '%') {
        if (i + 2 >= raw.size()) return std::nullopt;
        const auto hex = [](char h) -> int {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        const int hi = hex(raw[i + 1]);
        const int lo = hex(raw[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
        // Only escaped characters reach this test. Refusing a decoded '%' means "%252F" cannot
        // come out as "%2F" and be decoded again later.
        if (c == '/' || c == '?' || c == '#' || c == '%') return std::nullopt;
      }
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
      decoded.push_back(c);
    }
    // Checked on the whole decoded segment, since one character may span several escapes, as
    // %C3%A9 does.
    if (!validUtf8(decoded)) return std::nullopt;
    if (decoded == "." || decoded == "..") return std::nullopt;
    segments.push_back(std::move(decoded));
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return segments;
}

std::int64_t summed(const money::Sum& sum, const std::string& what) {
  if (const auto value = sum.value()) return *value;
  throw ApiError(422, "AMOUNT_OUT_OF_RANGE", what + " is out of range");
}

}  // namespace qiro::devbackend
