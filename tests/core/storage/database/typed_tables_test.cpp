// The generated row tables: integrity check, defaults, encodings, record
// forms (text, JSON, equality, hash), mapping, and the typed operations.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "database_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

using TypedTableTest = DatabaseTest;

// The companion leaves payload and several other fields unset. Only payload appears in the bullet
// list, because the other absent columns, such as status and createdAt, can be left out of an
// insert.
TEST_F(TypedTableTest, InsertWithoutARequiredValueNamesItAndWritesNothing) {
  const std::string message = failureOf(db().insert(SyncQueueCompanion{
      .id = "q1", .entityType = "sale", .operation = "create", .localId = "s1"}));
  // The whole text is compared, so the field order, the Value(...) and Value.absent() forms, and
  // the space before the line break are all fixed by this test.
  EXPECT_EQ(message,
            "Sorry, SyncQueueCompanion(id: Value(q1), entityType: Value(sale), operation: Value(create), "
            "localId: Value(s1), payload: Value.absent(), status: Value.absent(), attempts: Value.absent(), "
            "maxAttempts: Value.absent(), createdAt: Value.absent(), nextRetryAt: Value.absent(), "
            "rowid: Value.absent()) cannot be used for that because: \n"
            "\u2022 payload: This value was required, but isn't present\n");
  // The refusal must come before anything is stored, so the queue is still empty.
  EXPECT_TRUE(await(db().select(db().syncQueue)).empty());
}

TEST_F(TypedTableTest, EveryRequiredColumnIsCheckedOnInsertOnly) {
  struct Case {
    const char* table;
    // Each companion is a different type, so the insert is wrapped in a function that takes the
    // database. That lets one loop run them all.
    std::function<Task<std::int64_t>(AppDatabase&)> insert;
    std::vector<std::string> missing;  // in column order
  };
  const std::vector<Case> cases{
      {"local_products", [](AppDatabase& d) { return d.insert(LocalProductsCompanion{.id = "p"}); },
       {"storeId", "costPrice", "sellingPrice", "quantity"}},
      {"local_services", [](AppDatabase& d) { return d.insert(LocalServicesCompanion{.id = "s", .storeId = "st"}); },
       {"name"}},
      {"local_sales", [](AppDatabase& d) { return d.insert(LocalSalesCompanion{.storeId = "st", .subtotal = 1}); },
       {"id", "grandTotal"}},
      {"customers_table",
       [](AppDatabase& d) { return d.insert(CustomersTableCompanion{.id = "c", .storeId = "s", .name = "n"}); },
       {"phone", "createdAt", "updatedAt"}},
      {"credit_transactions_table",
       [](AppDatabase& d) {
         // TimePoint{} is the epoch, yet it counts as a present value, so updatedAt is not listed
         // as missing. What remains is remainingBalance and creditDate.
         return d.insert(CreditTransactionsTableCompanion{
             .id = "t", .storeId = "s", .customerId = "c", .originalAmount = 5, .updatedAt = TimePoint{}});
       },
       {"remainingBalance", "creditDate"}},
      {"credit_payments_table",
       [](AppDatabase& d) {
         return d.insert(CreditPaymentsTableCompanion{
             .id = "p", .creditTransactionId = "t", .storeId = "s", .customerId = "c"});
       },
       {"amountPaid", "paidAt"}},
      {"change_ious_table",
       [](AppDatabase& d) {
         return d.insert(ChangeIousTableCompanion{
             .id = "i", .storeId = "s", .customerName = "n", .code = "1234", .amount = 5});
       },
       {"issuedAt"}},
      {"local_service_jobs", [](AppDatabase& d) { return d.insert(LocalServiceJobsCompanion{.id = "j"}); },
       {"storeId"}},
      {"local_service_job_items",
       [](AppDatabase& d) { return d.insert(LocalServiceJobItemsCompanion{.id = "i", .jobId = "j"}); },
       {"itemName"}},
      {"local_service_job_payments",
       [](AppDatabase& d) { return d.insert(LocalServiceJobPaymentsCompanion{.id = "p", .jobId = "j"}); },
       {"amount"}},
  };
  for (const auto& c : cases) {
    const auto message = failureOf(c.insert(db()));
    std::string expectedLines;
    // The bullet lines are joined and searched for together with the heading, so a field out of
    // order, or another one listed before or between them, fails the case. For credit payments
    // that means amountPaid first, then paidAt.
    for (const auto& field : c.missing) expectedLines += "\u2022 " + field + ": This value was required, but isn't present\n";
    EXPECT_NE(message.find(" cannot be used for that because: \n" + expectedLines), std::string::npos)
        << c.table << ": " << message;
    // The count is read from the database file through RawDb, not through the layer under test,
    // and must be 0 after the refused insert.
    EXPECT_EQ(RawDb(file()).scalar(std::string("SELECT COUNT(*) FROM ") + c.table), 0) << c.table;
  }
  // An update writes only what it carries: nothing is required.
  EXPECT_EQ(await(db().update(LocalProductsCompanion{.quantity = 3}, std::nullopt)), 0);
}

// Column -> stored text ("NULL" for null) of the only row of `table`; a
// column expected as kNow reads kNow when it holds the current Unix second
// (give or take two).
constexpr const char* kNow = "<now>";
using Columns = std::map<std::string, std::string>;
// Returns a map of the same shape as the expected one, with problems written in as marker texts. A
// plain equality check then prints what was found instead of stopping on an exception.
Columns storedColumns(AppDatabase& db, const std::string& table, const Columns& wanted) {
  const auto rows = await(db.customSelect("SELECT * FROM " + table));
  // With zero or several rows the result holds only a row count, such as "<rows>" -> "2". That
  // matches no expected column map, so the comparison fails and shows the number.
  if (rows.size() != 1) return {{"<rows>", std::to_string(rows.size())}};
  // The clock is read after the select, so a default written by an earlier insert cannot lie ahead
  // of it unless the clock is set back.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  Columns out;
  // Only the columns asked for are copied, so a case can list just the defaults it cares about.
  for (const auto& [column, expected] : wanted) {
    const SqlValue* cell = rows.front().find(column);
    // A column that does not exist becomes "<missing>" while a null cell becomes "NULL", so a
    // misspelt column name cannot pass for a null default.
    std::string text = !cell ? "<missing>" : cell->toText().value_or("NULL");
    // A time stored 2 seconds ago is replaced by the marker. One stored 3 seconds ago, or in the
    // future, keeps its number, so the failure shows the real value.
    if (expected == kNow && cell && cell->toInt() && now - *cell->toInt() >= 0 && now - *cell->toInt() <= 2) text = kNow;
    out[column] = text;
  }
  return out;
}

// Each case inserts into a different table, because storedColumns expects to find exactly one row
// there.
TEST_F(TypedTableTest, AbsentColumnsTakeTheirDefaultsOnInsert) {
  struct Case {
    const char* name;
    std::function<Task<std::int64_t>(AppDatabase&)> insert;
    std::string table;
    Columns expected;
  };
  // A fixed time for the date columns that have no default. It is kept apart from kNow, which
  // stands for times filled in on insert.
  const TimePoint t{1'700'000'000s};
  const std::vector<Case> cases{
      {"product", [](AppDatabase& d) {
         // Only the required fields are given, so every value expected below comes from a default
         // or is null. Booleans are compared as stored, so true reads as "1".
         return d.insert(LocalProductsCompanion{.id = "p", .storeId = "s", .costPrice = 1, .sellingPrice = 2,
                                                .quantity = 3});
       },
       "local_products",
       {{"low_stock_threshold", "5"}, {"tracks_stock", "1"}, {"is_active", "1"}, {"sync_status", "synced"},
        {"created_at", kNow}, {"updated_at", kNow}, {"deleted_at", "NULL"}}},
      {"service", [](AppDatabase& d) { return d.insert(LocalServicesCompanion{.id = "v", .storeId = "s", .name = "n"}); },
       "local_services", {{"price", "0"}, {"is_active", "1"}}},
      {"sale", [](AppDatabase& d) {
         return d.insert(LocalSalesCompanion{.id = "s", .storeId = "st", .subtotal = 10, .grandTotal = 10});
       },
       "local_sales",
       {{"discount_amount", "0"}, {"payment_method", "cash"}, {"below_min_amount", "0"},
        {"sync_status", "pending_create"}, {"recorded_at", kNow}, {"salesperson_id", "NULL"},
        {"discount_type", "NULL"}, {"customer_name", "NULL"}, {"payment_note", "NULL"}, {"remote_id", "NULL"}}},
      {"sale line", [](AppDatabase& d) {
         // The cost price stays at its default of 0 although a unit price of 5 is given: it is not
         // derived from the other prices.
         return d.insert(LocalSaleItemsCompanion{.id = "l", .saleId = "s", .productId = "p", .productName = "n",
                                                 .quantity = 1, .unitPrice = 5, .totalPrice = 5});
       },
       "local_sale_items", {{"cost_price", "0"}, {"item_type", "product"}}},
      {"expense", [](AppDatabase& d) {
         return d.insert(LocalExpensesCompanion{.id = "e", .storeId = "s", .category = "rent", .amount = 5});
       },
       "local_expenses", {{"expense_date", kNow}, {"created_at", kNow}, {"sync_status", "pending_create"}}},
      {"stock history", [](AppDatabase& d) {
         return d.insert(StockHistoryCompanion{.id = "h", .productId = "p", .changeAmount = 2, .reason = "restock"});
       },
       "stock_history", {{"sync_status", "pending_create"}, {"recorded_at", kNow}}},
      {"customer", [t](AppDatabase& d) {
         // An empty phone is a present value: it satisfies the required check and is stored as
         // empty text, not as NULL.
         return d.insert(CustomersTableCompanion{.id = "c", .storeId = "s", .name = "n", .phone = "",
                                                 .createdAt = t, .updatedAt = t});
       },
       "customers_table",
       {{"total_debt", "0"}, {"trust_level", "unknown"}, {"sync_status", "pending_create"}, {"phone", ""}}},
      {"credit", [t](AppDatabase& d) {
         return d.insert(CreditTransactionsTableCompanion{.id = "t", .storeId = "s", .customerId = "c",
                                                          .originalAmount = 9, .remainingBalance = 9,
                                                          .creditDate = t, .updatedAt = t});
       },
       "credit_transactions_table",
       {{"amount_paid", "0"}, {"status", "outstanding"}, {"sync_status", "pending_create"}, {"sale_id", "NULL"}}},
      {"credit payment", [t](AppDatabase& d) {
         return d.insert(CreditPaymentsTableCompanion{.id = "p", .creditTransactionId = "t", .storeId = "s",
                                                      .customerId = "c", .amountPaid = 3, .paidAt = t});
       },
       "credit_payments_table", {{"payment_method", "cash"}, {"sync_status", "pending_create"}}},
      {"change IOU", [t](AppDatabase& d) {
         // The columns for settling, the sale and the employees are left out and must be stored as
         // NULL, with the status starting at pending.
         return d.insert(ChangeIousTableCompanion{.id = "i", .storeId = "s", .customerName = "n", .code = "0042",
                                                  .amount = 5, .issuedAt = t});
       },
       "change_ious_table",
       {{"status", "pending"}, {"sync_status", "pending_create"}, {"customer_id", "NULL"},
        {"issued_by_employee_id", "NULL"}, {"settled_by_employee_id", "NULL"}, {"sale_id", "NULL"},
        {"remote_id", "NULL"}, {"settled_at", "NULL"}}},
      {"job", [](AppDatabase& d) { return d.insert(LocalServiceJobsCompanion{.id = "j", .storeId = "s"}); },
       "local_service_jobs",
       {{"status", "open"}, {"discount_amount", "0"}, {"amount_paid", "0"}, {"sync_status", "pending_create"},
        {"created_at", kNow}, {"updated_at", kNow}}},
      {"job item", [](AppDatabase& d) {
         // With neither price nor quantity given, the item is stored as one unit at price 0 with a
         // total of 0.
         return d.insert(LocalServiceJobItemsCompanion{.id = "i", .jobId = "j", .itemName = "screen"});
       },
       "local_service_job_items", {{"item_type", "service"}, {"quantity", "1"}, {"unit_price", "0"}, {"total_price", "0"}}},
      {"job payment", [](AppDatabase& d) {
         return d.insert(LocalServiceJobPaymentsCompanion{.id = "p", .jobId = "j", .amount = 300});
       },
       "local_service_job_payments", {{"method", "cash"}, {"paid_at", kNow}}},
  };
  for (const auto& c : cases) {
    // The insert has to finish before storedColumns reads the table and the clock, or there would
    // be no row to compare.
    await(c.insert(db()));
    EXPECT_EQ(storedColumns(db(), c.table, c.expected), c.expected) << c.name;
  }
}

TEST_F(TypedTableTest, DateTimesAreStoredAsWholeSecondsAndReadBackAsThatSecond) {
  // The fraction is .900 so that cutting and rounding give different results: cutting leaves
  // 1700000130, rounding would give 1700000131.
  const TimePoint issued = TimePoint{1'700'000'130s} + 900ms;  // xx:xx:30.900
  await(db().insert(ChangeIousTableCompanion{.id = "i", .storeId = "s", .customerName = "n", .code = "1",
                                             .amount = 5, .issuedAt = issued, .settledAt = issued}));
  // Joining both columns in SQL shows the raw stored numbers, without the mapping that the typed
  // read below goes through. One column is required and the other nullable, and both must be
  // encoded alike.
  EXPECT_EQ(RawDb(file()).strings("SELECT issued_at || '/' || settled_at FROM change_ious_table"),
            std::vector<std::string>{"1700000130/1700000130"});
  auto row = await(db().selectSingle(db().changeIousTable, db().changeIousTable.id.equals("i")));
  // Stops the test when no row came back, since the lines below dereference it.
  ASSERT_TRUE(row);
  EXPECT_EQ(row->issuedAt, TimePoint{1'700'000'130s});
  EXPECT_EQ(row->settledAt, TimePoint{1'700'000'130s});
  // JSON carries milliseconds while the column holds seconds, so 1700000130 becomes 1700000130000.
  // The lost 900 ms do not come back.
  EXPECT_EQ(row->toJson()["issuedAt"], Json(1'700'000'130'000));
}

TEST_F(TypedTableTest, PresentNullWritesNullWhileAbsentLeavesTheColumnAlone) {
  const TimePoint t{1'700'000'000s};
  await(db().insert(CreditTransactionsTableCompanion{.id = "c", .storeId = "s", .customerId = "k",
                                                     .originalAmount = 5, .remainingBalance = 5, .creditDate = t,
                                                     .settledAt = t, .updatedAt = t}));
  const auto& credits = db().creditTransactionsTable;
  // Only status is set, so settledAt is absent from the update and must still read as t
  // afterwards.
  await(db().update(CreditTransactionsTableCompanion{.status = "partial"}, credits.id.equals("c")));
  EXPECT_EQ(await(db().selectSingle(credits, credits.id.equals("c")))->settledAt, t);
  // Assigning nullopt makes the field present with a null, which is different from leaving it out:
  // this update does clear the column.
  await(db().update(CreditTransactionsTableCompanion{.settledAt = std::nullopt}, credits.id.equals("c")));
  const auto row = await(db().selectSingle(credits, credits.id.equals("c")));
  EXPECT_EQ(row->settledAt, std::nullopt);
  // The second update left status absent, so the value from the first one must survive it.
  EXPECT_EQ(row->status, "partial");
}

// Three nullable fields are null here (salespersonId, paymentNote, remoteId) and the others have
// values, so the text, JSON and column forms can each be checked for how they treat nulls.
LocalSale sampleSale() {
  return LocalSale{.id = "s1", .storeId = "st", .salespersonId = std::nullopt, .subtotal = 1000,
                   .discountAmount = 100, .discountType = "fixed", .grandTotal = 900, .customerName = "Awa",
                   .paymentMethod = "cash", .paymentNote = std::nullopt, .belowMinAmount = 0,
                   .remoteId = std::nullopt, .syncStatus = "pending_create", .recordedAt = TimePoint{1'700'000'000s}};
}

TEST_F(TypedTableTest, RowRecordsCompareHashPrintAndSerialiseInColumnOrder) {
  const auto a = sampleSale();
  auto b = sampleSale();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  // recordedAt is the last field, so a comparison that stopped early would miss this change.
  b.recordedAt += 1s;
  EXPECT_NE(a, b);
  // Checked by the compiler: a row and a companion of the same table must not be comparable with
  // ==, so mixing them up cannot build.
  static_assert(!std::equality_comparable_with<LocalSale, LocalSalesCompanion>);

  // The time's text is taken from dateTimeText, so this test checks where it stands in the output
  // and not how it is formatted.
  const std::string when = db::dateTimeText(TimePoint{1'700'000'000s});
  EXPECT_EQ(a.toString(),
            "LocalSale(id: s1, storeId: st, salespersonId: null, subtotal: 1000, discountAmount: 100, "
            "discountType: fixed, grandTotal: 900, customerName: Awa, paymentMethod: cash, paymentNote: null, "
            "belowMinAmount: 0, remoteId: null, syncStatus: pending_create, recordedAt: " + when + ")");
  // Comparing the dumped text also fixes the key order. Null fields stay in as null, unlike in the
  // column map below.
  EXPECT_EQ(json::dump(a.toJson()),
            R"({"id":"s1","storeId":"st","salespersonId":null,"subtotal":1000,"discountAmount":100,)"
            R"("discountType":"fixed","grandTotal":900,"customerName":"Awa","paymentMethod":"cash",)"
            R"("paymentNote":null,"belowMinAmount":0,"remoteId":null,"syncStatus":"pending_create",)"
            R"("recordedAt":1700000000000})");

  // The column map leaves out the nulls of nullable columns.
  std::vector<std::string> written;
  for (const auto& [column, value] : a.toColumns()) written.emplace_back(column);
  // The record has 14 fields, of which 3 are null, which leaves 11 columns. The last is
  // recorded_at, under its SQL name and not the field name.
  EXPECT_EQ(written.size(), 11u);
  EXPECT_EQ(written.back(), "recorded_at");

  const auto p = LocalProduct{.id = "p", .storeId = "s", .costPrice = 1, .sellingPrice = 2, .quantity = 3,
                              .tracksStock = true, .isActive = false};
  // Booleans are stored as 0 and 1 but must come out of toJson as true and false.
  EXPECT_EQ(p.toJson()["tracksStock"], Json(true));
  EXPECT_EQ(p.toJson()["isActive"], Json(false));
}

TEST_F(TypedTableTest, ProductCopyTakesOnlyTheChosenFields) {
  const LocalProduct local{.id = "p", .storeId = "s", .customName = "Mine", .costPrice = 1, .sellingPrice = 2,
                           .quantity = 3, .isActive = true, .syncStatus = "pending_update",
                           .updatedAt = TimePoint{10s}};
  // Fields not named in the patch keep the local value: customName stays "Mine" and syncStatus
  // stays pending_update.
  const auto merged = copyWith(local, {.isActive = false, .remoteId = "srv-1", .updatedAt = TimePoint{20s}});
  // The expected row starts as a full copy with just the three chosen fields changed, so a copy
  // that touched another field would fail the comparison.
  auto expected = local;
  expected.isActive = false;
  expected.remoteId = "srv-1";
  expected.updatedAt = TimePoint{20s};
  EXPECT_EQ(merged, expected);
}

TEST_F(TypedTableTest, MapReadsByColumnNameWithOptionalPrefix) {
  // The names carry the "j." prefix a joined select would give them. The list is shared, so both
  // rows below use the same one.
  auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
      "j.id", "j.job_id", "j.amount", "j.method", "j.note", "j.paid_at"});
  // The cells deliberately have loose types: the amount is text with spaces around it and must
  // read as 250, and the time is a real number whose .7 is dropped.
  const QueryRow row(names, {SqlValue("p1"), SqlValue("j1"), SqlValue(" 250 "), SqlValue("cash"), SqlValue(),
                             SqlValue(1'700'000'000.7)});
  // The prefix is passed without its dot, so "j" makes the mapper look for "j.amount" and the
  // like.
  const auto payment = LocalServiceJobPaymentsTable::map(row, "j");
  EXPECT_EQ(payment.amount, 250);
  EXPECT_EQ(payment.note, std::nullopt);
  EXPECT_EQ(payment.paidAt, TimePoint{1'700'000'000s});

  // Now the amount is null as well as the note. A null note is allowed, as the first row showed,
  // but amount is required, so mapping must throw instead of yielding 0.
  const QueryRow missing(names, {SqlValue("p1"), SqlValue("j1"), SqlValue(), SqlValue("cash"), SqlValue(),
                                 SqlValue(1)});
  EXPECT_THROW(LocalServiceJobPaymentsTable::map(missing, "j"), DatabaseError);
}

TEST_F(TypedTableTest, InsertModesOnAnExistingKey) {
  const auto& jobs = db().localServiceJobs;
  auto read = [&] {
    // The rowid tells a row changed in place from one deleted and inserted again. IFNULL is needed
    // because in SQL joining text with a NULL makes the whole result NULL.
    return RawDb(file()).strings("SELECT status || '/' || IFNULL(label, '-') || '/' || discount_amount || '/' || "
                                 "rowid FROM local_service_jobs");
  };
  await(db().insert(LocalServiceJobsCompanion{.id = "j", .storeId = "s", .label = "screen", .status = "ready",
                                              .discountAmount = 50}));
  // Without a mode, an insert on an existing id fails with the constraint error.
  EXPECT_NE(failureOf(db().insert(LocalServiceJobsCompanion{.id = "j", .storeId = "s"})).find("UNIQUE constraint"),
            std::string::npos);
  // The conflicting insert is dropped without an error, so the status stays ready and does not
  // become open.
  await(db().insert(LocalServiceJobsCompanion{.id = "j", .storeId = "s", .status = "open"},
                    InsertMode::InsertOrIgnore));
  EXPECT_EQ(read(), std::vector<std::string>{"ready/screen/50/1"});
  // Update on conflict: exactly the written columns change.
  await(db().insertOnConflictUpdate(LocalServiceJobsCompanion{.id = "j", .storeId = "s", .status = "completed"}));
  EXPECT_EQ(read(), std::vector<std::string>{"completed/screen/50/1"});
  // Replace: the old row goes, absent columns take their defaults.
  await(db().insert(LocalServiceJobsCompanion{.id = "j", .storeId = "s"}, InsertMode::InsertOrReplace));
  EXPECT_EQ(read(), std::vector<std::string>{"open/-/0/2"});
  EXPECT_EQ(await(db().select(jobs)).size(), 1u);
}

TEST_F(TypedTableTest, SelectUpdateAndDeleteWorkOnTheMatchingRows) {
  const auto& products = db().localProducts;
  // Gives p1 and p3 to store a, p2 and p4 to store b. Only p3 is inactive, and updatedAt rises
  // with the number, so sorting by it has one definite order.
  for (int i = 1; i <= 4; ++i) {
    await(db().insert(LocalProductsCompanion{.id = "p" + std::to_string(i), .storeId = i % 2 ? "a" : "b",
                                             .costPrice = i, .sellingPrice = 10 * i, .quantity = i,
                                             .isActive = i != 3, .updatedAt = TimePoint{std::chrono::seconds{i}}}));
  }
  auto ids = [](const std::vector<LocalProduct>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
  };
  // Store a has p1 and p3, and the second condition removes the inactive p3.
  EXPECT_EQ(ids(await(db().select(products, {.where = products.storeId.equals("a") && products.isActive.equals(true),
                                              .orderBy = {products.updatedAt.desc()}}))),
            std::vector<std::string>{"p1"});
  // Newest first the order is p4, p3, p2, p1. The offset skips p4 and the limit then takes p3 and
  // p2.
  EXPECT_EQ(ids(await(db().select(products, {.orderBy = {products.updatedAt.desc()}, .limit = 2, .offset = 1}))),
            (std::vector<std::string>{"p3", "p2"}));
  EXPECT_EQ(ids(await(db().select(products, {.where = products.id.isIn({"p2", "p4"})}))),
            (std::vector<std::string>{"p2", "p4"}));

  // Marks p2 and p4. The delete further down picks its rows by this status, so it depends on this
  // update having run.
  EXPECT_EQ(await(db().update(LocalProductsCompanion{.syncStatus = "pending_update"}, products.storeId.equals("b"))), 2);
  // Matching no row is not an error: the count is simply 0.
  EXPECT_EQ(await(db().update(LocalProductsCompanion{.quantity = 1}, products.id.equals("nope"))), 0);
  EXPECT_EQ(await(db().deleteWhere(products, products.syncStatus.equals("pending_update"))), 2);
  EXPECT_EQ(ids(await(db().select(products))), (std::vector<std::string>{"p1", "p3"}));
  // p2 was deleted above, so a single select that finds nothing gives an empty result instead of
  // throwing.
  EXPECT_EQ(await(db().selectSingle(products, products.id.equals("p2"))), std::nullopt);
}

}  // namespace
}  // namespace qiro::test
