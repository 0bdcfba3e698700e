// The transactions ledger: its period filter, the 100 newest entries, and a
// sale refunded from its details (movements, handset units, the refund mark
// and the credit note).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/storage/cache/receipt_counter_box.h"
#include "core/storage/database/stores/sales_store.h"
#include "features/sales/domain/ledger_period.h"
#include "features/sales/presentation/transactions/transactions_state.h"
#include "pos_fixture.h"
#include "support/snack_text.h"

namespace qiro::pos::test {
namespace {

using sales::inPeriod;
using sales::LedgerPeriod;
using sales::ledgerDateTime;
using sales::periodLabel;
using sales::QuickPeriod;
using sales::quickPeriod;
using sales::slashDate;
using sales::TransactionsServices;
using sales::TransactionsState;
using sales::TypedPeriod;
using sales::typedPeriod;

// Local time, with the time of day defaulting to midnight, so at(2026, 3, 10) is the first moment
// of that day, the form in which period bounds are written below.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::local({.year = y, .month = mo, .day = d, .hour = h, .minute = mi, .second = s});
}

TEST(LedgerPeriod, TypedDatesKeepEightDigitsWithSlashes) {
  // Anything but digits is dropped, the first eight digits are kept, and a slash comes in with the
  // third and the fifth: "12" stays as it is, "123" becomes "12/3". Whether the date exists is not
  // checked here, so 31/02/2026 passes; typedPeriod refuses it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "1"},           {"12", "12"},           {"123", "12/3"},
      {"1234", "12/34"},    {"12345", "12/34/5"},   {"123456789", "12/34/5678"},
      {"31022026", "31/02/2026"}, {"12-03-2026 extra 99", "12/03/2026"}, {"", ""},
  };
  for (const auto& [typed, shown] : cases) EXPECT_EQ(slashDate(typed), shown) << typed;
}

TEST(LedgerPeriod, TypedRanges) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  // A day that does not exist, a two-digit year and an empty end all count as bad dates. An end
  // before the start has its own key, while the same day twice is a valid range of one day.
  const std::vector<Case> cases = {
      {"31/02/2026", "01/03/2026", "ledgerBadDates"},
      {"01/01/26", "02/01/2026", "ledgerBadDates"},
      {"10/03/2026", "", "ledgerBadDates"},
      {"10/03/2026", "09/03/2026", "ledgerEndBeforeStart"},
      {"10/03/2026", "10/03/2026", ""},
  };
  for (const auto& c : cases) {
    const TypedPeriod typed = typedPeriod(c.from, c.to);
    EXPECT_EQ(typed.errorKey, c.error) << c.from << " " << c.to;
    // A period is there exactly when the error key is empty, so a caller can test either one.
    EXPECT_EQ(typed.period.has_value(), std::string(c.error).empty());
  }
  const auto oneDay = typedPeriod("10/03/2026", "10/03/2026").period;
  ASSERT_TRUE(oneDay);
  // The end is exclusive: it is midnight after the last day typed, so that all of 10 March falls
  // inside.
  EXPECT_EQ(*oneDay, (LedgerPeriod{at(2026, 3, 10), at(2026, 3, 11)}));
}

TEST(LedgerPeriod, QuickPeriodsAndTheirBounds) {
  const DateTime wednesday = at(2026, 12, 16, 15, 30);
  // The time of day, 15:30, plays no part: the period runs from midnight to the next midnight. The
  // start belongs to it and the end does not, as the three checks below show.
  const LedgerPeriod today = quickPeriod(QuickPeriod::today, wednesday);
  EXPECT_TRUE(inPeriod(today, at(2026, 12, 16)));
  EXPECT_FALSE(inPeriod(today, at(2026, 12, 17)));
  EXPECT_FALSE(inPeriod(today, at(2026, 12, 15, 23, 59, 59)));
  // The label names the last day inside the period, not its exclusive end: the end is 17 December
  // and the text says 16.
  EXPECT_EQ(periodLabel(today), "16 Dec \u2013 16 Dec");

  // Week, month and 30 days all end with today and not with the end of the calendar week or month.
  // The 30 days count today: 14 days from 17 to 30 November and 16 in December.
  const std::vector<std::pair<QuickPeriod, LedgerPeriod>> cases = {
      {QuickPeriod::yesterday, {at(2026, 12, 15), at(2026, 12, 16)}},
      {QuickPeriod::thisWeek, {at(2026, 12, 14), at(2026, 12, 17)}},
      {QuickPeriod::thisMonth, {at(2026, 12, 1), at(2026, 12, 17)}},
      {QuickPeriod::last30Days, {at(2026, 11, 17), at(2026, 12, 17)}},
  };
  for (const auto& [which, expected] : cases) EXPECT_EQ(quickPeriod(which, wednesday), expected);
  // A Sunday's week starts on the Monday before it.
  EXPECT_EQ(quickPeriod(QuickPeriod::thisWeek, at(2026, 12, 20, 9)).start, at(2026, 12, 14));
  // No period at all means no filter, so any date is let in.
  EXPECT_TRUE(inPeriod(std::nullopt, at(1999, 1, 1)));
  EXPECT_EQ(ledgerDateTime(at(2026, 12, 13, 9, 5)), "13 Dec 2026 - 09:05");
}

// Each test writes its rows first, loads the store with its permissions and then opens the ledger
// on them. What a refund did is read back with plain SQL, apart from the state that made it.
class TransactionsTest : public PosTest {
 protected:
  TransactionsServices ledgerServices() {
    TransactionsServices s;
    s.db = &db;
    s.stores = &bloc;
    s.units = &units;
    s.documents = sales::SaleDocumentServices{.db = &db,
                                              .api = &api,
                                              .counters = &counters,
                                              .templates = nullptr,
                                              .logos = nullptr,
                                              .taxConfig = [](const std::string&) { return std::optional<TaxConfig>(); },
                                              .receiptPhone = {}};
    s.language = [] { return Language::english; };
    // Takes the place of the preview and records the file names in order. It refers to the
    // fixture, so a ledger must be gone before the fixture is; the tests keep theirs as locals.
    s.present = [this](QByteArray, QString name, QString) -> Task<> {
      shown.push_back(name.toStdString());
      co_return;
    };
    return s;
  }
  // The total is set apart from the item lines, so the two need not add up; tests of stock look at
  // quantities alone.
  void addSale(const std::string& id, std::int64_t recordedAt, std::int64_t total = 3000) {
    const LocalSalesCompanion sale{.id = id,
                                   .storeId = "s1",
                                   .subtotal = total,
                                   .discountAmount = 0,
                                   .grandTotal = total,
                                   .paymentMethod = "cash",
                                   .syncStatus = "pending_create",
                                   .recordedAt = TimePoint{std::chrono::seconds{recordedAt}}};
    run(db.insert(sale));
  }
  // The key makes the row id and the product is given apart from it, so one sale can hold several
  // lines of the same product, which the restock test needs.
  void addItem(const std::string& sale, const std::string& key, const std::string& product, std::int64_t quantity,
               bool service = false) {
    const LocalSaleItemsCompanion item{.id = sale + "_" + key,
                                       .saleId = sale,
                                       .productId = product,
                                       .productName = "Item " + key,
                                       .quantity = quantity,
                                       .unitPrice = 1000,
                                       .totalPrice = 1000 * quantity,
                                       .itemType = service ? "service" : "product"};
    run(db.insert(item));
  }
  // Keyed by movement id, so comparing the whole map checks the ids, the amounts and that there is
  // no further movement, all at once.
  std::map<std::string, std::int64_t> refundMovements() {
    std::map<std::string, std::int64_t> out;
    for (const auto& r : run(db.customSelect("SELECT id, delta FROM stock_movements WHERE reason = 'refund'"))) {
      out[r.readText("id")] = r.readInt("delta");
    }
    return out;
  }
  std::size_t refundRows() { return run(db.customSelect("SELECT id FROM sale_refunds_table")).size(); }
  // An unknown unit gives an empty text, which fails a comparison with a status instead of reading
  // a row that is not there.
  std::string unitStatus(const std::string& unit) {
    const auto rows = run(db.customSelect("SELECT status FROM product_units WHERE id = ?", SqlArgs{unit}));
    return rows.empty() ? "" : rows.front().readText("status");
  }
  // Returns once loading is over and the waiting events are handled, so that rows() can be read at
  // once. The ledger is a QObject, which can be neither copied nor moved, hence the pointer.
  std::unique_ptr<TransactionsState> openLedger() {
    auto s = std::make_unique<TransactionsState>(ledgerServices());
    spinUntil([&] { return !s->loading(); });
    qiro::test::drainEvents();
    return s;
  }

  BoxReceiptCounterStore counters{boxes};
  std::vector<std::string> shown;
};

TEST_F(TransactionsTest, TheLedgerShowsTheHundredNewestOfSalesAndSwaps) {
  loadStores({storeOf("s1")}, "s1");
  for (int i = 0; i < 30; ++i) {
    // created_at is written in milliseconds, hence the factor 1000. The oldest swap is at
    // 1'765'003'000 s and the newest sale at 1'765'000'000 + 149 × 20 = 1'765'002'980 s, so all
    // the swaps come before the sales. The cash difference runs from -15 to 14 and is 0 for
    // swap-15.
    run(db.customStatement(
        "INSERT INTO swap_transactions (id, store_id, swap_type, cash_difference, created_at) VALUES (?, 's1', 'swap', ?, ?)",
        SqlArgs{"swap-" + std::to_string(i), static_cast<long long>(i - 15),
                static_cast<long long>((1'765'003'000LL + i * 10) * 1000)}));
  }
  // One transaction around the 150 inserts, so that they are committed together and not one by
  // one.
  run(db.transaction([&]() -> Task<bool> {
    for (int i = 0; i < 150; ++i) {
      const LocalSalesCompanion sale{.id = "sale-" + std::to_string(1000 + i),
                                     .storeId = "s1",
                                     .subtotal = 100,
                                     .grandTotal = 100,
                                     .paymentMethod = "cash",
                                     .syncStatus = "synced",
                                     .recordedAt = TimePoint{std::chrono::seconds{1'765'000'000LL + i * 20}}};
      co_await db.insert(sale);
    }
    co_return true;
  }));
  auto ledger = openLedger();
  const QVariantList rows = ledger->rows();
  ASSERT_EQ(rows.size(), 100);
  // The 30 swaps are the newest; then the 70 newest sales.
  EXPECT_EQ(rows[0].toMap()["id"].toString(), "swap-29");
  // A row's title shows the last eight characters of the id, which cuts the s off sale-1149. The
  // 70 sales that fit run from 1149 down to 1080, the last row.
  EXPECT_EQ(rows[30].toMap()["title"].toString(), "Receipt #ale-1149");
  EXPECT_EQ(rows[99].toMap()["id"].toString(), "sale-1080");
  int swaps = 0;
  for (const auto& r : rows) swaps += r.toMap()["kind"].toString() == "swap" ? 1 : 0;
  EXPECT_EQ(swaps, 30);
  for (const auto& r : rows) {
    const QVariantMap m = r.toMap();
    // The swap whose cash difference is 0: a dash stands for the amount and the caption says why.
    if (m["id"] == "swap-15") {
      EXPECT_EQ(m["amountText"].toString(), "-");
      EXPECT_EQ(m["caption"].toString(), "No money moved");
      EXPECT_EQ(m["title"].toString(), "Swap");
      EXPECT_EQ(m["subtitle"].toString(), "");
    }
  }

  // A period narrows those 100 and never reaches older entries.
  EXPECT_TRUE(ledger->applyTypedRange("01/01/2000", "01/01/2001"));
  // Entries are loaded but none lies in the period, which is told apart from a ledger with nothing
  // in it.
  EXPECT_EQ(ledger->emptyKind(), "noMatch");
  EXPECT_TRUE(ledger->filterSet());
  ledger->clearFilter();
  EXPECT_EQ(ledger->rows().size(), 100);
  EXPECT_FALSE(ledger->applyTypedRange("31/02/2026", "01/03/2026"));
  // The key ledgerBadDates from typedPeriod arrives here as text in the ledger's language.
  EXPECT_EQ(ledger->rangeError(), "Enter valid dates as DD/MM/YYYY.");
}

// Sharing from the ledger again and again, receipts and invoices in turn:
// each share reaches the preview, each receipt with a number of its own.
TEST_F(TransactionsTest, ReceiptsAndInvoicesAreSharedAgainAndAgain) {
  addSale("sale-1", 1'765'000'000);
  addItem("sale-1", "a1", "A", 1);
  loadStores({storeOf("s1")}, "s1");
  auto ledger = openLedger();
  QSignalSpy messages(ledger.get(), &TransactionsState::message);
  for (int round = 0; round < 2; ++round) {
    run(ledger->shareReceiptTask("sale-1"));
    run(ledger->shareInvoiceTask("sale-1"));
  }
  // Receipts sit at 0 and 2, invoices at 1 and 3. The receipts must differ, as each draws a new
  // number from the counter; for the invoices just the start of the name is checked.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_TRUE(shown[0].starts_with("qiro_receipt_QIRO-")) << shown[0];
  EXPECT_TRUE(shown[1].starts_with("qiro_invoice_")) << shown[1];
  EXPECT_NE(shown[0], shown[2]);
  EXPECT_TRUE(shown[3].starts_with("qiro_invoice_")) << shown[3];
  EXPECT_EQ(messages.size(), 0);
}

TEST_F(TransactionsTest, ARefundWithRestockPutsTheQuantitiesBackOnce) {
  addProduct("A", "s1", 5, 1000);
  addHandset("u1", "A", "s1", "356938035643809", std::nullopt, std::nullopt, 1000);
  // The refund can put back the units that name this sale, so the handset has to be marked as sold
  // in it first.
  run(db.customStatement("UPDATE product_units SET status = 'sold', sold_sale_id = 'sale-12345678' WHERE id = 'u1'"));
  addSale("sale-12345678", 1'765'000'000);
  addItem("sale-12345678", "a1", "A", 2);
  addItem("sale-12345678", "a2", "A", 3);
  // A service line, with no product id: it shows among the three items of the sheet but must bring
  // no stock movement.
  addItem("sale-12345678", "svc", "", 1, true);
  loadStores({storeOf("s1")}, "s1");
  auto ledger = openLedger();
  QSignalSpy messages(ledger.get(), &TransactionsState::message);

  ledger->openDetails("sale-12345678");
  spinUntil([&] { return !ledger->detailsLoading(); });
  EXPECT_EQ(ledger->refundState(), "available");
  EXPECT_EQ(ledger->detailsItems().size(), 3);
  // The reason is made of blanks alone; further down it is expected to be stored as null, not as
  // text.
  run(ledger->refundTask(std::string("  "), true));

  // The two lines of product A are added up to one movement, 2 + 3 = 5. Its id is made of the sale
  // and product ids alone, so the same refund tried again would come to the same id.
  EXPECT_EQ(refundMovements(), (std::map<std::string, std::int64_t>{{"refund_sale-12345678_A", 5}}));
  EXPECT_EQ(unitStatus("u1"), "in_stock");
  EXPECT_EQ(refundRows(), 1u);
  const auto reason = run(db.customSelect("SELECT id, reason FROM sale_refunds_table"));
  EXPECT_FALSE(reason.front().readOptionalText("reason"));
  EXPECT_TRUE(reason.front().readText("id").starts_with("refund_"));
  // The refund id ends with the sale id less its first six characters: sale-12345678 leaves
  // 2345678.
  EXPECT_TRUE(reason.front().readText("id").ends_with("_2345678")) << reason.front().readText("id");
  ASSERT_GE(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Sale refunded.");
  EXPECT_FALSE(ledger->detailsOpen());
  // The credit note reaches the preview after the sheet closed.
  EXPECT_TRUE(spinUntil([&] { return !shown.empty(); }));
  EXPECT_TRUE(shown.front().starts_with("qiro_refund_QIRO-")) << shown.front();
  // The refunded mark follows the refund live.
  EXPECT_TRUE(spinUntil([&] { return ledger->rows()[0].toMap()["refunded"].toBool(); }));

  // A second attempt writes nothing.
  ledger->openDetails("sale-12345678");
  spinUntil([&] { return !ledger->detailsLoading(); });
  EXPECT_EQ(ledger->refundState(), "refunded");
  // Called in spite of the refunded state, to show that the task itself holds back and not just
  // the button: still one refund and one movement.
  run(ledger->refundTask(std::nullopt, true));
  EXPECT_EQ(refundRows(), 1u);
  EXPECT_EQ(refundMovements().size(), 1u);
}

// A refund that reached the device while the sheet was open (made on
// another device, brought by the sale pull) stops a second one, saying so.
TEST_F(TransactionsTest, ASaleRefundedMeanwhileIsNotRefundedAgain) {
  addProduct("A", "s1", 5, 1000);
  addSale("sale-12345678", 1'765'000'000);
  addItem("sale-12345678", "a1", "A", 2);
  loadStores({storeOf("s1")}, "s1");
  auto ledger = openLedger();
  QSignalSpy messages(ledger.get(), &TransactionsState::message);
  ledger->openDetails("sale-12345678");
  spinUntil([&] { return !ledger->detailsLoading(); });
  ASSERT_EQ(ledger->refundState(), "available");

  // Written straight through the store while the sheet is open. Its restock flag brings no
  // movement by itself, so the empty map below shows that the refused attempt wrote none either.
  run(db.sales().insertSaleRefund(SaleRefund{.amount = 3000,
                                             .id = "refund_1_other_device",
                                             .refundedAt = TimePoint{std::chrono::seconds{1'765'000'100}},
                                             .restock = true,
                                             .saleId = "sale-12345678",
                                             .storeId = "s1",
                                             .remoteId = std::string("refund_1_other_device")}));
  run(ledger->refundTask(std::nullopt, true));

  EXPECT_EQ(refundRows(), 1u);
  EXPECT_TRUE(refundMovements().empty());
  // Exactly one message, marked as an error, and the sheet closes although nothing was refunded.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "This sale has already been refunded.");
  EXPECT_EQ(messages[0][1].toString(), "error");
  EXPECT_FALSE(ledger->detailsOpen());
}

// This device refunded a sale another device had refunded first: once the
// server's refund takes its place, the sale's details say that this
// device's refund and its credit note are void, in the language shown; a
// refund of its own says nothing of the kind.
TEST_F(TransactionsTest, ARefundTheServerVoidedSaysSoInTheSaleDetails) {
  addProduct("A", "s1", 5, 1000);
  addSale("sale-12345678", 1'765'000'000);
  addItem("sale-12345678", "a1", "A", 2);
  loadStores({storeOf("s1")}, "s1");
  // Captured by reference, so that the test can switch the language of a ledger already running.
  // It is declared before the ledger and so outlives it.
  Language language = Language::english;
  TransactionsServices services = ledgerServices();
  services.language = [&language] { return language; };
  TransactionsState ledger(std::move(services));
  spinUntil([&] { return !ledger.loading(); });
  const auto openSale = [&] {
    ledger.openDetails("sale-12345678");
    spinUntil([&] { return !ledger.detailsLoading(); });
  };
  openSale();
  // The device's own refund comes first, and the empty note after it is the starting point: the
  // text must not show for a refund that stands.
  run(ledger.refundTask(std::nullopt, true));
  openSale();
  ASSERT_EQ(ledger.refundState(), "refunded");
  EXPECT_EQ(ledger.refundVoidNote().toStdString(), "");
  // The server's refund takes the place of a refund named by its id. At this point the table holds
  // just the one made above, so the first row is the right one.
  const std::string ownRefund = run(db.customSelect("SELECT id FROM sale_refunds_table")).front().readText("id");

  // The server's refund arrives while the details are open.
  ASSERT_TRUE(run(db.sales().takeServerRefund(ownRefund,
                                              SaleRefund{.amount = 2000,
                                                         .id = "refund_other_device",
                                                         .refundedAt = TimePoint{std::chrono::seconds{1'765'000'050}},
                                                         .restock = false,
                                                         .remoteId = std::string("refund_other_device")},
                                              "void")));
  // The note turns up with the details still open, so it follows the database and does not wait
  // for the sheet to be opened again.
  EXPECT_TRUE(spinUntil([&] { return !ledger.refundVoidNote().isEmpty(); }));
  EXPECT_EQ(ledger.refundVoidNote().toStdString(),
            "This refund was already made on another device; this credit note is void.");
  EXPECT_EQ(ledger.refundState(), "refunded");

  // Opened again, in French.
  ledger.closeDetails();
  // The services ask for the language through their callback, so the same ledger gives the French
  // text with no new state.
  language = Language::french;
  openSale();
  EXPECT_EQ(ledger.refundVoidNote().toStdString(),
            "Ce remboursement a déjà été fait sur un autre appareil ; cette note de crédit est annulée.");
}

TEST_F(TransactionsTest, ARefundWithoutRestockLeavesStockAndUnits) {
  addProduct("A", "s1", 5, 1000);
  addHandset("u1", "A", "s1", "356938035643809", std::nullopt, std::nullopt, 1000);
  run(db.customStatement("UPDATE product_units SET status = 'sold', sold_sale_id = 'sale-1' WHERE id = 'u1'"));
  addSale("sale-1", 1'765'000'000);
  addItem("sale-1", "u1", "A", 1);
  loadStores({storeOf("s1")}, "s1");
  auto ledger = openLedger();
  ledger->openDetails("sale-1");
  spinUntil([&] { return !ledger->detailsLoading(); });
  run(ledger->refundTask(std::string("changed mind"), false));
  // Without restock there is no movement and the handset stays sold, yet the refund itself is
  // still recorded.
  EXPECT_TRUE(refundMovements().empty());
  EXPECT_EQ(unitStatus("u1"), "sold");
  EXPECT_EQ(refundRows(), 1u);
  // The refund is also queued for the backend, once, and its payload carries the restock choice,
  // so the other side can tell that the goods did not come back.
  const auto queued = run(db.customSelect("SELECT payload FROM sync_queue WHERE entity_type = 'refund'"));
  ASSERT_EQ(queued.size(), 1u);
  const Json payload = Json::parse(queued.front().readText("payload"));
  EXPECT_EQ(payload["saleId"], "sale-1");
  EXPECT_EQ(payload["reason"], "changed mind");
  EXPECT_EQ(payload["restock"], false);
  // A six-character id leaves nothing after the last underscore.
  EXPECT_TRUE(run(db.customSelect("SELECT id FROM sale_refunds_table")).front().readText("id").ends_with("_"));
}

// A tap that reaches a row under the open sheet changes nothing: the refund
// lands on the sale whose sheet is shown, not on the row tapped beneath it.
TEST_F(TransactionsTest, TheOpenSheetKeepsItsSaleUntilItCloses) {
  // The later time puts sale-shown above sale-under in the list.
  addSale("sale-shown", 1'765'000'100);
  addSale("sale-under", 1'765'000'000);
  addItem("sale-shown", "a", "A", 1);
  addItem("sale-under", "a", "A", 1);
  loadStores({storeOf("s1")}, "s1");
  auto ledger = openLedger();
  ledger->openDetails("sale-shown");
  spinUntil([&] { return !ledger->detailsLoading(); });

  ledger->openDetails("sale-under");
  // The title is that of the first sale, so the second openDetails was ignored. Unlike a row's
  // title, this one shows the id in full.
  EXPECT_EQ(ledger->detailsTitle(), "Receipt #sale-shown");
  run(ledger->refundTask(std::nullopt, false));
  const auto refunded = run(db.customSelect("SELECT sale_id FROM sale_refunds_table"));
  ASSERT_EQ(refunded.size(), 1u);
  EXPECT_EQ(refunded.front().readText("sale_id"), "sale-shown");

  // Once it closed, another sale opens.
  ledger->closeDetails();
  ledger->openDetails("sale-under");
  // The title is there as soon as openDetails returns, with no wait for the items.
  EXPECT_EQ(ledger->detailsTitle(), "Receipt #sale-under");
}

TEST_F(TransactionsTest, WithoutTheRightThereIsNoRefundNorInvoice) {
  addSale("sale-1", 1'765'000'000);
  addItem("sale-1", "a", "A", 1);
  // Both rights are switched off in the store's record, so the refund state is empty, which
  // differs from available as well as from refunded.
  const Json none = Json{{"can_refund", false}, {"can_invoice", false}};
  loadStores({storeOf("s1", "retail", "salesperson", none)}, "s1");
  auto ledger = openLedger();
  ledger->openDetails("sale-1");
  spinUntil([&] { return !ledger->detailsLoading(); });
  EXPECT_EQ(ledger->refundState(), "");
  EXPECT_FALSE(ledger->canInvoice());
  // The task is called directly, past any button the view would hide, and must still check the
  // right and write nothing.
  run(ledger->refundTask(std::nullopt, true));
  EXPECT_EQ(refundRows(), 0u);
}

}  // namespace
}  // namespace qiro::pos::test
