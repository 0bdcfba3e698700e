/*
 * Turns members of a JSON object into typed values, with absent and null treated alike. JsonReader
 * looks a key up and hands back a JsonField, which points at the value inside the document, or at
 * nothing, and keeps the key for error messages. Strict readings throw TypeError on a wrong kind,
 * while coercing ones fall back on the value's text. Readers and fields own nothing, so the
 * document and the key's characters must outlive them. forEachAmountRecord relies on the exception
 * the amount readings throw to drop single list elements rather than the whole list.
 */
#include "core/utils/json_read.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/utils/errors.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

std::string kindName(const Json& v) {
  if (v.is_string()) return "String";
  if (v.is_boolean()) return "bool";
  if (v.is_number_integer()) return "int";
  if (v.is_number_float()) return "double";
  if (v.is_array()) return "List";
  if (v.is_object()) return "Map";
  return "Null";
}

std::int64_t truncateReal(double d) {
  if (std::isnan(d)) return 0;
  // No double equals this literal: it rounds to 2^63, one past the largest int64. The >= test thus
  // catches what the cast could not hold, and -kMax is exactly the smallest int64.
  constexpr double kMax = 9223372036854775807.0;
  if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
  if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(d));
}

// An integer of nlohmann's two integer kinds; unsigned values above the
// signed range do not fit and count as the wrong kind.
std::optional<std::int64_t> integerOf(const Json& v) {
  // Tested first because is_number_integer() is true for unsigned values too, and reading
  // 9223372036854775808 as signed would turn it negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

// A decimal integer with an optional sign, blanks around it allowed.
std::optional<std::int64_t> parseDecimal(std::string_view s) {
  s = text::trimmedView(s);
  // from_chars takes a minus but no plus, so the plus is dropped here; the check after it keeps
  // +-5 from reading as -5.
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  std::int64_t out = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return out;
}

}  // namespace

// Dereferences value_, so callers rule out an absent value first.
void JsonField::wrongKind(std::string_view expected) const {
  throw TypeError("type '" + kindName(*value_) + "' is not a subtype of type '" + std::string(expected) +
                  "' under key '" + std::string(key_) + "'");
}

std::string JsonField::requiredText() const {
  if (!value_) throw TypeError("type 'Null' is not a subtype of type 'String' under key '" + std::string(key_) + "'");
  if (!value_->is_string()) wrongKind("String");
  return value_->get<std::string>();
}

std::optional<std::string> JsonField::optionalText() const {
  if (!value_) return std::nullopt;
  if (!value_->is_string()) wrongKind("String?");
  return value_->get<std::string>();
}

// A string comes back without quotes, whereas dump would add them; arrays and objects become
// compact JSON.
std::optional<std::string> JsonField::textForm() const {
  if (!value_) return std::nullopt;
  if (value_->is_string()) return value_->get<std::string>();
  return json::dump(*value_);
}

std::optional<std::int64_t> JsonField::optionalInt() const {
  if (!value_) return std::nullopt;
  if (auto n = integerOf(*value_)) return n;
  wrongKind("int?");
}

// The value true gives nothing, since its text is no decimal; so does the text 3.5, though the
// number 3.5 gives 3.
std::optional<std::int64_t> JsonField::coercedInt() const {
  if (!value_) return std::nullopt;
  if (auto n = integerOf(*value_)) return n;
  if (value_->is_number_float()) return truncateReal(value_->get<double>());
  return parseDecimal(*textForm());
}

std::optional<std::int64_t> JsonField::amount() const {
  if (!value_) return std::nullopt;
  // Numbers go through truncatedNumber, not coercedInt: an unsigned 10000000000000000000 would end
  // as nothing there, but here it clamps to the largest int64 and so fails the bound check.
  const std::optional<std::int64_t> read =
      value_->is_number() ? std::optional<std::int64_t>(truncatedNumber()) : coercedInt();
  if (read && !money::inBounds(*read)) throw money::AmountOutOfBounds(std::string(key_));
  return read;
}

std::optional<std::int64_t> JsonField::amount(money::AmountRange range) const {
  const std::optional<std::int64_t> read = amount();
  if (read && !range.contains(*read)) throw money::AmountOutOfBounds(std::string(key_), range);
  return read;
}

std::optional<double> JsonField::optionalNumber() const {
  if (!value_) return std::nullopt;
  if (!value_->is_number()) wrongKind("num?");
  return value_->get<double>();
}

std::optional<std::int64_t> JsonField::truncatedNumber() const {
  if (!value_) return std::nullopt;
  if (auto n = integerOf(*value_)) return n;
  // Integers above the signed range get here too; they go on as doubles and clamp.
  if (!value_->is_number()) wrongKind("num?");
  return truncateReal(value_->get<double>());
}

std::optional<bool> JsonField::optionalBool() const {
  if (!value_) return std::nullopt;
  if (!value_->is_boolean()) wrongKind("bool?");
  return value_->get<bool>();
}

bool JsonField::coercedBool() const {
  if (!value_) return true;
  if (value_->is_boolean()) return value_->get<bool>();
  // Other kinds count as true, even the number 0, whose text is not "false".
  return text::lowerAscii(text::trimmedView(*textForm())) != "false";
}

const Json* JsonField::optionalObject() const {
  if (!value_) return nullptr;
  if (!value_->is_object()) wrongKind("Map<String, dynamic>?");
  return value_;
}

const Json* JsonField::optionalArray() const {
  if (!value_) return nullptr;
  if (!value_->is_array()) wrongKind("List<dynamic>?");
  return value_;
}

std::optional<DateTime> JsonField::lenientTime() const {
  // A number throws TypeError here; only an unparsable text is forgiven.
  const auto s = optionalText();
  return s ? DateTime::tryParse(*s) : std::nullopt;
}

std::optional<DateTime> JsonField::lenientTimeOfTextForm() const {
  const auto s = textForm();
  return s ? DateTime::tryParse(*s) : std::nullopt;
}

std::optional<DateTime> JsonField::strictTime() const {
  const auto s = textForm();
  if (!s) return std::nullopt;
  return DateTime::parse(*s);
}

JsonReader::JsonReader(const Json& object) : object_(object) {
  if (!object.is_object()) throw TypeError("type '" + kindName(object) + "' is not a subtype of type 'Map<String, dynamic>'");
}

JsonField JsonReader::operator[](std::string_view key) const {
  const auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return JsonField(nullptr, key);
  return JsonField(&*it, key);
}

JsonField JsonReader::first(std::string_view key, std::string_view alternative) const {
  JsonField f = (*this)[key];
  // When both are missing the result carries the alternative's name, which is the one errors then
  // show.
  return f.present() ? f : (*this)[alternative];
}

std::size_t forEachAmountRecord(const Json& list, std::string_view tag, std::string_view what,
                                const std::function<void(const Json&)>& visit) {
  if (!list.is_array()) return 0;
  std::size_t kept = 0;
  std::size_t position = 0;
  for (const Json& element : list) {
    try {
      visit(element);
      ++kept;
    } catch (const money::AmountOutOfBounds& e) {
      logLine(tag, std::string(what) + " " + std::to_string(position) + " left out: " + e.what());
    }
    // Counts left-out elements too, so the logged position is the zero-based index in the list.
    ++position;
  }
  return kept;
}

namespace json {

Json fromTime(const std::optional<DateTime>& t) { return t ? Json(t->toIso8601()) : Json(nullptr); }
Json fromText(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }
Json fromInt(const std::optional<std::int64_t>& n) { return n ? Json(*n) : Json(nullptr); }

}  // namespace json
}  // namespace qiro
