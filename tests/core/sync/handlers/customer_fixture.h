#pragma once
// Local rows of the customer book, laid directly in the tables for the
// upload tests: exactly the columns a test cares about, the rest defaulted.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/sync_harness.h"
#include "support/test_support.h"

namespace qiro::test {

// The texts of the refusals (SyncError) that the real handler of an entity
// type raises from now on, in order; the refusals still reach the worker.
class RaisedTexts {
 public:
  RaisedTexts(SyncHarness& h, sync::EntityType type) {
    const SyncHandler* real = h.worker().handlers().find(sync::toText(type));
    h.stub(type, std::bind_front(&RaisedTexts::recording, *real, texts_));
  }
  const std::vector<std::string>& texts() const { return *texts_; }

 private:
  static Task<> recording(SyncHandler real, std::shared_ptr<std::vector<std::string>> texts, SyncContext& context,
                          const SyncQueueData& row, const Json& payload, const std::string& storeId) {
    try {
      co_await real(context, row, payload, storeId);
    } catch (const SyncError& e) {
      texts->push_back(e.message());
      throw;
    }
  }
  std::shared_ptr<std::vector<std::string>> texts_ = std::make_shared<std::vector<std::string>>();
};

// How the refusal of an entry that was held back reads: the error recorded
// for a counted failure, else (a deferral records none) the text form of
// what the handler raised last. Empty when the entry is gone.
inline std::string refusalOf(SyncHarness& h, const RaisedTexts& raised, const std::string& entryId) {
  const auto entry = h.row(entryId);
  if (!entry) return {};
  if (auto recorded = entry->readOptionalText("last_error")) return *recorded;
  return raised.texts().empty() ? std::string() : "Exception: " + raised.texts().back();
}

// A create body as sent: the queued values, then the device's own id.
inline std::string withLocalId(const std::string& body, const std::string& localId) {
  Json sent = Json::parse(body);
  sent["localId"] = localId;
  return json::dump(sent);
}

inline void execSql(SyncHarness& h, const std::string& sql, SqlArgs args) {
  run(h.db().customStatement(sql, std::move(args)));
}

inline void insertCustomer(SyncHarness& h, const std::string& id, const std::string& syncStatus,
                           std::optional<std::string> remoteId = {}) {
  execSql(h,
          "INSERT INTO customers_table (id, store_id, name, phone, remote_id, sync_status, created_at, updated_at) "
          "VALUES (?, 'store-1', 'Awa', '+237670000000', ?, ?, 1714557600, 1714557600)",
          {id, SqlValue(remoteId), syncStatus});
}

inline void insertCredit(SyncHarness& h, const std::string& id, const std::string& customerId,
                         const std::string& syncStatus, std::optional<std::string> remoteId = {}) {
  execSql(h,
          "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
          "remote_id, sync_status, credit_date, updated_at) VALUES (?, 'store-1', ?, 5000, 5000, ?, ?, 1714557600, "
          "1714557600)",
          {id, customerId, SqlValue(remoteId), syncStatus});
}

inline void insertCreditPayment(SyncHarness& h, const std::string& id, const std::string& creditId,
                                const std::string& customerId) {
  execSql(h,
          "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
          "sync_status, paid_at) VALUES (?, ?, 'store-1', ?, 2000, 'pending_create', 1714557600)",
          {id, creditId, customerId});
}

inline void insertChangeIou(SyncHarness& h, const std::string& id, const std::string& syncStatus,
                            std::optional<std::string> remoteId = {}) {
  execSql(h,
          "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, remote_id, sync_status, "
          "issued_at) VALUES (?, 'store-1', 'Awa', 'IOU-1', 150, ?, ?, 1714557600)",
          {id, SqlValue(remoteId), syncStatus});
}

inline void insertRefund(SyncHarness& h, const std::string& id, const std::string& saleId) {
  execSql(h,
          "INSERT INTO sale_refunds_table (id, sale_id, store_id, amount, refunded_at) "
          "VALUES (?, ?, 'store-1', 1000, 1714557600000)",
          {id, saleId});
}

}  // namespace qiro::test
