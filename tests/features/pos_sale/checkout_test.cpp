// Checkout through the point-of-sale state: what one sale writes (row, lines,
// queue entry, stock movements, handset units), what it opens afterwards,
// what a dismissed sheet or a failed write leaves behind, and what the upload
// worker then sends to the backend.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/sync_worker.h"
#include "core/utils/clock.h"
#include "features/pos/data/sale_checkout.h"
#include "pos_fixture.h"
#include "support/snack_text.h"

namespace qiro::pos::test {
namespace {

// The id newSaleId returns for each sale here. The expected ids are built from it: "sale-0001_u1"
// for a sale line, "sale_sale-0001_ph" for a stock movement, "sync_sale-0001" for the queue entry.
// A test that sells more than once therefore has to empty the tables between sales.
constexpr const char* kSale = "sale-0001";

// Extends the point-of-sale fixture with a working checkout and records the two effects that leave
// the database: requests to sync and openings of the sale-completed screen. Tests fill the cart
// directly through cartOf(), sell with pay(), then read the tables back.
class CheckoutTest : public PosTest {
 protected:
  // Builds on services(), which leaves the checkout unset. The sync request and the sale-completed
  // callback only write to syncRequests and opened, so no worker runs and no screen opens unless a
  // test starts one.
  PosServices checkoutServices() {
    PosServices s = services();
    s.checkout = CheckoutServices{.db = &db,
                                  .units = &units,
                                  .secure = &secure,
                                  .requestSync = [this] { ++syncRequests; },
                                  .newSaleId = [] { return std::string(kSale); }};
    s.openSaleCompleted = [this](QVariantMap extras) { opened.push_back(std::move(extras)); };
    return s;
  }
  // The counterpart of open() with the checkout wired in. Stores and products have to be loaded
  // before it, because the state binds to the current store as it starts and settle() waits for
  // that binding.
  PosState& openForCheckout() {
    state = std::make_unique<PosState>(checkoutServices());
    settle();
    return *state;
  }
  // A reference into the cart book the state also uses, so lines set here are what completeSale()
  // sells. They skip the tile taps and with them the stock limits, which lets a test sell a
  // product that was never loaded.
  Cart& cartOf(const std::string& store) { return carts.cartFor(store); }

  // Chooses the method (and the note of "other") in the payment sheet.
  void pay(const QString& method, std::optional<QString> note = std::nullopt) {
    // The sheet must be open before a method can be chosen. The ASSERT below leaves only this
    // helper when it fails, not the calling test, which then goes on and fails on its own checks.
    state->completeSale();
    ASSERT_EQ(state->sheet(), "payment");
    state->choosePaymentMethod(method);
    if (note) state->confirmPaymentNote(*note);
    qiro::test::drainEvents();
  }

  // Plain SQL, so that the checks see the stored values rather than what a store class makes of
  // them.
  std::vector<QueryRow> rows(const std::string& sql, SqlArgs args = {}) { return run(db.customSelect(sql, args)); }
  std::optional<LocalSale> saleRow() {
    const auto& sales = AppDatabase::localSales;
    // Empty when no sale was written, which is how the tests for dismissed, refused and failed
    // sales recognise that nothing was stored.
    return run(db.selectSingle(sales, sales.id.equals(kSale)));
  }
  // Movement id -> delta.
  std::map<std::string, std::int64_t> movements() {
    std::map<std::string, std::int64_t> out;
    // Limited to movements caused by a sale. The map orders them by id, so the comparison with the
    // expected movements does not depend on the order in which they were written.
    for (const auto& r : rows("SELECT id, delta FROM stock_movements WHERE reason = 'sale'")) {
      out[r.readText("id")] = r.readInt("delta");
    }
    return out;
  }
  // The entry is looked up by its id, "sync_" followed by the sale's id. Without an entry the
  // result is a null Json, which the failed-write test checks for.
  Json queuePayload() {
    const auto found = rows("SELECT payload FROM sync_queue WHERE id = ?", SqlArgs{std::string("sync_") + kSale});
    return found.empty() ? Json() : Json::parse(found.front().readText("payload"));
  }
  std::string unitStatus(const std::string& unit) {
    const auto found = rows("SELECT status FROM product_units WHERE id = ?", SqlArgs{unit});
    // A missing unit reads as "", which equals neither "sold" nor "in_stock", so a lost row fails
    // the check instead of passing it.
    return found.empty() ? "" : found.front().readText("status");
  }

  // A plain product line. It carries no unit cost, so the cost recorded for it has to come from
  // the product: 100 for those made by addProduct(), 0 for one that is not loaded. The maximum of
  // 99 keeps the quantity limit out of the way.
  static CartLine line(std::string product, std::int64_t price, std::int64_t quantity, bool tracks = true) {
    CartLine l;
    l.productId = std::move(product);
    l.name = "Item " + l.productId;
    l.unitPrice = price;
    l.quantity = quantity;
    l.maxQuantity = 99;
    l.tracksStock = tracks;
    return l;
  }
  static CartLine handset(std::string product, std::string unit, std::int64_t price) {
    CartLine l = line(std::move(product), price, 1);
    l.unitId = unit;
    // Deliberately unlike the 100 that addProduct() and addHandset() store, so a recorded cost of
    // 300 proves that it was taken from the cart line.
    l.unitCostPrice = 300;
    l.name += " · " + unit;
    return l;
  }
  // A service line has no product id and moves no stock. The sale line's id ends with the
  // service's id instead; without one it ends at the underscore, as in "sale-0001_".
  static CartLine service(std::optional<std::string> serviceId, std::int64_t price) {
    CartLine l;
    l.name = "Repair";
    l.unitPrice = price;
    l.quantity = 1;
    l.maxQuantity = kUnlimitedQuantity;
    l.itemType = CartItemType::Service;
    l.tracksStock = false;
    l.storeServiceId = std::move(serviceId);
    return l;
  }

  // Counts how often the checkout asked for a sync: once after a committed sale, not at all after
  // a failed one.
  int syncRequests = 0;
  // The extras of each opening of the sale-completed screen, in order. Empty means that the screen
  // was not opened.
  std::vector<QVariantMap> opened;
};

// ---- what one sale writes -------------------------------------------------------------

struct ItemExpect {
  // The sale's id, an underscore, then the handset's id if the line has one, else the product's or
  // the service's. Two handsets of one product thus get separate ids where the product's id alone
  // would clash.
  std::string id;
  std::string productId;
  std::int64_t costPrice;
};

struct CheckoutCase {
  const char* name;
  std::vector<CartLine> lines;
  std::vector<ItemExpect> items;
  // One entry per stock-tracking product, not per line, with the sold quantities added up and
  // negated. Two handsets of "ph" give the single movement -2; untracked products and services
  // give none.
  std::map<std::string, std::int64_t> movements;
};

// Runs each cart through a complete cash sale and compares the stored lines, their cost, the stock
// movements and the handsets' status. The carts mix lines that share a product, lack an id or
// track no stock, since those decide how ids and movements are formed.
TEST_F(CheckoutTest, EachCartShapeWritesItsLinesAndMovements) {
  const std::vector<CheckoutCase> cases = {
      {"two handsets of one product",
       {handset("ph", "u1", 90000), handset("ph", "u2", 95000)},
       {{"sale-0001_u1", "ph", 300}, {"sale-0001_u2", "ph", 300}},
       {{"sale_sale-0001_ph", -2}}},
      {"a handset and a plain line of one product",
       {handset("ph", "u1", 90000), line("ph", 90000, 1)},
       {{"sale-0001_u1", "ph", 300}, {"sale-0001_ph", "ph", 100}},
       {{"sale_sale-0001_ph", -2}}},
      {"a service without its id",
       {service(std::nullopt, 2000), line("a", 1000, 3)},
       {{"sale-0001_", "", 0}, {"sale-0001_a", "a", 100}},
       {{"sale_sale-0001_a", -3}}},
      {"a product no longer loaded and without unit cost",
       {line("gone", 1000, 1, false)},
       {{"sale-0001_gone", "gone", 0}},
       {}},
      {"only services and untracked products",
       {service("svc", 2000), line("free", 500, 2, false)},
       {{"sale-0001_svc", "", 0}, {"sale-0001_free", "free", 100}},
       {}},
  };
  // Each pass sets up the same products and handsets again, because the end of the pass deletes
  // them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    addProduct("ph", "s1", 5, 90000);
    addProduct("a", "s1", 5, 1000);
    addProduct("free", "s1", 0, 500, false);
    addHandset("u1", "ph", "s1", "356938035643809", std::nullopt, std::nullopt, 90000);
    addHandset("u2", "ph", "s1", "490154203237518", std::nullopt, std::nullopt, 95000);
    loadStores({storeOf("s1")}, "s1");
    // "gone" is not among the products the screen loaded.
    openForCheckout();
    // Set after the state is bound, straight into the book, so each cart has exactly these lines
    // with no merging by taps.
    cartOf("s1").lines = c.lines;

    pay("cash");
    const auto items = run(db.sales().getSaleItems(kSale));
    // Stops here on a different count, as the loop below indexes both lists by the same position.
    // The expected items are listed in the cart's order.
    ASSERT_EQ(items.size(), c.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].id, c.items[i].id);
      EXPECT_EQ(items[i].productId, c.items[i].productId);
      EXPECT_EQ(items[i].costPrice, c.items[i].costPrice);
    }
    EXPECT_EQ(movements(), c.movements);
    for (const auto& l : c.lines) {
      // Only a line for one particular handset has a unit to mark as sold; a plain line of the
      // same product leaves the units alone.
      if (l.unitId) {
        EXPECT_EQ(unitStatus(*l.unitId), "sold");
      }
    }
    // One request for the whole sale, whatever the number of lines.
    EXPECT_EQ(syncRequests, 1);

    // The next case starts from an empty database.
    state.reset();
    // The cases share one sale id, so rows left behind would mix with the next case's or block its
    // inserts. The state is released first, so no screen is bound to the tables while they are
    // emptied.
    for (const char* table : {"local_sales", "local_sale_items", "stock_movements", "sync_queue", "product_units",
                              "local_products", "device_passports"}) {
      run(db.customStatement(std::string("DELETE FROM ") + table));
    }
    syncRequests = 0;
    opened.clear();
  }
}

// Follows one sale's figures through the row, the queued payload and the extras of the next
// screen: 3 x 1000 is a subtotal of 3000, less the fixed 500 leaves 2500.
TEST_F(CheckoutTest, TheSaleRowQueueEntryAndExtras) {
  addProduct("a", "s1", 5, 1000);
  loadStores({storeOf("s1")}, "s1");
  // The salesperson is the id found in this stored text; the name beside it is not used in
  // anything checked here.
  run(memory->write("user_data", R"({"id":"emp-7","name":"Awa"})"));
  PosState& s = openForCheckout();
  Cart& cart = cartOf("s1");
  cart.lines = {line("a", 1000, 3)};
  cart.discountType = DiscountType::Fixed;
  cart.discountValue = 500;
  cart.customerName = "Jean Mbarga";

  // The blanks around the note are intended. The local row keeps the note as typed, while the
  // payload for the server carries it trimmed.
  pay("other", QStringLiteral("  cheque 12 "));
  const auto sale = saleRow();
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->salespersonId, "emp-7");
  EXPECT_EQ(sale->subtotal, 3000);
  EXPECT_EQ(sale->discountAmount, 500);
  EXPECT_EQ(sale->discountType, "fixed");
  EXPECT_EQ(sale->grandTotal, 2500);
  EXPECT_EQ(sale->paymentMethod, "other");
  EXPECT_EQ(sale->paymentNote, "  cheque 12 ");
  EXPECT_EQ(sale->syncStatus, "pending_create");
  // Compares the serialised text, so the order of the keys counts as well as their values. The
  // payload holds no lines; the upload worker reads those from the sale's own rows.
  EXPECT_EQ(queuePayload().dump(),
            R"({"storeId":"s1","salespersonId":"emp-7","discountAmount":500,"discountType":"fixed",)"
            R"("belowMinAmount":0,"paymentMethod":"other","paymentNote":"cheque 12","customerName":"Jean Mbarga"})");

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["saleId"].toString(), kSale);
  EXPECT_EQ(opened[0]["totalAmount"].toLongLong(), 2500);
  EXPECT_EQ(opened[0]["subtotal"].toLongLong(), 3000);
  EXPECT_EQ(opened[0]["discountAmount"].toLongLong(), 500);
  // Counts pieces, not lines: the cart has one line with a quantity of 3.
  EXPECT_EQ(opened[0]["itemCount"].toLongLong(), 3);
  EXPECT_EQ(opened[0]["customerName"].toString(), "Jean Mbarga");
  // A trailing Z would mark the time as UTC.
  EXPECT_FALSE(opened[0]["timestamp"].toString().endsWith('Z'));

  // Everything of the cart is gone, in the screen and in the book.
  EXPECT_TRUE(cart.lines.empty());
  // The reference taken before the sale still serves, because the sale empties the cart in place.
  EXPECT_EQ(cart.discountValue, 0);
  EXPECT_FALSE(cart.customerName);
  EXPECT_EQ(s.cartCount(), 0);
  EXPECT_FALSE(s.processing());
}

// Covers what is recorded when the salesperson cannot be read or the note is blank, and where the
// local row and the payload differ on purpose.
TEST_F(CheckoutTest, NotesAndSalespersonEdges) {
  struct Case {
    const char* name;
    std::optional<std::string> userData;
    QString method;
    std::optional<QString> note;
    // An unknown salesperson is NULL in the row but "" in the payload, hence two expectations of
    // different types.
    std::optional<std::string> rowSalesperson;
    Json payloadSalesperson;
    // A note of three blanks stays in the row as typed, but trims to nothing and so is left out of
    // the payload altogether.
    std::optional<std::string> rowNote;
    bool payloadHasNote;
  };
  const std::vector<Case> cases = {
      {"no user data", std::nullopt, "cash", std::nullopt, std::nullopt, "", std::nullopt, false},
      {"user data not an object", "[1,2]", "cash", std::nullopt, std::nullopt, "", std::nullopt, false},
      {"an id that is not text", R"({"id":7})", "cash", std::nullopt, std::nullopt, "", std::nullopt, false},
      {"user data nested past what is parsed", qiro::test::nestedTooDeep(R"("id":"e1")"), "cash", std::nullopt, std::nullopt, "",
       std::nullopt, false},
      {"a note of blanks", R"({"id":"e1"})", "other", "   ", "e1", "e1", "   ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    addProduct("a", "s1", 5, 1000);
    loadStores({storeOf("s1")}, "s1");
    if (c.userData) {
      run(memory->write("user_data", *c.userData));
    } else {
      // The stored value outlives a pass of the loop, so a case without user data has to remove it
      // explicitly.
      run(memory->remove("user_data"));
    }
    openForCheckout();
    cartOf("s1").lines = {line("a", 1000, 1)};
    pay(c.method, c.note);
    const auto sale = saleRow();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->salespersonId, c.rowSalesperson);
    EXPECT_EQ(sale->paymentNote, c.rowNote);
    const Json payload = queuePayload();
    EXPECT_EQ(payload["salespersonId"], c.payloadSalesperson);
    // Checks for the key itself: an absent note or customer is left out rather than sent as null
    // or "".
    EXPECT_EQ(payload.contains("paymentNote"), c.payloadHasNote);
    EXPECT_FALSE(payload.contains("customerName"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].contains("customerName"));

    state.reset();
    for (const char* table : {"local_sales", "local_sale_items", "stock_movements", "sync_queue", "local_products"}) {
      run(db.customStatement(std::string("DELETE FROM ") + table));
    }
    opened.clear();
  }
}

// A discount confirmed below the floor can exceed the subtotal: the sale
// records what it really gave.
TEST_F(CheckoutTest, ADiscountBeyondTheSubtotalIsRecordedAsTheSubtotal) {
  // Two at 1000 make a subtotal of 2000. The discount and the amount below the minimum are both
  // 2600 and are both cut to 2000, so the total ends at 0 and not at -600. The row, the payload
  // and the extras must agree on the cut figures.
  addProduct("a", "s1", 5, 1000);
  loadStores({storeOf("s1")}, "s1");
  openForCheckout();
  Cart& cart = cartOf("s1");
  cart.lines = {line("a", 1000, 2)};
  cart.discountType = DiscountType::Fixed;
  cart.discountValue = 2600;
  cart.belowMinAmount = 2600;

  pay("cash");
  const auto sale = saleRow();
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->grandTotal, 0);
  EXPECT_EQ(sale->discountAmount, 2000);
  EXPECT_EQ(sale->belowMinAmount, 2000);
  EXPECT_EQ(queuePayload()["discountAmount"], 2000);
  EXPECT_EQ(queuePayload()["belowMinAmount"], 2000);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["totalAmount"].toLongLong(), 0);
  EXPECT_EQ(opened[0]["discountAmount"].toLongLong(), 2000);
}

// ---- what does not become a sale -------------------------------------------------------

TEST_F(CheckoutTest, ADismissedSheetStoresNothing) {
  // Opens the payment sheet and closes it without choosing a method. The events are drained before
  // the checks so that a write started by mistake would have the chance to show.
  addProduct("a", "s1", 5, 1000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = openForCheckout();
  cartOf("s1").lines = {line("a", 1000, 1)};
  s.completeSale();
  s.dismissSheet();
  qiro::test::drainEvents();
  EXPECT_FALSE(saleRow());
  EXPECT_EQ(cartOf("s1").lines.size(), 1u);
  EXPECT_TRUE(opened.empty());
}

// The sale is written as a whole or not at all. The handset's line comes first and can be stored,
// the second fails on its id, and everything belonging to the first must then be gone too.
TEST_F(CheckoutTest, AFailedWriteStoresNothingAndKeepsTheCart) {
  addProduct("a", "s1", 5, 1000);
  addProduct("b", "s1", 5, 1000);
  addHandset("u1", "a", "s1", "356938035643809", std::nullopt, std::nullopt, 1000);
  loadStores({storeOf("s1")}, "s1");
  // A line id already taken fails the second line's insert.
  run(db.customStatement(
      "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, total_price) "
      "VALUES ('sale-0001_b', 'older', 'b', 'x', 1, 1, 1)"));
  PosState& s = openForCheckout();
  cartOf("s1").lines = {handset("a", "u1", 1000), line("b", 1000, 2)};
  QSignalSpy messages(&s, &PosState::message);

  pay("cash");
  EXPECT_FALSE(saleRow());
  // Filtered by sale, because the row planted above belongs to the sale "older" and rightly
  // remains.
  EXPECT_EQ(rows("SELECT id FROM local_sale_items WHERE sale_id = ?", SqlArgs{std::string(kSale)}).size(), 0u);
  EXPECT_TRUE(queuePayload().is_null());
  EXPECT_TRUE(movements().empty());
  // The handset is still for sale, so the kept cart can be sold on a second try.
  EXPECT_EQ(unitStatus("u1"), "in_stock");
  EXPECT_EQ(syncRequests, 0);
  EXPECT_TRUE(opened.empty());
  // The state must be released after a failure as well, or the cashier could not try again.
  EXPECT_FALSE(s.processing());
  EXPECT_EQ(cartOf("s1").lines.size(), 2u);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Could not save this sale. Please try again.");
  EXPECT_EQ(messages[0][1].toString(), "error");
}

// The room is price less minimum price, times quantity: (1000 - 900) x 1 = 100, which a discount
// of 300 exceeds. The check runs again at completeSale(), since a discount that fitted when given
// may no longer fit once lines are removed.
TEST_F(CheckoutTest, ADiscountThatOutgrewItsRoomIsRefusedWithoutTheRight) {
  const Json noBelowMin = Json{{"can_discount", true}, {"can_discount_below_min", false}};
  addProduct("a", "s1", 5, 1000, true, 900);
  loadStores({storeOf("s1", "retail", "salesperson", noBelowMin)}, "s1");
  PosState& s = openForCheckout();
  Cart& cart = cartOf("s1");
  // 300 was within the room of three lines (300); one line is left (room 100).
  cart.lines = {line("a", 1000, 1)};
  // line() sets no minimum price, so it is set on the cart line too, matching the product.
  cart.lines[0].minPrice = 900;
  cart.discountType = DiscountType::Fixed;
  cart.discountValue = 300;
  QSignalSpy messages(&s, &PosState::message);

  s.completeSale();
  // The refusal comes before the payment sheet, so no method is asked for. The message names the
  // room that is left, 100.
  EXPECT_EQ(s.sheet(), "");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0][1].toString(), "error");
  EXPECT_TRUE(qiro::test::snackText(messages[0][0]).contains("100")) << qiro::test::snackText(messages[0][0]).toStdString();
  EXPECT_FALSE(saleRow());
}

// The sale is the cart book's: it commits and empties the cart whether or
// not the screen is still on top, and only a screen on top opens the
// sale-completed screen.
TEST_F(CheckoutTest, OnlyAScreenOnTopOpensTheSaleCompletedScreen) {
  addProduct("a", "s1", 5, 1000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = openForCheckout();
  cartOf("s1").lines = {line("a", 1000, 1)};
  // Only the opening of the next screen depends on this. The payment sheet and the write go on as
  // usual, which is why pay() still works.
  s.setOnTop(false);
  pay("momo_mtn");
  EXPECT_TRUE(saleRow());
  EXPECT_EQ(saleRow()->paymentMethod, "momo_mtn");
  EXPECT_TRUE(cartOf("s1").lines.empty());
  EXPECT_TRUE(opened.empty());
}

// ---- the sale on its way to the server -------------------------------------------------

// What the checkout queued is what the upload worker sends: the lines read
// back from the device (the product by its server id, the service by its
// own), the payload's figures, the sale's local id; the row is then synced
// under the server's id and the entry leaves the queue.
TEST_F(CheckoutTest, TheUploadWorkerSendsTheRecordedSale) {
  // Differs from the local id "a", so the request shows which of the two ids was sent.
  constexpr const char* kServerProduct = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c";
  addProduct("a", "s1", 5, 1000);
  run(db.customStatement("UPDATE local_products SET remote_id = ? WHERE id = 'a'", SqlArgs{std::string(kServerProduct)}));
  loadStores({storeOf("s1")}, "s1");
  run(memory->write("user_data", R"({"id":"emp-7"})"));
  openForCheckout();
  Cart& cart = cartOf("s1");
  // One product and one service, because the worker names them by different keys and sends fewer
  // fields for the service.
  cart.lines = {line("a", 1000, 2), service("svc-1", 2000)};
  cart.discountType = DiscountType::Fixed;
  cart.discountValue = 500;
  cart.customerName = "Awa Ngono";
  pay("momo_orange");
  ASSERT_TRUE(saleRow());
  EXPECT_EQ(syncRequests, 1);
  // Has to be in place before the worker runs. The id in the answer is what the local row stores
  // as its remote id.
  server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-sale-1"}})");

  // Works on the same database and secure storage as the checkout, so it finds the queued entry
  // there. It is initialised before it drains, and run() waits for the drain to end.
  SyncWorker worker(SyncWorkerServices{.db = db, .api = api, .storage = secure});
  worker.initializeForBackground();
  run(worker.drainForBackground());

  const auto sent = server.requests("POST", "/api/v1/sales");
  ASSERT_EQ(sent.size(), 1u);
  // Unlike the queued payload, the request states a missing note as null and adds the local id.
  // The service's item has neither a name nor a cost.
  const Json expected = Json::parse(
      R"({"storeId":"s1","salespersonId":"emp-7","items":[)"
      R"({"storeProductId":"3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c","itemName":"Item a","quantity":2,"unitPrice":1000,"costPrice":100},)"
      R"({"storeServiceId":"svc-1","quantity":1,"unitPrice":2000}],)"
      R"("discountAmount":500,"discountType":"fixed","customerName":"Awa Ngono","paymentMethod":"momo_orange",)"
      R"("paymentNote":null,"belowMinAmount":0,"localId":"sale-0001"})");
  EXPECT_EQ(Json::parse(sent[0].body), expected) << sent[0].body;
  EXPECT_EQ(saleRow()->syncStatus, "synced");
  EXPECT_EQ(saleRow()->remoteId, "srv-sale-1");
  EXPECT_TRUE(rows("SELECT id FROM sync_queue WHERE id = ?", SqlArgs{std::string("sync_") + kSale}).empty());
}

}  // namespace
}  // namespace qiro::pos::test
