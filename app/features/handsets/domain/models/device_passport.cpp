/*
 * Converts device passports between table rows, JSON and typed values, and answers warranty
 * questions about them. fromRow decodes the columns and puts aside in `kept` the raw condition or
 * history it could not fully read; toRow later compares the current fields with `kept` to decide
 * what to write back raw and what to encode anew. copyWith and withEvent work on a full copy that
 * carries `kept` along, so a passport can be read, changed and written without losing that link.
 * The word tables at the top serve both directions of the enumeration mapping.
 */
#include "features/handsets/domain/models/device_passport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "features/handsets/domain/models/inventory_row_reading.h"

namespace qiro {

namespace device_passport_detail {

// The first pair of each word table is the fallback for lookups in both directions, so reordering
// a table changes what an absent or unknown word reads as.
constexpr std::array<std::pair<WarrantySource, std::string_view>, 3> kSourceWords{{
    {WarrantySource::None, "none"},
    {WarrantySource::Network, "network"},
    {WarrantySource::ShopHonoured, "shop_honoured"},
}};
constexpr std::array<std::pair<PassportStatus, std::string_view>, 6> kPassportStatusWords{{
    {PassportStatus::Active, "active"},
    {PassportStatus::InStock, "in_stock"},
    {PassportStatus::Swapped, "swapped"},
    {PassportStatus::Resold, "resold"},
    {PassportStatus::Blocked, "blocked"},
    {PassportStatus::WrittenOff, "written_off"},
}};
constexpr std::array<std::pair<PassportOrigin, std::string_view>, 2> kOriginWords{{
    {PassportOrigin::InNetwork, "in_network"},
    {PassportOrigin::External, "external"},
}};

template <class E, std::size_t N>
std::string_view wordOf(const std::array<std::pair<E, std::string_view>, N>& words, E value) {
  for (const auto& [v, w] : words) {
    if (v == value) return w;
  }
  return words.front().second;
}

// With the status table, "resold" gives Resold, while no word or an unlisted one gives Active, the
// first entry. The comparison is exact, including case.
template <class E, std::size_t N>
E valueOf(const std::array<std::pair<E, std::string_view>, N>& words, const std::optional<std::string>& word) {
  for (const auto& [v, w] : words) {
    if (word && *word == w) return v;
  }
  return words.front().first;
}

// An optional text member: absent or null gives nullopt; false when the
// member holds anything else than a text.
bool readOptionalText(const Json& object, const char* key, std::optional<std::string>& out) {
  // On absent or null `out` is left untouched, so the caller's earlier value stands.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A number's whole part; false when the member is not a number.
bool readWholeNumber(const Json& value, std::int64_t& out) {
  // Integers are taken directly, since a double cannot represent every whole number above 2^53.
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Infinity and NaN have no whole part, and converting them to an integer would be undefined. A
    // finite 1.9 becomes 1 and -1.9 becomes -1.
    if (!std::isfinite(d)) return false;
    out = static_cast<std::int64_t>(std::trunc(d));
    return true;
  }
  return false;
}

std::int64_t millisOfTime(TimePoint t) { return inventory_rows::millisOf(t); }

}  // namespace device_passport_detail

std::string_view toText(WarrantySource source) { return device_passport_detail::wordOf(device_passport_detail::kSourceWords, source); }
std::string_view toText(PassportStatus status) {
  return device_passport_detail::wordOf(device_passport_detail::kPassportStatusWords, status);
}
std::string_view toText(PassportOrigin origin) { return device_passport_detail::wordOf(device_passport_detail::kOriginWords, origin); }

WarrantySource warrantySourceFromText(std::optional<std::string_view> word) {
  return device_passport_detail::valueOf(device_passport_detail::kSourceWords,
                                         word ? std::optional<std::string>(*word) : std::nullopt);
}
PassportStatus passportStatusFromText(std::optional<std::string_view> word) {
  return device_passport_detail::valueOf(device_passport_detail::kPassportStatusWords,
                                         word ? std::optional<std::string>(*word) : std::nullopt);
}
PassportOrigin passportOriginFromText(std::optional<std::string_view> word) {
  return device_passport_detail::valueOf(device_passport_detail::kOriginWords,
                                         word ? std::optional<std::string>(*word) : std::nullopt);
}

// ---- events ----

std::optional<PassportEvent> PassportEvent::fromJson(const Json& value) {
  using namespace device_passport_detail;
  if (!value.is_object()) return std::nullopt;
  PassportEvent event;
  std::optional<std::string> type;
  if (!readOptionalText(value, "type", type)) return std::nullopt;
  // Type and time both have defaults, so even an empty object is an event: "unknown" at the epoch.
  event.type = type.value_or("unknown");
  if (const auto at = value.find("at"); at != value.end() && !at->is_null()) {
    std::int64_t millis = 0;
    if (!readWholeNumber(*at, millis)) return std::nullopt;
    event.at = TimePoint{std::chrono::milliseconds{millis}};
  }
  if (!readOptionalText(value, "storeId", event.storeId) || !readOptionalText(value, "storeName", event.storeName) ||
      !readOptionalText(value, "note", event.note)) {
    return std::nullopt;
  }
  if (const auto amount = value.find("amount"); amount != value.end() && !amount->is_null()) {
    std::int64_t whole = 0;
    if (!readWholeNumber(*amount, whole)) return std::nullopt;
    event.amount = whole;
  }
  return event;
}

// Writes only the members this type knows, leaving absent ones out instead of writing null. Any
// extra member of a stored event would be lost here, which is why toRow reuses the stored elements
// where it can.
Json PassportEvent::toJson() const {
  Json out = Json::object();
  out["type"] = type;
  out["at"] = device_passport_detail::millisOfTime(at);
  if (storeId) out["storeId"] = *storeId;
  if (storeName) out["storeName"] = *storeName;
  if (note) out["note"] = *note;
  if (amount) out["amount"] = *amount;
  return out;
}

// ---- passports ----

DevicePassport DevicePassport::fromRow(const QueryRow& row) { return fromRow(inventory_rows::toRowMap(row)); }

DevicePassport DevicePassport::fromRow(const RowMap& row) {
  using namespace inventory_rows;
  DevicePassport p;
  p.imei = requiredText(row, "imei");
  p.storeId = requiredText(row, "store_id");
  p.unitId = optionalText(row, "unit_id");
  p.productId = optionalText(row, "product_id");
  p.model = optionalText(row, "model");
  p.variantLabel = optionalText(row, "variant_label");
  p.soldByStoreId = optionalText(row, "sold_by_store_id");
  p.soldByStoreName = optionalText(row, "sold_by_store_name");
  p.saleId = optionalText(row, "sale_id");
  p.saleDate = timeOf(row, "sale_date");
  p.ownerCustomerId = optionalText(row, "owner_customer_id");
  p.ownerName = optionalText(row, "owner_name");
  p.ownerPhone = optionalText(row, "owner_phone");
  p.warrantyMonths = integerOrZero(row, "warranty_months");
  p.warrantyUntil = timeOf(row, "warranty_until");
  const std::optional<std::string> source = optionalText(row, "warranty_source");
  const std::optional<std::string> status = optionalText(row, "status");
  const std::optional<std::string> origin = optionalText(row, "origin");
  p.warrantySource = warrantySourceFromText(source);
  p.status = passportStatusFromText(status);
  p.origin = passportOriginFromText(origin);
  p.externalReceiptNote = optionalText(row, "external_receipt_note");

  const std::optional<std::string> conditionText = optionalText(row, "condition_json");
  // An empty text counts as no condition and is not kept, so it is written back as an empty
  // object.
  if (conditionText && !conditionText->empty()) {
    const std::optional<Json> decoded = json::tryParse(*conditionText);
    if (decoded && decoded->is_object()) {
      p.condition = *decoded;
    } else {
      // Covers text that is no JSON as well as valid JSON of another kind, such as an array.
      p.kept.conditionText = conditionText;
    }
  }

  const std::optional<std::string> historyText = optionalText(row, "history_json");
  if (historyText && !historyText->empty()) {
    const std::optional<Json> decoded = json::tryParse(*historyText);
    if (decoded && decoded->is_array()) {
      // For a stored array [A, 5, B], history gets A and B, historyElements keeps all three
      // elements and historyRead keeps the two events. toRow needs both: one to write back, the
      // other to see whether history was only added to.
      for (const Json& element : *decoded) {
        if (std::optional<PassportEvent> event = PassportEvent::fromJson(element)) p.history.push_back(*event);
      }
      p.kept.historyElements = *decoded;
      p.kept.historyRead = p.history;
    } else {
      p.kept.historyText = historyText;
    }
  }
  p.createdAt = timeOf(row, "created_at");
  return p;
}

RowMap DevicePassport::toRow() const {
  using inventory_rows::millisOrNull;
  std::string conditionText;
  // The raw text is used only while condition is still the empty object that fromRow left; once it
  // has members, the new condition is written instead.
  if (kept.conditionText && condition.is_object() && condition.empty()) {
    conditionText = *kept.conditionText;
  } else {
    conditionText = json::dump(condition.is_object() ? condition : Json::object());
  }

  std::string historyText;
  // True when history still begins with exactly the events that were read. The size test must come
  // first, because this form of std::equal would read past the end of a shorter history.
  const bool extendsRead = history.size() >= kept.historyRead.size() &&
                           std::equal(kept.historyRead.begin(), kept.historyRead.end(), history.begin());
  if (kept.historyText) {
    historyText = *kept.historyText;
  } else {
    Json events = Json::array();
    std::size_t from = 0;
    // After [A, 5, B] was read and C added, the stored array is reused and only C is encoded,
    // giving [A, 5, B, C]. If an earlier event was changed or removed, the array is built from
    // history alone and the 5 is dropped, as its place is no longer known.
    if (extendsRead) {
      events = kept.historyElements;
      from = kept.historyRead.size();
    }
    for (std::size_t i = from; i < history.size(); ++i) events.push_back(history[i].toJson());
    historyText = json::dump(events);
  }

  RowMap row{
      {"imei", imei},
      {"store_id", storeId},
      {"unit_id", unitId},
      {"product_id", productId},
      {"model", model},
      {"variant_label", variantLabel},
      {"sold_by_store_id", soldByStoreId},
      {"sold_by_store_name", soldByStoreName},
      {"sale_id", saleId},
      {"sale_date", millisOrNull(saleDate)},
      {"owner_customer_id", ownerCustomerId},
      {"owner_name", ownerName},
      {"owner_phone", ownerPhone},
      {"warranty_months", static_cast<long long>(warrantyMonths)},
      {"warranty_until", millisOrNull(warrantyUntil)},
      {"warranty_source", toText(warrantySource)},
      {"status", toText(status)},
      {"origin", toText(origin)},
      {"external_receipt_note", externalReceiptNote},
      {"condition_json", conditionText},
      {"history_json", historyText},
  };
  if (createdAt) row["created_at"] = millisOrNull(createdAt);
  return row;
}

// An absent change means "keep", so an optional field such as saleId can be replaced here but not
// cleared. A new history is stored as given; toRow works out whether it extends the one that was
// read.
DevicePassport DevicePassport::copyWith(const Changes& c) const {
  DevicePassport p = *this;
  if (c.storeId) p.storeId = *c.storeId;
  if (c.soldByStoreId) p.soldByStoreId = c.soldByStoreId;
  if (c.soldByStoreName) p.soldByStoreName = c.soldByStoreName;
  if (c.saleId) p.saleId = c.saleId;
  if (c.saleDate) p.saleDate = c.saleDate;
  if (c.ownerName) p.ownerName = c.ownerName;
  if (c.ownerPhone) p.ownerPhone = c.ownerPhone;
  if (c.warrantyMonths) p.warrantyMonths = *c.warrantyMonths;
  if (c.warrantyUntil) p.warrantyUntil = c.warrantyUntil;
  if (c.warrantySource) p.warrantySource = *c.warrantySource;
  if (c.status) p.status = *c.status;
  if (c.history) p.history = *c.history;
  return p;
}

// Leaves this passport unchanged, so the caller must use the result. Appending at the end keeps
// the events read earlier as an unbroken prefix, which toRow relies on to preserve skipped
// elements.
DevicePassport DevicePassport::withEvent(PassportEvent event) const {
  DevicePassport p = *this;
  p.history.push_back(std::move(event));
  return p;
}

// With 36 hours left this gives 1, with 23 hours left 0, 12 hours after the end still 0 and 25
// hours after it -1. A result of 0 therefore does not tell whether the warranty still runs;
// warrantyValid does.
std::optional<std::int64_t> DevicePassport::warrantyDaysLeft(TimePoint now) const {
  if (!warrantyUntil || warrantySource == WarrantySource::None) return std::nullopt;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*warrantyUntil - now).count();
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  return left / kDay;  // truncates toward zero
}

// Compares the exact instants instead of whole days; at the very moment of the end the warranty is
// already over.
bool DevicePassport::warrantyValid(TimePoint now) const {
  if (warrantySource == WarrantySource::None || !warrantyUntil) return false;
  return *warrantyUntil > now;
}

}  // namespace qiro
