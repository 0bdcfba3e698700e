// Invoice storage: numbering, what unpaid invoices hold back, payment
// details, the pull-side merge and the re-queue of stranded invoices.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/errors.h"

namespace qiro::test {
namespace {

using InvoiceStorageTest = StoreDataTest;

// Rows are written with plain SQL, past the invoice store, so a test can choose states such as a
// synced or cancelled invoice directly and then check what the store makes of them.
class InvoiceRows : public StoreDataTest {
 protected:
  // The defaults describe an invoice created on this device that the server has not seen: unpaid
  // and pending_create. issued_at is 0 unless given, so tests that depend on issue order pass
  // their own times.
  void invoice(const std::string& id, const std::string& store, const std::string& number,
               const std::string& status = "unpaid", const std::string& sync = "pending_create",
               std::int64_t issuedAt = 0) {
    // std::int64_t is long on some platforms and long long on others; the cast binds the same type
    // on both.
    exec("INSERT INTO invoices (id, store_id, number, status, sync_status, issued_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, 0)",
         {id, store, number, status, sync, static_cast<long long>(issuedAt)});
  }
  // Product and unit are SqlValue rather than strings so that a test can store NULL, as a
  // free-text line without a product or a line without a handset does. Lines keep the order of the
  // calls through their rowid.
  void line(const std::string& id, const std::string& invoiceId, SqlValue product, int quantity,
            SqlValue unit = nullptr) {
    exec("INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_id) "
         "VALUES (?, ?, ?, 'line', ?, ?)",
         {id, invoiceId, product, quantity, unit});
  }
};

// The next number is one more than the highest number the store already has under the "INV-year-"
// prefix, padded to at least four digits. It is neither a count of the rows nor the number written
// last.
TEST_F(InvoiceRows, NumbersContinueTheStoresSequenceOfTheYear) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;  // store, number
    int year;
    std::string expected;
  };
  // With 0041 and 0007 stored, the highest value is 41, so 0042 follows although 0007 was written
  // later. The values have to be compared as numbers: as text "9999" sorts after "10000", and the
  // next number would be 10000 a second time. A rest that is not all digits counts as 0, so "12a"
  // next to 0003 leaves 3 as the highest and gives 0004.
  const std::vector<Case> cases{
      {"first of the year", {}, 2025, "INV-2025-0001"},
      {"continues", {{"s1", "INV-2025-0041"}, {"s1", "INV-2025-0007"}}, 2025, "INV-2025-0042"},
      {"new year starts again", {{"s1", "INV-2025-0041"}}, 2026, "INV-2026-0001"},
      {"past four digits by value", {{"s1", "INV-2025-9999"}, {"s1", "INV-2025-10000"}}, 2025, "INV-2025-10001"},
      {"a rest that is no number counts 0", {{"s1", "INV-2025-ABC"}}, 2025, "INV-2025-0001"},
      {"digits then letters count 0", {{"s1", "INV-2025-12a"}, {"s1", "INV-2025-0003"}}, 2025, "INV-2025-0004"},
      {"other stores do not count", {{"s2", "INV-2025-0099"}}, 2025, "INV-2025-0001"},
      {"the prefix is exact", {{"s1", "inv-2025-0050"}, {"s1", "INV-20250-0060"}}, 2025, "INV-2025-0001"},
  };
  // The counter runs on across the cases, so no two rows share an id.
  int n = 0;
  for (const auto& c : cases) {
    // Each case must see its own numbers only; rows left by the case before would raise the
    // highest value.
    exec("DELETE FROM invoices");
    for (const auto& [store, number] : c.stored) invoice("i" + std::to_string(n++), store, number);
    // One second past local midnight on 1 January shows that the year is the local one. In a zone
    // one hour ahead of UTC this moment is still 31 December in UTC, and a year taken from there
    // would give the wrong prefix.
    const auto date = DateTime::local({.year = c.year, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 1});
    EXPECT_EQ(await(db().invoices().nextInvoiceNumber("s1", date)), c.expected) << c.name;
  }
}

// Both readers join lines to their invoices and count a line only while its invoice is unpaid and
// belongs to the asked store. Paid and cancelled invoices therefore hold nothing, whatever their
// lines say.
TEST_F(InvoiceRows, OnlyUnpaidInvoicesHoldStockAndHandsets) {
  invoice("open", "s1", "INV-1");
  invoice("open2", "s1", "INV-2");
  invoice("paid", "s1", "INV-3", "paid");
  invoice("gone", "s1", "INV-4", "cancelled");
  // This repeats the number of "open", which is accepted because the store differs.
  invoice("elsewhere", "s2", "INV-1");
  line("a", "open", "p1", 2, "u1");
  line("b", "open2", "p1", 3);
  line("c", "open", nullptr, 9, "u2");  // free text, holds a handset
  line("d", "open", "p2", 1, "");       // an empty unit id holds nothing
  line("e", "paid", "p1", 5, "u3");
  line("f", "gone", "p3", 5, "u4");
  line("g", "elsewhere", "p1", 7, "u5");
  // p1 is held by two invoices, 2 in "open" and 3 in "open2", which adds up to 5. The free-text
  // line with quantity 9 has no product to be counted under, so it adds no entry to the map.
  EXPECT_EQ(await(db().invoices().reservedQuantities("s1")), (std::map<std::string, std::int64_t>{{"p1", 5}, {"p2", 1}}));
  // Handsets do not depend on a product: u2 is held by the free-text line. The line of p2 has an
  // empty unit id and must not put an empty string into the set.
  EXPECT_EQ(await(db().invoices().reservedUnitIds("s1")), (std::set<std::string>{"u1", "u2"}));
}

// Invoices come newest issue time first, while the lines of an invoice come in the order they were
// written.
TEST_F(InvoiceRows, ReadersKeepLineAndIssueOrder) {
  invoice("old", "s1", "INV-1", "unpaid", "synced", 100);
  invoice("new", "s1", "INV-2", "unpaid", "synced", 200);
  invoice("other", "s2", "INV-3", "unpaid", "synced", 300);
  // The ids are written in reverse alphabetical order, so a reader sorting by id would return "a"
  // first and fail.
  line("z", "old", "p", 1);
  line("a", "old", "p", 1);
  std::vector<std::string> ids;
  for (const auto& r : await(db().invoices().loadInvoices("s1"))) ids.push_back(r.readText("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"new", "old"}));
  ids.clear();
  for (const auto& r : await(db().invoices().getInvoiceItems("old"))) ids.push_back(r.readText("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"z", "a"}));
  // An unknown id is an empty result and not an error.
  EXPECT_EQ(await(db().invoices().getInvoice("nothing")), std::nullopt);
  EXPECT_EQ(await(db().invoices().getInvoice("new"))->readText("number"), "INV-2");
}

// The details are kept as one JSON object for each store, and a save replaces that object as a
// whole.
TEST_F(InvoiceStorageTest, PaymentDetailsAreOneObjectPerStore) {
  // A store that never saved details reads as an empty object, so callers need no separate case
  // for a missing row.
  EXPECT_EQ(await(db().invoices().invoicePaymentDetails("s1")), Json::object());
  await(db().invoices().saveInvoicePaymentDetails("s1", parsed(R"({"momoName": "Ada", "momoNumber": "677"})")));
  // The second save names only the bank. Its object is all that is left afterwards: the two mobile
  // money keys of the first save are not merged into it.
  await(db().invoices().saveInvoicePaymentDetails("s1", parsed(R"({"bankName": "BICEC"})")));
  EXPECT_EQ(await(db().invoices().invoicePaymentDetails("s1")), parsed(R"({"bankName": "BICEC"})"));
  // Both columns are joined into one text so that a single cell shows the sync state and the time
  // of the last save.
  EXPECT_EQ(cell("SELECT sync_status || '/' || updated_at FROM invoice_payment_details"),
            "pending_update/" + std::to_string(kNow));

  // Valid JSON of another kind, here a list, reads like missing details. Text that cannot be
  // parsed is told apart from that and throws FormatError.
  exec("UPDATE invoice_payment_details SET details_json = '[1]'");
  EXPECT_EQ(await(db().invoices().invoicePaymentDetails("s1")), Json::object());
  exec("UPDATE invoice_payment_details SET details_json = 'not json'");
  EXPECT_THROW(await(db().invoices().invoicePaymentDetails("s1")), FormatError);
}

// The merge accepts loosely typed records: it converts what it can, falls back to defaults for the
// rest, and skips records that lack an id or a number.
TEST_F(InvoiceRows, PulledInvoicesAreMergedWithTheirLines) {
  // Only the first of the three records can be stored, since i2 has no number and the last one has
  // no id. Its "storeId" names another store on purpose: the store passed to the call decides
  // where the invoice goes.
  const auto first = records(R"([{"id": "i1", "number": "INV-2025-0001", "storeId": "elsewhere",
      "customerId": "c1", "customerName": "Ada", "subtotal": "1500", "discountAmount": 10.7, "taxAmount": "x",
      "grandTotal": 1500, "issuedAt": "2024-05-01T10:00:00Z", "dueDate": 1700000000000,
      "settledAt": "2024-05-02T10:00:00Z",
      "items": [{"id": "l1", "productId": "p1", "itemName": "Phone", "quantity": "2", "unitPrice": 700}]},
      {"id": "i2"}, {"number": "INV-2025-0009"}])");
  // The result is the number of invoices written, so the two skipped records do not count.
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", first)), 1);
  auto i1 = *await(db().invoices().getInvoice("i1"));
  EXPECT_EQ(i1.readText("store_id"), "s1");
  // Amounts are whole numbers in the table. The text "1500" is read as 1500, 10.7 loses its
  // fraction and becomes 10, and the text "x" becomes 0 instead of failing the record.
  EXPECT_EQ(i1.readInt("subtotal"), 1500);
  EXPECT_EQ(i1.readInt("discount_amount"), 10);
  EXPECT_EQ(i1.readInt("tax_amount"), 0);
  // The record names neither a payment method nor a status, so the defaults "cash" and "unpaid"
  // apply.
  EXPECT_EQ(i1.readText("payment_method"), "cash");
  EXPECT_EQ(i1.readText("status"), "unpaid");
  // 2024-05-01T10:00:00Z is 1714557600 seconds after the epoch, stored here in milliseconds.
  EXPECT_EQ(i1.readInt("issued_at"), 1714557600000);
  EXPECT_EQ(i1.readOptionalInt("due_date"), std::nullopt);  // a bare number is no date
  EXPECT_EQ(i1.readInt("settled_at"), 1714644000000);
  // The record carries no update time, so the time of the merge is stored.
  EXPECT_EQ(i1.readInt("updated_at"), kNow);
  EXPECT_EQ(i1.readText("sync_status"), "synced");
  EXPECT_EQ(column("SELECT id || '/' || product_id || '/' || quantity || '/' || unit_price FROM invoice_items"),
            (std::vector<std::string>{"l1/p1/2/700"}));

  // A later pull replaces a synced invoice, but never its number, customer or issue time.
  exec("UPDATE invoice_items SET unit_id = 'u1'");
  // This record tries to change the number and the customer, both of which must hold. It also has
  // no "settledAt", and its lines have no ids, with one entry in the list that is not an object.
  const auto second = records(R"([{"id": "i1", "number": "INV-2025-0777", "customerId": "c2", "status": "paid",
      "customerName": "Ada B", "items": [{"itemName": "Case", "quantity": 1}, {"itemName": "Case", "quantity": 2},
      "not a line", {"quantity": 3}]}])");
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", second)), 1);
  i1 = *await(db().invoices().getInvoice("i1"));
  EXPECT_EQ(i1.readText("number"), "INV-2025-0001");
  EXPECT_EQ(i1.readText("customer_id"), "c1");
  EXPECT_EQ(i1.readInt("issued_at"), 1714557600000);
  EXPECT_EQ(i1.readText("customer_name"), "Ada B");
  EXPECT_EQ(i1.readText("status"), "paid");
  // The time set by the first pull is gone: a missing field clears the stored value here, although
  // the status is now "paid".
  EXPECT_EQ(i1.readOptionalInt("settled_at"), std::nullopt);
  // Lines without an id are told apart by their place; the replaced lines' handset is gone.
  const std::vector<std::string> lines{"i1_Case_0/Case/1/NULL", "i1_Case_1/Case/2/NULL", "i1_null_3//3/NULL"};
  // Joining with NULL gives NULL in SQLite, so a missing unit id is replaced by a visible word
  // first. The rowid order shows the lines as they were written.
  const std::string lineSql =
      "SELECT id || '/' || item_name || '/' || quantity || '/' || COALESCE(unit_id, 'NULL') FROM invoice_items "
      "ORDER BY rowid";
  // The made-up id joins the invoice id, the item name and the place in the list. The place counts
  // skipped entries too: "not a line" sits at 2, so the line after it ends in 3, with "null" for
  // its missing name.
  EXPECT_EQ(column(lineSql), lines);
  // A repeated pull writes the lines again, so their ids have to come out the same from the same
  // record; otherwise every pull would change them.
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", second)), 1);
  EXPECT_EQ(column(lineSql), lines);  // the same ids again

  // Without "items" the stored lines stay.
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", records(R"([{"id": "i1", "number": "x", "items": "none"}])"))), 1);
  // A value of "items" that is no list, here a text, counts as missing. The invoice is still
  // merged and counted, but its three lines are not touched.
  EXPECT_EQ(count("invoice_items"), 3);
}

// What unpaid invoices hold is read again by those who follow the invoice
// tables: a pull announces both once it commits.
TEST_F(InvoiceRows, PulledInvoicesAnnounceTheInvoicesAndTheirLines) {
  std::vector<TableUpdate> seen;
  // The empty kind lets updates of all kinds through for the two tables.
  auto listener = db().tableUpdates({{"invoices", "invoice_items"}, std::nullopt},
                                    [&](const std::vector<TableUpdate>& u) { seen.insert(seen.end(), u.begin(), u.end()); });
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", records(R"([{"id": "i1", "number": "INV-2025-0001",
      "items": [{"productId": "p1", "itemName": "Charger", "quantity": 2}]}])"))),
            1);
  // The order in which the two tables are announced is not part of the rule, so it is sorted away.
  // Their number is: a table announced twice would fail the comparison.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<TableUpdate>{{"invoice_items", UpdateKind::Update}, {"invoices", UpdateKind::Update}}));
  // The pulled record has no status and is stored as unpaid, so its line holds 2 of p1 at once.
  EXPECT_EQ(await(db().invoices().reservedQuantities("s1")), (std::map<std::string, std::int64_t>{{"p1", 2}}));
}

// An invoice with changes not yet sent wins over the pulled record, lines included.
TEST_F(InvoiceRows, PulledInvoicesKeepLocalChangesAndFailAsOneBatch) {
  // pending_update marks an invoice the server already has but whose latest change it has not
  // received. That protects it from the merge below, and it also means its number is not given up
  // to a pulled invoice.
  invoice("local", "s1", "INV-2025-0001", "paid", "pending_update");
  line("l1", "local", "p1", 1, "u1");
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", records(R"([{"id": "local", "number": "INV-2025-0001",
      "status": "cancelled", "items": []}])"))),
            0);
  // The pulled "cancelled" did not replace the local "paid", and the empty "items" list did not
  // remove the line.
  EXPECT_EQ(cell("SELECT status FROM invoices"), "paid");
  EXPECT_EQ(count("invoice_items"), 1);

  // A number held by an invoice the server knows: that record is left out,
  // the rest of the batch is written.
  const auto clash = records(R"([{"id": "a", "number": "INV-2025-0002"}, {"id": "b", "number": "INV-2025-0001"}])");
  // "b" asks for the number that "local" holds and is left out, so only "a" is written and
  // counted.
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", clash)), 1);
  EXPECT_EQ(column("SELECT id || '/' || number FROM invoices ORDER BY id"),
            (std::vector<std::string>{"a/INV-2025-0002", "local/INV-2025-0001"}));
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", {})), 0);
}

// A number another device took first: the invoice here, not on the server
// yet, takes the next number free both here and in the pull, and the pulled
// invoice keeps its own.
TEST_F(InvoiceRows, APulledNumberTakenByAnInvoiceNotSentYetRenumbersThatInvoice) {
  // Issued early in January 2025, so the issue year agrees with the year in the number.
  invoice("mine", "s1", "INV-2025-0001", "unpaid", "pending_create", 1'736'000'000'000);
  invoice("older", "s1", "INV-2025-0002", "unpaid", "synced", 1'736'000'000'000);
  // The pull brings 0001, which "mine" holds, and also 0003, which is the next free number if only
  // the rows stored here are looked at.
  const auto theirs = records(R"([{"id": "t1", "number": "INV-2025-0001"}, {"id": "t3", "number": "INV-2025-0003"}])");
  EXPECT_EQ(await(db().invoices().hydrateInvoices("s1", theirs)), 2);
  // 0001 goes to t1, 0002 belongs to "older" and 0003 is claimed by t3 in the same pull, so "mine"
  // moves to 0004. Taking 0003 would only have caused the next clash.
  EXPECT_EQ(column("SELECT id || '/' || number FROM invoices ORDER BY id"),
            (std::vector<std::string>{"mine/INV-2025-0004", "older/INV-2025-0002", "t1/INV-2025-0001",
                                      "t3/INV-2025-0003"}));
  // Renumbering leaves the invoice waiting for its first upload, which then carries the new
  // number.
  EXPECT_EQ(cell("SELECT sync_status FROM invoices WHERE id = 'mine'"), "pending_create");
}

// An invoice whose upload was refused for good is not queued again by every
// pull: it waits among the rejected items.
TEST_F(InvoiceRows, AnInvoiceRefusedForGoodIsNotQueuedAgain) {
  // By its own columns this invoice looks stranded: it is pending_create and has no entry in the
  // queue. Only the parked entry with its id tells the two situations apart.
  invoice("refused", "s1", "INV-2025-0001");
  SyncQueueData entry;
  entry.id = "invoice_create_refused";
  entry.entityType = "invoice";
  entry.operation = "create";
  entry.localId = "refused";
  entry.payload = R"({"storeId":"s1"})";
  await(db().sync().moveToDeadLetter(entry, "HTTP 409: number taken", std::string("s1"), 409));
  EXPECT_EQ(await(db().invoices().requeueStrandedInvoices("s1")), 0);
  EXPECT_EQ(count("sync_queue"), 0);
}

// An invoice is stranded when it has unsent changes but no queue entry. Its sync state is looked
// at first and its status second to choose the operation.
TEST_F(InvoiceRows, StrandedInvoicesAreQueuedWithAnOperationTheServerAccepts) {
  struct Case {
    const char* id;
    const char* status;
    const char* sync;
    const char* expectedEntry;  // "" when none is written
  };
  // pending_create gives a create whatever the status, since the server cannot settle or cancel an
  // invoice it does not have. With pending_update the status decides: paid gives settle, cancelled
  // gives cancel, and unpaid gives create again. A synced invoice needs nothing.
  const std::vector<Case> cases{
      {"unsent", "unpaid", "pending_create", "invoice_create_unsent"},
      // Settled or cancelled before the server ever saw them: a create carries the state.
      {"paidNew", "paid", "pending_create", "invoice_create_paidNew"},
      {"cancelledNew", "cancelled", "pending_create", "invoice_create_cancelledNew"},
      {"changed", "unpaid", "pending_update", "invoice_create_changed"},
      {"paidKnown", "paid", "pending_update", "invoice_settle_paidKnown"},
      {"cancelledKnown", "cancelled", "pending_update", "invoice_cancel_cancelledKnown"},
      {"done", "paid", "synced", ""},
      {"queued", "unpaid", "pending_create", ""},
  };
  int n = 0;
  for (const auto& c : cases) invoice(c.id, "s1", "INV-" + std::to_string(n++), c.status, c.sync);
  invoice("otherStore", "s2", "INV-0");
  // All invoices get both times, even the unpaid ones, so the payloads checked below show which
  // time each operation picks rather than which one happened to be set.
  exec("UPDATE invoices SET settled_at = 1714557600000, cancelled_at = 1714644000000");
  // This entry gets the id "invoice_queued", without an operation in it. The re-queue therefore
  // has to recognise it by the invoice it names and not by the entry id it would have built
  // itself.
  await(db().sync().enqueueEntity(sync::EntityType::Invoice, "queued", sync::Operation::Create, parsed(R"({"storeId": "s1"})")));

  // Of the eight invoices in s1, "done" is synced and "queued" already has its entry, which leaves
  // six. The invoice of s2 is not touched.
  EXPECT_EQ(await(db().invoices().requeueStrandedInvoices("s1")), 6);
  std::vector<std::string> expected{"invoice_queued"};  // the entry that was there
  for (const auto& c : cases) {
    // An empty text starts with the terminating zero, so cases that expect no entry are passed
    // over.
    if (*c.expectedEntry) expected.push_back(c.expectedEntry);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(column("SELECT id FROM sync_queue ORDER BY id"), expected);
  // Written entries are named invoice, operation and local id, joined by underscores. The one row
  // that differs is the entry queued beforehand.
  EXPECT_EQ(count("sync_queue", "entity_type <> 'invoice' OR 'invoice_' || operation || '_' || local_id <> id"), 1);
  const auto entry = *await(db().selectSingle(db().syncQueue, db().syncQueue.id.equals("invoice_settle_paidKnown")));
  EXPECT_EQ(entry.operation, "settle");
  EXPECT_EQ(entry.status, "pending");
  EXPECT_EQ(entry.attempts, 0);
  EXPECT_EQ(entry.maxAttempts, 5);
  EXPECT_EQ(entry.nextRetryAt, std::nullopt);
  // The clock value is in milliseconds while the comparison is made in seconds, hence the
  // division.
  EXPECT_EQ(db::toUnixSeconds(entry.createdAt), kNow / 1000);
  // A settle sends the store and the settling time only, although the row has a cancelling time as
  // well. Comparing parsed values keeps spacing out of the check.
  EXPECT_EQ(parsed(entry.payload.c_str()), parsed(R"({"storeId": "s1", "settledAt": "2024-05-01T10:00:00.000Z"})"));
  // A create carries neither time, even for an invoice that is already paid.
  EXPECT_EQ(parsed(cell("SELECT payload FROM sync_queue WHERE id = 'invoice_create_paidNew'").c_str()),
            parsed(R"({"storeId": "s1"})"));
  EXPECT_EQ(parsed(cell("SELECT payload FROM sync_queue WHERE id = 'invoice_cancel_cancelledKnown'").c_str()),
            parsed(R"({"storeId": "s1", "cancelledAt": "2024-05-02T10:00:00.000Z"})"));

  EXPECT_EQ(await(db().invoices().requeueStrandedInvoices("s1")), 0);  // every invoice has its entry now
}

}  // namespace
}  // namespace qiro::test
