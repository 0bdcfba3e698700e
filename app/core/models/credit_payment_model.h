#pragma once
// One repayment of a credit.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

struct CreditPaymentModel {
  std::string id;
  std::string creditTransactionId;
  std::string storeId;
  std::string customerId;
  std::optional<std::string> collectedByEmployeeId;
  std::int64_t amountPaid = 0;
  std::string paymentMethod = "cash";
  std::optional<std::string> notes;
  std::optional<std::string> remoteId;
  std::optional<std::string> syncStatus;
  DateTime paidAt;

  // The rules of CreditTransactionModel::fromJson; "cash" without a method.
  static CreditPaymentModel fromJson(const Json& json);
  // Ten keys, from "id" to "paidAt"; no sync status.
  Json toJson() const;

  bool operator==(const CreditPaymentModel&) const = default;
};

}  // namespace qiro
