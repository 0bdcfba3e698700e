#pragma once
// A sale on credit to a customer, with what is paid and what remains.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/row_values.h"
#include "core/utils/text_vocabulary.h"

namespace qiro {

// Where a credit stands: nothing paid yet, paid in part, paid off.
#define QIRO_CREDIT_STATUSES(X)  \
  X(Outstanding, "outstanding") \
  X(Partial, "partial")         \
  X(Settled, "settled")
QIRO_VOCABULARY(CreditStatus, QIRO_CREDIT_STATUSES)

struct CreditTransactionModel {
  std::string id;
  std::string storeId;
  std::string customerId;
  std::optional<std::string> employeeId;
  std::int64_t originalAmount = 0;
  std::int64_t amountPaid = 0;
  std::int64_t remainingBalance = 0;
  std::string status = "outstanding";
  std::optional<std::string> description;
  std::optional<std::string> remoteId;
  std::optional<std::string> syncStatus;
  DateTime creditDate;
  std::optional<DateTime> settledAt;
  DateTime updatedAt;

  // camelCase keys, else their snake_case forms for the ids and amounts;
  // amounts coerced to integers (0 when unreadable); a date that does not
  // parse throws FormatError, an absent one reads as now.
  static CreditTransactionModel fromJson(const Json& json);

  // From a credit_transactions_table row; the sync status stays behind.
  template <class Row>
  static CreditTransactionModel fromDrift(const Row& r) {
    return CreditTransactionModel{
        .id = r.id,
        .storeId = r.storeId,
        .customerId = r.customerId,
        .employeeId = row::optionalText(r.employeeId),
        .originalAmount = std::int64_t(r.originalAmount),
        .amountPaid = std::int64_t(r.amountPaid),
        .remainingBalance = std::int64_t(r.remainingBalance),
        .status = r.status,
        .description = row::optionalText(r.description),
        .remoteId = row::optionalText(r.remoteId),
        .syncStatus = std::nullopt,
        .creditDate = row::dateTime(r.creditDate),
        .settledAt = row::optionalDateTime(r.settledAt),
        .updatedAt = row::dateTime(r.updatedAt),
    };
  }

  // Thirteen keys, from "id" to "updatedAt"; no sync status.
  Json toJson() const;

  bool operator==(const CreditTransactionModel&) const = default;
};

}  // namespace qiro
