#pragma once
// Change that the shop owes a customer, redeemable by a four-digit code.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/row_values.h"
#include "core/utils/text_vocabulary.h"

namespace qiro {

// Where a change IOU stands: still owed, or paid out.
#define QIRO_CHANGE_IOU_STATUSES(X) \
  X(Pending, "pending")             \
  X(Settled, "settled")
QIRO_VOCABULARY(ChangeIouStatus, QIRO_CHANGE_IOU_STATUSES)

struct ChangeIouModel {
  std::string id;
  std::string storeId;
  std::optional<std::string> customerId;
  std::string customerName;
  std::string code;
  std::int64_t amount = 0;
  std::optional<std::string> issuedByEmployeeId;
  std::optional<std::string> settledByEmployeeId;
  std::string status = "pending";
  std::optional<std::string> saleId;
  std::optional<std::string> remoteId;
  std::optional<std::string> syncStatus;
  DateTime issuedAt;
  std::optional<DateTime> settledAt;

  // The rules of CreditTransactionModel::fromJson; "pending" without a status.
  static ChangeIouModel fromJson(const Json& json);

  // From a change_ious_table row; the sync status stays behind.
  template <class Row>
  static ChangeIouModel fromDrift(const Row& r) {
    return ChangeIouModel{
        .id = r.id,
        .storeId = r.storeId,
        .customerId = row::optionalText(r.customerId),
        .customerName = r.customerName,
        .code = r.code,
        .amount = std::int64_t(r.amount),
        .issuedByEmployeeId = row::optionalText(r.issuedByEmployeeId),
        .settledByEmployeeId = row::optionalText(r.settledByEmployeeId),
        .status = r.status,
        .saleId = row::optionalText(r.saleId),
        .remoteId = row::optionalText(r.remoteId),
        .syncStatus = std::nullopt,
        .issuedAt = row::dateTime(r.issuedAt),
        .settledAt = row::optionalDateTime(r.settledAt),
    };
  }

  // Thirteen keys, from "id" to "settledAt"; no sync status.
  Json toJson() const;

  bool operator==(const ChangeIouModel&) const = default;
};

}  // namespace qiro
