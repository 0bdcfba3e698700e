// The invoice screens' state classes: the create form, the list, the
// detail with its actions and document, and the pay-into form.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/bloc/locale_cubit.h"
#include "features/invoices/presentation/screens/create_invoice_state.h"
#include "features/invoices/presentation/screens/invoice_detail_state.h"
#include "features/invoices/presentation/screens/invoice_payment_details_state.h"
#include "features/invoices/presentation/screens/invoices_state.h"
#include "invoice_screens_fixture.h"
#include "pdf_reading.h"
#include "support/snack_text.h"

namespace qiro::invoices::test {
namespace {

class CreateInvoiceTest : public InvoiceScreensTest {
 protected:
  // Replaces any form opened earlier, so signal spies must be made again after a second call. The
  // line ids are predictable, and their counter runs on across forms of the same test. Draining
  // the events lets work queued while opening finish before the test acts.
  CreateInvoiceState& open() {
    state = std::make_unique<CreateInvoiceState>(services(), nullptr);
    state->setIdMaker([this] { return "line" + std::to_string(++lineIds); });
    qiro::test::drainEvents();
    return *state;
  }
  // Add item, then the product; true when the handset picker was asked for.
  bool pick(const std::string& product) {
    // The spies are attached before the item is added, so a signal sent at once is not missed.
    QSignalSpy products(state.get(), &CreateInvoiceState::productPickerRequested);
    QSignalSpy handsets(state.get(), &CreateInvoiceState::handsetPickerRequested);
    state->addItem();
    EXPECT_TRUE(spinUntil([&] { return products.count() == 1; }));
    const auto before = state->lines().size() + static_cast<std::size_t>(state->lines().empty() ? 0 : 0);
    const auto quantityBefore = state->subtotal();
    state->chooseProduct(QString::fromStdString(product));
    // The choice ends in one of two ways: the handset picker is asked for, or a plain line changes
    // the subtotal. A product priced at 0 would do neither, so products used with this helper need
    // a price.
    spinUntil([&] { return handsets.count() == 1 || state->subtotal() != quantityBefore; });
    (void)before;
    return handsets.count() == 1;
  }
  // Keeps the order in which the picker offers the units, so the tests can check the sorting as
  // well as the content.
  std::vector<std::string> unitIds() const {
    std::vector<std::string> out;
    for (const auto& u : state->unitsList()) out.push_back(u.toMap().value("id").toString().toStdString());
    return out;
  }

  int lineIds = 0;
  std::unique_ptr<CreateInvoiceState> state;
};

// Choosing p1 twice gives one line of quantity 2, while the two handsets of p2, though the same
// product, stay two lines. That makes three lines in all: the charger at index 0, u1 at 1 and u2
// at 2, which the indexes below rely on.
TEST_F(CreateInvoiceTest, PlainProductsMergeAndHandsetsAreLinesOfTheirOwn) {
  open();
  EXPECT_FALSE(pick("p1"));
  EXPECT_FALSE(pick("p1"));
  ASSERT_EQ(state->lines().size(), 1u);
  EXPECT_EQ(state->lines()[0].quantity, 2);

  ASSERT_TRUE(pick("p2"));
  EXPECT_EQ(unitIds(), (std::vector<std::string>{"u2", "u1"}));  // by price
  state->chooseUnit("u1");
  ASSERT_TRUE(pick("p2"));
  EXPECT_EQ(unitIds(), (std::vector<std::string>{"u2"}));  // already on this invoice
  state->chooseUnit("u2");
  ASSERT_EQ(state->lines().size(), 3u);
  // The handset's own price, else the product's; the IMEI's last six digits.
  EXPECT_EQ(state->lines()[1].itemName, "Galaxy A14 (643809)");
  EXPECT_EQ(state->lines()[1].unitPrice, 90000);
  EXPECT_EQ(state->lines()[1].unitId, "u1");
  // u2 has no IMEI, so its name gets no bracket, and its own price is 0, so the product's 85,000
  // is used.
  EXPECT_EQ(state->lines()[2].itemName, "Galaxy A14");
  EXPECT_EQ(state->lines()[2].unitPrice, 85000);
  // A handset line keeps its single unit; minus at 1 removes a line.
  state->plus(1);
  EXPECT_EQ(state->lines()[1].quantity, 1);
  state->minus(2);
  EXPECT_EQ(state->lines().size(), 2u);
}

TEST_F(CreateInvoiceTest, HeldHandsetsAreNotOfferedAndADismissedPickerAddsNothing) {
  // An issued invoice that names a unit holds it, which takes u1 out of what a later form offers.
  issue({InvoiceLine{.id = "h", .productId = "p2", .itemName = "A14", .quantity = 1, .unitPrice = 1, .unitId = "u1"}});
  open();
  ASSERT_TRUE(pick("p2"));
  EXPECT_EQ(unitIds(), (std::vector<std::string>{"u2"}));
  // Dismissed: no chooseUnit.
  EXPECT_TRUE(state->lines().empty());
  // Issued while the form is open: the next choice must look at the units again, not reuse the
  // list from the dismissed picker.
  issue({InvoiceLine{.id = "h", .productId = "p2", .itemName = "A14", .quantity = 1, .unitPrice = 1, .unitId = "u2"}});
  EXPECT_FALSE(pick("p2"));  // every unit held: a plain line
  ASSERT_EQ(state->lines().size(), 1u);
  EXPECT_EQ(state->lines()[0].unitId, std::nullopt);
  EXPECT_EQ(state->lines()[0].unitPrice, 85000);
}

// The details are saved before the form opens. Method 1 has both name and number, so no note.
// Method 2 has nothing saved, and method 3 has a bank name but no account number; half a pair
// still brings up the note.
TEST_F(CreateInvoiceTest, TheNoteShowsForAMethodMissingItsDetails) {
  run(book.savePaymentDetails("s1", Json::parse(R"({"momoName":"Awa","momoNumber":"670","bankName":"Afriland"})")));
  open();
  const std::vector<std::pair<int, QString>> cases = {
      {0, ""},
      {1, ""},
      {2, "Add your Orange Money details in Settings so customers know where to pay."},
      {3, "Add your Bank transfer details in Settings so customers know where to pay."},
  };
  for (const auto& [method, note] : cases) {
    state->setMethod(method);
    EXPECT_EQ(state->missingNote(), note) << method;
  }
}

// The text is reduced to its digits before it counts. "-500" becomes 500, so 1,500 − 500 leaves
// 1,000; without that step a minus sign would raise the total. A discount of 15,000 exceeds the
// subtotal and the total stops at 0. "abc" leaves no digits, so there is no discount and the full
// 1,500 returns.
TEST_F(CreateInvoiceTest, DiscountTakesDigitsOnlyAndTheTotalStaysAtZeroOrMore) {
  open();
  pick("p1");  // 1,500
  state->setDiscountText("-500");
  EXPECT_EQ(state->discountText(), "500");
  EXPECT_EQ(state->total(), 1000);
  state->setDiscountText("15000");
  EXPECT_TRUE(state->hasDiscount());
  EXPECT_EQ(state->total(), 0);
  state->setDiscountText("abc");
  EXPECT_FALSE(state->hasDiscount());
  EXPECT_EQ(state->total(), 1500);
}

// Two of a product at 600,000,000,000 make a subtotal past the money bound:
// shown as exceeded, never as the bound as if it were the sum.
TEST_F(CreateInvoiceTest, ASubtotalPastTheMoneyBoundIsShownAsExceeded) {
  // The price is changed before the form opens. One item at 600,000,000,000 is below the bound of
  // 1,000,000,000,000 and is shown as it is; two make 1,200,000,000,000, and the "> " mark then
  // appears on the total as well as the subtotal.
  run(db.customStatement("UPDATE local_products SET selling_price = 600000000000 WHERE id = 'p1'"));
  open();
  pick("p1");
  EXPECT_EQ(state->subtotalText(), "600,000,000,000 FCFA");
  pick("p1");
  ASSERT_EQ(state->lines().size(), 1u);
  EXPECT_EQ(state->lines()[0].quantity, 2);
  EXPECT_EQ(state->subtotalText(), "> 1,000,000,000,000 FCFA");
  EXPECT_EQ(state->totalText(), "> 1,000,000,000,000 FCFA");
}

// With no due date set, the picker still opens on a suggested day, two weeks ahead, while the
// label stays "Due date". Days out of range are moved to the nearest limit and not refused: three
// days ago becomes today, and 900 days ahead becomes 730.
TEST_F(CreateInvoiceTest, DueDatesStayWithinTheirRangeAtTheStartOfTheDay) {
  open();
  EXPECT_EQ(state->dueText(), "Due date");
  EXPECT_EQ(state->pickerDay(), QDate::currentDate().addDays(14).toString(Qt::ISODate));
  state->setDueDay(QDate::currentDate().addDays(-3).toString(Qt::ISODate));
  ASSERT_TRUE(state->dueDate());
  const auto p = state->dueDate()->parts();
  EXPECT_EQ(QDate(p.year, p.month, p.day), QDate::currentDate());
  // The sum is 0 only if hour, minute and second are all 0, as none of them can be negative.
  EXPECT_EQ(p.hour + p.minute + p.second, 0);
  state->setDueDay(QDate::currentDate().addDays(900).toString(Qt::ISODate));
  const auto q = state->dueDate()->parts();
  EXPECT_EQ(QDate(q.year, q.month, q.day), QDate::currentDate().addDays(730));
}

TEST_F(CreateInvoiceTest, IssueStoresBlanksAsNoneAndRefusesWithoutTheRight) {
  open();
  QSignalSpy closed(state.get(), &CreateInvoiceState::closeRequested);
  // With no lines the form reports the error at once, without waiting for events. The single row
  // found further down also shows that this attempt stored nothing.
  state->issue();
  EXPECT_EQ(state->error(), "Add at least one item");
  pick("p1");
  // The fields are set by property name, through Qt's property system, so a renamed property would
  // make these checks fail and not the build.
  state->setProperty("customerName", "  ");
  state->setProperty("notes", " Pay soon ");
  state->issue();
  ASSERT_TRUE(spinUntil([&] { return closed.count() == 1; }));
  const auto rows = run(db.customSelect("SELECT customer_name, notes, currency FROM invoices"));
  ASSERT_EQ(rows.size(), 1u);
  // A name of blanks is stored as NULL, so readers have one form of "no customer" to deal with;
  // the notes only lose their outer blanks.
  EXPECT_EQ(rows[0].readOptionalText("customer_name"), std::nullopt);
  EXPECT_EQ(rows[0].readOptionalText("notes"), "Pay soon");

  // An empty settings object grants a salesperson nothing. The form can still be filled in, but
  // issuing must add no row: the count stays at the 1 left by the first half.
  loadStores({storeOf("s1", "salesperson", Json::object())}, "s1");
  open();
  EXPECT_FALSE(state->allowed());
  pick("p1");
  state->issue();
  qiro::test::drainEvents();
  EXPECT_EQ(run(db.customSelect("SELECT id FROM invoices")).size(), 1u);
}

// ---- the list ----

TEST_F(InvoiceScreensTest, ListShowsUnpaidByDefaultWithTheOwedSum) {
  const Invoice paid = issue({plainLine("a", "p1", 1, 1500)});
  const Invoice cancelled = issue({plainLine("a", "p1", 1, 1500)});
  run(book.settle(paid.id, std::nullopt));
  run(book.cancel(cancelled.id));
  InvoicesState state(services(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return state.loaded(); }));
  EXPECT_TRUE(state.ready());
  EXPECT_TRUE(state.allowed());
  EXPECT_TRUE(state.empty());
  EXPECT_FALSE(state.showOwed());
  state.setFilter("all");
  EXPECT_EQ(state.model().rowCount(), 2);

  // An unpaid invoice in euros, due long ago: red, in its own currency.
  run(db.customStatement(
      "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, due_date, issued_at, updated_at) "
      "VALUES ('eur', 's1', 'INV-2025-0099', 250, 'EUR', 'unpaid', 1000, 9999999999999, 1)"));
  issue({plainLine("a", "p1", 2, 1500)});  // renews the list
  ASSERT_TRUE(spinUntil([&] { return state.model().rowCount() == 4; }));
  state.setFilter("unpaid");
  ASSERT_EQ(state.model().rowCount(), 2);
  const auto index = state.model().index(0);
  const auto roles = state.model().roleNames();
  auto role = [&](const char* name) { return state.model().data(index, roles.key(name)).toString(); };
  EXPECT_EQ(role("number"), "INV-2025-0099");
  EXPECT_EQ(role("amount"), QString::fromStdString(currencyForCode("EUR").format(250)));
  EXPECT_EQ(role("badge"), "Overdue");
  EXPECT_EQ(role("customer"), "Customer");
  // What is owed in euros is never added to what is owed in francs: each
  // currency has its own sum.
  EXPECT_EQ(state.owed(), 3000);
  EXPECT_EQ(state.owedText(), "3,000 FCFA + " + QString::fromStdString(currencyForCode("EUR").format(250)));
  EXPECT_TRUE(state.showOwed());

  // Only euros owed: the euros alone.
  for (const Invoice& v : run(book.all("s1"))) {
    if (v.status == InvoiceStatus::unpaid && v.currency != "EUR") run(book.cancel(v.id));
  }
  ASSERT_TRUE(spinUntil([&] { return state.owed() == 0; }));
  EXPECT_TRUE(state.showOwed());
  EXPECT_EQ(state.owedText(), QString::fromStdString(currencyForCode("EUR").format(250)));
}

// A language switch made while the list and the form are open reaches what
// they show: the list's rows are redrawn and the form is told to read again.
TEST_F(InvoiceScreensTest, OpenScreensFollowALanguageSwitch) {
  LocaleCubit locale{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  InvoiceServices withLocale = services();
  withLocale.locale = &locale;
  issue({plainLine("a", "p1", 1, 1500)});
  InvoicesState list(withLocale, nullptr);
  ASSERT_TRUE(spinUntil([&] { return list.model().rowCount() == 1; }));
  CreateInvoiceState form(withLocale, nullptr);
  qiro::test::drainEvents();
  QSignalSpy rows(&list.model(), &QAbstractItemModel::dataChanged);
  QSignalSpy formChanges(&form, &CreateInvoiceState::changed);

  ASSERT_TRUE(locale.setLocale("fr"));
  // Checked without waiting, so the signals must arrive during setLocale itself. The one-row list
  // is redrawn with a single change signal, and the form reports at least one change.
  EXPECT_EQ(rows.count(), 1);
  EXPECT_GT(formChanges.count(), 0);
  const auto roles = list.model().roleNames();
  EXPECT_EQ(list.model().data(list.model().index(0), roles.key("badge")).toString(), QString::fromUtf8("Impayée"));
  EXPECT_EQ(form.dueText(), QString::fromUtf8("Date d'échéance"));
}

// The book reads the database at once, so the list's first read arrives
// while the screen is still starting to listen: it must be shown all the same.
TEST_F(InvoiceScreensTest, AFirstReadDeliveredBeforeTheListListenedIsShown) {
  issue({plainLine("a", "p1", 1, 1500)});
  InvoicesState state(services(), nullptr);
  EXPECT_TRUE(state.loaded());
  EXPECT_EQ(state.model().rowCount(), 1);
  EXPECT_EQ(state.owed(), 1500);
}

// The same open list goes from locked to allowed when the stores are loaded again with can_invoice
// set, so the right follows the current store and is not fixed when the screen opens.
TEST_F(InvoiceScreensTest, ASalespersonWithoutTheRightSeesTheLock) {
  loadStores({storeOf("s1", "salesperson", Json::object())}, "s1");
  InvoicesState state(services(), nullptr);
  EXPECT_FALSE(state.allowed());
  loadStores({storeOf("s1", "salesperson", Json{{"can_invoice", true}})}, "s1");
  EXPECT_TRUE(state.allowed());
}

// ---- the detail ----

class InvoiceDetailTest : public InvoiceScreensTest {
 protected:
  // Waits for either outcome, loaded or missing, so an unknown id ends the wait too. Each call
  // builds a new state, and spies on the previous one no longer serve.
  InvoiceDetailState& open(const std::string& id) {
    state = std::make_unique<InvoiceDetailState>(services(), nullptr);
    state->setInvoiceId(QString::fromStdString(id));
    EXPECT_TRUE(spinUntil([&] { return state->loaded() || state->missing(); }));
    return *state;
  }
  std::unique_ptr<InvoiceDetailState> state;
};

// The total is worked out from the lines: 3 × 1,500 is 4,500, less 500 gives 4,000. The name is
// only blanks, so there is no customer to show, and the phone is left empty although 670 was
// given.
TEST_F(InvoiceDetailTest, ShowsComputedLinesTotalsAndTrimmedAccounts) {
  run(book.savePaymentDetails("s1", Json::parse(R"({"bankName":" Afriland ","bankAccountNumber":" 10005 "})")));
  IssueRequest r;
  r.storeId = "s1";
  r.currency = "XAF";
  r.customerPhone = "670";
  r.customerName = "  ";
  r.discountAmount = 500;
  r.paymentMethod = InvoicePaymentMethod::bank;
  r.lines = {plainLine("a", "p1", 3, 1500)};
  const Invoice v = run(book.issue(r));
  open(v.id);
  EXPECT_EQ(state->title(), QString::fromStdString("Invoice " + v.number));
  EXPECT_FALSE(state->hasCustomer());
  EXPECT_EQ(state->customerPhone(), "");
  ASSERT_EQ(state->lines().size(), 1);
  EXPECT_EQ(state->lines()[0].toMap().value("label").toString(), "3 × Charger");
  EXPECT_EQ(state->lines()[0].toMap().value("amount").toString(), "4,500 FCFA");
  EXPECT_TRUE(state->hasDiscount());
  EXPECT_EQ(state->discountText(), "-500 FCFA");
  EXPECT_EQ(state->totalText(), "4,000 FCFA");
  EXPECT_EQ(state->accountLinesList(), (QStringList{"Afriland", "10005"}));
  EXPECT_EQ(state->methodLabel(), "Bank transfer");
  EXPECT_EQ(state->statusText(), "Unpaid");
  EXPECT_EQ(state->dueText(), "");

  open("nothing-here");
  EXPECT_TRUE(state->missing());
}

TEST_F(InvoiceDetailTest, MarkAsPaidAsksTheRightThenConfirmsAndWarnsWhenAlreadyDone) {
  const Invoice v = issue({plainLine("a", "p1", 1, 1500)});
  loadStores({storeOf("s1", "salesperson", Json::object())}, "s1");
  open(v.id);
  QSignalSpy asked(state.get(), &InvoiceDetailState::confirmMarkPaidRequested);
  QSignalSpy askedCancel(state.get(), &InvoiceDetailState::confirmCancelRequested);
  state->markPaidTapped();
  state->cancelTapped();
  // Without the right neither tap asks for confirmation, so both counts are added and must be 0.
  EXPECT_EQ(asked.count() + askedCancel.count(), 0);

  // The right is granted while the same detail stays open, and the very next tap already uses it.
  loadStores({storeOf("s1")}, "s1");
  state->markPaidTapped();
  EXPECT_EQ(asked.count(), 1);
  // Meanwhile the invoice was cancelled elsewhere.
  ASSERT_TRUE(run(book.cancel(v.id)));
  QSignalSpy snacks(state.get(), &InvoiceDetailState::snack);
  // Settling acts on an invoice that is still unpaid. This one was cancelled between the question
  // and the answer, so the result is a warning and the status becomes "Cancelled", not "Paid".
  state->confirmMarkPaid();
  ASSERT_TRUE(spinUntil([&] { return snacks.count() == 1 && !state->busy(); }));
  EXPECT_EQ(qiro::test::snackText(snacks[0][0]), "This invoice was already settled or cancelled.");
  EXPECT_EQ(snacks[0][1].toString(), kSnackWarning);
  ASSERT_TRUE(spinUntil([&] { return state->statusText() == "Cancelled"; }));

  const Invoice w = issue({plainLine("a", "p1", 1, 1500)});
  open(w.id);
  // The second open replaced the state, so a new spy is needed for the messages of this invoice.
  QSignalSpy settled(state.get(), &InvoiceDetailState::snack);
  state->confirmMarkPaid();
  ASSERT_TRUE(spinUntil([&] { return state->statusText() == "Paid"; }));
  EXPECT_EQ(qiro::test::snackText(settled[0][0]), "Invoice settled");
  EXPECT_FALSE(state->unpaid());
}

TEST_F(InvoiceDetailTest, ShareNamesTheDocumentAfterTheNumberAndReportsAFailure) {
  const Invoice v = issue({plainLine("a", "p1", 1, 1500)});
  open(v.id);
  state->share();
  // Waits for the document and for the state to be idle again, because the document is handed over
  // before the sharing has ended. Building a PDF gets up to twenty seconds.
  ASSERT_TRUE(spinUntil([&] { return presented.size() == 1 && !state->busy(); }, std::chrono::seconds(20)));
  EXPECT_EQ(presented[0].name, QString::fromStdString(v.number + ".pdf"));
  EXPECT_EQ(presented[0].subject, QString::fromStdString("Invoice " + v.number));
  EXPECT_TRUE(presented[0].bytes.startsWith("%PDF"));

  // An invoice of the other store, in euros, shared while s1 is current: its
  // own currency and its own store's name.
  IssueRequest euros;
  // The currency and the store differ from the current ones together, so a document that took
  // either from the current store would show "FCFA" or lack "Store s2".
  euros.storeId = "s2";
  euros.currency = "EUR";
  euros.paymentMethod = InvoicePaymentMethod::cash;
  euros.lines = {plainLine("a", "p1", 2, 30)};
  const Invoice other = run(book.issue(euros));
  open(other.id);
  state->share();
  ASSERT_TRUE(spinUntil([&] { return presented.size() == 2 && !state->busy(); }, std::chrono::seconds(20)));
  const QString text = qiro::test::pdfText(presented[1].bytes);
  EXPECT_TRUE(text.contains(QStringLiteral("€"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("FCFA"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Store s2"))) << text.toStdString();
  // The heading is compared in squeezed form, so spacing between its letters in the text read back
  // does not matter. It is expected even for cash, which has no account lines.
  EXPECT_TRUE(qiro::test::squeezed(text).contains(QStringLiteral("PAYINTO"))) << text.toStdString();

  // The already open state is reused: its present function reads the flag only when called. The
  // exception must end as an error message and leave the state idle, not escape or keep it busy.
  presentFails = true;
  QSignalSpy snacks(state.get(), &InvoiceDetailState::snack);
  state->share();
  ASSERT_TRUE(spinUntil([&] { return snacks.count() == 1 && !state->busy(); }, std::chrono::seconds(20)));
  EXPECT_EQ(qiro::test::snackText(snacks[0][0]), "Could not generate the invoice. Try again.");
  EXPECT_EQ(snacks[0][1].toString(), kSnackError);
}

// ---- the pay-into form ----

TEST_F(InvoiceScreensTest, PayIntoFormTrimsSavesToItsOwnStoreAndWaitsForTheRecord) {
  // The number is stored as a JSON number, as an older or foreign record might hold it, and the
  // form must show it as text.
  run(db.customStatement("INSERT INTO invoice_payment_details (store_id, details_json, updated_at) VALUES "
                         "('s1', '{\"momoNumber\":670000001,\"omName\":\"Om\"}', 1)"));
  InvoicePaymentDetailsState state(services(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return !state.loading(); }));
  EXPECT_TRUE(state.canSave());
  EXPECT_EQ(state.values().value("momoNumber").toString(), "670000001");
  EXPECT_EQ(state.values().value("omName").toString(), "Om");

  state.setValue("momoName", "   ");
  state.setValue("momoNumber", " 670 00 00 01 ");
  // Clearing a field removes its key. The save replaces the whole record and does not merge into
  // it, so the stored "Om" is gone and only the trimmed number remains.
  state.setValue("omName", "");
  // A switch to another store before the save: the record still goes to s1.
  loadStores({storeOf("s1"), storeOf("s2")}, "s2");
  QSignalSpy closed(&state, &InvoicePaymentDetailsState::closeRequested);
  state.save();
  ASSERT_TRUE(spinUntil([&] { return closed.count() == 1; }));
  EXPECT_EQ(json::dump(run(book.paymentDetails("s1"))), R"({"momoNumber":"670 00 00 01"})");
  EXPECT_EQ(json::dump(run(book.paymentDetails("s2"))), "{}");

  // s2 is now the current store, so this form opens on it, with nothing saved there yet.
  InvoicePaymentDetailsState other(services(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return !other.loading(); }));
  EXPECT_EQ(other.values().value("momoNumber").toString(), "");
  other.save();
  ASSERT_TRUE(spinUntil([&] { return !other.saving(); }));
  // The table is read directly because the book returns an empty object both for a store with no
  // record and for one with an empty record. Only the row itself shows that saving an empty form
  // was stored.
  EXPECT_EQ(run(db.customSelect("SELECT details_json FROM invoice_payment_details WHERE store_id = 's2'"))
                .at(0)
                .readText("details_json"),
            "{}");

  // Nothing loaded (no store): nothing to save, and Save does nothing.
  InvoiceServices none = services();
  none.stores = nullptr;
  InvoicePaymentDetailsState empty(none, nullptr);
  // With no stores to wait for, loading must be false at once, or the form would look busy for
  // ever.
  EXPECT_FALSE(empty.loading());
  EXPECT_FALSE(empty.canSave());
  QSignalSpy emptyClosed(&empty, &InvoicePaymentDetailsState::closeRequested);
  empty.save();
  // Queued signals get their chance to arrive first; a close request that came late would
  // otherwise go unnoticed.
  qiro::test::drainEvents();
  EXPECT_EQ(emptyClosed.count(), 0);
}

}  // namespace
}  // namespace qiro::invoices::test
