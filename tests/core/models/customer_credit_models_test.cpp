/*
 * Pins how customer, credit, payment and change IOU records pass between table rows, model objects
 * and JSON. Rows enter through fromDrift and JSON text through fromJson, and the output of toJson
 * is checked by its ordered keys and by single values. Tests on the fixed-time fixture compare a
 * missing date with DateTime::now() exactly. The cases also settle which bad inputs are coerced,
 * which fall back to a default and which throw TypeError, FormatError or money::AmountOutOfBounds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/models/change_iou_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/models/customer_model.h"
#include "core/utils/errors.h"
#include "core/utils/money_bound.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;
using test::keysOf;

// Row shapes as the local tables hand them out: times in Unix seconds.
struct CustomerRow {
  // The tests fill the row structs by position, so swapping two members of the same type still
  // compiles and silently shifts values between fields.
  std::string id, storeId, name, phone;
  std::int64_t totalDebt;
  std::string trustLevel;
  std::optional<std::string> notes, email, address, birthday, remoteId;
  std::string syncStatus;
  std::int64_t createdAt, updatedAt;
};

struct CreditRow {
  std::string id, storeId, customerId;
  std::optional<std::string> employeeId;
  std::int64_t originalAmount, amountPaid, remainingBalance;
  std::string status;
  std::optional<std::string> description, remoteId;
  std::string syncStatus;
  std::int64_t creditDate;
  std::optional<std::int64_t> settledAt;
  std::int64_t updatedAt;
  // The sample row sets this, yet the model's JSON has no saleId key.
  std::optional<std::string> saleId;
};

struct ChangeIouRow {
  std::string id, storeId;
  // May be empty while customerName is a plain string, so an IOU can name someone without pointing
  // at a customer.
  std::optional<std::string> customerId;
  std::string customerName, code;
  std::int64_t amount;
  std::optional<std::string> issuedByEmployeeId, settledByEmployeeId;
  std::string status;
  std::optional<std::string> saleId, remoteId;
  std::string syncStatus;
  std::int64_t issuedAt;
  std::optional<std::int64_t> settledAt;
};

class ModelsAtFixedTime : public ::testing::Test {
 protected:
  // clock_ has to stay above scoped_: members are built in declaration order and destroyed in
  // reverse, so scoped_ holds a clock that outlives it.
  FakeClock clock_{DateTime::utc({2024, 5, 10, 12}).toTimePoint()};
  ScopedClock scoped_{clock_};
};

TEST(CustomerModelTest, RowToModelToJson) {
  const CustomerRow row{"c1", "s1", "Awa", "+237677000000", 2500, "good", "pays late", std::nullopt, std::nullopt,
                        std::nullopt, "srv-c1", "pending_update", 1, 2};
  const CustomerModel m = CustomerModel::fromDrift(row);
  EXPECT_EQ(m.remoteId, "srv-c1");
  const Json j = m.toJson();
  // The vectors compare in order, so this fixes the sequence of the keys as well as their names.
  // The row's syncStatus, createdAt and updatedAt have no key.
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"id", "storeId", "name", "phone", "totalDebt", "trustLevel", "notes",
                                                 "email", "address", "birthday", "remoteId"}));
  // Json treats 2500 and 2500.0 as equal, so the integer kind needs its own check.
  EXPECT_TRUE(j["totalDebt"].is_number_integer());
  // Empty optionals are written as explicit nulls, not left out, which keeps the eleven keys
  // present.
  EXPECT_TRUE(j["email"].is_null());
  EXPECT_TRUE(j["address"].is_null());
  EXPECT_TRUE(j["birthday"].is_null());
  EXPECT_EQ(j["notes"], "pays late");
}

TEST(CreditTransactionModelTest, RowDropsTheSyncStatusAndJsonHasThirteenKeys) {
  const std::int64_t may1 = DateTime::utc({2024, 5, 1}).secondsSinceEpoch();
  // The three empty values are employeeId, remoteId and settledAt. The amounts agree with each
  // other: 1000 paid plus 4000 remaining is 5000.
  const CreditRow row{"cr1", "s1", "c1", std::nullopt, 5000, 1000, 4000, "partial", "phone on credit", std::nullopt,
                      "pending_create", may1, std::nullopt, may1 + 60, "sale-1"};
  const CreditTransactionModel m = CreditTransactionModel::fromDrift(row);
  // Empty although the row says pending_create: fromDrift does not carry it over.
  EXPECT_EQ(m.syncStatus, std::nullopt);
  EXPECT_EQ(m.creditDate, DateTime::fromSecondsSinceEpoch(may1));
  EXPECT_FALSE(m.creditDate.isUtc());  // rows hold local times

  const Json j = m.toJson();
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"id", "storeId", "customerId", "employeeId", "originalAmount",
                                                 "amountPaid", "remainingBalance", "status", "description", "remoteId",
                                                 "creditDate", "settledAt", "updatedAt"}));
  EXPECT_TRUE(j["settledAt"].is_null());
  EXPECT_EQ(j["creditDate"], m.creditDate.toIso8601());
  // The time is a whole second, so its text ends in the zeros of the fraction. A UTC time would
  // end in Z.
  EXPECT_EQ(j["creditDate"].get<std::string>().back(), '0');  // no zone designator
}

TEST_F(ModelsAtFixedTime, CreditFromJsonReadsBothKeyFormsAndCoercesAmounts) {
  struct Case {
    const char* body;
    std::int64_t originalAmount;
  };
  // A null under the first key form falls through to the second. Text is parsed, a fraction is cut
  // off (5000.9 gives 5000), and text that is no number, such as "5k", gives 0 instead of
  // throwing.
  const Case cases[] = {
      {R"({"originalAmount": 5000})", 5000},
      {R"({"original_amount": 5000})", 5000},
      {R"({"originalAmount": null, "original_amount": 5000})", 5000},
      {R"({"originalAmount": "5000"})", 5000},
      {R"({"originalAmount": 5000.9})", 5000},
      {R"({"originalAmount": "5k"})", 0},
      {R"({})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(CreditTransactionModel::fromJson(parse(c.body)).originalAmount, c.originalAmount);
  }
  const CreditTransactionModel empty = CreditTransactionModel::fromJson(parse("{}"));
  EXPECT_EQ(empty.status, "outstanding");
  // Missing creditDate and updatedAt take the current time, while a missing settledAt stays empty.
  EXPECT_EQ(empty.creditDate, DateTime::now());
  EXPECT_EQ(empty.updatedAt, DateTime::now());
  EXPECT_EQ(empty.settledAt, std::nullopt);

  const CreditTransactionModel full = CreditTransactionModel::fromJson(parse(
      R"({"id": 12, "store_id": "s1", "customer_id": "c1", "status": "settled", "syncStatus": "synced",
          "creditDate": "2024-05-01T08:00:00.000Z", "settledAt": "2024-05-02"})"));
  // A numeric id becomes text, but a numeric employeeId is refused below.
  EXPECT_EQ(full.id, "12");
  EXPECT_EQ(full.storeId, "s1");
  EXPECT_EQ(full.customerId, "c1");
  EXPECT_EQ(full.creditDate, DateTime::utc({2024, 5, 1, 8}));
  // A date without a time or zone means local midnight. The one ending in Z stays UTC and is
  // written back with its Z.
  EXPECT_EQ(full.settledAt, DateTime::local({2024, 5, 2}));
  EXPECT_EQ(full.toJson()["creditDate"], "2024-05-01T08:00:00.000Z");

  EXPECT_THROW(CreditTransactionModel::fromJson(parse(R"({"employeeId": 5})")), TypeError);
  // A date that is present but unreadable throws; only an absent one falls back to the clock.
  EXPECT_THROW(CreditTransactionModel::fromJson(parse(R"({"creditDate": "yesterday"})")), FormatError);
}

// A server's amount beyond the money bound is refused by every model that
// reads one, as a number, a number beyond 64 bits or a text.
TEST_F(ModelsAtFixedTime, AmountsBeyondTheMoneyBoundAreRefused) {
  struct Reader {
    const char* key;
    std::function<void(const Json&)> read;
  };
  // Each body built below holds just this one key, so the exception can only come from that
  // amount.
  const Reader readers[] = {
      {"originalAmount", [](const Json& j) { (void)CreditTransactionModel::fromJson(j); }},
      {"remainingBalance", [](const Json& j) { (void)CreditTransactionModel::fromJson(j); }},
      {"amountPaid", [](const Json& j) { (void)CreditPaymentModel::fromJson(j); }},
      {"amount", [](const Json& j) { (void)ChangeIouModel::fromJson(j); }},
  };
  // The first value fits a signed 64-bit integer, the second only an unsigned one. The last two
  // are one past 1000000000000 in size, and the escaped quotes make the final one a JSON text.
  for (const char* amount : {"9000000000000000000", "18446744073709551615", "-1000000000001", "\"1000000000001\""}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.key) + " " + amount);
      const std::string body = std::string("{\"") + r.key + "\": " + amount + "}";
      EXPECT_THROW(r.read(parse(body.c_str())), money::AmountOutOfBounds);
    }
  }
  // The bound itself is still accepted.
  EXPECT_EQ(CreditTransactionModel::fromJson(parse(R"({"originalAmount": 1000000000000})")).originalAmount,
            1'000'000'000'000);
}

TEST_F(ModelsAtFixedTime, CreditPaymentReadsDefaultsAndWritesTenKeys) {
  const CreditPaymentModel p = CreditPaymentModel::fromJson(
      parse(R"({"id": "pay1", "credit_transaction_id": "cr1", "amount_paid": "1500", "syncStatus": "synced"})"));
  EXPECT_EQ(p.paymentMethod, "cash");
  EXPECT_EQ(p.creditTransactionId, "cr1");
  EXPECT_EQ(p.amountPaid, 1500);
  EXPECT_EQ(p.paidAt, DateTime::now());
  const Json j = p.toJson();
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"id", "creditTransactionId", "storeId", "customerId",
                                                 "collectedByEmployeeId", "amountPaid", "paymentMethod", "notes",
                                                 "remoteId", "paidAt"}));
  // toJson leaves out syncStatus, so the copy read back lacks it. Clearing it here lets the whole
  // models be compared.
  CreditPaymentModel expected = p;
  expected.syncStatus = std::nullopt;  // not written
  EXPECT_EQ(CreditPaymentModel::fromJson(j), expected);
}

TEST_F(ModelsAtFixedTime, ChangeIouFromJson) {
  // The null customerId gives way to customer_id, and the numeric id and code become text.
  const ChangeIouModel iou = ChangeIouModel::fromJson(
      parse(R"({"id": 7, "customerId": null, "customer_id": "c9", "customer_name": "Awa", "code": 4821,
                "amount": 250.75})"));
  EXPECT_EQ(iou.id, "7");
  EXPECT_EQ(iou.customerId, "c9");
  EXPECT_EQ(iou.customerName, "Awa");
  EXPECT_EQ(iou.code, "4821");
  EXPECT_EQ(iou.amount, 250);  // truncated toward zero
  EXPECT_EQ(iou.status, "pending");
  EXPECT_EQ(iou.issuedAt, DateTime::now());
  // Rounding down would give -251 here; cutting off the fraction gives -250.
  EXPECT_EQ(ChangeIouModel::fromJson(parse(R"({"amount": -250.75})")).amount, -250);
  EXPECT_EQ(ChangeIouModel::fromJson(parse("{}")).customerId, std::nullopt);
  EXPECT_THROW(ChangeIouModel::fromJson(parse(R"({"issuedAt": "not a date"})")), FormatError);
  // saleId is not converted as id and code are: a number throws.
  EXPECT_THROW(ChangeIouModel::fromJson(parse(R"({"saleId": 3})")), TypeError);
}

TEST(ChangeIouModelTest, UnsettledRowIsWrittenWithNullSettlement) {
  // The issue time, 1714550400, is 2024-05-01 08:00 UTC.
  const ChangeIouRow row{"i1", "s1", std::nullopt, "Awa", "4821", 250, "emp1", std::nullopt, "pending",
                         "sale-1", std::nullopt, "pending_create", 1'714'550'400, std::nullopt};
  const ChangeIouModel m = ChangeIouModel::fromDrift(row);
  EXPECT_EQ(m.syncStatus, std::nullopt);
  const Json j = m.toJson();
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"id", "storeId", "customerId", "customerName", "code", "amount",
                                                 "issuedByEmployeeId", "settledByEmployeeId", "status", "saleId",
                                                 "remoteId", "issuedAt", "settledAt"}));
  EXPECT_TRUE(j["settledAt"].is_null());
  EXPECT_TRUE(j["settledByEmployeeId"].is_null());
  EXPECT_EQ(j["amount"], 250);
  // Nothing has to be cleared before comparing, unlike in the payment test, because fromDrift has
  // already dropped syncStatus.
  EXPECT_EQ(ChangeIouModel::fromJson(j), m);  // JSON form reads back to the same model
}

}  // namespace
}  // namespace qiro
