// A customer's purchases from sales and invoices, the contact looked up by
// name, and the device identifiers printed under receipt lines.
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace qiro::test {
namespace {

// Checks what the sales store reads back about customers and receipts: purchases merged from sales
// and invoices, a contact found by name, and the identifiers for receipt lines. The fixture adds
// rows through the store or by direct SQL, and the tests compare the results in a compact text
// form. Names are matched without regard to case or outer spaces, and within one store. Sales are
// timed in seconds and invoices in milliseconds, so merging them by date depends on converting
// correctly.
class CustomerPurchasesTest : public SalesTest {
 protected:
  void addSale(const std::string& id, std::optional<std::string> customerName, std::int64_t at,
               const std::string& storeId = "st") {
    auto sale = saleRow(id, storeId, at);
    sale.customerName = std::move(customerName);
    await(db().sales().recordLocalSale(sale, {}));
  }
  // An absent customer id and an empty one are different values in the table, so the id is
  // optional here and both forms can be stored.
  void addInvoice(const std::string& id, std::optional<std::string> customerId, const std::string& customerName,
                  std::int64_t issuedAtMillis, const std::string& storeId = "st") {
    const SqlArgs args{id, storeId, "INV-" + id, customerId, customerName, static_cast<long long>(issuedAtMillis)};
    await(db().customStatement(
        "INSERT INTO invoices (id, store_id, number, customer_id, customer_name, grand_total, status, issued_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, 3000, 'unpaid', ?, 0)",
        args));
  }
  // Folds kind, id and match into one string, so a single comparison covers content and order.
  static std::vector<std::string> described(const std::vector<CustomerPurchase>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) {
      out.push_back((p.kind == PurchaseKind::sale ? "sale:" : "invoice:") + p.id +
                    (p.match == PurchaseMatch::exact ? " exact" : " byName"));
    }
    return out;
  }
};

// Invoices match by customer id first, or by name when they carry no id; sales match by name. The
// newest invoice bears the right name but belongs to c2, so it must stay out.
TEST_F(CustomerPurchasesTest, SalesAndInvoicesByNameOrIdNewestFirstAndNeverTwice) {
  const std::int64_t t = kNowSeconds;
  addSale("named", "Ama Mensah", t - 300);
  addSale("spaced", "  ama MENSAH ", t - 100);
  addSale("someone else", "Kofi", t - 50);
  addSale("no name", std::nullopt, t - 40);
  addSale("other store", "Ama Mensah", t - 30, "st2");
  addInvoice("by id", "c1", "Renamed Later", (t - 200) * 1000);
  addInvoice("by name, empty id", "", " AMA mensah", (t - 150) * 1000);
  addInvoice("by name, no id", std::nullopt, "Ama Mensah", (t - 10) * 1000);
  addInvoice("another customer's", "c2", "Ama Mensah", (t - 5) * 1000);

  const auto purchases = await(db().sales().customerPurchases("st", " c1 ", "  Ama Mensah  "));
  // Sorted by age in seconds: 10, 100, 150, 200, 300. The invoice issued under another name is
  // still found, as an exact match through c1, and an empty customer id is treated like a missing
  // one.
  EXPECT_EQ(described(purchases), (std::vector<std::string>{"invoice:by name, no id byName", "sale:spaced byName",
                                                            "invoice:by name, empty id byName", "invoice:by id exact",
                                                            "sale:named byName"}));
  const auto& invoice = purchases[0];
  EXPECT_EQ(invoice.number, "INV-by name, no id");
  EXPECT_EQ(invoice.status, "unpaid");
  EXPECT_EQ(invoice.grandTotal, 3000);
  EXPECT_EQ(invoice.date.millisSinceEpoch(), (t - 10) * 1000);
  EXPECT_EQ(purchases[1].date.secondsSinceEpoch(), t - 100);
  EXPECT_EQ(purchases[1].number, std::nullopt);

  struct Case {
    const char* name;
    const char* storeId;
    const char* customerId;
    const char* customerName;
    std::vector<std::string> expected;
  };
  // A blank name must not match the sales without a name, and an id without a name finds just the
  // invoice linked to it. An empty store id yields nothing instead of searching across stores.
  const std::vector<Case> cases{
      {"blank name and id", "st", " ", "  ", {}},
      {"id only", "st", "c1", "", {"invoice:by id exact"}},
      {"no store selected", "", "c1", "Ama Mensah", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(described(await(db().sales().customerPurchases(c.storeId, c.customerId, c.customerName))), c.expected);
  }
}

TEST_F(CustomerPurchasesTest, PurchaseRowsReadWithoutFailingOnMissingValues) {
  // The row has just two columns, both NULL, so the readers meet NULL values as well as columns
  // that are not there at all. Text falls back to empty, amounts to 0 and dates to the epoch.
  const auto names = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"id", "grand_total"});
  const QueryRow nulls(names, {nullptr, nullptr});
  const auto sale = CustomerPurchase::fromSaleRow(nulls);
  EXPECT_EQ(sale.id, "");
  EXPECT_EQ(sale.grandTotal, 0);
  EXPECT_EQ(sale.date.millisSinceEpoch(), 0);
  const auto invoice = CustomerPurchase::fromInvoiceRow(nulls, PurchaseMatch::exact);
  EXPECT_EQ(invoice.kind, PurchaseKind::invoice);
  EXPECT_EQ(invoice.match, PurchaseMatch::exact);
  EXPECT_EQ(invoice.number, std::nullopt);
  EXPECT_EQ(invoice.date.millisSinceEpoch(), 0);
}

// Two customers in the store share the name. The first one is returned whole: its missing address
// stays empty and is not filled in with "Douala" from the second.
TEST_F(CustomerPurchasesTest, ContactOfTheFirstCustomerWithTheName) {
  raw().exec(
      "INSERT INTO customers_table (id, store_id, name, phone, address, created_at, updated_at) VALUES "
      "('c1', 'st', '  Ama Mensah ', '+237600000001', NULL, 0, 0), "
      "('c2', 'st', 'ama mensah', '+237600000002', 'Douala', 0, 0), "
      "('c3', 'st2', 'Kofi', '+237600000003', 'Yaounde', 0, 0)");
  struct Case {
    const char* name;
    const char* storeId;
    CustomerContact expected;
  };
  const std::vector<Case> cases{
      {"AMA MENSAH", "st", {std::nullopt, std::string("+237600000001")}},
      {"Kofi", "st", {}},
      {"Kofi", "st2", {std::string("Yaounde"), std::string("+237600000003")}},
      {"Nobody", "st", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.storeId);
    EXPECT_EQ(await(db().sales().customerContactByName(c.name, c.storeId)), c.expected);
  }
}

// A sold unit's IMEI wins over the product's attributes, and blank values are passed over at each
// stage. Values are trimmed before use.
TEST_F(CustomerPurchasesTest, ReceiptIdentifiersPreferSoldUnitsThenAttributes) {
  raw().exec(
      "INSERT INTO product_units (id, product_id, store_id, imei, sold_sale_id, created_at, updated_at) VALUES "
      "('u1', 'phone', 'st', ' 356938035643809 ', 's1', 0, 0), "
      "('u2', 'blank', 'st', '   ', 's1', 0, 0), "
      "('u3', 'not listed', 'st', '490154203237518', 's1', 0, 0), "
      "('u4', 'other sale', 'st', '111', 's2', 0, 0)");
  raw().exec(
      "INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) VALUES "
      "('phone', 'st', '{\"serial\":\"SER-PHONE\"}', 0), "
      "('blank', 'st', '{\"imei\":\"  \",\"serial\":\" SN-1 \"}', 0), "
      "('laptop', 'st', '{\"imei\":null,\"serial_number\":12345}', 0), "
      "('array', 'st', '[\"imei\"]', 0), "
      "('nothing', 'st', '{\"colour\":\"red\"}', 0)");
  // For "blank", the unit's IMEI and the attribute imei are both empty, so " SN-1 " is used and
  // trimmed. For "laptop", a null imei gives way to the numeric serial_number, which becomes text.
  // A unit sold in s1 is included even though its product was not asked for, while the one from s2
  // is not.
  const auto identifiers =
      await(db().sales().receiptIdentifiersForSale({"phone", "blank", "laptop", "array", "nothing", "no row"}, "s1"));
  EXPECT_EQ(identifiers, (std::map<std::string, std::string>{{"phone", "356938035643809"},
                                                             {"blank", "SN-1"},
                                                             {"laptop", "12345"},
                                                             {"not listed", "490154203237518"}}));

  // Stored attributes that are not JSON fail the call.
  raw().exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) "
             "VALUES ('broken', 'st', '{not json', 0)");
  EXPECT_NE(failureOf(db().sales().receiptIdentifiersForSale({"broken"}, "s9")), "");
}

// One number per product is not enough when two handsets of it are on a receipt. Units are
// therefore keyed by sale id and unit id, as in "s1_u1", next to the keys by product id.
TEST_F(CustomerPurchasesTest, ReceiptIdentifiersByLineGiveEachHandsetLineItsOwnNumber) {
  // Two handsets of one product sold together, and a product known only by
  // its attributes.
  raw().exec(
      "INSERT INTO product_units (id, product_id, store_id, imei, sold_sale_id, created_at, updated_at) VALUES "
      "('u1', 'phone', 'st', '356938035643809', 's1', 0, 0), "
      "('u2', 'phone', 'st', ' 490154203237518 ', 's1', 0, 0), "
      "('u3', 'phone', 'st', '  ', 's1', 0, 0)");
  raw().exec(
      "INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) VALUES "
      "('laptop', 'st', '{\"serial\":\"SN-9\"}', 0)");
  const auto identifiers = await(db().sales().receiptIdentifiersByLine({"phone", "laptop"}, "s1"));
  EXPECT_EQ(identifiers.at("s1_u1"), "356938035643809");
  EXPECT_EQ(identifiers.at("s1_u2"), "490154203237518");
  // A unit with a blank IMEI gets no key at all, so a lookup tells "no number" apart from an empty
  // one.
  EXPECT_FALSE(identifiers.contains("s1_u3"));
  EXPECT_EQ(identifiers.at("laptop"), "SN-9");
  // The product keeps one number for lines that are not handsets.
  EXPECT_TRUE(identifiers.contains("phone"));
}

}  // namespace
}  // namespace qiro::test
