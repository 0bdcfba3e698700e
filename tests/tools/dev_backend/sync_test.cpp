// The synced collections: what an upload leaves for the next pull, change
// cursors and pages, repeats of the same upload, stock counts, credit
// balances, conflicts, and who may see which store.
#include <algorithm>

#include "backend_fixture.h"
#include "wire.h"

namespace qiro::devbackend::testing {
namespace {

using namespace std::chrono_literals;

// Checks the synced collections from the client's side: upload a record, pull its list, keep the
// cursor from the answer's delta, then pull again with updatedSince to see only what changed.
// SyncTest signs in the owner and keeps the store that paths are built from, and its upload
// helpers return the ids later steps need. Three parameterized suites run one scenario over a
// table of cases whose paths and bodies are text with placeholders, filled in by replaced(). Time
// comes from the fixture's clock, which tests advance where records must be dated apart.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty: it would match at each step and
  // the loop would not end.
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Query text for a cursor (it holds ':').
std::string since(const Json& cursor) { return "updatedSince=" + replaced(cursor.get<std::string>(), ":", "%3A"); }

// The result points into the list, so it can be used only as long as that list lives. An item
// without an id counts as having an empty one, and null means nothing matched.
const Json* findById(const Json& list, const std::string& id) {
  for (const auto& item : list) {
    if (item.value("id", "") == id) return &item;
  }
  return nullptr;
}

class SyncTest : public BackendTest {
 protected:
  void SetUp() override {
    // The base setup has to run first, since signing in needs a backend to talk to.
    BackendTest::SetUp();
    owner = signInOwner();
    store = owner.storeId;
  }

  // An upload's record id; fails the test unless it was accepted.
  std::string upload(const std::string& method, const std::string& path, const Json& body) {
    const Answer a = as(owner, method, path, body);
    // Anything below 300 passes, so both the 201 of a new record and the 200 of a repeat are
    // accepted. A failure is recorded but does not stop the test.
    EXPECT_LT(a.status, 300) << path << ": " << a.body.dump();
    return a.data().value("id", "");
  }

  // Sends no id of its own, so each call makes a separate product and the server's id is the only
  // handle on it.
  std::string newProduct(int quantity = 10) {
    return upload("POST", "/stores/" + store + "/products",
                  {{"customName", "Itel A70"}, {"costPrice", 100}, {"sellingPrice", 150}, {"quantity", quantity}});
  }

  std::string newCustomer(const std::string& name = "Mireille") {
    return upload("POST", "/stores/" + store + "/customers", {{"storeId", store}, {"name", name}});
  }

  // Reads the product through the same pull a client uses and returns a copy, as the answer ends
  // with this method. An unknown id gives a null Json, so a check on one of its fields fails
  // instead of following a null pointer.
  Json product(const std::string& id) {
    const Answer a = as(owner, "GET", "/stores/" + store + "/products");
    const Json* p = findById(a.data()["products"], id);
    return p ? *p : Json();
  }

  Session owner;
  std::string store;
};

// ------------------------------------------------ a pull after an upload

struct PullCase {
  const char* name;
  const char* method;
  const char* path;      // below /stores/{store} unless it starts with "/sales" or "/expenses"
  const char* body;      // JSON; "{n}" numbers the record, "{store}" is the store
  const char* pullPath;  // with the store as above; query appended
  const char* listKey;
  const char* field;     // a field the pulled record must carry back
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

class PullAfterUploadTest : public SyncTest, public ::testing::WithParamInterface<PullCase> {
 protected:
  // With n = 1, "/stores/{store}/passports/35693803564380{n}" ends in the fifteen digits
  // 356938035643801. A two-digit n would make that number too long, so the cases count on n
  // staying below 10.
  std::string path(int n) { return replaced(replaced(GetParam().path, "{n}", std::to_string(n)), "{store}", store); }
  Json body(int n) {
    // The placeholders must be filled before parsing: {"amount":{n}00} is not JSON, but with n = 2
    // it becomes {"amount":200}.
    return Json::parse(replaced(replaced(GetParam().body, "{n}", std::to_string(n)), "{store}", store));
  }
  Answer pull(const std::string& query) {
    std::string p = replaced(GetParam().pullPath, "{store}", store);
    // Some pull paths already carry a query, as "/expenses?storeId={store}" does, and then the
    // addition has to be joined with "&".
    p += (p.find('?') == std::string::npos ? "?" : "&") + query;
    return as(owner, "GET", p, nullptr);
  }
};

TEST_P(PullAfterUploadTest, ThePullReturnsTheRecordAndItsCursorFiltersLaterPulls) {
  const auto& c = GetParam();
  const std::string first = upload(c.method, path(1), body(1));
  ASSERT_FALSE(first.empty());

  // "x=1" is only a filler, because pull() always appends a query. Without updatedSince this is a
  // full pull, hence applied is false below.
  const Answer full = pull("x=1");
  ASSERT_EQ(full.status, 200) << full.body.dump();
  const Json* record = findById(full.data()[c.listKey], first);
  ASSERT_NE(record, nullptr) << full.body.dump();
  EXPECT_EQ((*record)[c.field], body(1)[c.field]);
  EXPECT_EQ((*record)["storeId"], store);
  EXPECT_TRUE((*record)["updatedAt"].is_string());
  const Json delta = full.data()["delta"];
  EXPECT_EQ(delta["applied"], false);
  EXPECT_EQ(delta["cursorExpired"], false);
  ASSERT_TRUE(delta["cursor"].is_string());

  // The cursor covers the record just pulled, so asking for changes since then must give an empty
  // list and not the same record again. This time applied is true: the server did filter.
  const Answer nothing = pull(since(delta["cursor"]));
  EXPECT_TRUE(nothing.data()[c.listKey].empty()) << nothing.body.dump();
  EXPECT_EQ(nothing.data()["delta"]["applied"], true);

  // Dates the second record after the cursor. The first one must stay out of the next answer,
  // which is why exactly one record is expected.
  clock->advance(1s);
  const std::string second = upload(c.method, path(2), body(2));
  const Answer changes = pull(since(delta["cursor"]));
  ASSERT_EQ(changes.data()[c.listKey].size(), 1u) << changes.body.dump();
  EXPECT_EQ(changes.data()[c.listKey][0]["id"], second);
}

// The checked field holds {n} in each case, so record 1 and record 2 differ in it and a mix-up
// would show. Some cases bring their own id or key and others leave the id to the server; the test
// relies only on the id that upload() returns. The case name becomes part of the test name, so it
// must consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Collections, PullAfterUploadTest,
    ::testing::Values(
        PullCase{"Products", "POST", "/stores/{store}/products",
                 R"({"customName":"Phone {n}","costPrice":1,"sellingPrice":2})", "/stores/{store}/products?page=1&limit=500",
                 "products", "customName"},
        PullCase{"Sales", "POST", "/sales",
                 R"({"storeId":"{store}","localId":"sale-{n}","items":[{"itemName":"x","quantity":{n},"unitPrice":5}]})",
                 "/sales?storeId={store}&page=1&limit=500", "sales", "localId"},
        PullCase{"Expenses", "POST", "/expenses", R"({"storeId":"{store}","amount":{n}00,"category":"rent"})",
                 "/expenses?storeId={store}", "expenses", "amount"},
        PullCase{"Customers", "POST", "/stores/{store}/customers", R"({"storeId":"{store}","name":"Client {n}"})",
                 "/stores/{store}/customers", "customers", "name"},
        PullCase{"ChangeIous", "POST", "/stores/{store}/change-ious", R"({"amount":{n}50,"code":"000{n}"})",
                 "/stores/{store}/change-ious", "changeIous", "code"},
        PullCase{"Services", "POST", "/stores/{store}/services", R"({"id":"svc-{n}","name":"Service {n}","price":100})",
                 "/stores/{store}/services?limit=500", "services", "name"},
        PullCase{"Jobs", "POST", "/stores/{store}/jobs", R"({"id":"job-{n}","label":"Job {n}","items":[],"payments":[]})",
                 "/stores/{store}/jobs?limit=500", "jobs", "label"},
        PullCase{"Invoices", "POST", "/stores/{store}/invoices", R"({"id":"inv-{n}","number":"INV-{n}","items":[]})",
                 "/stores/{store}/invoices?limit=500", "invoices", "number"},
        PullCase{"Passports", "PUT", "/stores/{store}/passports/35693803564380{n}",
                 R"({"imei":"35693803564380{n}","model":"A{n}"})", "/stores/{store}/passports?page=1&limit=500",
                 "passports", "model"},
        PullCase{"Swaps", "POST", "/stores/{store}/swaps", R"({"id":"swap-{n}","swapType":"even","incomingValue":{n}})",
                 "/stores/{store}/swaps?limit=500", "swaps", "incomingValue"}),
    [](const auto& info) { return std::string(info.param.name); });

// Units and credits hang off other records; their pulls work the same way.
TEST_F(SyncTest, UnitsAndCreditsComeBackInTheirPulls) {
  const std::string productId = newProduct();
  upload("PUT", "/stores/" + store + "/products/" + productId + "/units/u-1",
         {{"id", "u-1"}, {"imei", "356938035643809"}, {"sellingPrice", 75000}});
  const Json units = as(owner, "GET", "/stores/" + store + "/units?page=1&limit=500").data()["units"];
  ASSERT_EQ(units.size(), 1u);
  // The unit's body names no product; the link comes from the path it was put under.
  EXPECT_EQ(units[0]["productId"], productId);
  EXPECT_EQ(units[0]["status"], "in_stock");
  EXPECT_EQ(units[0]["acquiredFrom"], "new");

  const std::string customer = newCustomer();
  const std::string credit =
      upload("POST", "/stores/" + store + "/credits", {{"customerId", customer}, {"amount", 5000}});
  const Json credits = as(owner, "GET", "/stores/" + store + "/credits").data()["credits"];
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0]["id"], credit);
  EXPECT_EQ(credits[0]["customerId"], customer);
  // The upload says "amount"; the pull splits it into what was lent and what is still owed, which
  // are equal until something is paid.
  EXPECT_EQ(credits[0]["originalAmount"], 5000);
  EXPECT_EQ(credits[0]["remainingBalance"], 5000);
  EXPECT_EQ(credits[0]["status"], "outstanding");
}

// ------------------------------------------------ cursors and pages

TEST_F(SyncTest, ACursorTheServerCannotHaveGivenAsksForAFullPull) {
  newCustomer("A");
  // 86,400,000 milliseconds is one day, so this cursor is well formed but lies ahead of the
  // server's clock.
  const std::string future = isoTime(clock->nowMillis() + 86'400'000);
  // Both the unreadable and the future cursor must give the whole list with cursorExpired set.
  // Filtering by the future one would return nothing, and the client would take that for no
  // changes.
  for (const std::string& query : {std::string("updatedSince=yesterday"), since(Json(future))}) {
    const Answer a = as(owner, "GET", "/stores/" + store + "/customers?" + query);
    EXPECT_EQ(a.data()["customers"].size(), 1u) << query;
    EXPECT_EQ(a.data()["delta"]["cursorExpired"], true) << query;
    EXPECT_EQ(a.data()["delta"]["applied"], false) << query;
  }
}

TEST_F(SyncTest, AFullPageEndsItsCursorAtItsLastRecordSoNothingAfterItIsSkipped) {
  // The records are dated a second apart, so B's time cleanly separates A and B from C.
  for (const char* name : {"A", "B", "C"}) {
    newCustomer(name);
    clock->advance(1s);
  }
  const Answer page1 = as(owner, "GET", "/stores/" + store + "/customers?page=1&limit=2");
  ASSERT_EQ(page1.data()["customers"].size(), 2u);
  // The cursor is B's time and not that of the newest record in the store. Had it been C's, a
  // client that stopped here would not be sent C again.
  EXPECT_EQ(page1.data()["delta"]["cursor"], page1.data()["customers"][1]["updatedAt"]);
  const Answer page2 = as(owner, "GET", "/stores/" + store + "/customers?page=2&limit=2");
  ASSERT_EQ(page2.data()["customers"].size(), 1u);
  EXPECT_EQ(page2.data()["customers"][0]["name"], "C");

  // A client that stops after page 1 gets C with its next pull.
  const Answer next = as(owner, "GET", "/stores/" + store + "/customers?" + since(page1.data()["delta"]["cursor"]));
  ASSERT_EQ(next.data()["customers"].size(), 1u);
  EXPECT_EQ(next.data()["customers"][0]["name"], "C");
  // A page past the end is an empty list, which lets a client read on until nothing comes.
  EXPECT_EQ(as(owner, "GET", "/stores/" + store + "/customers?page=3&limit=2").data()["customers"].size(), 0u);
}

TEST_F(SyncTest, DeletedProductsStayInPullsAsInactiveWhileDeletedExpensesDropOut) {
  const std::string productId = newProduct();
  const std::string expense = upload("POST", "/expenses", {{"storeId", store}, {"amount", 100}});
  // The cursor is taken before the deletion, and the clock is not advanced in between. The
  // deletion must still be dated after the cursor, or the pull below would miss it.
  const Json cursor = as(owner, "GET", "/stores/" + store + "/products").data()["delta"]["cursor"];
  as(owner, "DELETE", "/stores/" + store + "/products/" + productId);
  as(owner, "DELETE", "/expenses/" + expense);

  const Json changed = as(owner, "GET", "/stores/" + store + "/products?" + since(cursor)).data()["products"];
  // A deleted product has to travel in pulls, since that is how a device holding a copy learns
  // that it is gone.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["isActive"], false);
  EXPECT_TRUE(changed[0]["deletedAt"].is_string());
  EXPECT_TRUE(as(owner, "GET", "/expenses?storeId=" + store).data()["expenses"].empty());
  // A deleted expense cannot be brought back by editing it; for the update it no longer exists.
  EXPECT_EQ(as(owner, "PUT", "/expenses/" + expense, {{"amount", 5}}).status, 404);
}

// ------------------------------------------------ repeats

struct RepeatCase {
  const char* name;
  const char* method;
  const char* path;
  const char* body;
  const char* pullPath;
  const char* listKey;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatTest : public SyncTest, public ::testing::WithParamInterface<RepeatCase> {};

// A client that lost the first answer sends the same upload again. The status tells the two apart,
// 201 for created and 200 for already there, while the id stays the same, so the client can treat
// both as success.
TEST_P(RepeatTest, TheSameUploadTwiceKeepsOneRecordUnderOneId) {
  const auto& c = GetParam();
  const std::string path = replaced(c.path, "{store}", store);
  const Json body = Json::parse(replaced(c.body, "{store}", store));
  const Answer first = as(owner, c.method, path, body);
  const Answer again = as(owner, c.method, path, body);
  EXPECT_EQ(first.status, 201) << first.body.dump();
  EXPECT_EQ(again.status, 200) << again.body.dump();
  EXPECT_EQ(first.data()["id"], again.data()["id"]);
  const Answer pulled = as(owner, "GET", replaced(c.pullPath, "{store}", store));
  EXPECT_EQ(pulled.data()[c.listKey].size(), 1u) << pulled.body.dump();
}

// Each case has a key chosen by the client, which is what lets the server know a repeat. It is
// localId for the sale and id for services, jobs, invoices and swaps. For the passport it is the
// number in the path, as its body holds only the model.
INSTANTIATE_TEST_SUITE_P(
    ClientKeys, RepeatTest,
    ::testing::Values(
        RepeatCase{"SaleLocalId", "POST", "/sales",
                   R"({"storeId":"{store}","localId":"L-1","items":[{"itemName":"x","quantity":1,"unitPrice":5}]})",
                   "/sales?storeId={store}", "sales"},
        RepeatCase{"ServiceId", "POST", "/stores/{store}/services", R"({"id":"svc-1","name":"Unlock"})",
                   "/stores/{store}/services", "services"},
        RepeatCase{"JobId", "POST", "/stores/{store}/jobs", R"({"id":"job-1"})", "/stores/{store}/jobs", "jobs"},
        RepeatCase{"InvoiceId", "POST", "/stores/{store}/invoices", R"({"id":"inv-1","number":"N-1","items":[]})",
                   "/stores/{store}/invoices", "invoices"},
        RepeatCase{"SwapId", "POST", "/stores/{store}/swaps", R"({"id":"swap-1"})", "/stores/{store}/swaps", "swaps"},
        RepeatCase{"PassportImei", "PUT", "/stores/{store}/passports/356938035643809", R"({"model":"A14"})",
                   "/stores/{store}/passports", "passports"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, CreatesWithoutAClientKeyMakeANewRecordEachTime) {
  const std::string a = newCustomer("Same");
  // Names are no key: two customers may share one, so the second upload must not be merged into
  // the first.
  const std::string b = newCustomer("Same");
  EXPECT_NE(a, b);
  EXPECT_EQ(as(owner, "GET", "/stores/" + store + "/customers").data()["customers"].size(), 2u);
}

TEST_F(SyncTest, ARepeatedRefundIsRecordedOnce) {
  // The extra pair of braces around the line makes "items" an array with one object. With one pair
  // fewer it would turn into a plain object.
  const std::string sale = upload("POST", "/sales",
                                  {{"storeId", store}, {"localId", "L-9"},
                                   {"items", {{{"itemName", "x"}, {"quantity", 1}, {"unitPrice", 5}}}}});
  const Json body = {{"refundId", "r-1"}, {"reason", "broken"}};
  const Answer first = as(owner, "POST", "/sales/" + sale + "/refund", body);
  const Answer again = as(owner, "POST", "/sales/" + sale + "/refund", body);
  EXPECT_EQ(first.status, 201);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.data()["refund"]["id"], "r-1");
  // The request leaves restock out, so this checks the default: a refund puts the goods back
  // unless told otherwise.
  EXPECT_EQ(again.data()["refund"]["restock"], true);
}

// A refund made on one device reaches the others with its sale: the sale
// changes, so a pull with a cursor brings it again, refunded.
TEST_F(SyncTest, ARefundedSaleIsPulledWithItsRefund) {
  const std::string sale = upload("POST", "/sales",
                                  {{"storeId", store}, {"localId", "L-8"},
                                   {"items", {{{"itemName", "x"}, {"quantity", 2}, {"unitPrice", 500}}}}});
  const Answer before = as(owner, "GET", "/sales?storeId=" + store);
  EXPECT_EQ((*findById(before.data()["sales"], sale))["status"], "completed");
  const Json cursor = before.data()["delta"]["cursor"];
  // Moves time past the cursor, so the refund counts as a later change to a sale the client
  // already has.
  clock->advance(1s);

  as(owner, "POST", "/sales/" + sale + "/refund",
     {{"refundId", "r-8"}, {"restock", false}, {"reason", "broken"}, {"refundedAt", "2025-03-01T10:00:00.000Z"}});
  const Answer after = as(owner, "GET", "/sales?storeId=" + store + "&" + since(cursor));
  const Json* refunded = findById(after.data()["sales"], sale);
  ASSERT_NE(refunded, nullptr);
  EXPECT_EQ((*refunded)["status"], "refunded");
  // The whole object is compared, so an extra field would fail too. The amount is worked out from
  // the sale, 2 × 500 = 1000, and refundedAt is the device's time rather than the server's. The
  // outer parentheses are needed because the macro would otherwise split the braces at their
  // commas.
  EXPECT_EQ((*refunded)["refund"], (Json{{"id", "r-8"},
                                         {"amount", 1000},
                                         {"refundedAt", "2025-03-01T10:00:00.000Z"},
                                         {"restock", false},
                                         {"reason", "broken"}}));
}

// ------------------------------------------------ stock

TEST_F(SyncTest, StockMovementsChangeTheCountOnceAndNeverBelowZero) {
  // The count goes 10 - 3 = 7, stays 7 for the repeat of m-1, then stops at 0 for -20 instead of
  // reaching -13. The +4 that follows gives 4, so the shortfall of 13 is not carried along.
  const std::string productId = newProduct(10);
  // Sends a batch of one movement. The id is the key for repeats, so a test step that should count
  // needs a new one.
  const auto move = [&](const std::string& id, int delta) {
    return as(owner, "POST", "/stores/" + store + "/stock-movements",
              {{"movements", {{{"id", id}, {"productId", productId}, {"delta", delta}, {"reason", "sale"}}}}});
  };
  EXPECT_EQ(move("m-1", -3).status, 201);
  // A repeat (its first answer lost) tells the count the movement left.
  const Answer repeat = move("m-1", -3);
  EXPECT_EQ(repeat.data()["repeated"], 1);
  EXPECT_EQ(repeat.data()["quantities"][productId], 7);
  EXPECT_EQ(product(productId)["quantity"], 7);
  move("m-2", -20);
  EXPECT_EQ(product(productId)["quantity"], 0);
  move("m-3", 4);
  EXPECT_EQ(product(productId)["quantity"], 4);
  // Restocks are history: the movement that goes with them carries the count.
  as(owner, "POST", "/stores/" + store + "/products/" + productId + "/restock", {{"addQuantity", 5}});
  EXPECT_EQ(product(productId)["quantity"], 4);
}

TEST_F(SyncTest, ARefusedBatchOfMovementsChangesNothing) {
  // The valid movement stands first on purpose: if the batch were applied piece by piece, the
  // count would be 8 by the time the second one is refused.
  const std::string productId = newProduct(10);
  const Answer a = as(owner, "POST", "/stores/" + store + "/stock-movements",
                      {{"movements",
                        {{{"id", "m-1"}, {"productId", productId}, {"delta", -2}, {"reason", "sale"}},
                         {{"id", "m-2"}, {"productId", "no-such-product"}, {"delta", -1}, {"reason", "sale"}}}}});
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(product(productId)["quantity"], 10);
  // m-1 was not kept either: sent again, it applies.
  as(owner, "POST", "/stores/" + store + "/stock-movements",
     {{"movements", {{{"id", "m-1"}, {"productId", productId}, {"delta", -2}, {"reason", "sale"}}}}});
  // Had the refused batch left m-1's id behind, this would count as a repeat and the stock would
  // still be 10.
  EXPECT_EQ(product(productId)["quantity"], 8);
}

// ------------------------------------------------ sales and credits

TEST_F(SyncTest, ASaleIsPulledWithItsTotalsAndLines) {
  struct Case {
    int discount;
    int grandTotal;
  };
  int n = 0;
  // The lines add up to 2 × 300 + 1 × 400 = 1000. A discount of 200 leaves 800, one of 1500 stops
  // at 0 rather than -500, and a negative one is ignored, so it cannot raise the total.
  for (const Case c : {Case{200, 800}, Case{1500, 0}, Case{-5, 1000}}) {
    const std::string id = upload("POST", "/sales",
                                  {{"storeId", store},
                                   {"localId", "L-" + std::to_string(++n)},
                                   {"discountAmount", c.discount},
                                   {"items",
                                    {{{"storeProductId", "p-1"}, {"itemName", "Rice"}, {"quantity", 2},
                                      {"unitPrice", 300}, {"costPrice", 250}},
                                     {{"storeServiceId", "s-1"}, {"quantity", 1}, {"unitPrice", 400}}}}});
    const Answer pulled = as(owner, "GET", "/sales?storeId=" + store);
    const Json* sale = findById(pulled.data()["sales"], id);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ((*sale)["subtotal"], 1000) << c.discount;
    EXPECT_EQ((*sale)["grandTotal"], c.grandTotal) << c.discount;
    EXPECT_TRUE((*sale)["recordedAt"].is_string());
    const Json& lines = (*sale)["items"];
    // Lines come back under other names than they were sent: storeProductId as productId and
    // itemName as productName. The service line has no product, so its productId is null and its
    // itemType tells what it is.
    EXPECT_EQ(lines[0]["productId"], "p-1");
    EXPECT_EQ(lines[0]["productName"], "Rice");
    EXPECT_EQ(lines[0]["totalPrice"], 600);
    EXPECT_EQ(lines[1]["itemType"], "service");
    EXPECT_EQ(lines[1]["productId"], nullptr);
  }
}

TEST_F(SyncTest, PaymentsAndRefundsMoveCreditBalancesAndTheCustomersDebt) {
  const std::string customer = newCustomer();
  const auto debt = [&] {
    const Answer pulled = as(owner, "GET", "/stores/" + store + "/customers");
    const Json* c = findById(pulled.data()["customers"], customer);
    // -1 stands for a customer who was not found, so a missing record is not mistaken for a debt
    // of 0.
    return c ? (*c)["totalDebt"].get<int>() : -1;
  };
  // The credit names its sale by the device's localId, and that sale is uploaded only further
  // down. The link must therefore work when the credit arrives first.
  const std::string credit = upload("POST", "/stores/" + store + "/credits",
                                    {{"customerId", customer}, {"amount", 5000}, {"saleId", "local-sale-1"}});
  EXPECT_EQ(debt(), 5000);
  const Json cursor = as(owner, "GET", "/stores/" + store + "/customers").data()["delta"]["cursor"];

  const Answer paid = as(owner, "POST", "/stores/" + store + "/credits/" + credit + "/payments",
                         {{"amountPaid", 2000}, {"paymentMethod", "momo_orange"}});
  ASSERT_EQ(paid.status, 201);
  EXPECT_EQ(paid.data()["credit"]["status"], "partial");
  // 5000 - 2000 = 3000 is still owed, so the credit is partial, and the customer's debt falls by
  // the same amount.
  EXPECT_EQ(paid.data()["credit"]["remainingBalance"], 3000);
  EXPECT_EQ(paid.data()["credit"]["payments"][0]["paymentMethod"], "momo_orange");
  EXPECT_EQ(debt(), 3000);
  // The customer's debt changed, so an incremental pull brings the customer.
  EXPECT_EQ(as(owner, "GET", "/stores/" + store + "/customers?" + since(cursor)).data()["customers"].size(), 1u);

  // Refunding the sale the credit was given for settles it.
  const std::string sale = upload("POST", "/sales",
                                  {{"storeId", store}, {"localId", "local-sale-1"},
                                   {"items", {{{"itemName", "TV"}, {"quantity", 1}, {"unitPrice", 5000}}}}});
  // The refund reaches the credit through the sale's localId, "local-sale-1", although the path
  // uses the server's id.
  as(owner, "POST", "/sales/" + sale + "/refund", {{"refundId", "r-1"}});
  const Json credits = as(owner, "GET", "/stores/" + store + "/credits").data()["credits"];
  EXPECT_EQ(credits[0]["status"], "settled");
  EXPECT_EQ(credits[0]["remainingBalance"], 0);
  // Only what the customer really paid counts as paid. The refund cancels the other 3000 without
  // recording a payment, which brings the debt to 0.
  EXPECT_EQ(credits[0]["amountPaid"], 2000);
  EXPECT_EQ(debt(), 0);
}

// The server refuses what the app refuses: amounts beyond the money bound,
// and uploads whose sums would leave it.
TEST_F(SyncTest, AmountsAndSumsBeyondTheMoneyBoundAreRefused) {
  const std::string customer = newCustomer();
  // Close to the largest 64-bit value, about 9.22 × 10^18, so adding two such amounts would
  // overflow. The server has to refuse it before doing sums with it.
  constexpr std::int64_t huge = 9'000'000'000'000'000'000;
  // The largest amount still allowed, 10^12. The tests use it both as a valid value and, with 1
  // added, as the smallest one that is too large.
  constexpr std::int64_t bound = 1'000'000'000'000;
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    Json body;
  };
  // The last case differs from the others: its unit price is allowed, and only the line total of 2
  // × 10^12 goes beyond the bound. Checking single fields would let it through.
  const std::vector<Case> cases{
      {"a credit", "POST", "/stores/" + store + "/credits", {{"customerId", customer}, {"amount", huge}}},
      {"an expense", "POST", "/expenses", {{"storeId", store}, {"amount", bound + 1}}},
      {"a negative expense", "POST", "/expenses", {{"storeId", store}, {"amount", -500'000}}},
      {"a change IOU", "POST", "/stores/" + store + "/change-ious", {{"amount", huge}, {"code", "0099"}}},
      {"a product price", "POST", "/stores/" + store + "/products",
       {{"customName", "X"}, {"costPrice", 1}, {"sellingPrice", huge}}},
      {"a sale line", "POST", "/sales",
       {{"storeId", store},
        {"localId", "huge-sale"},
        {"items", {{{"itemName", "TV"}, {"quantity", 1}, {"unitPrice", huge}}}}}},
      {"a sale whose lines sum beyond the bound", "POST", "/sales",
       {{"storeId", store},
        {"localId", "big-sale"},
        {"items", {{{"itemName", "TV"}, {"quantity", 2}, {"unitPrice", bound}}}}}},
  };
  for (const Case& c : cases) {
    // Puts the case's name into each failure of this round, since the checks below are the same
    // for all cases.
    SCOPED_TRACE(c.name);
    const Answer a = as(owner, c.method, c.path, c.body);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.code(), "INVALID_FIELD");
  }
  // The refusal must come before anything is stored; a credit kept here would also add to the
  // customer's debt.
  EXPECT_TRUE(as(owner, "GET", "/stores/" + store + "/credits").data()["credits"].empty());

  // An expense is never made negative by an update either.
  const std::string expense = upload("POST", "/expenses", {{"storeId", store}, {"amount", 2500}});
  EXPECT_EQ(as(owner, "PUT", "/expenses/" + expense, {{"amount", -1}}).status, 400);

  // A credit that would take the customer's debt beyond the bound is refused.
  upload("POST", "/stores/" + store + "/credits", {{"customerId", customer}, {"amount", bound}});
  // An amount of 1 is fine by itself, but the customer already owes exactly the bound, so the debt
  // would become 10^12 + 1. The limit holds for the sum and not just for each credit.
  const Answer more = as(owner, "POST", "/stores/" + store + "/credits", {{"customerId", customer}, {"amount", 1}});
  EXPECT_EQ(more.status, 400);
  EXPECT_EQ(as(owner, "GET", "/stores/" + store + "/credits").data()["credits"].size(), 1u);
}

TEST_F(SyncTest, PayingTheRestSettlesACredit) {
  const std::string customer = newCustomer();
  const std::string credit =
      upload("POST", "/stores/" + store + "/credits", {{"customerId", customer}, {"amount", 1000}});
  // The payment covers the full 1000, which leaves nothing owed. The date sent with it becomes
  // settledAt, so a payment made offline keeps the time it was made.
  const Answer paid = as(owner, "POST", "/stores/" + store + "/credits/" + credit + "/payments",
                         {{"amountPaid", 1000}, {"date", "2024-05-01T10:00:00.000Z"}});
  EXPECT_EQ(paid.data()["credit"]["status"], "settled");
  EXPECT_EQ(paid.data()["credit"]["settledAt"], "2024-05-01T10:00:00.000Z");
  // A credit needs a customer the store knows, and an unknown one gives 404 instead of a credit
  // without an owner.
  EXPECT_EQ(as(owner, "POST", "/stores/" + store + "/credits", {{"customerId", "no-such-customer"}, {"amount", 5}})
                .status,
            404);
}

TEST_F(SyncTest, AChangeIouIsSettledOnceUnderItsOwnStoreOnly) {
  const std::string iou = upload("POST", "/stores/" + store + "/change-ious", {{"amount", 150}, {"code", "0042"}});
  // Another store of the same owner does not hold it.
  const std::string elsewhere = "/stores/" + owner.secondStoreId + "/change-ious/" + iou + "/settle";
  // The caller owns both stores, so access is not the problem and the answer is 404, not 403. The
  // IOU is looked up within the store in the path.
  EXPECT_EQ(as(owner, "PATCH", elsewhere, {{"settledAt", "2024-05-01T10:00:00.000Z"}}).status, 404);
  const std::string path = "/stores/" + store + "/change-ious/" + iou + "/settle";
  const Answer settled = as(owner, "PATCH", path, {{"settledAt", "2024-05-01T10:00:00.000Z"}});
  ASSERT_EQ(settled.status, 200) << settled.body.dump();
  EXPECT_EQ(settled.data()["changeIou"]["status"], "settled");
  EXPECT_EQ(settled.data()["changeIou"]["storeId"], store);
  // Settling twice is harmless: the second call carries a later date, but the first one stays.
  const Answer again = as(owner, "PATCH", path, {{"settledAt", "2025-01-01T00:00:00.000Z"}});
  EXPECT_EQ(again.data()["changeIou"]["settledAt"], "2024-05-01T10:00:00.000Z");
}

TEST_F(SyncTest, AChangeIouOwesMoreThanNothingWithinTheMoneyBound) {
  struct Case {
    std::int64_t amount;
    bool kept;
  };
  // The values sit on both sides of each limit: 0 is refused and 1 kept, 10^12 kept and 10^12 + 1
  // refused.
  const Case cases[] = {{0, false}, {-300, false}, {1'000'000'000'001, false}, {1, true}, {1'000'000'000'000, true}};
  // Gives each round its own code, 771 to 775, so that no refusal can come from a code already in
  // use.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const Answer answer = as(owner, "POST", "/stores/" + store + "/change-ious",
                             {{"amount", c.amount}, {"code", "77" + std::to_string(++n)}});
    if (c.kept) {
      EXPECT_LT(answer.status, 300) << answer.body.dump();
    } else {
      EXPECT_EQ(answer.status, 400);
      EXPECT_EQ(answer.body["error"]["code"], "INVALID_FIELD");
      // The error names the field at fault, which shows that the amount was refused and not
      // something else in the request.
      EXPECT_EQ(answer.body["error"]["field"], "amount");
    }
  }
}

// ------------------------------------------------ conflicts and shapes

TEST_F(SyncTest, AProductEditOlderThanTheServersCopyIsAConflict) {
  const std::string productId = newProduct();
  // The time of the copy the client edits. Both edits below send it, as two devices would that
  // pulled the product at the same moment.
  const std::string base = isoTime(clock->nowMillis());
  clock->advance(5s);
  const std::string path = "/stores/" + store + "/products/" + productId;
  EXPECT_EQ(as(owner, "PUT", path, {{"sellingPrice", 160}, {"baseUpdatedAt", base}}).status, 200);
  clock->advance(5s);
  // The first edit was stored at base + 5 s, so the server's copy is now newer than the one this
  // edit started from. It is refused, and the price stays at 160.
  const Answer stale = as(owner, "PUT", path, {{"sellingPrice", 170}, {"baseUpdatedAt", base}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.code(), "CONFLICT");
  EXPECT_EQ(product(productId)["sellingPrice"], 160);
}

TEST_F(SyncTest, ClientIdsAndInvoiceNumbersAreNotShared) {
  as(owner, "POST", "/stores/" + store + "/invoices", {{"id", "inv-1"}, {"number", "N-1"}, {"items", Json::array()}});
  // The id is new but the number is taken within this store, and the number must be unique too.
  EXPECT_EQ(as(owner, "POST", "/stores/" + store + "/invoices",
               {{"id", "inv-2"}, {"number", "N-1"}, {"items", Json::array()}})
                .status,
            409);
  as(owner, "POST", "/stores/" + store + "/services", {{"id", "svc-1"}, {"name", "Unlock"}});
  // Calls api directly so that the store passed along with the request matches the second store in
  // the path. The id clashes even so: a client id belongs to one store and cannot be used again in
  // another.
  const Answer elsewhere = api->call("POST", "/stores/" + owner.secondStoreId + "/services",
                                     {{"id", "svc-1"}, {"name", "Unlock"}}, owner.access, owner.secondStoreId);
  EXPECT_EQ(elsewhere.status, 409);
}

TEST_F(SyncTest, ASwapKeepsTheDevicesCreationTimeAsIsoText) {
  // The device sends milliseconds since 1970, and 1714557600000 is 10:00 UTC on 1 May 2024. The
  // pull gives it as text like the other dates.
  upload("POST", "/stores/" + store + "/swaps", {{"id", "swap-1"}, {"createdAt", 1714557600000LL}});
  const Json swaps = as(owner, "GET", "/stores/" + store + "/swaps").data()["swaps"];
  EXPECT_EQ(swaps[0]["createdAt"], "2024-05-01T10:00:00.000Z");
  // The upload had no valuation, and it comes back as an empty object, so the client can read it
  // without checking for null.
  EXPECT_EQ(swaps[0]["valuation"], Json::object());
}

TEST_F(SyncTest, AttributesAndCategoryTemplatesComeBackAsTheClientReadsThem) {
  const std::string productId = newProduct();
  const std::string attributes = "/stores/" + store + "/products/" + productId + "/product-attributes";
  // Attributes that were never set are an empty object and not a 404, so reading them needs no
  // special case.
  EXPECT_EQ(as(owner, "GET", attributes).data()["productAttributes"]["attributes"], Json::object());
  as(owner, "PUT", attributes, {{"categoryId", "phones"}, {"attributes", {{"color", "black"}}}});
  EXPECT_EQ(as(owner, "GET", attributes).data()["productAttributes"],
            (Json{{"categoryId", "phones"}, {"attributes", {{"color", "black"}}}}));

  // The names are sent inside "template" but come back at the top level of the category, next to
  // sortOrder.
  as(owner, "PUT", "/stores/" + store + "/categories/tpl-1",
     {{"id", "tpl-1"}, {"template", {{"nameEn", "Phones"}, {"nameFr", "Téléphones"}}}, {"sortOrder", 2}});
  const Json categories = as(owner, "GET", "/stores/" + store + "/categories").data()["categories"];
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0]["nameEn"], "Phones");
  EXPECT_EQ(categories[0]["nameFr"], "Téléphones");
  EXPECT_EQ(categories[0]["sortOrder"], 2);
  EXPECT_EQ(as(owner, "DELETE", "/stores/" + store + "/categories/tpl-1").status, 200);
  EXPECT_TRUE(as(owner, "GET", "/stores/" + store + "/categories").data()["categories"].empty());
  // A template that never reached the server is deleted all the same.
  EXPECT_EQ(as(owner, "DELETE", "/stores/" + store + "/categories/never-sent").status, 200);
}

TEST_F(SyncTest, AStorePatchAnswersWithTheStore) {
  const std::string path = "/stores/" + store;
  const Answer a = as(owner, "PATCH", path, {{"businessType", "service"}, {"currency", "ngn"}});
  EXPECT_EQ(a.data()["businessType"], "service");
  // The currency code is stored in capitals, whatever case it was sent in.
  EXPECT_EQ(a.data()["currency"], "NGN");
  EXPECT_EQ(as(owner, "PATCH", path, {{"address", "Rue Joss"}}).data()["address"], "Rue Joss");
  // Null clears a field, while a field left out is left alone. That is why a patch must tell the
  // two apart.
  EXPECT_EQ(as(owner, "PATCH", path, {{"address", nullptr}}).data()["address"], nullptr);
  EXPECT_EQ(as(owner, "PATCH", path, {{"receiptTemplate", {{"footer", "Merci"}}}}).status, 200);
  EXPECT_EQ(as(owner, "GET", "/stores/mine").data()[0]["receiptTemplate"], (Json{{"footer", "Merci"}}));
  EXPECT_EQ(as(owner, "PATCH", path, {{"businessType", "wholesale"}}).code(), "INVALID_FIELD");
  // A patch that names nothing to change is an error, with a different code from that of a value
  // that is not allowed.
  EXPECT_EQ(as(owner, "PATCH", path, Json::object()).code(), "MISSING_FIELD");
}

// ------------------------------------------------ who sees what

TEST_F(SyncTest, AnotherOwnersStoreIsForbiddenAndAnUnknownOneNotFound) {
  // A second owner with a store of their own, so the refusals below come from whose store it is
  // and not from a missing role.
  const Session other = signUpOwner("+237655000000", "1357", "Chez Other");
  const std::string demoStore = "/stores/" + store + "/products";
  EXPECT_EQ(as(other, "GET", demoStore).status, 403);
  // This path names no store, so access has to be checked against the storeId in the body.
  EXPECT_EQ(as(other, "POST", "/sales",
               {{"storeId", store}, {"localId", "x"}, {"items", Json::array()}})
                .status,
            403);
  // The X-Store-Id header must name a store of the caller too.
  EXPECT_EQ(api->call("GET", "/stores/" + other.storeId + "/products", nullptr, other.access, store).code(),
            "FORBIDDEN");
  EXPECT_EQ(as(other, "GET", "/stores/3f2b8c1e-0000-4000-8000-000000000000/products").status, 404);
  EXPECT_EQ(as(other, "GET", "/stores/mine").data().size(), 1u);
}

// One request by a salesperson holding exactly the granted flags, and the status it must get. A
// null body means the request is sent without one.
struct PermissionCase {
  const char* name;
  std::vector<std::string> granted;
  const char* method;
  const char* path;  // "{store}" and "{product}" filled in
  const char* body;
  int status;
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class PermissionTest : public SyncTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(PermissionTest, ASalespersonMayDoWhatTheFlagsGrant) {
  const auto& c = GetParam();
  // Made by the owner beforehand, so that a case with {product} in its path meets a real record
  // and its status depends on the flags alone.
  const std::string productId = newProduct();
  // Each case adds a new salesperson, because the flags are given when the account is made.
  backend->addSalesperson(store, "clerk@qiro.test", "Clerk", "1111", false, c.granted);
  const Session clerk = signInSalesperson("clerk@qiro.test", "1111");
  const std::string path = replaced(replaced(c.path, "{store}", store), "{product}", productId);
  const Json body = c.body ? Json::parse(replaced(c.body, "{store}", store)) : Json();
  const Answer a = as(clerk, c.method, path, body);
  EXPECT_EQ(a.status, c.status) << a.body.dump();
}

// Several cases come in pairs, the same request without the flag and with it, so a refusal is
// shown to depend on that flag. can_discount is not enough to set a service's price, and
// can_manage_inventory does not open the store's settings. The last case uploads no service before
// deleting one and still expects 403, so permission is decided before the record is looked up.
INSTANTIATE_TEST_SUITE_P(
    Flags, PermissionTest,
    ::testing::Values(
        PermissionCase{"SellsWithoutFlags", {}, "POST", "/sales",
                       R"({"storeId":"{store}","localId":"s","items":[]})", 201},
        PermissionCase{"CreditsNeedViewCredit", {}, "GET", "/stores/{store}/credits", nullptr, 403},
        PermissionCase{"CreditsWithViewCredit", {"can_view_credit"}, "GET", "/stores/{store}/credits", nullptr, 200},
        PermissionCase{"DeleteNeedsInventory", {}, "DELETE", "/stores/{store}/products/{product}", nullptr, 403},
        PermissionCase{"DeleteWithInventory", {"can_manage_inventory"}, "DELETE",
                       "/stores/{store}/products/{product}", nullptr, 200},
        PermissionCase{"SwapNeedsAFlag", {}, "POST", "/stores/{store}/swaps", R"({"id":"w"})", 403},
        PermissionCase{"TradeInFlagAllowsSwaps", {"can_trade_in"}, "POST", "/stores/{store}/swaps", R"({"id":"w"})",
                       201},
        PermissionCase{"InvoicesNeedTheFlag", {}, "POST", "/stores/{store}/invoices",
                       R"({"id":"i","number":"1","items":[]})", 403},
        PermissionCase{"StoreSettingsAreTheOwners", {"can_manage_inventory"}, "PATCH", "/stores/{store}",
                       R"({"currency":"EUR"})", 403},
        PermissionCase{"NewStoresAreTheOwners", {}, "POST", "/stores", R"({"name":"Mine"})", 403},
        PermissionCase{"ServicePricesNeedInventory", {"can_discount"}, "POST", "/stores/{store}/services",
                       R"({"id":"svc-unlock","name":"Phone unlock","price":1})", 403},
        PermissionCase{"ServicePricesWithInventory", {"can_manage_inventory"}, "POST", "/stores/{store}/services",
                       R"({"id":"svc-unlock","name":"Phone unlock","price":1})", 201},
        PermissionCase{"ServiceDeletesNeedInventory", {}, "DELETE", "/stores/{store}/services/svc-unlock", nullptr,
                       403}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, ADeletedServiceStaysInPullsMarkedDeleted) {
  const std::string services = "/stores/" + store + "/services";
  ASSERT_EQ(as(owner, "POST", services, {{"id", "svc-gone"}, {"name", "Old repair"}, {"price", 100}}).status, 201);
  ASSERT_EQ(as(owner, "DELETE", services + "/svc-gone").status, 200);
  // Without this flag the loop would pass when the service is missing from the pull, which is the
  // very failure to catch.
  bool found = false;
  const Json pulled = as(owner, "GET", services).data();
  for (const Json& s : pulled["services"]) {
    if (s["id"] != "svc-gone") continue;
    found = true;
    EXPECT_EQ(s["isActive"], false);
    EXPECT_TRUE(s["deletedAt"].is_string());
  }
  EXPECT_TRUE(found);
  // Put again under its id, it lives again.
  ASSERT_EQ(as(owner, "POST", services, {{"id", "svc-gone"}, {"name", "Old repair"}, {"price", 100}}).status, 200);
  const Json again = as(owner, "GET", services).data();
  for (const Json& s : again["services"]) {
    if (s["id"] == "svc-gone") {
      // An absent deletedAt and a null one both mean the service is live. The contains() check
      // comes first, since reading a missing key of a const Json is not allowed.
      EXPECT_FALSE(s.contains("deletedAt") && !s["deletedAt"].is_null());
    }
  }
}

TEST_F(SyncTest, ASalespersonSeesOnlyTheirStore) {
  const Session clerk = signInSalesperson();
  const Answer mine = as(clerk, "GET", "/stores/mine");
  ASSERT_EQ(mine.data().size(), 1u);
  EXPECT_EQ(mine.data()[0]["id"], store);
  EXPECT_EQ(mine.data()[0]["role"], "salesperson");
  // The second store has the same owner, but the salesperson works only in the first, so sharing
  // an owner gives no access.
  EXPECT_EQ(as(clerk, "GET", "/stores/" + owner.secondStoreId + "/products").status, 403);
  const Json employees = as(owner, "GET", "/stores/" + store + "/employees").data()["employees"];
  ASSERT_EQ(employees.size(), 1u);
  EXPECT_EQ(employees[0]["email"], demo::kSalespersonEmail);
}

}  // namespace
}  // namespace qiro::devbackend::testing
