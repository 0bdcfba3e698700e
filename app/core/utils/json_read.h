#pragma once
// Reading the members of a JSON object under the rules the models state:
// an absent key and null are alike; a present value of the wrong kind throws
// TypeError; texts that must parse as dates throw FormatError.
//
//   JsonReader r(json);
//   r["customName"].optionalText();            // text or null, else TypeError
//   r.first("storeId", "store_id").textForm();  // camelCase, else snake_case
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/money_bound.h"

namespace qiro {

class JsonField {
 public:
  JsonField(const Json* value, std::string_view key) : value_(value), key_(key) {}

  bool present() const { return value_ != nullptr; }
  const Json* raw() const { return value_; }

  // A text; absent or null fails too.
  std::string requiredText() const;
  // A text or nothing.
  std::optional<std::string> optionalText() const;
  // Any present value as text: a number as its digits, a boolean as
  // true/false; nothing when absent.
  std::optional<std::string> textForm() const;

  // An integer (3, not 3.0) or nothing.
  std::optional<std::int64_t> optionalInt() const;
  // Integer coercion: an integer as is, another number truncated toward
  // zero, anything else read from its text as a decimal integer; nothing when
  // absent or unreadable.
  std::optional<std::int64_t> coercedInt() const;
  // An amount of money: coercedInt, which must be within the money bound
  // (money_bound.h); a number beyond it, or beyond 64 bits, throws
  // money::AmountOutOfBounds. Nothing when absent or unreadable.
  std::optional<std::int64_t> amount() const;
  // An amount its field allows only within `range` (money_bound.h): as
  // amount(), and a present value outside the range throws
  // money::AmountOutOfBounds too.
  std::optional<std::int64_t> amount(money::AmountRange range) const;
  // Any number or nothing.
  std::optional<double> optionalNumber() const;
  // A number truncated toward zero, or nothing.
  std::optional<std::int64_t> truncatedNumber() const;

  std::optional<bool> optionalBool() const;
  // True unless the value is false or a text reading "false" (any case,
  // surrounding blanks ignored); absent is true too.
  bool coercedBool() const;

  // An object or an array, or nothing (pointer into the document).
  const Json* optionalObject() const;
  const Json* optionalArray() const;

  // A text parsed leniently as ISO-8601: nothing when it does not parse.
  std::optional<DateTime> lenientTime() const;
  // The value's text form parsed leniently.
  std::optional<DateTime> lenientTimeOfTextForm() const;
  // The value's text form, which must parse (FormatError otherwise).
  std::optional<DateTime> strictTime() const;

 private:
  [[noreturn]] void wrongKind(std::string_view expected) const;
  const Json* value_;
  std::string_view key_;
};

class JsonReader {
 public:
  // The value must be an object (TypeError otherwise).
  explicit JsonReader(const Json& object);
  // The reader refers to the object: a temporary would not outlive it.
  explicit JsonReader(Json&&) = delete;

  JsonField operator[](std::string_view key) const;
  // The first key when it holds a non-null value, else the alternative.
  JsonField first(std::string_view key, std::string_view alternative) const;

 private:
  const Json& object_;
};

// Calls `visit` with each element of `list` (nothing when it is no list). An
// element whose `visit` meets an amount beyond the money bound or outside
// its field's range (money::AmountOutOfBounds) is left out with a log line
// under `tag` naming `what` and its position; its neighbours are kept. Other
// exceptions reach the caller. Returns the number of elements kept. `visit`
// reads every amount of an element before it keeps anything of it.
//
//   forEachAmountRecord(list, "Commissions", "commission", [&](const Json& e) {
//     rows.push_back(CommissionRow::fromJson(e));
//   });
std::size_t forEachAmountRecord(const Json& list, std::string_view tag, std::string_view what,
                                const std::function<void(const Json&)>& visit);

namespace json {
// A DateTime as JSON: its ISO-8601 text, or null.
Json fromTime(const std::optional<DateTime>& t);
// An optional text as JSON: the text or null.
Json fromText(const std::optional<std::string>& s);
Json fromInt(const std::optional<std::int64_t>& n);
}  // namespace json

}  // namespace qiro
