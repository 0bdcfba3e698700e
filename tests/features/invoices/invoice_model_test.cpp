// The invoice as read from its rows, its overdue rule and the pay-into rules.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "features/invoices/domain/invoice.h"

namespace qiro::invoices {
namespace {

// Splits the cells into a list of names and a list of values in step, so the name at position i
// belongs to the value at position i. The cells are taken by value, which lets the values be moved
// out while callers keep theirs; the tests below pass the same list type both as a named variable
// and as a literal.
QueryRow rowOf(std::vector<std::pair<std::string, SqlValue>> cells) {
  auto names = std::make_shared<std::vector<std::string>>();
  std::vector<SqlValue> values;
  for (auto& [name, value] : cells) {
    names->push_back(name);
    values.push_back(std::move(value));
  }
  return QueryRow(std::move(names), std::move(values));
}

// The smallest invoice row the tests start from. The issue time must stay the last cell, because
// the truncation test removes it with pop_back; a cell added after it would be dropped instead.
std::vector<std::pair<std::string, SqlValue>> baseInvoice() {
  return {{"id", "v1"}, {"store_id", "s1"}, {"number", "INV-2025-0001"}, {"issued_at", 1'700'000'000'000LL}};
}

// Ids match exactly, with case counting, and whatever is not recognised falls back: statuses to
// unpaid, methods to cash. So "PAID" reads as unpaid, and "momo_mtn", with its two words swapped,
// reads as cash and not as mtnMomo.
TEST(InvoiceModel, StatusAndMethodReadTheirExactIds) {
  const std::vector<std::pair<std::optional<std::string_view>, InvoiceStatus>> statuses = {
      {"unpaid", InvoiceStatus::unpaid}, {"paid", InvoiceStatus::paid},        {"cancelled", InvoiceStatus::cancelled},
      {"settled", InvoiceStatus::unpaid}, {"", InvoiceStatus::unpaid},          {std::nullopt, InvoiceStatus::unpaid},
      {"PAID", InvoiceStatus::unpaid}};
  for (const auto& [id, status] : statuses) {
    EXPECT_EQ(invoiceStatusFromId(id), status) << id.value_or("<none>");
  }
  const std::vector<std::pair<std::optional<std::string_view>, InvoicePaymentMethod>> methods = {
      {"cash", InvoicePaymentMethod::cash},
      {"mtn_momo", InvoicePaymentMethod::mtnMomo},
      {"orange_money", InvoicePaymentMethod::orangeMoney},
      {"bank", InvoicePaymentMethod::bank},
      {"momo_mtn", InvoicePaymentMethod::cash},
      {"momo_orange", InvoicePaymentMethod::cash},
      {"", InvoicePaymentMethod::cash},
      {std::nullopt, InvoicePaymentMethod::cash}};
  for (const auto& [id, method] : methods) {
    EXPECT_EQ(invoicePaymentMethodFromId(id), method) << id.value_or("<none>");
  }
  // A round trip over the method table itself: a method added there without a matching branch in
  // the reader would come back as cash and fail here.
  for (const auto& info : kInvoicePaymentMethods) EXPECT_EQ(invoicePaymentMethodFromId(info.id), info.method);
  EXPECT_EQ(methodLabel(InvoicePaymentMethod::bank, Language::french), "Virement bancaire");
  EXPECT_EQ(methodLabel(InvoicePaymentMethod::cash, Language::french), "Espèces");
}

// The clock is fixed first because a row with no issue time takes the current time, which could
// not be compared exactly otherwise.
TEST(InvoiceModel, RowReadsTruncatesAmountsAndFillsTheIssueTime) {
  FakeClock fake{TimePoint{std::chrono::milliseconds{1'750'000'000'000}}};
  ScopedClock scoped{fake};
  auto cells = baseInvoice();
  cells.pop_back();  // no issued_at
  // Fractions are cut, not rounded: 2.7 gives 2. A null total and a discount column that is absent
  // altogether both give 0, so neither counts as an unreadable row.
  cells.emplace_back("subtotal", 2.7);
  cells.emplace_back("grand_total", SqlValue());
  cells.emplace_back("due_date", 1'750'100'000'000.9);
  cells.emplace_back("status", "settled");
  cells.emplace_back("customer_name", "Awa");
  const Invoice v = Invoice::fromRow(rowOf(cells));
  EXPECT_EQ(v.subtotal, 2);
  EXPECT_EQ(v.grandTotal, 0);
  EXPECT_EQ(v.discountAmount, 0);
  EXPECT_EQ(v.status, InvoiceStatus::unpaid);
  EXPECT_EQ(v.customerName, "Awa");
  EXPECT_EQ(v.customerPhone, std::nullopt);
  EXPECT_EQ(v.issuedAt.millisSinceEpoch(), 1'750'000'000'000);
  ASSERT_TRUE(v.dueDate);
  EXPECT_EQ(v.dueDate->millisSinceEpoch(), 1'750'100'000'000);
  // An invoice row alone carries no lines, so the list stays empty here.
  EXPECT_TRUE(v.lines.empty());
}

// Each row breaks a single rule: a required cell absent or null, or a cell of the wrong kind.
// Numbers and text are not converted into each other, so a customer name of 5 and a subtotal of
// "12" both throw, even though a fractional number in a whole-number column is accepted and cut.
TEST(InvoiceModel, RowsThatCannotBeReadFail) {
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, SqlValue>>>> cases = {
      {"no id", {{"store_id", "s1"}, {"number", "N"}}},
      {"no store", {{"id", "v1"}, {"number", "N"}}},
      {"null number", {{"id", "v1"}, {"store_id", "s1"}, {"number", SqlValue()}}},
      {"number in a text column", {{"id", "v1"}, {"store_id", "s1"}, {"number", "N"}, {"customer_name", 5}}},
      {"text in a number column", {{"id", "v1"}, {"store_id", "s1"}, {"number", "N"}, {"subtotal", "12"}}},
  };
  for (const auto& [name, cells] : cases) {
    EXPECT_THROW(Invoice::fromRow(rowOf(cells)), TypeError) << name;
  }
  EXPECT_THROW(InvoiceLine::fromRow(rowOf({{"id", "l1"}, {"quantity", 1}})), TypeError);
  EXPECT_THROW(InvoiceLine::fromRow(rowOf({{"item_name", "x"}})), TypeError);
  const InvoiceLine line =
      InvoiceLine::fromRow(rowOf({{"id", "l1"}, {"item_name", "Charger"}, {"quantity", 3.9}, {"unit_price", 1500}}));
  // The quantity is cut before the total is worked out: 3.9 becomes 3, and 3 × 1,500 is 4,500, not
  // 5,850.
  EXPECT_EQ(line.quantity, 3);
  EXPECT_EQ(line.total(), 4500);
  EXPECT_EQ(line.productId, std::nullopt);
}

// The rule compares calendar days, not instants. At 09:00 on the 15th, a due time of 00:00 that
// day is nine hours past and yet not overdue, while 23:59 on the 14th is only about nine hours
// past and is overdue. Paid, cancelled and undated invoices are not overdue whatever the day.
TEST(InvoiceModel, OverdueFromTheDayAfterTheDueDay) {
  const DateTime now = DateTime::local({.year = 2025, .month = 6, .day = 15, .hour = 9});
  const DateTime today = DateTime::local({.year = 2025, .month = 6, .day = 15});
  const DateTime yesterday = DateTime::local({.year = 2025, .month = 6, .day = 14});
  const DateTime lateYesterday = DateTime::local({.year = 2025, .month = 6, .day = 14, .hour = 23, .minute = 59});
  struct Case {
    const char* name;
    InvoiceStatus status;
    std::optional<DateTime> due;
    bool overdue;
  };
  const Case cases[] = {
      {"due today", InvoiceStatus::unpaid, today, false},
      {"due yesterday", InvoiceStatus::unpaid, yesterday, true},
      {"due late yesterday", InvoiceStatus::unpaid, lateYesterday, true},
      {"paid", InvoiceStatus::paid, yesterday, false},
      {"cancelled", InvoiceStatus::cancelled, yesterday, false},
      {"no due date", InvoiceStatus::unpaid, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Invoice v;
    v.status = c.status;
    v.dueDate = c.due;
    EXPECT_EQ(v.isOverdue(now), c.overdue) << c.name;
  }
  Invoice v;
  v.dueDate = yesterday;
  // The last minute of the due day still gives false, so the change comes at the midnight that
  // follows.
  EXPECT_FALSE(v.isOverdue(DateTime::local({.year = 2025, .month = 6, .day = 14, .hour = 23, .minute = 59})));
}

TEST(InvoiceModel, PayIntoLinesAreTrimmedAndMissingKeysWarn) {
  const Json details = Json::parse(
      R"({"momoName":"  Awa Shop ","momoNumber":670000001,"omName":"   ","bankName":"Afriland","bankAccountNumber":" 10005 00001 "})");
  // The number was saved as a JSON number, not a string, and must still come out as text.
  EXPECT_EQ(accountLines(details, InvoicePaymentMethod::mtnMomo), (std::vector<std::string>{"Awa Shop", "670000001"}));
  // Only the outer blanks go; the space inside the account number is kept.
  EXPECT_EQ(accountLines(details, InvoicePaymentMethod::bank), (std::vector<std::string>{"Afriland", "10005 00001"}));
  EXPECT_TRUE(accountLines(details, InvoicePaymentMethod::cash).empty());
  // A name of blanks and an absent number each give no line, so the result is empty and not a list
  // of empty strings.
  EXPECT_TRUE(accountLines(details, InvoicePaymentMethod::orangeMoney).empty());

  // A method other than cash needs both its name and its number: one of them absent or blank is
  // enough to count as missing. Cash needs neither, so empty details are complete for it.
  const std::vector<std::tuple<const char*, InvoicePaymentMethod, bool>> cases = {
      {R"({})", InvoicePaymentMethod::cash, false},
      {R"({})", InvoicePaymentMethod::mtnMomo, true},
      {R"({"momoName":"A","momoNumber":" "})", InvoicePaymentMethod::mtnMomo, true},
      {R"({"momoName":"A","momoNumber":"6"})", InvoicePaymentMethod::mtnMomo, false},
      {R"({"bankName":"B"})", InvoicePaymentMethod::bank, true},
      {R"({"bankName":"B","bankAccountNumber":"1"})", InvoicePaymentMethod::bank, false},
      {R"({"omName":"O","omNumber":"6"})", InvoicePaymentMethod::orangeMoney, false},
  };
  for (const auto& [json, method, missing] : cases) {
    EXPECT_EQ(missingDetails(Json::parse(json), method), missing) << json << " " << methodId(method);
  }
  // Blank entries are dropped and the rest trimmed, so a form with nothing but blanks ends as an
  // empty object and not as null.
  EXPECT_EQ(json::dump(cleanedDetails({{"momoName", "  "}, {"momoNumber", " 670 00 00 01 "}, {"omName", ""}})),
            R"({"momoNumber":"670 00 00 01"})");
  EXPECT_EQ(json::dump(cleanedDetails({{"momoName", " "}})), "{}");
}

}  // namespace
}  // namespace qiro::invoices
