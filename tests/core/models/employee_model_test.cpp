/*
 * Pins how EmployeeModel and EmployeeActivitySummary read server JSON, and what EmployeeModel
 * writes back. Strictness differs from field to field: some values are coerced, some become empty
 * or take a default, and others throw TypeError for the wrong kind. The tables put accepted and
 * refused forms next to each other, so loosening or tightening one field shows up as a failing
 * case.
 */
#include <gtest/gtest.h>

#include "core/models/employee_model.h"
#include "core/utils/errors.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;
TEST(EmployeeModelTest, DefaultsAndCoercions) {
  const EmployeeModel bare = EmployeeModel::fromJson(parse(R"({"id": 42})"));
  EXPECT_EQ(bare.id, "42");
  EXPECT_EQ(bare.role, "salesperson");
  EXPECT_EQ(bare.status, "active");
  EXPECT_TRUE(bare.inviteEmailSent);
  // An absent totalSales stays empty, which keeps "not known" apart from zero, while an absent
  // commissionRate becomes 0.
  EXPECT_EQ(bare.totalSales, std::nullopt);
  EXPECT_EQ(bare.commissionRate, 0.0);

  struct BoolCase {
    const char* value;
    bool sent;
  };
  // Only false itself, or the text "false" after trimming and ignoring case, turns the flag off
  // here. The number 0, the text "no" and null all leave it true.
  for (const BoolCase& c : {BoolCase{"false", false}, BoolCase{"\"  FALSE \"", false}, BoolCase{"\"no\"", true},
                            BoolCase{"0", true}, BoolCase{"null", true}, BoolCase{"true", true}}) {
    SCOPED_TRACE(c.value);
    // The value is parsed by itself first, so the escaped quotes in a case make it a JSON text,
    // spaces included.
    const Json j = Json::object({{"inviteEmailSent", parse(c.value)}});
    EXPECT_EQ(EmployeeModel::fromJson(j).inviteEmailSent, c.sent);
  }

  struct CountCase {
    const char* value;
    std::optional<std::int64_t> totalSales;
  };
  // Text that is no number gives an empty count, not 0 as a credit amount does, and 12.7 is cut to
  // 12.
  for (const CountCase& c : {CountCase{"12", 12}, CountCase{"\"12\"", 12}, CountCase{"12.7", 12},
                             CountCase{"\"twelve\"", std::nullopt}, CountCase{"null", std::nullopt}}) {
    SCOPED_TRACE(c.value);
    const Json j = Json::object({{"totalSales", parse(c.value)}});
    EXPECT_EQ(EmployeeModel::fromJson(j).totalSales, c.totalSales);
  }

  // An integer widens to a double, but the text "5" in the next table throws.
  EXPECT_EQ(EmployeeModel::fromJson(parse(R"({"commissionRate": 5})")).commissionRate, 5.0);
  for (const char* body : {R"({"commissionRate": "5"})", R"({"role": 1})", R"({"settings": []})",
                           R"({"salespersonCode": 12})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(EmployeeModel::fromJson(parse(body)), TypeError);
  }
}

TEST(EmployeeModelTest, ToJsonWritesSettingsOnlyWhenSet) {
  const EmployeeModel plain = EmployeeModel::fromJson(
      parse(R"({"id": "e1", "email": "a@b.c", "fullName": "Awa", "totalSales": 3, "commissionRate": 2.5})"));
  // totalSales and commissionRate were in the input but are not written. An unset salespersonCode
  // is written as null, whereas unset settings get no key at all.
  EXPECT_EQ(plain.toJson(), parse(R"({"id": "e1", "email": "a@b.c", "fullName": "Awa", "role": "salesperson",
                                      "status": "active", "salespersonCode": null, "inviteEmailSent": true})"));
  const EmployeeModel withSettings = EmployeeModel::fromJson(parse(R"({"id": "e1", "settings": {"can_swap": true}})"));
  EXPECT_EQ(withSettings.toJson()["settings"], parse(R"({"can_swap": true})"));
  // The seven keys of the plain form plus settings.
  EXPECT_EQ(withSettings.toJson().size(), 8u);
}

TEST(EmployeeActivitySummaryTest, StrictCountsTruncatedTotalsAndTwoKindsOfLists) {
  // totalRefunded accepts 3.0 and totalDiscountGiven cuts 99.9 to 99, but totalSales must be an
  // integer: the same 3.0 throws there in the table below.
  const EmployeeActivitySummary s = EmployeeActivitySummary::fromJson(parse(R"({
    "totalSales": 3, "totalSalesAmount": 15000, "totalRefunded": 3.0, "totalDiscountGiven": 99.9,
    "topProducts": [{"quantity": 2, "revenue": 2000.5}],
    "creditsGiven": [{"id": "cr1", "original_amount": 5000, "creditDate": "2024-05-01T08:00:00Z"}],
    "iousIssued": [{"id": "i1", "amount": 250, "issuedAt": "2024-05-01T08:00:00Z"}],
    "stockChanges": [5, {"id": 1, "productName": "Tecno", "delta": -2, "createdAt": "garbage"}],
    "invoicesIssued": [{"id": "inv1", "status": "cancelled", "settledAt": "2024-05-03T00:00:00Z"},
                       {"id": "inv2", "grandTotal": 7000}]
  })"));
  EXPECT_EQ(s.totalSales, 3);
  EXPECT_EQ(s.totalRefunded, 3);
  EXPECT_EQ(s.totalDiscountGiven, 99);
  ASSERT_EQ(s.topProducts.size(), 1u);
  // A product without a name gets this placeholder instead of failing the whole summary.
  EXPECT_EQ(s.topProducts[0].name, "Unknown");
  EXPECT_EQ(s.topProducts[0].revenue, 2000);
  ASSERT_EQ(s.creditsGiven.size(), 1u);
  EXPECT_EQ(s.creditsGiven[0].originalAmount, 5000);
  ASSERT_EQ(s.stockChanges.size(), 1u);  // the number is skipped
  EXPECT_EQ(s.stockChanges[0].id, "1");
  EXPECT_EQ(s.stockChanges[0].delta, -2);
  // The unreadable date only empties this field; a credit transaction throws FormatError for one.
  EXPECT_EQ(s.stockChanges[0].createdAt, std::nullopt);
  ASSERT_EQ(s.invoicesIssued.size(), 2u);
  // A settledAt date settles even a cancelled invoice, and the status "paid" does so without a
  // date. The second invoice has neither.
  EXPECT_TRUE(s.invoicesIssued[0].isSettled());
  EXPECT_FALSE(s.invoicesIssued[1].isSettled());
  EXPECT_EQ(s.invoicesIssued[1].status, "unpaid");
  EXPECT_TRUE((EmployeeInvoiceIssued{.status = "paid"}).isSettled());

  // A number inside creditsGiven throws, while one inside stockChanges was skipped above.
  // stockChanges itself must still be a list.
  for (const char* body : {R"({"totalSales": 3.0})", R"({"totalSales": "3"})", R"({"totalRefunded": "3"})",
                           R"({"creditsGiven": [5]})", R"({"topProducts": {}})", R"({"stockChanges": "x"})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(EmployeeActivitySummary::fromJson(parse(body)), TypeError);
  }
  EXPECT_EQ(EmployeeActivitySummary::fromJson(parse("{}")), EmployeeActivitySummary{});
}

}  // namespace
}  // namespace qiro
