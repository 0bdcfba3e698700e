/*
 * Converts a change IOU from and to JSON. Reading accepts two spellings of the store and customer
 * keys, while writing uses the camelCase one alone.
 */
#include "core/models/change_iou_model.h"

#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro {

ChangeIouModel ChangeIouModel::fromJson(const Json& json) {
  const JsonReader r(json);
  // Without issuedAt the time of reading is used, so two reads of the same JSON can compare
  // unequal. settledAt gets no such default, because an invented time would look like a payout.
  // Likewise customerId stays unset instead of becoming empty text.
  return ChangeIouModel{
      .id = r["id"].textForm().value_or(""),
      .storeId = r.first("storeId", "store_id").textForm().value_or(""),
      .customerId = r.first("customerId", "customer_id").textForm(),
      .customerName = r.first("customerName", "customer_name").textForm().value_or(""),
      .code = r["code"].textForm().value_or(""),
      .amount = r["amount"].amount().value_or(0),
      .issuedByEmployeeId = r["issuedByEmployeeId"].optionalText(),
      .settledByEmployeeId = r["settledByEmployeeId"].optionalText(),
      .status = r["status"].optionalText().value_or("pending"),
      .saleId = r["saleId"].optionalText(),
      .remoteId = r["remoteId"].optionalText(),
      .syncStatus = r["syncStatus"].optionalText(),
      .issuedAt = r["issuedAt"].strictTime().value_or(DateTime::now()),
      .settledAt = r["settledAt"].strictTime(),
  };
}

Json ChangeIouModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["storeId"] = storeId;
  // Unset optionals still get their key, so the set of keys does not depend on the data.
  j["customerId"] = json::fromText(customerId);
  j["customerName"] = customerName;
  j["code"] = code;
  j["amount"] = amount;
  j["issuedByEmployeeId"] = json::fromText(issuedByEmployeeId);
  j["settledByEmployeeId"] = json::fromText(settledByEmployeeId);
  j["status"] = status;
  j["saleId"] = json::fromText(saleId);
  j["remoteId"] = json::fromText(remoteId);
  j["issuedAt"] = issuedAt.toIso8601();
  j["settledAt"] = json::fromTime(settledAt);
  return j;
}

}  // namespace qiro
