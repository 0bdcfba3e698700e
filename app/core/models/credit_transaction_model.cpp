/*
 * Converts a credit from and to JSON. The amounts, the status and the settlement time are carried
 * independently: nothing here works out one from another, so code that changes one has to update
 * the rest itself.
 */
#include "core/models/credit_transaction_model.h"

#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro {

CreditTransactionModel CreditTransactionModel::fromJson(const Json& json) {
  const JsonReader r(json);
  // With originalAmount 5000 and amountPaid 2000 but no balance or status, remainingBalance is 0,
  // not 3000, and the status is "outstanding". The two now() calls are separate, so creditDate and
  // updatedAt may differ slightly when both are absent.
  return CreditTransactionModel{
      .id = r["id"].textForm().value_or(""),
      .storeId = r.first("storeId", "store_id").textForm().value_or(""),
      .customerId = r.first("customerId", "customer_id").textForm().value_or(""),
      .employeeId = r["employeeId"].optionalText(),
      .originalAmount = r.first("originalAmount", "original_amount").amount().value_or(0),
      .amountPaid = r.first("amountPaid", "amount_paid").amount().value_or(0),
      .remainingBalance = r.first("remainingBalance", "remaining_balance").amount().value_or(0),
      .status = r["status"].optionalText().value_or("outstanding"),
      .description = r["description"].optionalText(),
      .remoteId = r["remoteId"].optionalText(),
      .syncStatus = r["syncStatus"].optionalText(),
      .creditDate = r["creditDate"].strictTime().value_or(DateTime::now()),
      .settledAt = r["settledAt"].strictTime(),
      .updatedAt = r["updatedAt"].strictTime().value_or(DateTime::now()),
  };
}

Json CreditTransactionModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["storeId"] = storeId;
  j["customerId"] = customerId;
  j["employeeId"] = json::fromText(employeeId);
  j["originalAmount"] = originalAmount;
  j["amountPaid"] = amountPaid;
  j["remainingBalance"] = remainingBalance;
  j["status"] = status;
  j["description"] = json::fromText(description);
  j["remoteId"] = json::fromText(remoteId);
  // creditDate and updatedAt hold a value in every model and convert directly; settledAt may be
  // unset and needs the helper.
  j["creditDate"] = creditDate.toIso8601();
  j["settledAt"] = json::fromTime(settledAt);
  j["updatedAt"] = updatedAt.toIso8601();
  return j;
}

}  // namespace qiro
