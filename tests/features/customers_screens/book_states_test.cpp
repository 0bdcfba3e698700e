// The credit book's filters and total, the customer list's search and the
// profile's purchases, rights and edit.
#include <gtest/gtest.h>

#include <map>

#include "core/l10n/snack_text.h"
#include "features/customers/presentation/book/credit_book_state.h"
#include "features/customers/presentation/profile/customer_profile_state.h"
#include "screens_fixture.h"

namespace qiro::test {
namespace {

using customers::CreditBookState;
using customers::CustomerProfileState;
using customers::CustomersListState;

// Each test seeds rows straight into the fixture's database, builds a screen state over
// services(), and checks the models and texts that state offers. Filters, searches and rights are
// read right after they are set. Purchases, and changes made after the state was built, arrive
// later, so the tests wait for those with spinUntil. Stored debts, credits, invoices and sales are
// seeded separately, so a test can make them disagree and show which one a figure comes from.
class BookStatesTest : public CustomerScreensTest {
 protected:
  // Inserts the row directly instead of through the repository, so totalDebt can be any figure,
  // whether or not a credit backs it. All rows share the same createdAt, which therefore can't
  // decide their order.
  void addNamed(const std::string& id, const std::string& name, const std::string& phone, std::int64_t debt,
                const std::string& trust = "unknown") {
    await(db().insert(CustomersTableCompanion{.id = id, .storeId = "st", .name = name, .phone = phone,
                                              .totalDebt = debt, .trustLevel = trust, .createdAt = kCreated,
                                              .updatedAt = kCreated}));
  }
  // Keeps the model's row order, so comparing with an expected list checks the sorting as well as
  // the choice of rows.
  static std::vector<std::string> names(const customers::CustomerRowModel* model) {
    std::vector<std::string> out;
    for (const auto& r : model->rows()) out.push_back(r.name.toStdString());
    return out;
  }
};

// A filter picks customers by the status of their credits, but the total adds each picked
// customer's stored debt, not the amounts of the matching credits.
TEST_F(BookStatesTest, TheCreditBookFiltersOnLowerCasedStatusesAndTotalsWholeDebts) {
  loadStore();
  addNamed("a", "Awa", "1", 9000);        // one outstanding, one partial
  addNamed("b", "Ben", "2", 4000);        // all settled, still owing (pulled)
  addNamed("c", "Cyr", "3", 0);           // outstanding but nothing owed
  addNamed("d", "Dan", "4", 2500);        // a debt without any credit
  addNamed("e", "Eve", "5", 0);           // settled, nothing owed
  // The capital O is deliberate: Awa must still turn up under "outstanding".
  addCredit({.id = "a1", .customerId = "a", .status = "Outstanding"});
  addCredit({.id = "a2", .customerId = "a", .status = "partial"});
  addCredit({.id = "b1", .customerId = "b", .status = "settled"});
  addCredit({.id = "c1", .customerId = "c", .status = "outstanding"});
  addCredit({.id = "e1", .customerId = "e", .status = "settled"});
  CreditBookState state(services());
  struct Case {
    const char* filter;
    std::vector<std::string> names;
    const char* total;
    const char* count;
  };
  // "all" lists whoever owes something: 9,000 + 4,000 + 2,500 = 15,500, leaving out Cyr and Eve.
  // The status filters do list customers with no debt, so "outstanding" counts Cyr and adds 0. Awa
  // appears with her full 9,000 under both "outstanding" and "partial", so the filters' totals
  // don't add up to the total of "all".
  const std::vector<Case> cases{
      {"all", {"Awa", "Ben", "Dan"}, "15,500 FCFA", "3 customers"},
      {"outstanding", {"Awa", "Cyr"}, "9,000 FCFA", "2 customers"},
      {"partial", {"Awa"}, "9,000 FCFA", "1 customer"},
      {"settled", {"Ben", "Eve"}, "4,000 FCFA", "2 customers"},
  };
  // One state serves every case, so each filter must fully replace the one before it.
  for (const auto& c : cases) {
    state.setFilter(c.filter);
    EXPECT_EQ(names(state.customers()), c.names) << c.filter;
    EXPECT_EQ(state.totalText(), c.total) << c.filter;
    EXPECT_EQ(state.countText(), c.count) << c.filter;
  }
  // French counts one customer, as none, in the singular.
  state.setFrench(true);
  for (const auto& [filter, count] : std::vector<std::pair<const char*, const char*>>{
           {"partial", "1 client"}, {"outstanding", "2 clients"}}) {
    state.setFilter(filter);
    EXPECT_EQ(state.countText(), count) << filter;
  }
  // The total expected below is written the English way, with a comma.
  state.setFrench(false);
  // The book follows a payment at once.
  state.setFilter("all");
  // Awa's debt drops from 9,000 to 4,000, so the total goes from 15,500 to 10,500. The same state
  // has to pick this up without a new setFilter call.
  await(book().recordCreditPayment(customers::PaymentEntry{.amountPaid = 5000, .creditTransactionId = "a1"}));
  ASSERT_TRUE(spinUntil([&] { return state.totalText() == "10,500 FCFA"; }));
}

// Viewing and recording are separate rights: holding one doesn't grant the other. An owner has
// both with an empty rights object, while a salesperson with the same object has neither.
TEST_F(BookStatesTest, TheCreditBooksRights) {
  struct Case {
    const char* role;
    Json rights;
    bool view;
    bool record;
  };
  const std::vector<Case> cases{
      {"owner", Json::object(), true, true},
      {"salesperson", Json::object(), false, false},
      {"salesperson", Json{{"can_record_credit", true}}, false, true},
      {"salesperson", Json{{"can_view_credit", true}}, true, false},
  };
  for (const auto& c : cases) {
    // Role and rights are loaded again before the round's states are built, so each state starts
    // from that case.
    loadStore(c.role, c.rights);
    CreditBookState state(services());
    EXPECT_EQ(state.canView(), c.view) << c.rights.dump();
    EXPECT_EQ(state.canRecord(), c.record) << c.rights.dump();
    // No customer is set on the profile, so its rights must not depend on one, and they must agree
    // with the book's.
    CustomerProfileState profile(services());
    EXPECT_EQ(profile.canViewCredit(), c.view) << c.rights.dump();
    EXPECT_EQ(profile.canRecordCredit(), c.record) << c.rights.dump();
  }
}

TEST_F(BookStatesTest, TheCustomerListSearchesNameAndStoredPhone) {
  loadStore();
  addNamed("a", "Awa Ngono", "+237 690 11", 500);
  addNamed("b", "Jean  Mbarga", "690222", 0);
  addNamed("c", "", "677", 0);
  CustomersListState state(services());
  struct Case {
    const char* query;
    std::vector<std::string> names;
  };
  // Blanks around the query are dropped and case is ignored, but blanks inside it count. The phone
  // is matched as stored, anywhere in the text: "690" finds both "+237 690 11" and "690222", while
  // "237690" finds neither because of the plus sign's number being split by a blank. With no
  // query, Awa, who alone has a debt, comes before the nameless customer.
  const std::vector<Case> cases{
      {"", {"Awa Ngono", "", "Jean  Mbarga"}},
      {"  NGO ", {"Awa Ngono"}},
      {"jean mbarga", {}},  // one blank does not match two
      {"+237 690", {"Awa Ngono"}},
      {"237690", {}},
      {"690", {"Awa Ngono", "Jean  Mbarga"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    state.setQuery(c.query);
    EXPECT_EQ(names(state.customers()), c.names) << c.query;
  }
  // Clearing the query brings all three rows back, which the indexes below rely on.
  state.setQuery("");
  const auto& rows = state.customers()->rows();
  EXPECT_EQ(rows[1].letter, "?");
  EXPECT_EQ(rows[0].letter, "A");
  EXPECT_EQ(rows[0].debtText, "500 FCFA");
}

// Purchases join invoices tied to the customer's id with till sales matched by name. A sale that
// an invoice points to must not be added to the spending a second time.
TEST_F(BookStatesTest, TheProfileCountsEachPurchaseOnceAndSkipsCancelledOnes) {
  loadStore();
  addNamed("cust", "Awa", "1", 0);
  // The sale carries no customer id, just " awa ", so matching it to "Awa" has to ignore case and
  // outer blanks. Its recorded_at is in seconds, unlike the invoices' milliseconds.
  const auto sale = [&](const char* id, std::int64_t total, std::int64_t at) {
    await(db().customStatement("INSERT INTO local_sales (id, store_id, subtotal, grand_total, customer_name, "
                               "recorded_at) VALUES (?, 'st', ?, ?, ' awa ', ?)",
                               SqlArgs{std::string(id), total, total, at}));
  };
  const auto invoice = [&](const char* id, const char* customerId, std::int64_t total, const char* status,
                           std::optional<std::string> saleId, std::int64_t atMillis) {
    await(db().customStatement(
        "INSERT INTO invoices (id, store_id, number, customer_id, customer_name, grand_total, status, sale_id, "
        "issued_at, updated_at) VALUES (?, 'st', ?, ?, 'Awa', ?, ?, ?, ?, ?)",
        SqlArgs{std::string(id), std::string("INV-") + id, customerId ? SqlValue(std::string(customerId)) : SqlValue(nullptr),
                total, std::string(status), saleId ? SqlValue(*saleId) : SqlValue(nullptr), atMillis, atMillis}));
  };
  // The sale named here isn't in the table yet, so the first profile sees invoices alone and shows
  // no note about name matches.
  invoice("i1", "cust", 10'000, "paid", "s-settle", 1'700'000'000'000);
  invoice("i2", "cust", 7'000, "cancelled", std::nullopt, 1'700'000'100'000);
  CustomerProfileState exactOnly(services());
  exactOnly.setCustomerId("cust");
  ASSERT_TRUE(spinUntil([&] { return !exactOnly.purchasesLoading(); }));
  EXPECT_FALSE(exactOnly.showMatchNote());
  EXPECT_EQ(exactOnly.totalSpentText(), "10,000 FCFA");

  // Shares its id with i1's sale_id. Spending becomes 10,000 + 2,000 = 12,000, not 22,000, and the
  // cancelled 7,000 stays out.
  sale("s-settle", 10'000, 1'700'000'001);  // the till sale that settled i1
  sale("s-other", 2'000, 1'600'000'000);
  CustomerProfileState profile(services());
  profile.setCustomerId("cust");
  ASSERT_TRUE(spinUntil([&] { return !profile.purchasesLoading(); }));
  EXPECT_TRUE(profile.showMatchNote());
  EXPECT_EQ(profile.totalSpentText(), "12,000 FCFA");
  const auto list = profile.purchases();
  // All four entries are listed, including the cancelled invoice and the settling sale, though
  // neither adds to the total. The newest comes first: i2 is 100 seconds after i1, and s-other is
  // oldest.
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0].toMap()["title"], "INV-i2");
  EXPECT_EQ(list[0].toMap()["cancelled"], true);
  EXPECT_EQ(list[3].toMap()["title"], "Sale");
  // 1,600,000,000 seconds is 13 September 2020, about 12:26 UTC. Read as milliseconds it would
  // fall in January 1970.
  EXPECT_EQ(list[3].toMap()["dateLine"].toString().toStdString().substr(0, 11), "13 Sep 2020");
  EXPECT_TRUE(list[3].toMap()["dateLine"].toString().endsWith("Matched by name"));
}

TEST_F(BookStatesTest, AnInvoiceInAnotherCurrencyIsSpentApartAndShownInItsOwn) {
  loadStore();
  addNamed("cust", "Awa", "1", 0);
  const auto invoice = [&](const char* id, std::int64_t total, std::optional<std::string> currency) {
    await(db().customStatement(
        "INSERT INTO invoices (id, store_id, number, customer_id, customer_name, grand_total, status, currency, "
        "issued_at, updated_at) VALUES (?, 'st', ?, 'cust', 'Awa', ?, 'paid', ?, 1700000000000, 1700000000000)",
        SqlArgs{std::string(id), std::string("INV-") + id, total, currency ? SqlValue(*currency) : SqlValue(nullptr)}));
  };
  // A missing currency and a lower-case "xaf" both count as the store's own, giving 10,000 + 500 =
  // 10,500. The 120 euros are kept as a separate sum, not converted.
  invoice("fcfa", 10'000, std::nullopt);
  invoice("euro", 120, "EUR");
  invoice("same", 500, "xaf");
  CustomerProfileState profile(services());
  profile.setCustomerId("cust");
  ASSERT_TRUE(spinUntil([&] { return !profile.purchasesLoading(); }));
  EXPECT_EQ(profile.totalSpentText(), "10,500 FCFA + 120.00 €");
  // The invoices share one issue time, so amounts are looked up by title rather than by position.
  std::map<QString, QString> amounts;
  for (const auto& row : profile.purchases()) amounts[row.toMap()["title"].toString()] = row.toMap()["amountText"].toString();
  EXPECT_EQ(amounts["INV-euro"], "120.00 €");
  EXPECT_EQ(amounts["INV-fcfa"], "10,000 FCFA");
}

TEST_F(BookStatesTest, TheProfileEditSavesOrShowsWhyNot) {
  loadStore();
  addNamed("cust", "Awa", "1", 0);
  addNamed("other", "Ben", "699", 0);
  // Plants a birthday that can't be read as a date, and notes that saveTask takes no argument for,
  // to show that saving leaves them alone.
  await(db().customStatement("UPDATE customers_table SET birthday = 'soon', notes = 'keeps' WHERE id = 'cust'"));
  CustomerProfileState profile(services());
  // Collects messages in English, so the test can show that a refused save sends none.
  QObject::connect(&profile, &CustomerProfileState::message,
                   [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages.emplace_back(text.in(qiro::Language::english), tone);
                     });
  int saved = 0;
  QObject::connect(&profile, &CustomerProfileState::saved, [&] { ++saved; });
  profile.setCustomerId("cust");
  ASSERT_TRUE(profile.found());
  EXPECT_EQ(profile.birthday(), "");  // unreadable: shown as "—"

  EXPECT_FALSE(run(profile.saveTask("   ", "1", "", "", "")));
  // "699" is already Ben's number, so the save is refused and the reason goes to editError.
  EXPECT_FALSE(run(profile.saveTask("Awa N", "699", "", "", "")));
  // The reason shows in the sheet, which lies over any snack bar.
  EXPECT_EQ(profile.editError(), "Another customer of this store already has this phone number.");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(saved, 0);
  profile.beginEdit();
  EXPECT_EQ(profile.editError(), "");
  // Fails once more after beginEdit cleared the error, so that the successful save below has an
  // error to clear.
  EXPECT_FALSE(run(profile.saveTask("Awa N", "699", "", "", "")));

  // Name and phone are stored trimmed, and the two blank fields are stored as no value rather than
  // as empty text.
  EXPECT_TRUE(run(profile.saveTask(" Awa N ", " 690 ", "  ", " ", "1990-04-02")));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(profile.editError(), "");
  const auto row = customer("cust");
  EXPECT_EQ(row.name, "Awa N");
  EXPECT_EQ(row.phone, "690");
  EXPECT_FALSE(row.email);
  EXPECT_FALSE(row.address);
  EXPECT_EQ(row.birthday, "1990-04-02");
  EXPECT_EQ(row.notes, "keeps");
  // The title follows the stored row, so the new name may take a moment to arrive.
  ASSERT_TRUE(spinUntil([&] { return profile.title() == "Awa N"; }));
}

TEST_F(BookStatesTest, TheProfileOpensItsRoutesWithTheirExtras) {
  loadStore();
  addNamed("cust", "Awa", "", 0);
  CustomerProfileState profile(services());
  profile.setCustomerId("cust");
  profile.addCredit();
  profile.issueIou();
  profile.openIou("iou/1", "4821");
  profile.openCredit("cr-1");
  profile.openInvoice("inv-1");
  const auto& calls = navigator.calls();
  // Stops here if a call is missing, since the checks below index into the list in the order the
  // calls were made.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].location, "/credits/new");
  EXPECT_EQ(calls[0].value.toMap()["prefilledPhone"], "");
  EXPECT_EQ(calls[0].value.toMap()["prefilledName"], "Awa");
  EXPECT_EQ(calls[1].location, "/change-iou/issue");
  EXPECT_EQ(calls[1].value.toMap()["customerId"], "cust");
  EXPECT_EQ(calls[1].value.toMap()["changeAmount"], 0);
  // The slash in the id is escaped as %2F, so the id stays a single path segment. The second
  // argument travels as the route's extra value, not in the path.
  EXPECT_EQ(calls[2].location, "/change-iou/redeem/iou%2F1");
  EXPECT_EQ(calls[2].value, QVariant("4821"));
  EXPECT_EQ(calls[3].location, "/credits/cr-1/pay");
  EXPECT_EQ(calls[4].location, "/invoices/inv-1");

  // An id with no row leaves found() false, and the title falls back to a general word.
  CustomerProfileState unknown(services());
  unknown.setCustomerId("nobody");
  EXPECT_FALSE(unknown.found());
  EXPECT_EQ(unknown.title(), "Profile");
}

}  // namespace
}  // namespace qiro::test
