#pragma once
// The values a box holds. Each kind keeps its identity through the file:
// an integer stays an integer, a double a double, a typed list stays typed.
// The alternative's index is the type byte it is written with.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/error/result.h"
#include "core/utils/json.h"

namespace qiro {

enum class BoxType : std::uint8_t {
  Null = 0,
  Int = 1,
  Double = 2,
  Bool = 3,
  Text = 4,
  ByteList = 5,
  IntList = 6,
  DoubleList = 7,
  BoolList = 8,
  TextList = 9,
  List = 10,
  Map = 11,
};

class BoxValue;
using BoxBytes = std::vector<std::uint8_t>;
using BoxList = std::vector<BoxValue>;
// Entries keep their insertion order, as the file does.
using BoxMap = std::vector<std::pair<BoxValue, BoxValue>>;

class BoxValue {
 public:
  using Storage = std::variant<std::monostate, std::int64_t, double, bool, std::string, BoxBytes,
                               std::vector<std::int64_t>, std::vector<double>, std::vector<bool>,
                               std::vector<std::string>, BoxList, BoxMap>;

  BoxValue() = default;
  BoxValue(std::nullptr_t) {}
  BoxValue(bool v) : v_(v) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  BoxValue(I v) : v_(static_cast<std::int64_t>(v)) {}
  BoxValue(double v) : v_(v) {}
  BoxValue(const char* v) : v_(std::string(v)) {}
  BoxValue(std::string v) : v_(std::move(v)) {}
  BoxValue(std::string_view v) : v_(std::string(v)) {}
  BoxValue(BoxBytes v) : v_(std::move(v)) {}
  BoxValue(std::vector<std::int64_t> v) : v_(std::move(v)) {}
  BoxValue(std::vector<double> v) : v_(std::move(v)) {}
  BoxValue(std::vector<bool> v) : v_(std::move(v)) {}
  BoxValue(std::vector<std::string> v) : v_(std::move(v)) {}
  BoxValue(BoxList v) : v_(std::move(v)) {}
  BoxValue(BoxMap v) : v_(std::move(v)) {}

  BoxType type() const { return static_cast<BoxType>(v_.index()); }
  const Storage& storage() const { return v_; }

  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&v_);
  }
  bool isNull() const { return type() == BoxType::Null; }

  // For a map value: the value under a text key, or nullptr.
  const BoxValue* find(std::string_view key) const;

  bool operator==(const BoxValue&) const = default;

 private:
  Storage v_;
};

// JSON numbers keep their kind (3 is an integer, 3.0 a double); arrays become
// generic lists and objects maps with text keys.
BoxValue boxValueFromJson(const Json& json);
// The reverse; fails (InvalidInput) for a map key that is not text.
Result<Json> boxValueToJson(const BoxValue& value);

// Readable form for messages and test output.
std::string describe(const BoxValue& value);

}  // namespace qiro
