// The credit sale and credit payment states: what a save writes, what it
// refuses, the done and settled views, the receipts and the rights.
#include <gtest/gtest.h>

#include "core/l10n/snack_text.h"
#include "features/customers/presentation/credit/credit_payment_state.h"
#include "features/customers/presentation/credit/record_credit_state.h"
#include "screens_fixture.h"

namespace qiro::test {
namespace {

using customers::CreditPaymentState;
using customers::RecordCreditState;

// Every state under test is built by make(), so the messages it emits land in the fixture's list
// and a test can check both what was said and that nothing was.
class CreditStatesTest : public CustomerScreensTest {
 protected:
  template <class State>
  std::unique_ptr<State> make() {
    auto state = std::make_unique<State>(services());
    // The text is rendered in English as it arrives, so tests compare plain strings. The
    // connection starts after construction, so a message emitted by the constructor would not be
    // recorded.
    QObject::connect(state.get(), &State::message,
                     [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages.emplace_back(text.in(qiro::Language::english), tone);
                     });
    return state;
  }
  std::vector<std::string> saleIdsOfCredits() {
    std::vector<std::string> out;
    for (const auto& r : await(db().customSelect("SELECT sale_id FROM credit_transactions_table"))) {
      // A credit without a sale reads as "(none)", which keeps it apart from no credit at all. The
      // query gives no order, so an exact comparison suits a single row.
      out.push_back(r.readOptionalText("sale_id").value_or("(none)"));
    }
    return out;
  }
};

TEST_F(CreditStatesTest, ACreditSaleFromTheTillKeepsItsSaleAndShowsThisCreditsAmount) {
  loadStore();
  auto state = make<RecordCreditState>();
  state->setAmount(QVariant::fromValue<qint64>(12'500));
  state->setProperty("saleId", "sale-42");
  // The prefilled text is bare digits because saveTask refuses grouped amounts such as "12 500" or
  // "1,000".
  EXPECT_EQ(state->initialAmountText(), "12500");
  EXPECT_TRUE(state->canRecord());

  // The spaces around the name and phone must be cut: doneName() is compared without them, and the
  // second credit below finds this customer by the bare number.
  run(state->saveTask("  Awa Ngono ", " 690000001 ", "12500", ""));
  EXPECT_TRUE(state->done());
  EXPECT_FALSE(state->saving());
  EXPECT_EQ(state->doneName(), "Awa Ngono");
  EXPECT_EQ(state->doneLine(), "owes 12,500 FCFA");
  EXPECT_EQ(saleIdsOfCredits(), (std::vector<std::string>{"sale-42"}));
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 2u);
  // The save queues two entries, and the sale id and employee id are read from the second. "emp-1"
  // is the employee_id held in the fixture's secure map.
  EXPECT_EQ(Json::parse(entries[1].payload)["saleId"], "sale-42");
  EXPECT_EQ(Json::parse(entries[1].payload)["employeeId"], "emp-1");

  // A second credit on the same phone finds the customer, whatever name is typed.
  auto again = make<RecordCreditState>();
  run(again->saveTask("Someone", "690000001", "1000", "Sugar"));
  EXPECT_EQ(again->doneName(), "Awa Ngono");
  // The line shows this credit alone: the customer's two credits together would read 13,500.
  EXPECT_EQ(again->doneLine(), "owes 1,000 FCFA");
  EXPECT_EQ(count("customers_table"), 1);

  again->finish();
  // The navigator starts at "/customers", so a stack holding only the home route shows that
  // finish() replaces the screen instead of pushing onto it.
  EXPECT_EQ(navigator.stack(), (std::vector<std::string>{"/salesperson"}));
}

TEST_F(CreditStatesTest, ACreditSaleWithoutANameOrAPlainWholeAmountDoesNothing) {
  loadStore();
  struct Case {
    const char* name;
    const char* amount;
  };
  // The first six cases have a good name and fail on the amount alone; the last has a good amount
  // and a name that is blank once trimmed.
  const std::vector<Case> cases{{"Awa", "12 500"}, {"Awa", "1,000"}, {"Awa", "2.5"}, {"Awa", "0"},
                                {"Awa", "-5"},     {"Awa", ""},      {"  ", "500"}};
  for (const auto& c : cases) {
    // A new state for each case keeps the outcome of one from showing up in the next.
    auto state = make<RecordCreditState>();
    run(state->saveTask(c.name, "", c.amount, ""));
    EXPECT_FALSE(state->done()) << c.name << "/" << c.amount;
  }
  EXPECT_EQ(count("customers_table"), 0);
  // These refusals are silent, unlike a bad amount on the payment screen, which reports "Invalid
  // amount".
  EXPECT_TRUE(messages.empty());
}

TEST_F(CreditStatesTest, ACreditSaleWithoutAStoreOrWithoutTheRightWritesNothing) {
  loadStore("salesperson", Json{{"can_view_credit", true}});
  auto refused = make<RecordCreditState>();
  EXPECT_FALSE(refused->canRecord());
  run(refused->saveTask("Awa", "", "500", ""));
  EXPECT_FALSE(refused->done());
  EXPECT_TRUE(messages.empty());

  // Loading the store again as owner lifts the missing right, so the failure that follows can only
  // come from the erased store id.
  loadStore();
  secure.erase("current_store_id");
  auto noStore = make<RecordCreditState>();
  run(noStore->saveTask("Awa", "", "500", ""));
  EXPECT_FALSE(noStore->done());
  // A single message also proves that the refusal for lack of rights added none.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::make_pair(QString("Something went wrong. Try again"), QString("error")));
  EXPECT_EQ(count("customers_table"), 0);
  EXPECT_EQ(count("credit_transactions_table"), 0);
}

class CreditPaymentTest : public CreditStatesTest {
 protected:
  // A credit of 10,000 of which 4,000 is paid.
  std::unique_ptr<CreditPaymentState> open(const char* creditId = "cr") {
    // The debt of 6000 matches the credit below, 10,000 less 4,000, so paying the credit off must
    // bring the customer to exactly 0.
    addCustomer("cust", "st", std::nullopt, 6000);
    await(db().customStatement("UPDATE customers_table SET phone = '677' WHERE id = 'cust'"));
    addCredit({.id = "cr", .originalAmount = 10'000, .amountPaid = 4000, .status = "partial"});
    auto state = make<CreditPaymentState>();
    // The id must be set before load(). It only chooses what is loaded: the stored credit is "cr"
    // whatever is passed, so another id gives a missing credit beside an existing one.
    state->setTransactionId(creditId);
    run(state->load());
    return state;
  }
};

TEST_F(CreditPaymentTest, APartialThenTheFullPaymentSettleTheCredit) {
  loadStore();
  auto state = open();
  EXPECT_EQ(state->customerName(), "Awa cust");
  EXPECT_EQ(state->customerPhone(), "677");
  EXPECT_EQ(state->originalText(), "10,000 FCFA");
  EXPECT_EQ(state->paidText(), "4,000 FCFA");
  EXPECT_EQ(state->remainingText(), "6,000 FCFA");
  EXPECT_FALSE(state->hasPayment());

  state->setProperty("method", "momo_orange");
  // With false the typed amount counts, trimmed like the notes: 6,000 less 2,500 leaves 3,500.
  run(state->payTask(false, " 2500 ", " paid at the till "));
  EXPECT_EQ(state->remainingText(), "3,500 FCFA");
  EXPECT_EQ(state->paymentCount(), 1);
  EXPECT_TRUE(state->hasPayment());
  EXPECT_FALSE(state->settled());
  const auto& partial = *state->lastPayment();
  EXPECT_EQ(partial.amountPaid, 2500);
  EXPECT_EQ(partial.paidBefore(), 4000);
  EXPECT_EQ(partial.creditAfter.remainingBalance, 3500);
  EXPECT_EQ(partial.paymentMethod, "momo_orange");
  const auto payment = await(db().select(db().creditPaymentsTable)).front();
  EXPECT_EQ(payment.notes, "paid at the till");
  EXPECT_EQ(payment.collectedByEmployeeId, "emp-1");

  // With true the typed amount is ignored and the whole balance is paid, so an empty text is
  // accepted here although it is invalid with false.
  run(state->payTask(true, "", ""));
  EXPECT_TRUE(state->settled());
  EXPECT_EQ(state->lastPayment()->amountPaid, 3500);
  // What was paid before includes the earlier payment: 4,000 + 2,500 = 6,500, and the last 3,500
  // completes the 10,000.
  EXPECT_EQ(state->lastPayment()->paidBefore(), 6500);
  EXPECT_EQ(customer("cust").totalDebt, 0);
  EXPECT_TRUE(messages.empty());
  // Nothing more can be paid on a settled credit.
  run(state->payTask(true, "", ""));
  EXPECT_EQ(count("credit_payments_table"), 2);
}

TEST_F(CreditPaymentTest, AnAmountOutsideOneToTheBalanceIsAnInvalidAmount) {
  loadStore();
  auto state = open();
  // 6001 is one above the balance and 0 one below the smallest payment; the others are not plain
  // whole numbers.
  for (const char* typed : {"6001", "0", "", "1 000", "2.5", "abc"}) {
    // Clearing first makes the count of one below apply to this input alone.
    messages.clear();
    run(state->payTask(false, typed, ""));
    ASSERT_EQ(messages.size(), 1u) << typed;
    EXPECT_EQ(messages[0], std::make_pair(QString("Invalid amount"), QString("error"))) << typed;
  }
  EXPECT_EQ(count("credit_payments_table"), 0);
  // Exactly the balance settles the credit.
  run(state->payTask(false, "6000", ""));
  EXPECT_TRUE(state->settled());
}

TEST_F(CreditPaymentTest, EachShareDrawsANewNumberAndPrintsTheRecordedPayment) {
  loadStore();
  auto state = open();
  run(state->shareTask());
  EXPECT_TRUE(presented.empty());  // nothing recorded during this visit yet

  run(state->payTask(false, "2500", ""));
  state->setProperty("method", "momo_mtn");  // changed after the payment: the receipt keeps "cash"
  run(state->shareTask());
  run(state->shareTask());
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_TRUE(presented[0].name.startsWith("qiro_payment_QIRO-")) << presented[0].name.toStdString();
  EXPECT_TRUE(presented[0].name.endsWith("-0001.pdf")) << presented[0].name.toStdString();
  // The number grows with each share, not with each payment: both documents are for the same
  // 2,500.
  EXPECT_TRUE(presented[1].name.endsWith("-0002.pdf")) << presented[1].name.toStdString();
  EXPECT_TRUE(presented[0].subject.startsWith("Receipt from Boutique Akwa - QIRO-"));
  EXPECT_TRUE(presented[0].bytes.startsWith("%PDF"));
  EXPECT_EQ(state->lastPayment()->paymentMethod, "cash");
  EXPECT_FALSE(state->sharing());
}

TEST_F(CreditPaymentTest, WithoutTheRightToCollectNothingIsRecorded) {
  loadStore("salesperson", Json{{"can_view_credit", true}});
  auto state = open();
  EXPECT_FALSE(state->canCollect());
  // Both ways of paying are tried, since the full payment does not go through the typed amount.
  run(state->payTask(true, "", ""));
  run(state->payTask(false, "100", ""));
  EXPECT_EQ(count("credit_payments_table"), 0);
  EXPECT_FALSE(state->hasPayment());
}

TEST_F(CreditPaymentTest, AnUnknownCreditIsMissing) {
  loadStore();
  auto state = open("no-such-credit");
  EXPECT_TRUE(state->missing());
  EXPECT_FALSE(state->loaded());
}

}  // namespace
}  // namespace qiro::test
