#pragma once
// A member of a store's staff, and what one employee did over a period.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

struct EmployeeModel {
  std::string id;
  std::optional<std::string> email;
  std::optional<std::string> fullName;
  std::string role = "salesperson";
  std::string status = "active";
  std::optional<std::string> salespersonCode;
  std::optional<std::int64_t> totalSales;
  std::optional<std::int64_t> totalRevenue;
  std::optional<std::int64_t> rank;
  bool inviteEmailSent = true;
  std::optional<Json> settings;  // an object with text keys
  double commissionRate = 0;

  static EmployeeModel fromJson(const Json& json);
  // id, email, fullName, role, status, salespersonCode, inviteEmailSent, and
  // settings only when set; the counters and the commission rate stay out.
  Json toJson() const;

  bool operator==(const EmployeeModel&) const = default;
};

// What inviting a member of staff gives back.
struct StaffInvitation {
  bool emailSent = false;
  EmployeeModel employee;
  std::string tempPin;

  bool operator==(const StaffInvitation&) const = default;
};

struct EmployeeProductSold {
  std::string name = "Unknown";
  std::int64_t quantity = 0;
  std::int64_t revenue = 0;

  static EmployeeProductSold fromJson(const Json& json);
  bool operator==(const EmployeeProductSold&) const = default;
};

struct EmployeeStockChange {
  std::string id;
  std::string productName;
  std::int64_t delta = 0;
  std::string reason;
  std::optional<std::string> note;
  std::optional<DateTime> createdAt;

  static EmployeeStockChange fromJson(const Json& json);
  bool operator==(const EmployeeStockChange&) const = default;
};

struct EmployeeInvoiceIssued {
  std::string id;
  std::string number;
  std::int64_t grandTotal = 0;
  std::string status = "unpaid";
  std::optional<DateTime> issuedAt;
  std::optional<DateTime> settledAt;

  static EmployeeInvoiceIssued fromJson(const Json& json);
  bool isSettled() const { return status == "paid" || settledAt.has_value(); }
  bool operator==(const EmployeeInvoiceIssued&) const = default;
};

struct EmployeeSwapDone {
  std::string id;
  std::string swapType;
  std::int64_t incomingValue = 0;
  std::int64_t outgoingPrice = 0;
  std::int64_t cashDifference = 0;
  std::optional<DateTime> createdAt;

  static EmployeeSwapDone fromJson(const Json& json);
  bool operator==(const EmployeeSwapDone&) const = default;
};

struct EmployeeRefundGiven {
  std::string id;
  std::string saleId;
  std::int64_t amount = 0;
  std::optional<std::string> reason;
  std::optional<DateTime> refundedAt;

  static EmployeeRefundGiven fromJson(const Json& json);
  bool operator==(const EmployeeRefundGiven&) const = default;
};

struct EmployeeDiscountGiven {
  std::string saleId;
  std::int64_t discountAmount = 0;
  std::int64_t belowMinAmount = 0;
  std::int64_t grandTotal = 0;
  std::optional<DateTime> recordedAt;

  static EmployeeDiscountGiven fromJson(const Json& json);
  bool operator==(const EmployeeDiscountGiven&) const = default;
};

struct EmployeeActivitySummary {
  std::int64_t totalSales = 0;
  std::int64_t totalSalesAmount = 0;
  std::int64_t totalItemsSold = 0;
  std::vector<EmployeeProductSold> topProducts;
  std::vector<CreditTransactionModel> creditsGiven;
  std::int64_t totalCreditGiven = 0;
  std::vector<CreditPaymentModel> paymentsCollected;
  std::int64_t totalPaymentsCollected = 0;
  std::vector<ChangeIouModel> iousIssued;
  std::vector<ChangeIouModel> iousSettled;
  std::vector<EmployeeDiscountGiven> discountsGiven;
  std::int64_t totalDiscountGiven = 0;
  std::int64_t totalBelowMinGiven = 0;
  std::vector<EmployeeRefundGiven> refundsGiven;
  std::int64_t totalRefunded = 0;
  std::vector<EmployeeSwapDone> swapsDone;
  std::vector<EmployeeInvoiceIssued> invoicesIssued;
  std::int64_t totalInvoiced = 0;
  std::vector<EmployeeStockChange> stockChanges;
  std::int64_t totalStockAdded = 0;
  std::int64_t totalStockRemoved = 0;

  // Counts must be integers (3.0 throws TypeError), totals may be any number
  // (truncated); the sales, credit and IOU lists must hold objects only,
  // the other lists skip what is not an object.
  static EmployeeActivitySummary fromJson(const Json& json);
  bool operator==(const EmployeeActivitySummary&) const = default;
};

}  // namespace qiro
