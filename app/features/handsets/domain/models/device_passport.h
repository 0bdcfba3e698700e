#pragma once
// A device passport follows one handset, by its IMEI, across the shops of the
// network: where it was taken in, which store sold it to whom, its warranty
// and a dated history. Row form: the `device_passports` table (times epoch
// milliseconds, enumerations as stored words).
//
// Reading never fails on a damaged column: a condition that is not a JSON
// object reads as empty, a history element that is not an event is skipped.
// Writing keeps what was not understood: a skipped history element is written
// back in its place before the events added since, and a condition or history
// text that did not decode is written back untouched (a condition only while
// it was not replaced).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

enum class WarrantySource { None, Network, ShopHonoured };
// WrittenOff: removed from the shop's stock without a sale (its unit written off).
enum class PassportStatus { Active, InStock, Swapped, Resold, Blocked, WrittenOff };
enum class PassportOrigin { InNetwork, External };

// Stored words; an absent or unknown word reads as None / Active / InNetwork.
std::string_view toText(WarrantySource source);
std::string_view toText(PassportStatus status);
std::string_view toText(PassportOrigin origin);
WarrantySource warrantySourceFromText(std::optional<std::string_view> word);
PassportStatus passportStatusFromText(std::optional<std::string_view> word);
PassportOrigin passportOriginFromText(std::optional<std::string_view> word);

struct PassportEvent {
  std::string type;  // "intake", "sold", a status word, or the backend's own
  TimePoint at{};
  std::optional<std::string> storeId;
  std::optional<std::string> storeName;
  std::optional<std::string> note;
  std::optional<std::int64_t> amount;  // only on events from the backend

  // nullopt when the value is no event: not an object, or a field of the
  // wrong kind (a type that is not a text, a time that is not a number).
  // An absent type reads as "unknown", an absent time as the epoch.
  static std::optional<PassportEvent> fromJson(const Json& value);
  Json toJson() const;

  bool operator==(const PassportEvent&) const = default;
};

struct DevicePassport {
  static constexpr std::string_view kOffNetworkNote = "Off-network intake, receipt unverified";

  std::string imei;  // digits only
  std::string storeId;
  std::optional<std::string> unitId;
  std::optional<std::string> productId;
  std::optional<std::string> model;
  std::optional<std::string> variantLabel;
  std::optional<std::string> soldByStoreId;
  std::optional<std::string> soldByStoreName;
  std::optional<std::string> saleId;
  std::optional<TimePoint> saleDate;
  std::optional<std::string> ownerCustomerId;
  std::optional<std::string> ownerName;
  std::optional<std::string> ownerPhone;
  std::int64_t warrantyMonths = 0;
  std::optional<TimePoint> warrantyUntil;
  WarrantySource warrantySource = WarrantySource::None;
  PassportStatus status = PassportStatus::Active;
  PassportOrigin origin = PassportOrigin::InNetwork;
  std::optional<std::string> externalReceiptNote;
  Json condition = Json::object();
  std::vector<PassportEvent> history;  // oldest first
  std::optional<TimePoint> createdAt;

  // The changes `copyWith` takes; an absent member keeps the current value.
  struct Changes {
    std::optional<std::string> storeId;
    std::optional<std::string> soldByStoreId;
    std::optional<std::string> soldByStoreName;
    std::optional<std::string> saleId;
    std::optional<TimePoint> saleDate;
    std::optional<std::string> ownerName;
    std::optional<std::string> ownerPhone;
    std::optional<std::int64_t> warrantyMonths;
    std::optional<TimePoint> warrantyUntil;
    std::optional<WarrantySource> warrantySource;
    std::optional<PassportStatus> status;
    std::optional<std::vector<PassportEvent>> history;
  };

  // Throws DatabaseError when imei or store_id is missing.
  static DevicePassport fromRow(const RowMap& row);
  static DevicePassport fromRow(const QueryRow& row);
  // Every column but sync_status and updated_at (created_at only when known).
  RowMap toRow() const;

  DevicePassport copyWith(const Changes& changes) const;
  DevicePassport withEvent(PassportEvent event) const;

  // Whole days from `now` to the warranty's end, truncated toward zero;
  // absent without an end or with source None.
  std::optional<std::int64_t> warrantyDaysLeft(TimePoint now) const;
  // False with source None or without an end; else whether the end is later than `now`.
  bool warrantyValid(TimePoint now) const;

  // What was read but not understood, written back by `toRow`.
  struct Kept {
    std::optional<std::string> conditionText;  // a condition that did not decode to an object
    std::optional<std::string> historyText;    // a history that did not decode to an array
    Json historyElements = Json::array();      // the stored array, skipped elements included
    std::vector<PassportEvent> historyRead;    // the events read from it
    bool operator==(const Kept&) const = default;
  };
  Kept kept;

  bool operator==(const DevicePassport&) const = default;
};

}  // namespace qiro
