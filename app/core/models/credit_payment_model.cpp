/*
 * Converts one repayment of a credit from and to JSON. The sync status is read but not written, so
 * it does not survive a trip through both methods.
 */
#include "core/models/credit_payment_model.h"

#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro {

CreditPaymentModel CreditPaymentModel::fromJson(const Json& json) {
  const JsonReader r(json);
  // No field is required: an empty object gives empty ids, an amount of 0, the method "cash" and
  // the current time. Designated initializers must follow the order of declaration, so a new field
  // takes the same place here as in the struct.
  return CreditPaymentModel{
      .id = r["id"].textForm().value_or(""),
      .creditTransactionId = r.first("creditTransactionId", "credit_transaction_id").textForm().value_or(""),
      .storeId = r.first("storeId", "store_id").textForm().value_or(""),
      .customerId = r.first("customerId", "customer_id").textForm().value_or(""),
      .collectedByEmployeeId = r["collectedByEmployeeId"].optionalText(),
      .amountPaid = r.first("amountPaid", "amount_paid").amount().value_or(0),
      .paymentMethod = r["paymentMethod"].optionalText().value_or("cash"),
      .notes = r["notes"].optionalText(),
      .remoteId = r["remoteId"].optionalText(),
      .syncStatus = r["syncStatus"].optionalText(),
      .paidAt = r["paidAt"].strictTime().value_or(DateTime::now()),
  };
}

Json CreditPaymentModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["creditTransactionId"] = creditTransactionId;
  j["storeId"] = storeId;
  j["customerId"] = customerId;
  // Goes through the helper because it may be unset, unlike the plain ids above.
  j["collectedByEmployeeId"] = json::fromText(collectedByEmployeeId);
  j["amountPaid"] = amountPaid;
  j["paymentMethod"] = paymentMethod;
  j["notes"] = json::fromText(notes);
  j["remoteId"] = json::fromText(remoteId);
  j["paidAt"] = paidAt.toIso8601();
  return j;
}

}  // namespace qiro
