// The point-of-sale state: binding to the current store, the catalogue it
// loads, adding to the cart, the discount and the payment-method sheet.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QSignalSpy>

#include "core/router/recording_navigator.h"
#include "core/router/route_table.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/sync/sync_status_cubit.h"
#include "pos_fixture.h"
#include "support/snack_text.h"

namespace qiro::pos::test {
namespace {

// Writes each line as name and quantity, such as "Item a x1", so that a whole cart compares as one
// list in its own order.
std::vector<std::string> lineNames(const Cart& cart) {
  std::vector<std::string> names;
  for (const auto& l : cart.lines) names.push_back(l.name + " x" + std::to_string(l.quantity));
  return names;
}

// Finds a tile by its product and variant, or gives -1. Without a group label only an ungrouped
// tile matches, so a product split into variants is not found by its id alone. The position holds
// only until the tiles change, which is why tests look it up again for each tap.
int tileOf(const PosState& s, const QString& productId, const QString& groupLabel = {}) {
  const QVariantList tiles = s.tiles();
  for (int i = 0; i < tiles.size(); ++i) {
    const QVariantMap t = tiles[i].toMap();
    if (t["productId"].toString() == productId && t["groupLabel"].toString() == groupLabel) return i;
  }
  return -1;
}

// ---- binding ---------------------------------------------------------------------

TEST_F(PosTest, NoCurrentStoreShowsTheNoStoreErrorAndDeniesDiscounts) {
  // No store is loaded before opening. The state must still end its loading, show the error and
  // deny both discount rights rather than wait for a store.
  PosState& s = open();
  EXPECT_FALSE(s.loading());
  EXPECT_EQ(s.error(), "No store selected");
  EXPECT_FALSE(s.canDiscount());
  EXPECT_FALSE(s.canDiscountBelowMinimum());
  QSignalSpy messages(&s, &PosState::message);
  // Refused with a warning, and the sheet stays shut. The message spy is created just before, so
  // it holds this message alone.
  s.openDiscountSheet();
  EXPECT_EQ(s.sheet(), "");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "You are not allowed to give discounts. Ask the owner.");
  EXPECT_EQ(messages[0][1].toString(), "warning");
}

// Fills the cart of s1, then makes the state bind again in different ways. The steps build on each
// other, so the expected pulls are running totals: 1 from opening, still 1 after moving to s2,
// then 2, 3 and 4 for the three bindings to s1.
TEST_F(PosTest, EachBindingKeepsTheStoresOwnCart) {
  addProduct("a", "s1", 5, 1000);
  addProduct("b", "s2", 5, 2000);
  loadStores({storeOf("s1"), storeOf("s2")}, "s1");
  PosState& s = open();
  ASSERT_EQ(s.boundStoreId(), "s1");
  s.tapTile(tileOf(s, "a"));
  // A tap may add its line in a later turn of the event loop, so tests drain after it before
  // reading the cart.
  qiro::test::drainEvents();
  s.openCustomerSheet();
  s.setCustomerDraft("  Awa ");
  s.doneCustomer();
  ASSERT_EQ(lineNames(s.cart()), std::vector<std::string>{"Item a x1"});

  struct Step {
    const char* name;
    std::function<void()> act;
    std::string bound;
    std::vector<std::string> lines;
    // All requests for the products of s1 up to the end of this step, not just those the step
    // caused.
    std::size_t s1Pulls;
  };
  const std::vector<Step> steps = {
      // The switch is first reported with s1 still current: that binds nothing anew.
      {"switching to s2 shows s2's (empty) cart", [&] { run(bloc.handle(SwitchStore{"s2"})); }, "s2", {}, 1},
      {"back to s1: its cart, discount and customer are there", [&] { run(bloc.handle(SwitchStore{"s1"})); }, "s1",
       {"Item a x1"}, 2},
      {"refresh binds again and keeps the cart", [&] { s.refresh(); }, "s1", {"Item a x1"}, 3},
      {"a changed business type binds again and keeps the cart",
       [&] { run(bloc.handle(UpdateStoreBusinessType{"s1", "hybrid"})); }, "s1", {"Item a x1"}, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    settle();
    EXPECT_EQ(s.boundStoreId(), step.bound);
    EXPECT_EQ(lineNames(s.cart()), step.lines);
    // Every binding pulls: wait for the pulls it should have made to arrive.
    spinUntil([&] { return productPulls("s1") >= step.s1Pulls; });
    // The wait above ends as soon as enough pulls have arrived; the exact comparison catches one
    // too many.
    EXPECT_EQ(productPulls("s1"), step.s1Pulls);
  }
  // The customer set before the first step is still there after the cart was left and found again.
  EXPECT_EQ(s.customerName(), "Awa");
  EXPECT_TRUE(s.cartPanelShown());
}

// The cart's heading counts its lines: one line is "1 item".
TEST_F(PosTest, ClosingAndReopeningTheScreenKeepsTheCart) {
  addProduct("a", "s1", 5, 1000);
  loadStores({storeOf("s1")}, "s1");
  open().tapTile(0);
  qiro::test::drainEvents();
  // Destroys the state entirely. The cart is kept by the fixture's cart book, from which the next
  // state takes it up.
  state.reset();
  PosState& again = open();
  EXPECT_EQ(lineNames(again.cart()), std::vector<std::string>{"Item a x1"});
  EXPECT_TRUE(again.cartPanelShown());
}

// A pull meets three kinds of product: one the server marks inactive, one with an unsent local
// change and one without stock. What is listed and what is stored are checked separately, since
// the inactive one is kept but not shown.
TEST_F(PosTest, ThePullWritesTheServersActiveFlagAndKeepsUnsentChanges) {
  // The local price and count (777 and 9) differ from the server's (100 and 1), so the checks show
  // which side won.
  addProduct("edited", "s1", 9, 777, true, std::nullopt, "pending_update");
  Json inactive = productJson("off", 3, 1500);
  inactive["isActive"] = false;
  Json edited = productJson("edited", 1, 100);
  answerProducts("s1", Json::array({inactive, edited, productJson("zero", 0, 10)}));
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  // Waits on the database and not on the list, because the inactive product never appears there.
  // Its row proves that the pull was written.
  spinUntil([&] { return run(db.products().getProduct("off")).has_value(); });
  qiro::test::drainEvents();

  std::vector<std::string> shown;
  for (const auto& p : s.products()) shown.push_back(p.id + ":" + std::to_string(p.sellingPrice));
  std::sort(shown.begin(), shown.end());
  // The product the server marks inactive is written inactive and not
  // listed; the empty tracked one is hidden; the edited row keeps its price
  // and count.
  EXPECT_EQ(shown, (std::vector<std::string>{"edited:777"}));
  const auto off = run(db.products().getProduct("off"));
  ASSERT_TRUE(off);
  EXPECT_FALSE(off->isActive);
  EXPECT_EQ(off->syncStatus, "synced");
  const auto edit = run(db.products().getProduct("edited"));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->syncStatus, "pending_update");
  EXPECT_EQ(edit->quantity, 9);
  // The pull still records the server's id on the row, although it leaves the unsent values alone.
  EXPECT_EQ(edit->remoteId, "edited");
}

// Offline with cached products, the failure is silent and the products stay. With nothing cached,
// the error is what the screen shows.
TEST_F(PosTest, APullFailureShowsOnlyWhenNothingIsShown) {
  struct Case {
    const char* name;
    bool cached;
  };
  for (const Case c : {Case{"offline with products cached", true}, Case{"offline with nothing cached", false}}) {
    SCOPED_TRACE(c.name);
    // The earlier case's state is closed before its products are deleted, so it does not react to
    // the deletion.
    state.reset();
    run(db.customStatement("DELETE FROM local_products"));
    if (c.cached) addProduct("a", "s1", 5, 1000);
    server.answer("GET", "/api/v1/stores/s1/products", 503, R"({"error":{"code":"SERVICE_UNAVAILABLE","message":"x"}})");
    loadStores({storeOf("s1")}, "s1");
    PosState& s = open();
    // With cached products there is no error to wait for, so the request having arrived has to do;
    // the drain after it lets the answer be handled. Without them the wait lasts until the error
    // shows.
    spinUntil([&] { return productPulls("s1") > 0 && (!s.error().isEmpty() || c.cached); });
    qiro::test::drainEvents();
    EXPECT_EQ(s.error().isEmpty(), c.cached);
    EXPECT_EQ(s.products().size(), c.cached ? 1u : 0u);
  }
}

// Holds back the answer for s1, moves to s2, then lets s1 fail. The failure belongs to a store
// that is no longer bound and must not put an error over the catalogue of s2.
TEST_F(PosTest, ALateFailureOfAnEarlierStoreIsDropped) {
  server.on("GET", "/api/v1/stores/s1/products", [this](const httplib::Request&, httplib::Response& res) {
    // Blocks the server's handler until release() is called, so the order of the events is fixed
    // and not left to timing.
    server.waitForRelease();
    res.status = 500;
    res.set_content(R"({"error":{"code":"SERVER_ERROR","message":"x"}})", "application/json");
  });
  loadStores({storeOf("s1"), storeOf("s2")}, "s1");
  // Made without open(), whose settle() would wait for a loading that the held answer may keep
  // going.
  state = std::make_unique<PosState>(services());
  spinUntil([&] { return productPulls("s1") == 1; });
  run(bloc.handle(SwitchStore{"s2"}));
  settle();
  ASSERT_EQ(state->boundStoreId(), "s2");
  // Only now, with s2 bound and settled, may the answer for s1 go out.
  server.release();
  // The failure's answer comes over the network: give it time to arrive.
  spinUntil([&] { return false; }, std::chrono::milliseconds(500));
  qiro::test::drainEvents();
  EXPECT_EQ(state->error(), "");
  EXPECT_EQ(state->emptyKind(), "noProducts");
}

// A point of sale whose news of the store's first product pulls comes from
// the test: `tell` is what the pull would call.
std::unique_ptr<PosState> stateHearingFirstPulls(PosServices deps, InitialSyncService::FirstProductPull& tell) {
  // Takes the listener the state registers and moves it into `tell`, so that a test can report
  // progress by hand. The returned subscription is empty, as there is no real source to leave.
  // `tell` is captured by reference and belongs to the test.
  deps.followFirstProductPulls = [&tell](InitialSyncService::FirstProductPull listener) {
    tell = std::move(listener);
    return Subscription();
  };
  return std::make_unique<PosState>(std::move(deps));
}

// Plays the news of a first pull to a state bound to s1 and checks the progress text after each
// report. A report for another store must change nothing.
TEST_F(PosTest, AStoresFirstPullShowsHowManyProductsArrivedInsteadOfAnEmptyCatalogue) {
  loadStores({storeOf("s1"), storeOf("s2")}, "s1");
  InitialSyncService::FirstProductPull tell;
  state = stateHearingFirstPulls(services(), tell);
  settle();
  ASSERT_TRUE(tell);
  EXPECT_EQ(state->pullProgress(), "");

  struct Step {
    const char* store;
    // The number of products written so far; nullopt means that the pull has ended, which clears
    // the text. Zero is a running pull with nothing received yet and does show a text.
    std::optional<std::size_t> written;
    const char* progress;  // what the bound store (s1) shows afterwards
  };
  const std::vector<Step> steps{
      {"s1", 0, "Loading products\u2026 0 received"},
      {"s2", 7, "Loading products\u2026 0 received"},  // another store's pull
      {"s1", 1500, "Loading products\u2026 1,500 received"},
      {"s1", std::nullopt, ""},                        // the product pull ended
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.store) + " " + (step.written ? std::to_string(*step.written) : "end"));
    tell(step.store, step.written);
    // The figure is grouped in thousands, so 1500 reads "1,500".
    EXPECT_EQ(state->pullProgress(), QString::fromUtf8(step.progress));
    EXPECT_EQ(state->emptyKind(), "noProducts");  // the screen shows the count in its place
  }
}

// While a first pull writes the bound store's products the catalogue is
// read again at most a few times a second, and the last change always shows;
// once the pull ends, changes show as they come again.
TEST_F(PosTest, ProductsWrittenDuringAFirstPullShowAndTheWatchResumesAfterIt) {
  loadStores({storeOf("s1")}, "s1");
  InitialSyncService::FirstProductPull tell;
  state = stateHearingFirstPulls(services(), tell);
  settle();
  ASSERT_TRUE(tell);
  PosState& s = *state;
  // Starts the pull with nothing written. From here until the nullopt below, reports of progress
  // stand in for the watch.
  tell("s1", 0);
  addProduct("a", "s1", 3, 1000);
  // The second report follows at once, within the gap between reads. If it were simply dropped,
  // "b" would never show and the wait below would run out.
  tell("s1", 1);
  addProduct("b", "s1", 3, 1000);
  tell("s1", 2);  // soon after: read once the gap has passed
  spinUntil([&] { return tileOf(s, "b") >= 0; });
  EXPECT_GE(tileOf(s, "a"), 0);
  // After this the watch is in charge again, so "c" has to appear with no further report.
  tell("s1", std::nullopt);
  addProduct("c", "s1", 3, 1000);  // no pull: the watch reads it
  spinUntil([&] { return tileOf(s, "c") >= 0; });
  EXPECT_GE(tileOf(s, "c"), 0);
}

// A catalogue large enough to be made off the UI thread shows whole and
// follows its changes as a small one does.
TEST_F(PosTest, ALargeCatalogueShowsWholeAndFollowsItsChanges) {
  // One recursive statement makes the 1500 rows, p1 to p1500, much faster than as many single
  // inserts would.
  run(db.customStatement(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
      "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
      "low_stock_threshold, tracks_stock, is_active, sync_status, created_at, updated_at) "
      "SELECT 'p' || i, 's1', 'Item p' || i, 100, 1000, 5, 2, 1, 1, 'synced', 1, 1 FROM n"));
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  EXPECT_EQ(s.tiles().size(), 1500);
  // Two renames in a row, with no turn of the event loop between them. The second must win, even
  // if a read started for the first is still under way.
  run(db.products().updateProductFields("p7", LocalProductsCompanion{.customName = "Green tea"}));
  run(db.products().updateProductFields("p7", LocalProductsCompanion{.customName = "Black tea"}));
  qiro::test::drainEvents();
  // The search must find the product by its latest name, which shows that the search keys were
  // renewed along with the tiles.
  s.setSearchText(QStringLiteral("tea"));
  qiro::test::drainEvents();
  ASSERT_EQ(s.tiles().size(), 1);
  EXPECT_EQ(s.tiles().front().toMap()["productId"].toString(), QStringLiteral("p7"));
  EXPECT_EQ(s.tiles().front().toMap()["name"].toString(), QStringLiteral("Black tea"));
}

// The size of the last shared read of a store's catalogue is kept: a point of
// sale reads a catalogue last seen large on the reader thread (its skeleton
// shows meanwhile either way), and a short or unseen one at once.
TEST_F(PosTest, TheSizeOfTheLastSharedReadOfACatalogueIsKept) {
  // A store not yet read has no size at all, which is not the same as a size of 0.
  EXPECT_EQ(db.products().sharedProductsSeen("s1"), std::nullopt);
  addProduct("a", "s1", 5, 1000);
  addProduct("b", "s1", 5, 1000);
  // Held in a variable to keep the watch alive, since the change further down has to reach it. The
  // size is known immediately, with no drain, so the first read happened within this call.
  auto watch = db.products().watchSharedProductsForStore("s1");
  EXPECT_EQ(db.products().sharedProductsSeen("s1"), std::optional<std::size_t>(2));
  EXPECT_EQ(db.products().sharedProductsSeen("s2"), std::nullopt);
  // A later change is read in a turn of the event loop, so the new size needs a drain first.
  addProduct("c", "s1", 5, 1000);
  qiro::test::drainEvents();
  EXPECT_EQ(db.products().sharedProductsSeen("s1"), std::optional<std::size_t>(3));
}

// The store's own pull failing at its first page (nothing written) leaves
// the point of sale's failure on screen: the empty catalogue is not what the
// store holds.
TEST_F(PosTest, AFirstPullThatWroteNothingLeavesTheFailureShown) {
  server.answer("GET", "/api/v1/stores/s1/products", 503, R"({"error":{"code":"SERVICE_UNAVAILABLE","message":"x"}})");
  loadStores({storeOf("s1")}, "s1");
  InitialSyncService::FirstProductPull tell;
  state = stateHearingFirstPulls(services(), tell);
  PosState& s = *state;
  // The state's own pull has to fail first; the reports below are then those of the separate first
  // pull.
  spinUntil([&] { return productPulls("s1") > 0 && !s.error().isEmpty(); });
  ASSERT_FALSE(s.error().isEmpty());
  ASSERT_TRUE(tell);
  tell("s1", 0);
  tell("s1", std::nullopt);  // it failed too
  // Waits for what must not happen: the error going away. Running the full 500 ms is the good
  // outcome here, and the check follows.
  spinUntil([&] { return s.error().isEmpty(); }, std::chrono::milliseconds(500));
  qiro::test::drainEvents();
  EXPECT_FALSE(s.error().isEmpty());
}

// The same two services are on offer in each case, and the business type alone decides whether
// they load, which mode the screen starts in and whether it can be switched.
TEST_F(PosTest, ServicesLoadForServiceStoresAndTheToggleOnlyForHybrids) {
  server.answer("GET", "/api/v1/stores/s1/services", 200,
                R"({"data":{"services":[{"id":"v1","name":"Screen repair","price":0},{"id":"v2","name":"Unlock","price":3000}]}})");
  struct Case {
    const char* type;
    QString mode;
    bool toggle;
    // A retail store expects 0 even though the server would answer with two.
    std::size_t services;
  };
  for (const Case& c : {Case{"retail", "products", false, 0}, Case{"hybrid", "products", true, 2},
                       Case{"service", "services", false, 2}}) {
    SCOPED_TRACE(c.type);
    state.reset();
    loadStores({storeOf("s1", c.type)}, "s1");
    PosState& s = open();
    // For the retail store this is true at once; for the others it waits for the answer to be
    // stored and read.
    spinUntil([&] { return s.serviceRows().size() == c.services; });
    EXPECT_EQ(s.mode(), c.mode);
    EXPECT_EQ(s.showModeToggle(), c.toggle);
    EXPECT_EQ(s.serviceRows().size(), c.services);
  }
  // The answer replaced the store's local services.
  EXPECT_EQ(run(db.serviceJobs().getServicesForStore("s1")).size(), 2u);
}

// Three services, of which one is active, one inactive and one deleted. Only the active one may be
// offered, but the inactive one is still stored.
TEST_F(PosTest, InactiveAndDeletedServicesNeverReachTheTill) {
  server.answer("GET", "/api/v1/stores/s1/services", 200,
                R"({"data":{"services":[{"id":"v1","name":"Screen repair","price":0},
                    {"id":"v2","name":"Water damage check","price":2000,"isActive":false},
                    {"id":"v3","name":"Phone unlock","price":5000,"isActive":false,
                     "deletedAt":"2026-12-01T10:00:00Z"}]}})");
  loadStores({storeOf("s1", "service")}, "s1");
  PosState& s = open();
  // The request having arrived says nothing yet about the rows, so the test also waits until one
  // is shown.
  spinUntil([&] { return server.count("GET", "/api/v1/stores/s1/services") > 0; });
  qiro::test::drainEvents();
  spinUntil([&] { return !s.serviceRows().empty(); });
  std::vector<std::string> shown;
  for (const LocalService& row : s.serviceRows()) shown.push_back(row.id);
  EXPECT_EQ(shown, std::vector<std::string>{"v1"});
  // The deleted one is not kept either; the inactive one is, as inactive.
  EXPECT_EQ(run(db.serviceJobs().getServicesForStore("s1")).size(), 1u);
  // Counts the table without the store class's filter: v1 and v2 are there, v3 is not.
  EXPECT_EQ(run(db.customSelect("SELECT id FROM local_services ORDER BY id", {})).size(), 2u);
}

// ---- tiles and taps --------------------------------------------------------------

TEST_F(PosTest, TilesSplitHandsetVariantsAndShowWhatIsHeld) {
  // The counts are chosen so that each tile has its own result: three handsets in two variants,
  // and a charger with 5 pieces of which an invoice holds 2.
  addProduct("phone", "s1", 3, 100000);
  addHandset("u1", "phone", "s1", "356938035643809", "storage=256", "256GB", 95000);
  addHandset("u2", "phone", "s1", "490154203237518", "storage=128", "128GB", 80000);
  addHandset("u3", "phone", "s1", "353918050443213", "storage=128", "128GB", 75000);
  addProduct("charger", "s1", 5, 2500);
  holdForInvoice("i1", "s1", "charger", 2);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  // The handsets are read separately from the products, so the variant tiles can appear later than
  // open() returns.
  spinUntil([&] { return tileOf(s, "phone", "128GB") >= 0; });

  const QVariantMap small = s.tiles()[tileOf(s, "phone", "128GB")].toMap();
  const QVariantMap large = s.tiles()[tileOf(s, "phone", "256GB")].toMap();
  // The 128GB variant comes first although the 256GB handset was added before it.
  EXPECT_LT(tileOf(s, "phone", "128GB"), tileOf(s, "phone", "256GB"));
  // The variant shows the lowest price among its handsets, 75,000 out of 80,000 and 75,000.
  EXPECT_EQ(small["price"].toString(), "75,000 FCFA");
  EXPECT_EQ(small["stock"].toString(), "2 pcs left");
  EXPECT_TRUE(large["stockLow"].toBool());
  const QVariantMap charger = s.tiles()[tileOf(s, "charger")].toMap();
  // 5 in stock less 2 held leaves 3; the held ones are named on a line of their own.
  EXPECT_EQ(charger["stock"].toString(), "3 pcs left");
  EXPECT_TRUE(charger["stockLow"].toBool() == false);
  EXPECT_EQ(charger["held"].toString(), "2 held for invoices");
}

// A handset held by an unpaid invoice is not for sale: a variant tile counts
// and prices the others, as its picker offers them, and a group whose
// handsets are all held shows no tile.
TEST_F(PosTest, VariantTilesLeaveHeldHandsetsOut) {
  // One handset in each of the three variants is held. For 128GB it is the cheapest, so the price
  // must move from 75,000 to 80,000; 256GB keeps one of two; 512GB loses its only one.
  addProduct("phone", "s1", 6, 100000);
  addHandset("u1", "phone", "s1", "356938035643809", "storage=128", "128GB", 75000);
  addHandset("u2", "phone", "s1", "490154203237518", "storage=128", "128GB", 80000);
  addHandset("u3", "phone", "s1", "353918050443213", "storage=128", "128GB", 82000);
  addHandset("u4", "phone", "s1", "351756051523999", "storage=256", "256GB", 95000);
  addHandset("u5", "phone", "s1", "359881030314356", "storage=256", "256GB", 96000);
  addHandset("u6", "phone", "s1", "356656052153463", "storage=512", "512GB", 120000);
  holdForInvoice("i1", "s1", "phone", 1, "u1");
  holdForInvoice("i2", "s1", "phone", 1, "u5");
  holdForInvoice("i3", "s1", "phone", 1, "u6");
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  // Needs both conditions, because the tiles may already be split into variants while the holds
  // are still to be read.
  ASSERT_TRUE(spinUntil([&] { return tileOf(s, "phone", "128GB") >= 0 && !s.reservedQuantities().empty(); }));

  struct Case {
    QString group;
    QString price, stock;
    bool low;
  };
  // Two left does not count as low here, one left does.
  for (const Case& c : std::vector<Case>{{"128GB", "80,000 FCFA", "2 pcs left", false},
                                         {"256GB", "95,000 FCFA", "1 pcs left", true}}) {
    SCOPED_TRACE(c.group.toStdString());
    const int at = tileOf(s, "phone", c.group);
    ASSERT_GE(at, 0);
    const QVariantMap tile = s.tiles()[at].toMap();
    EXPECT_EQ(tile["price"].toString(), c.price);
    EXPECT_EQ(tile["stock"].toString(), c.stock);
    EXPECT_EQ(tile["stockLow"].toBool(), c.low);
  }
  // tileOf() gives -1: a variant with nothing to sell has no tile.
  EXPECT_LT(tileOf(s, "phone", "512GB"), 0);

  // The tile's count is what its picker offers.
  s.tapTile(tileOf(s, "phone", "128GB"));
  // The tap asks which handset is meant, as two are free. The held third one must not be among
  // them.
  ASSERT_TRUE(spinUntil([&] { return s.sheet() == "unitPicker"; }));
  EXPECT_EQ(s.pickerUnits().size(), 2);
}

// The search compares keys made when the products are read: a product
// changed since, a name in another script and the interface language all
// find what the shown names say, in the grid's model as in `tiles`.
TEST_F(PosTest, TheSearchFollowsWhatTheProductsAreCalledNow) {
  addProduct("a", "s1", 5, 1000);
  addProduct("b", "s1", 5, 1000);
  // Without a custom name the product is called by its global one, which depends on the interface
  // language. That is what the French steps rely on.
  run(db.customStatement("UPDATE local_products SET custom_name = NULL, global_name_en = 'Green tea', "
                         "global_name_fr = 'Thé vert', category = 'Drinks' WHERE id = 'b'"));
  loadStores({storeOf("s1")}, "s1");
  Language language = Language::english;
  PosServices withLanguage = services();
  // Captures the variable by reference, so a step can change the language of a state that is
  // already open.
  withLanguage.language = [&language] { return language; };
  state = std::make_unique<PosState>(std::move(withLanguage));
  settle();
  PosState& s = *state;
  auto* grid = qobject_cast<QAbstractItemModel*>(s.tileModel());
  ASSERT_NE(grid, nullptr);

  // A step makes its change first and then searches. Changes stay in force for the steps after it,
  // so the order of the list matters.
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* search;
    std::vector<std::string> found;
    // "noMatch" is expected when the search finds nothing, "" when there are tiles to show.
    const char* emptyKind;
  };
  const std::vector<Step> steps = {
      {"by name, any case, blanks around", [] {}, "  ITEM a ", {"a"}, ""},
      {"by category", [] {}, "drink", {"b"}, ""},
      {"renamed: found under the new name",
       [&] { run(db.products().updateProductFields("a", LocalProductsCompanion{.customName = "Café Crème"})); },
       "crème", {"a"}, ""},
      {"renamed: upper-case accents match", [] {}, "CAFÉ", {"a"}, ""},
      {"renamed: no longer found under the old name", [] {}, "item a", {}, "noMatch"},
      {"recategorised: found under the new category",
       [&] { run(db.products().updateProductFields("b", LocalProductsCompanion{.category = "Beverages"})); },
       "beverage", {"b"}, ""},
      {"in French: the French name", [&] { language = Language::french; }, "thé", {"b"}, ""},
      {"in French: not the English one", [] {}, "green", {}, "noMatch"},
      {"no search: every product", [] {}, "", {"a", "b"}, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Lets the change reach the state before the search is set, so the search meets the new names.
    qiro::test::drainEvents();
    s.setSearchText(QString::fromUtf8(step.search));
    qiro::test::drainEvents();
    std::vector<std::string> listed, shown;
    for (const QVariant& t : s.tiles()) listed.push_back(t.toMap()["productId"].toString().toStdString());
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QVariantMap t = grid->data(grid->index(r, 0), PosTileModel::TileDataRole).toMap();
      shown.push_back(t["productId"].toString().toStdString());
    }
    // Sorted because only the set of products matters here, not their order. The list and the
    // grid's model are compared apart, as each could lag behind on its own.
    std::sort(listed.begin(), listed.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(listed, step.found);
    EXPECT_EQ(shown, step.found);
    EXPECT_EQ(s.emptyKind().toStdString(), step.emptyKind);
  }
}

// The grid's model: a new list longer than its first rows reaches the view
// in two steps, those rows at once and the rest in a later turn, and ends
// whole and in order; the rows shown are always the list's first ones. A
// newer list drops the rest of an older one, and the same tiles again only
// tell the view that their data changed.
TEST(PosTileModelTest, ALongListReachesTheViewFirstRowsFirstAndEndsWhole) {
  // The tiles point into this vector, so it is filled before any are made and not changed
  // afterwards. It is passed along with the tiles, as show() takes both.
  auto products = std::make_shared<std::vector<ProductModel>>();
  for (int i = 0; i < 30; ++i) {
    const std::string id = "p" + std::to_string(i);
    products->push_back(ProductModel({.id = id, .storeId = "s1", .costPrice = 500, .sellingPrice = 1000,
                                      .quantity = 5, .lowStockThreshold = 2, .tracksStock = true}));
  }
  // Takes the first `count` products, or the last ones backwards: 20 reversed gives p29 down to
  // p10. Reversing makes a list that differs from its first row on.
  const auto tilesOf = [&](std::size_t count, bool reversed) {
    std::vector<PosTileRef> tiles;
    for (std::size_t i = 0; i < count; ++i) tiles.push_back({&(*products)[reversed ? products->size() - 1 - i : i]});
    return tiles;
  };
  // The ids expected for the first `count` tiles, or for all of them when there are fewer, so a
  // short list can use the same check as a long one.
  const auto idsOf = [](const std::vector<PosTileRef>& tiles, std::size_t count) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < count && i < tiles.size(); ++i) ids.push_back(tiles[i].product->id);
    return ids;
  };
  PosTileModel model([](const PosTileRef& t) { return QVariantMap{{"productId", QString::fromStdString(t.product->id)}}; },
                     nullptr);
  const auto shown = [&model] {
    std::vector<std::string> ids;
    for (int r = 0; r < model.rowCount(); ++r) {
      ids.push_back(model.data(model.index(r), PosTileModel::TileDataRole).toMap()["productId"].toString().toStdString());
    }
    return ids;
  };

  // Taken from the model, so the cases follow its limit: one below it, exactly at it and one
  // above. The list of 30 is meant to be longer than that.
  const std::size_t first = PosTileModel::kFirstRows;
  struct Case {
    const char* name;
    std::size_t tiles;
    bool reversed;
  };
  const std::vector<Case> cases = {
      {"shorter than the first rows", first - 1, false},
      {"exactly the first rows", first, false},
      {"one more than the first rows", first + 1, false},
      {"a long list", 30, false},
      {"another long list", 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PosTileRef> tiles = tilesOf(c.tiles, c.reversed);
    model.show(tiles, products);
    // Checked before any turn of the event loop: the first rows must be there already, and no more
    // than those.
    EXPECT_EQ(shown(), idsOf(tiles, first));
    qiro::test::drainEvents();
    EXPECT_EQ(shown(), idsOf(tiles, tiles.size()));
  }

  // A newer list before the rest of an older one was shown.
  model.show(tilesOf(30, false), products);
  // Replaces a list whose rest is still waiting. If that rest were added after all, there would be
  // more than 20 rows or the wrong ones.
  model.show(tilesOf(20, true), products);
  qiro::test::drainEvents();
  EXPECT_EQ(shown(), idsOf(tilesOf(20, true), 20));

  // The same tiles again, while the rest is still to come: no reset, and the
  // rest still comes.
  model.show(tilesOf(30, false), products);
  // The spies are created after the first show(), so they count only what the repeated one causes:
  // one change of data and no reset, which would make the view rebuild.
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.show(tilesOf(30, false), products);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changed.count(), 1);
  qiro::test::drainEvents();
  EXPECT_EQ(shown(), idsOf(tilesOf(30, false), 30));
}

// The store pull after sign-in writes handsets and invoices after the
// products: a point of sale opened in between shows them as they land, with
// no change of the products to wake it.
TEST_F(PosTest, HandsetsAndHoldsPulledAfterTheProductsShowAsTheyLand) {
  // Starts with products only, so the phone has a single ungrouped tile.
  addProduct("phone", "s1", 2, 100000);
  addProduct("charger", "s1", 5, 2500);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return tileOf(s, "phone") >= 0; });
  // Makes sure that there are no counts and no holds yet; whatever shows later can only come from
  // the rows written below.
  ASSERT_TRUE(s.unitCounts().empty());
  ASSERT_TRUE(s.reservedQuantities().empty());

  const auto units = Json::parse(R"([
      {"id": "u1", "productId": "phone", "storeId": "s1", "imei": "356938035643809", "variantKey": "storage=128",
       "variantLabel": "128GB", "sellingPrice": 90000, "status": "in_stock"},
      {"id": "u2", "productId": "phone", "storeId": "s1", "imei": "490154203237518", "variantKey": "storage=256",
       "variantLabel": "256GB", "sellingPrice": 95000, "status": "in_stock"}])");
  // The result is the number of handsets written. No product row is touched, so it is the
  // handsets' own change that has to split the tile.
  EXPECT_EQ(run(db.handsets().hydrateUnits("s1", {units[0], units[1]})), 2);
  ASSERT_TRUE(spinUntil([&] { return tileOf(s, "phone", "128GB") >= 0 && tileOf(s, "phone", "256GB") >= 0; }));
  EXPECT_EQ(s.unitCounts().at("phone"), 2);

  const auto invoice = Json::parse(R"({"id": "i1", "number": "INV-2026-0001", "status": "unpaid",
      "items": [{"id": "l1", "productId": "charger", "itemName": "Charger", "quantity": 2, "unitPrice": 2500}]})");
  EXPECT_EQ(run(db.invoices().hydrateInvoices("s1", {invoice})), 1);
  // In the same way the invoice alone must bring the hold: 2 of the 5 chargers, which leaves 3.
  ASSERT_TRUE(spinUntil([&] { return s.reservedQuantities().contains("charger"); }));
  EXPECT_EQ(s.reservedQuantities().at("charger"), 2);
  const QVariantMap charger = s.tiles()[tileOf(s, "charger")].toMap();
  EXPECT_EQ(charger["stock"].toString(), "3 pcs left");
  EXPECT_EQ(charger["held"].toString(), "2 held for invoices");
}

// A long press or right click on a tile opens the product page, which takes
// the product itself: the page the router resolves is the screen, not its
// error panel. A variant tile opens its product; nothing opens while another
// page lies on top.
TEST_F(PosTest, ANewCurrencyRedrawsTheShownPrices) {
  // The prices are text made by the state, so a new currency must make the views read them again
  // even though no product and no bound store changed.
  addProduct("charger", "s1", 5, 2500);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return tileOf(s, "charger") >= 0; });
  EXPECT_EQ(s.tiles()[tileOf(s, "charger")].toMap()["price"].toString(), "2,500 FCFA");

  // Created after the first prices are shown, so that only the signals caused by the new currency
  // are counted.
  QSignalSpy changed(&s, &PosState::changed);
  QSignalSpy sheets(&s, &PosState::sheetChanged);
  run(bloc.handle(UpdateStoreCurrency{"s1", "EUR"}));
  qiro::test::drainEvents();

  // The store stays bound, but the views are told to read the prices again.
  EXPECT_GE(changed.count(), 1);
  EXPECT_GE(sheets.count(), 1);
  // The expected text is formatted with the store's current currency. The check after it makes
  // sure that this is not still the old one.
  EXPECT_EQ(s.tiles()[tileOf(s, "charger")].toMap()["price"].toString(),
            QString::fromStdString(currencyOf(&bloc).format(2500)));
  EXPECT_FALSE(s.tiles()[tileOf(s, "charger")].toMap()["price"].toString().contains("FCFA"));
}

// The app bar's cloud follows the sync queue: a sale rung up offline does
// not read as sent.
TEST_F(PosTest, TheCloudFollowsTheSyncQueue) {
  // Filled in while the cubit is constructed; calling it later plays a change of the queue's
  // counts.
  std::function<void(const SyncCounts&)> tell;
  SyncStatusCubit sync([&](std::function<void(const SyncCounts&)> onCounts) {
    tell = std::move(onCounts);
    // Reports empty counts at once, which is why the state starts as "synced".
    tell(SyncCounts{});
    return std::shared_ptr<void>();
  });
  loadStores({storeOf("s1")}, "s1");
  PosServices deps = services();
  deps.sync = &sync;
  state = std::make_unique<PosState>(deps);
  settle();
  PosState& s = *state;
  EXPECT_EQ(s.syncStatus(), "synced");

  QSignalSpy changed(&s, &PosState::syncStatusChanged);
  const struct {
    SyncCounts counts;
    const char* shown;
  } cases[] = {
      {{.pending = 2}, "pending"},
      {{.pullsFailed = 1}, "failed"},
      {{.pending = 2, .failed = 3}, "failed"},
      {{}, "synced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The spy keeps counting across the cases, so each one compares with its own starting count.
    const int before = changed.count();
    tell(c.counts);
    EXPECT_EQ(s.syncStatus(), c.shown);
    EXPECT_GT(changed.count(), before);
  }

  // Without a sync status to follow, the cloud claims nothing.
  state = std::make_unique<PosState>(services());
  settle();
  EXPECT_EQ(state->syncStatus(), "");
}

TEST_F(PosTest, ATileOpensTheProductPageWithItsProduct) {
  qiro::testing::RecordingNavigator navigator{"/pos"};
  // Puts the recording navigator in the place of the real one for this test, so that opening a
  // page is recorded instead of performed.
  ScopedService<Navigator> scopedNavigator{navigator};
  addProduct("phone", "s1", 2, 100000);
  addHandset("u1", "phone", "s1", "356938035643809", "storage=256", "256GB", 95000);
  addHandset("u2", "phone", "s1", "490154203237518", "storage=128", "128GB", 80000);
  addProduct("charger", "s1", 5, 2500);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return tileOf(s, "phone", "256GB") >= 0; });

  // One plain tile and one variant tile. For the variant, the page must get the whole product and
  // not the handset.
  for (const auto& [productId, group] : {std::pair{"charger", ""}, std::pair{"phone", "256GB"}}) {
    SCOPED_TRACE(productId);
    navigator.clearCalls();
    s.openTileDetail(tileOf(s, productId, group));
    qiro::test::drainEvents();
    ASSERT_EQ(navigator.calls().size(), 1u);
    const auto& call = navigator.calls()[0];
    EXPECT_EQ(call.location, "/product-detail");
    // Resolves the recorded call as the router would. This catches a value of the wrong type,
    // which a check of the location alone would miss.
    const router::ResolvedPage page = router::resolvePage(call.location, call.value);
    EXPECT_EQ(page.outcome, router::ResolvedPage::Outcome::screen) << page.error;
    const QVariant product = page.properties.value("product");
    // Must hold before the cast below, which reads the stored value as a ProductModel without
    // checking.
    ASSERT_EQ(product.metaType(), QMetaType::fromType<ProductModel>());
    EXPECT_EQ(static_cast<const ProductModel*>(product.constData())->id, productId);
    // Takes the opened page off again, so the next tile is opened from the point of sale.
    navigator.popWith();
  }

  s.setOnTop(false);
  navigator.clearCalls();
  s.openTileDetail(tileOf(s, "charger"));
  qiro::test::drainEvents();
  EXPECT_TRUE(navigator.calls().empty());
}

// Of 3 in stock, 1 is held, so 2 can be sold. Tapping four times gives 1, 2, 2, 2: taps past the
// limit change nothing.
TEST_F(PosTest, TapsStopAtWhatIsNotHeld) {
  addProduct("p", "s1", 3, 1000);
  holdForInvoice("i1", "s1", "p", 1);
  addProduct("free", "s1", 0, 500, /*tracks=*/false);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  // The limit depends on the holds, so tapping before they are read could let a third piece in.
  spinUntil([&] { return s.reservedQuantities().contains("p"); });
  std::vector<std::int64_t> quantities;
  for (int i = 0; i < 4; ++i) {
    s.tapTile(tileOf(s, "p"));
    qiro::test::drainEvents();
    quantities.push_back(s.cart().lines.at(0).quantity);
  }
  EXPECT_EQ(quantities, (std::vector<std::int64_t>{1, 2, 2, 2}));
  EXPECT_EQ(s.cart().lines[0].maxQuantity, 2);
  s.tapPill(tileOf(s, "p"));
  EXPECT_EQ(s.sheet(), "quantity");
  EXPECT_EQ(s.quantityMax(), 2);
  // An amount typed above the limit is cut to it, so 7 becomes 2.
  s.submitQuantity(7);
  EXPECT_EQ(s.cart().lines[0].quantity, 2);

  // A product that tracks no stock can be sold with a count of 0 and has no upper limit.
  s.tapTile(tileOf(s, "free"));
  qiro::test::drainEvents();
  EXPECT_EQ(s.cart().lines.at(1).maxQuantity, kUnlimitedQuantity);
}

// With all pieces held, neither a tap nor the quantity pill may start a line. Each of them gives
// the message, hence two.
TEST_F(PosTest, AllStockHeldAddsNothingAndSaysSo) {
  addProduct("p", "s1", 2, 1000);
  holdForInvoice("i1", "s1", "p", 2);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return s.reservedQuantities().contains("p"); });
  QSignalSpy messages(&s, &PosState::message);
  s.tapTile(tileOf(s, "p"));
  qiro::test::drainEvents();
  s.tapPill(tileOf(s, "p"));
  EXPECT_TRUE(s.cart().lines.empty());
  EXPECT_EQ(s.sheet(), "");
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Nothing left to sell: the stock is held for invoices.");
  EXPECT_EQ(messages[0][1].toString(), "error");
}

// The cases share one cart and run in order. Refused and dismissed sheets leave no line; the first
// accepted price creates it, and a later choice replaces the price of the whole line.
TEST_F(PosTest, PriceSheetChoices) {
  addProduct("p", "s1", 5, 5000, true, 4500);
  addProduct("n", "s1", 5, 5000);
  loadStores({storeOf("s1")}, "s1");
  showPriceOptions = true;
  PosState& s = open();

  struct Case {
    const char* product;
    std::function<void()> answer;
    QString error;           // the error left shown, "" when the sheet closed
    // For "p" it stays 0 until "4 500" is accepted, then becomes 5000 when the listed price is
    // chosen. Product "n" has no minimum, so even 1 is accepted.
    std::int64_t linePrice;  // the price of the product's line afterwards (0: no line)
  };
  const std::vector<Case> cases = {
      {"p", [&] { s.submitCustomPrice("4000"); }, "Minimum price: 4,500 FCFA", 0},
      {"p", [&] { s.submitCustomPrice(""); }, "Custom price", 0},
      {"p", [&] { s.submitCustomPrice("abc"); }, "Custom price", 0},
      // Never another amount than the one shown, nor one past the money bound.
      {"p", [&] { s.submitCustomPrice("4 500,5"); }, "FCFA amounts have no cents: enter a whole amount.", 0},
      {"p", [&] { s.submitCustomPrice("9223372036854775807"); }, "Amounts above 1,000,000,000,000 are not accepted", 0},
      {"p", [&] { s.dismissSheet(); }, "", 0},
      {"p", [&] { s.submitCustomPrice("4 500"); }, "", 4500},
      {"p", [&] { s.choosePriceRow(0); }, "", 5000},  // a second tap: quantity 2, price replaced
      {"n", [&] { s.submitCustomPrice("1"); }, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " -> " + c.error.toStdString());
    s.tapTile(tileOf(s, c.product));
    qiro::test::drainEvents();
    ASSERT_EQ(s.sheet(), "price");
    c.answer();
    EXPECT_EQ(s.priceError(), c.error);
    // A refused price leaves the sheet open, so it is closed here before the next case taps a
    // tile.
    if (!c.error.isEmpty()) s.dismissSheet();
    std::int64_t price = 0;
    for (const auto& l : s.cart().lines) {
      if (l.productId == c.product) price = l.unitPrice;
    }
    EXPECT_EQ(price, c.linePrice);
  }
  // Two of the cases for "p" were accepted, and they share one line.
  EXPECT_EQ(s.cart().lines.at(0).quantity, 2);
}

// Of two handsets one is held, which leaves a single choice: it is added without asking. The
// second tap must not add it again, since a handset exists once.
TEST_F(PosTest, AHandsetIsTakenOnceAndHeldHandsetsAreLeftOut) {
  addProduct("phone", "s1", 3, 90000);
  addHandset("u1", "phone", "s1", "356938035643809", "s=128", "128GB", 0);
  addHandset("u2", "phone", "s1", std::nullopt, "s=128", "128GB", 80000);
  holdForInvoice("i1", "s1", "phone", 1, "u2");
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return s.unitCounts().contains("phone"); });
  qiro::test::drainEvents();
  for (int i = 0; i < 2; ++i) {
    s.tapTile(tileOf(s, "phone"));
    qiro::test::drainEvents();
    spinUntil([&] { return !s.cart().lines.empty(); });
  }
  ASSERT_EQ(s.cart().lines.size(), 1u);
  const CartLine& line = s.cart().lines[0];
  EXPECT_EQ(line.unitId, "u1");
  // The last six digits of the IMEI tell handsets of one product apart.
  EXPECT_EQ(line.name, "Item phone · 643809");
  EXPECT_EQ(line.unitPrice, 90000);  // the handset is priced 0: the product's price
  EXPECT_EQ(line.maxQuantity, 1);
}

// With two handsets free the tap adds nothing itself. Both share the variant, so the choice is
// between the handsets, and the line takes the price of the chosen one, 86000.
TEST_F(PosTest, SeveralHandsetsAskWhichOne) {
  addProduct("phone", "s1", 2, 90000);
  addHandset("u1", "phone", "s1", "356938035643809", "s=128", "128GB", 85000);
  addHandset("u2", "phone", "s1", "490154203237518", "s=128", "128GB", 86000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  spinUntil([&] { return s.unitCounts().contains("phone"); });
  s.tapTile(tileOf(s, "phone"));
  spinUntil([&] { return s.sheet() == "unitPicker"; });
  ASSERT_EQ(s.pickerUnits().size(), 2);
  EXPECT_EQ(s.pickerUnits()[0].toMap()["title"].toString(), "356938035643809");
  s.pickUnit("u2");
  ASSERT_EQ(s.cart().lines.size(), 1u);
  EXPECT_EQ(s.cart().lines[0].unitPrice, 86000);
}

// A price of 0 stands for no price: the screen shows a text in its place and asks for an amount at
// each tap.
TEST_F(PosTest, AServiceWithoutPriceAsksOnEveryTap) {
  server.answer("GET", "/api/v1/stores/s1/services", 200,
                R"({"data":{"services":[{"id":"v1","name":"Screen repair","price":0}]}})");
  loadStores({storeOf("s1", "service")}, "s1");
  PosState& s = open();
  spinUntil([&] { return s.serviceRows().size() == 1; });
  EXPECT_EQ(s.services()[0].toMap()["price"].toString(), "Price on request");
  s.tapService(0);
  ASSERT_EQ(s.sheet(), "servicePrice");
  // The prompt stays open and says why; it never closes on a rounded amount.
  const std::pair<QString, QString> refused[] = {
      {"0", "Enter an amount of at least 1 FCFA."},
      {"", "Enter the amount in figures, such as 12500."},
      {"12,5", "FCFA amounts have no cents: enter a whole amount."},
      {"999999999999999", "Amounts above 1,000,000,000,000 are not accepted"},
  };
  for (const auto& [typed, error] : refused) {
    SCOPED_TRACE(typed.toStdString());
    EXPECT_FALSE(s.submitServicePrice(typed));
    EXPECT_EQ(s.sheet(), "servicePrice");
    EXPECT_EQ(s.priceError(), error);
  }
  EXPECT_TRUE(s.cart().lines.empty());
  EXPECT_TRUE(s.submitServicePrice("15 000"));
  EXPECT_EQ(s.priceError(), "");
  // The service is in the cart already, yet the price is asked for again. The new amount applies
  // to the whole line, so it ends as 2 at 20,000 and not as two lines.
  s.tapService(0);
  ASSERT_EQ(s.sheet(), "servicePrice");
  EXPECT_TRUE(s.submitServicePrice("20000"));
  ASSERT_EQ(s.cart().lines.size(), 1u);
  EXPECT_EQ(s.cart().lines[0].quantity, 2);
  EXPECT_EQ(s.cart().lines[0].unitPrice, 20000);
  EXPECT_EQ(s.cart().lines[0].itemType, CartItemType::Service);
}

// ---- discount, customer, payment -------------------------------------------------

TEST_F(PosTest, DiscountSheetAppliesWithinTheRoomOrAsks) {
  addProduct("p", "s1", 5, 5000, true, 3000);
  addProduct("n", "s1", 5, 5000);
  // Given to both roles. The owner may still go below the minimum after confirming, so these
  // settings bind the salesperson only.
  const Json salesperson = Json{{"can_discount", true}, {"can_discount_below_min", false}};
  struct Case {
    const char* name;
    const char* role;
    const char* product;
    QString type;
    QString typed;
    // No value means that the dialog must not come up; false means that it does and is cancelled.
    std::optional<bool> confirm;  // the below-minimum dialog's answer, when it asks
    QString error;
    std::int64_t value;
    std::int64_t belowMin;
  };
  const std::vector<Case> cases = {
      {"within the room", "owner", "p", "fixed", "2000", std::nullopt, "", 2000, 0},
      {"beyond the room, confirmed", "owner", "p", "fixed", "3000", true, "", 3000, 1000},
      {"beyond the room, cancelled", "owner", "p", "fixed", "3000", false, "", 0, 0},
      {"salesperson, some room", "salesperson", "p", "fixed", "3000", std::nullopt,
       "Discount too large, the total can't fall below the minimum price. Maximum discount: 2,000 FCFA.", 0, 0},
      {"salesperson, no room", "salesperson", "n", "percent", "10", std::nullopt,
       "No discount allowed, none of these items have bargaining room below their minimum price.", 0, 0},
      {"a negative percent reads 0", "owner", "n", "percent", "-10", std::nullopt, "", 0, 0},
      {"a fixed discount past the money bound", "owner", "p", "fixed", "9223372036854775807", std::nullopt,
       "Amounts above 1,000,000,000,000 are not accepted", 0, 0},
      {"a fixed discount with cents", "owner", "p", "fixed", "2000,5", std::nullopt,
       "FCFA amounts have no cents: enter a whole amount.", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.reset();
    // The products are kept for all cases but the cart must start empty. The state using the book
    // has been closed just before.
    carts = CartBook{};
    loadStores({storeOf("s1", "retail", c.role, salesperson)}, "s1");
    PosState& s = open();
    s.tapTile(tileOf(s, c.product));
    qiro::test::drainEvents();
    // A belowMin left from an earlier apply is reset by one within the room.
    s.openDiscountSheet();
    ASSERT_EQ(s.sheet(), "discount");
    s.setDiscountDraftType(c.type);
    s.setDiscountDraftText(c.typed);
    s.applyDiscount();
    if (c.confirm) {
      ASSERT_FALSE(s.belowMinimumText().isEmpty());
      // The dialog names the part below the minimum, 1,000, and not the whole discount of 3,000.
      EXPECT_TRUE(s.belowMinimumText().contains("1,000 FCFA"));
      s.answerBelowMinimum(*c.confirm);
    }
    EXPECT_EQ(s.discountError(), c.error);
    EXPECT_EQ(s.cart().discountValue, c.value);
    EXPECT_EQ(s.cart().belowMinAmount, c.belowMin);
    // The sheet closes only when the discount was accepted. An error keeps it open, and so does a
    // cancelled dialog. A case without a dialog compares as different from false and so counts as
    // not cancelled.
    EXPECT_EQ(s.sheet(), c.error.isEmpty() && c.confirm != false ? "" : "discount");
  }
}

// The first discount, 3000, is confirmed with 1000 below the minimum. The second, 1000, lies
// within the room of 2000, so the recorded excess must return to 0, or the sale would report one
// it no longer has.
TEST_F(PosTest, ADiscountWithinTheRoomClearsAnEarlierExcess) {
  addProduct("p", "s1", 5, 5000, true, 3000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  s.tapTile(0);
  qiro::test::drainEvents();
  for (const auto& [typed, confirm] : std::vector<std::pair<QString, bool>>{{"3000", true}, {"1000", false}}) {
    s.openDiscountSheet();
    s.setDiscountDraftType("fixed");
    s.setDiscountDraftText(typed);
    s.applyDiscount();
    if (confirm) s.answerBelowMinimum(true);
  }
  EXPECT_EQ(s.cart().discountValue, 1000);
  EXPECT_EQ(s.cart().belowMinAmount, 0);
  EXPECT_EQ(s.grandTotalText(), "4,000 FCFA");
}

// Compares with a newly made cart, so that the customer and the discount fields are covered along
// with the lines.
TEST_F(PosTest, ClearCartEmptiesEverythingWithoutAsking) {
  addProduct("p", "s1", 5, 5000, true, 3000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  s.tapTile(0);
  qiro::test::drainEvents();
  s.openCustomerSheet();
  s.setCustomerDraft("Awa");
  s.doneCustomer();
  s.clearCart();
  EXPECT_EQ(s.cart(), Cart{});
  EXPECT_FALSE(s.cartPanelShown());
}

// services() has no checkout, so the choice is observed through the checkoutRequested signal. Its
// arguments are the method's id, the note, and whether a note was given.
TEST_F(PosTest, PaymentSheetOrdersRemembersAndHandsOverTheChoice) {
  addProduct("p", "s1", 5, 5000);
  loadStores({storeOf("s1")}, "s1");
  PosState& s = open();
  s.tapTile(0);
  qiro::test::drainEvents();
  QSignalSpy checkout(&s, &PosState::checkoutRequested);

  s.completeSale();
  ASSERT_EQ(s.sheet(), "payment");
  EXPECT_EQ(s.paymentAmountText(), "5,000 FCFA");
  EXPECT_EQ(s.paymentMethodList()[0].toMap()["id"].toString(), "cash");
  // A dismissed sheet neither hands over a choice nor remembers one.
  s.dismissSheet();
  EXPECT_EQ(checkout.size(), 0);
  EXPECT_TRUE(rememberedPayments.empty());

  s.completeSale();
  s.choosePaymentMethod("momo_orange");
  ASSERT_EQ(checkout.size(), 1);
  EXPECT_EQ(checkout[0][0].toString(), "momo_orange");
  // No note was asked for; this flag tells that apart from the empty note further down.
  EXPECT_FALSE(checkout[0][2].toBool());
  EXPECT_EQ(rememberedPayments["s1"], "momo_orange");

  s.completeSale();
  // The remembered method has moved to the front in place of cash.
  EXPECT_EQ(s.paymentMethodList()[0].toMap()["id"].toString(), "momo_orange");
  s.choosePaymentMethod("other");
  EXPECT_TRUE(s.askingPaymentNote());
  // An empty note is accepted and handed over as "", with the flag set.
  s.confirmPaymentNote("");
  ASSERT_EQ(checkout.size(), 2);
  EXPECT_EQ(checkout[1][0].toString(), "other");
  EXPECT_EQ(checkout[1][1].toString(), "");
  EXPECT_TRUE(checkout[1][2].toBool());

  s.completeSale();
  // "other" does not move to the front after being chosen; it stays at index 4, and cash leads
  // again instead of the method remembered earlier.
  EXPECT_EQ(s.paymentMethodList()[0].toMap()["id"].toString(), "cash");
  EXPECT_EQ(s.paymentMethodList()[4].toMap()["id"].toString(), "other");
}

}  // namespace
}  // namespace qiro::pos::test
