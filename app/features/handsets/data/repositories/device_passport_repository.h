#pragma once
// Reads and writes device passports and queues each saved one for upload
// ("device_passport_" + IMEI, operation "update", payload {storeId}); the sync
// worker later uploads the whole row. Passports are keyed by the IMEI's
// digits. Every operation awaits only the database, so the unit repository
// runs them inside its own transactions. Database errors reach the caller;
// a missing passport is no error.
#include "core/utils/task.h"

#include <optional>
#include <string>
#include <vector>

#include "core/utils/clock.h"
#include "features/handsets/domain/models/device_passport.h"
#include "features/handsets/domain/models/product_unit.h"

namespace qiro {

class AppDatabase;

struct PassportIntake {
  std::string imei;
  ProductUnit unit;  // the unit just taken in
  std::optional<std::string> model;
  TimePoint now{};
  std::string storeId;
  std::string storeName;
  std::optional<std::string> externalReceiptNote;
  bool warrantyFromNetwork = true;
  // The device's warranty term, which a later sale starts (0: none).
  std::int64_t warrantyMonths = 0;
};

struct PassportSale {
  std::string imei;
  std::string saleId;
  std::string storeId;
  std::string storeName;
  std::optional<std::string> customerName;   // absent keeps the previous owner's
  std::optional<std::string> customerPhone;  // absent keeps the previous owner's
  std::optional<TimePoint> now;              // the clock's time when absent
};

struct PassportStatusChange {
  std::string imei;
  TimePoint now{};
  PassportStatus status = PassportStatus::InStock;
  std::string storeId;
  std::string storeName;
  std::optional<std::string> note;
};

class DevicePassportRepository {
 public:
  explicit DevicePassportRepository(AppDatabase& db);

  // The passport of the IMEI's digits ("35 69-38..." finds "3569..."), or nothing.
  Task<std::optional<DevicePassport>> byImei(std::string imei);
  // By owner phone exactly when one is given (the sale id is then ignored),
  // else by sale id (none matches nothing); newest update first, at most 50.
  Task<std::vector<DevicePassport>> findBy(std::optional<std::string> ownerPhone, std::optional<std::string> saleId);

  // Opens the passport of a unit taken in, or re-opens the existing one: in
  // stock, no owner, no warranty term; the origin decided at the first
  // opening is kept (external when a receipt note is given or the warranty
  // does not come from the network); an "intake" event is appended, noted
  // "Off-network intake, receipt unverified" for an external device.
  Task<DevicePassport> openOnIntake(PassportIntake intake);
  // Records a sale on the IMEI's passport: with a warranty term of m >= 1
  // months the warranty ends on the sale's day m months later at local
  // midnight (see warrantyEnd), from the network for an in-network device,
  // honoured by the shop for an external one; the passport is active
  // (in-network) or resold (external); a "sold" event is appended. Nothing
  // (and nothing written) when the IMEI has no passport.
  Task<std::optional<DevicePassport>> recordSale(PassportSale sale);
  // Sets the status (the holding store stays) and appends an event whose
  // type is the status word. Nothing when the IMEI has no passport.
  Task<std::optional<DevicePassport>> setStatus(PassportStatusChange change);
  // Writes the row (replacing every column but the IMEI and the creation
  // time of a stored one) and its queue entry.
  Task<> save(DevicePassport passport);

  // The sale's year, month + months and day at local midnight, a day or
  // month past the end rolling over (31 January + 1 month is 3 March, or
  // 2 March in a leap year).
  static TimePoint warrantyEnd(TimePoint sale, std::int64_t months);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
