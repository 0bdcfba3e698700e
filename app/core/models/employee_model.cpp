/*
 * Reads staff records and one employee's activity summary from JSON, and writes the staff record
 * back. The summary pulls the rest together: its lists pass through strictList() or
 * filteredList(), which hand each object to the fromJson() of its element type, the credit,
 * payment and IOU models included. Totals are taken as sent and are not recomputed from the lists.
 */
#include "core/models/employee_model.h"

#include "core/utils/errors.h"
#include "core/utils/json_read.h"

namespace qiro {
namespace {

// Every element must be an object.
template <class T>
std::vector<T> strictList(const JsonField& field) {
  // Stays empty when there is no array, so callers cannot tell an absent list from an empty one.
  std::vector<T> out;
  const Json* list = field.optionalArray();
  if (!list) return out;
  for (const Json& element : *list) {
    // One bad element costs the whole summary, since nothing in this path catches the error. The
    // same goes for a FormatError from a credit's date.
    if (!element.is_object()) throw TypeError("a list element is not a Map<String, dynamic>");
    out.push_back(T::fromJson(element));
  }
  return out;
}

// Elements that are not objects are skipped.
template <class T>
std::vector<T> filteredList(const JsonField& field) {
  std::vector<T> out;
  const Json* list = field.optionalArray();
  if (!list) return out;
  for (const Json& element : *list) {
    // Only the element's kind is tested: [{}, null, 7] gives one entry, built from defaults. An
    // error thrown by T::fromJson still gets out.
    if (element.is_object()) out.push_back(T::fromJson(element));
  }
  return out;
}

// The fraction is dropped, not rounded: 12.9 reads as 12.
std::int64_t truncated(const JsonField& field) { return field.truncatedNumber().value_or(0); }
std::string textOr(const JsonField& field, const char* fallback) { return field.textForm().value_or(fallback); }

}  // namespace

EmployeeModel EmployeeModel::fromJson(const Json& json) {
  const JsonReader r(json);
  // The fallbacks for role and status repeat the struct's own initial values; keep the two in
  // step.
  return EmployeeModel{
      .id = textOr(r["id"], ""),
      .email = r["email"].textForm(),
      .fullName = r["fullName"].textForm(),
      .role = r["role"].optionalText().value_or("salesperson"),
      .status = r["status"].optionalText().value_or("active"),
      .salespersonCode = r["salespersonCode"].optionalText(),
      .totalSales = r["totalSales"].coercedInt(),
      .totalRevenue = r["totalRevenue"].coercedInt(),
      .rank = r["rank"].coercedInt(),
      .inviteEmailSent = r["inviteEmailSent"].coercedBool(),
      .settings = [&]() -> std::optional<Json> {
        // The object is copied so that the model does not depend on the lifetime of the parsed
        // JSON.
        const Json* map = r["settings"].optionalObject();
        return map ? std::optional<Json>(*map) : std::nullopt;
      }(),
      .commissionRate = r["commissionRate"].optionalNumber().value_or(0.0),
  };
}

Json EmployeeModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["email"] = json::fromText(email);
  j["fullName"] = json::fromText(fullName);
  j["role"] = role;
  j["status"] = status;
  j["salespersonCode"] = json::fromText(salespersonCode);
  j["inviteEmailSent"] = inviteEmailSent;
  // Unlike an unset email or fullName, unset settings add no key at all.
  if (settings) j["settings"] = *settings;
  return j;
}

EmployeeProductSold EmployeeProductSold::fromJson(const Json& json) {
  const JsonReader r(json);
  return {.name = r["name"].optionalText().value_or("Unknown"),
          .quantity = truncated(r["quantity"]),
          .revenue = truncated(r["revenue"])};
}

EmployeeStockChange EmployeeStockChange::fromJson(const Json& json) {
  const JsonReader r(json);
  // createdAt has no now() fallback, unlike the credit models' dates, so a missing time stays
  // missing.
  return {.id = textOr(r["id"], ""),
          .productName = textOr(r["productName"], ""),
          .delta = truncated(r["delta"]),
          .reason = textOr(r["reason"], ""),
          .note = r["note"].optionalText(),
          .createdAt = r["createdAt"].lenientTimeOfTextForm()};
}

EmployeeInvoiceIssued EmployeeInvoiceIssued::fromJson(const Json& json) {
  const JsonReader r(json);
  // Status and settledAt are read separately, and isSettled() accepts either: an invoice without a
  // status becomes "unpaid" but still counts as settled if it has a settledAt.
  return {.id = textOr(r["id"], ""),
          .number = textOr(r["number"], ""),
          .grandTotal = truncated(r["grandTotal"]),
          .status = textOr(r["status"], "unpaid"),
          .issuedAt = r["issuedAt"].lenientTimeOfTextForm(),
          .settledAt = r["settledAt"].lenientTimeOfTextForm()};
}

EmployeeSwapDone EmployeeSwapDone::fromJson(const Json& json) {
  const JsonReader r(json);
  // cashDifference is taken as sent, not worked out from the two values before it.
  return {.id = textOr(r["id"], ""),
          .swapType = textOr(r["swapType"], ""),
          .incomingValue = truncated(r["incomingValue"]),
          .outgoingPrice = truncated(r["outgoingPrice"]),
          .cashDifference = truncated(r["cashDifference"]),
          .createdAt = r["createdAt"].lenientTimeOfTextForm()};
}

EmployeeRefundGiven EmployeeRefundGiven::fromJson(const Json& json) {
  const JsonReader r(json);
  return {.id = textOr(r["id"], ""),
          .saleId = textOr(r["saleId"], ""),
          .amount = truncated(r["amount"]),
          .reason = r["reason"].optionalText(),
          .refundedAt = r["refundedAt"].lenientTimeOfTextForm()};
}

EmployeeDiscountGiven EmployeeDiscountGiven::fromJson(const Json& json) {
  const JsonReader r(json);
  // A discount carries no id of its own, only that of its sale.
  return {.saleId = textOr(r["saleId"], ""),
          .discountAmount = truncated(r["discountAmount"]),
          .belowMinAmount = truncated(r["belowMinAmount"]),
          .grandTotal = truncated(r["grandTotal"]),
          .recordedAt = r["recordedAt"].lenientTimeOfTextForm()};
}

EmployeeActivitySummary EmployeeActivitySummary::fromJson(const Json& json) {
  const JsonReader r(json);
  // Despite its name this also reads totalSalesAmount, totalCreditGiven and
  // totalPaymentsCollected, which therefore follow the integer rule, while totals such as
  // totalRefunded go through truncated().
  auto count = [&](const char* key) { return r[key].optionalInt().value_or(0); };
  // Braced initializers run in the order written, so with several bad fields the first one decides
  // which error is thrown.
  return EmployeeActivitySummary{
      .totalSales = count("totalSales"),
      .totalSalesAmount = count("totalSalesAmount"),
      .totalItemsSold = count("totalItemsSold"),
      .topProducts = strictList<EmployeeProductSold>(r["topProducts"]),
      .creditsGiven = strictList<CreditTransactionModel>(r["creditsGiven"]),
      .totalCreditGiven = count("totalCreditGiven"),
      .paymentsCollected = strictList<CreditPaymentModel>(r["paymentsCollected"]),
      .totalPaymentsCollected = count("totalPaymentsCollected"),
      .iousIssued = strictList<ChangeIouModel>(r["iousIssued"]),
      .iousSettled = strictList<ChangeIouModel>(r["iousSettled"]),
      .discountsGiven = filteredList<EmployeeDiscountGiven>(r["discountsGiven"]),
      .totalDiscountGiven = truncated(r["totalDiscountGiven"]),
      .totalBelowMinGiven = truncated(r["totalBelowMinGiven"]),
      .refundsGiven = filteredList<EmployeeRefundGiven>(r["refundsGiven"]),
      .totalRefunded = truncated(r["totalRefunded"]),
      .swapsDone = filteredList<EmployeeSwapDone>(r["swapsDone"]),
      .invoicesIssued = filteredList<EmployeeInvoiceIssued>(r["invoicesIssued"]),
      .totalInvoiced = truncated(r["totalInvoiced"]),
      .stockChanges = filteredList<EmployeeStockChange>(r["stockChanges"]),
      .totalStockAdded = truncated(r["totalStockAdded"]),
      .totalStockRemoved = truncated(r["totalStockRemoved"]),
  };
}

}  // namespace qiro
