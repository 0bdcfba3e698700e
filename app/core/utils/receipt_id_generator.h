#pragma once
// Human-readable receipt numbers: "QIRO-" + the local date as yyyyMMdd + "-"
// + the store's counter of that day, at least four digits ("QIRO-20240501-0007").
#include "core/utils/task.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/date_time.h"

namespace qiro {

// The key-value box `receipts` as the generator uses it.
class ReceiptCounterStore {
 public:
  virtual ~ReceiptCounterStore() = default;
  virtual bool isOpen() const = 0;
  // Opens the box; a call while another is opening waits for the same open.
  virtual Task<> open() = 0;
  // The stored counter; nullopt when absent.
  virtual std::optional<std::int64_t> counter(const std::string& key) const = 0;
  // Stores a counter. counter() answers the new value as soon as the call
  // returns its task; the task ends when the value is written to disk.
  virtual Task<> setCounter(const std::string& key, std::int64_t value) = 0;
};

class ReceiptIdGenerator {
 public:
  explicit ReceiptIdGenerator(ReceiptCounterStore& store) : store_(store) {}

  // The store's next receipt number for today (the process clock's local
  // date). Every call consumes a number; the counter is read and written
  // with nothing in between, so concurrent calls never share a number.
  Task<std::string> generate(std::string storeId);

  // "receipt_seq_" + store id + "_" + yyyyMMdd
  static std::string counterKey(const std::string& storeId, const std::string& yyyymmdd);
  static std::string dayStamp(const DateTime& localDay);
  static std::string receiptNumber(const std::string& yyyymmdd, std::int64_t counter);

 private:
  ReceiptCounterStore& store_;
};

// The phone number printed on receipts and invoices, first match wins:
// nothing when the store turned it off; the store's owner phone; the
// signed-in owner's own phone; nothing.
struct ReceiptPhoneSource {
  bool showReceiptPhone = true;                 // app_cache "store_receipt_phone_" + store id
  std::optional<std::string> storeOwnerPhone;   // the store's ownerPhone
  std::optional<std::string> signedInRole;      // role of the authenticated user, if any
  std::optional<std::string> signedInPhone;     // "phone" of the authenticated user
};
std::optional<std::string> receiptPhone(const ReceiptPhoneSource& source);

}  // namespace qiro
