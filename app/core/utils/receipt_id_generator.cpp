/*
 * Numbers receipts per store and day from a stored counter, and picks the phone number to print on
 * them. The day is part of the counter's key, so a new date starts again at 1 without any reset.
 */
#include "core/utils/receipt_id_generator.h"

#include <cstdio>

#include "core/utils/text.h"

namespace qiro {

std::string ReceiptIdGenerator::counterKey(const std::string& storeId, const std::string& yyyymmdd) {
  return "receipt_seq_" + storeId + "_" + yyyymmdd;
}

std::string ReceiptIdGenerator::dayStamp(const DateTime& localDay) {
  const DateTime::Parts p = localDay.parts();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
  return buf;
}

std::string ReceiptIdGenerator::receiptNumber(const std::string& yyyymmdd, std::int64_t counter) {
  std::string digits = std::to_string(counter);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');  // longer counters stay whole
  return "QIRO-" + yyyymmdd + "-" + digits;
}

Task<std::string> ReceiptIdGenerator::generate(std::string storeId) {
  // Read once, before any wait, so the key and the printed number carry the same date even if
  // opening runs past midnight.
  const std::string day = dayStamp(DateTime::now());
  if (!store_.isOpen()) co_await store_.open();
  const std::string key = counterKey(storeId, day);
  // No co_await may come between this read and setCounter, or two calls could take the same
  // number.
  const std::int64_t next = store_.counter(key).value_or(0) + 1;
  co_await store_.setCounter(key, next);
  co_return receiptNumber(day, next);
}

std::optional<std::string> receiptPhone(const ReceiptPhoneSource& source) {
  if (!source.showReceiptPhone) return std::nullopt;
  if (source.storeOwnerPhone) {
    // A blank phone counts as absent and falls through to the next source.
    std::string owner = text::trimmed(*source.storeOwnerPhone);
    if (!owner.empty()) return owner;
  }
  if (source.signedInRole == "owner" && source.signedInPhone) {
    std::string own = text::trimmed(*source.signedInPhone);
    if (!own.empty()) return own;
  }
  return std::nullopt;
}

}  // namespace qiro
