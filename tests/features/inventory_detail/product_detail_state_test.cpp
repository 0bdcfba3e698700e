// The product page's state: status, margin and rights as drawn, the market
// card, the handset flag, the sheets' saves on the page's copy, delete,
// restore and removing a handset.
#include <gtest/gtest.h>

#include "core/storage/database/stores/handset_store.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_handset_units.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/inventory/presentation/detail/product_sheet_states.h"
#include "detail_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using inventory::DetailsSheetState;
using inventory::PricingSheetState;
using inventory::ProductDetailServices;
using inventory::ProductDetailState;
using inventory::RestockSheetState;

// Drives the product page's state and its edit sheets end to end, against real database rows and a
// recording navigator. A test opens a state over the fixture's services, triggers an action, then
// reads the page map, the emitted signals, the stored rows, the sync queue or the recorded
// navigation. Rights, currency and city come from the loaded store, so tests that depend on them
// load it before opening the state. Sheets hold no product of their own: they save through the
// state they are attached to, which then updates its copy and reports the outcome.
class ProductDetailStateTest : public DetailTest {
 protected:
  // Draining events after the product is set lets the reads started by opening finish, so callers
  // can assert at once. The services point into the fixture and often into locals of the test, so
  // whatever they capture must be declared before the returned state and outlive it.
  std::unique_ptr<ProductDetailState> open(const ProductModel& product, ProductDetailServices s) {
    auto state = std::make_unique<ProductDetailState>(std::move(s), nullptr);
    state->setProductModel(product);
    drainEvents();
    return state;
  }
  std::unique_ptr<ProductDetailState> open(const ProductModel& product = productP1()) {
    return open(product, services());
  }
  // Takes just the "value" of each entry and keeps the menu's order, so a comparison with the
  // result also fixes the order of the entries.
  static QStringList menuValues(const ProductDetailState& state) {
    QStringList values;
    for (const QVariant& entry : state.menu()) values << entry.toMap().value("value").toString();
    return values;
  }
};

TEST_F(ProductDetailStateTest, StockStatusByQuantityAndThreshold) {
  loadStore();
  struct Case {
    bool tracks;
    std::int64_t quantity;
    std::int64_t threshold;
    const char* text;
    const char* tone;
    bool stockCards;
  };
  // The threshold is inclusive: 5 left at threshold 5 warns, 6 does not. Running out is decided
  // before the threshold, so 0 at threshold 5 is an error and not a warning, and a negative count
  // reads as out of stock too. An untracked product ignores its quantity of 0 altogether.
  const Case cases[] = {
      {false, 0, 5, "Not tracked", "success", false}, {true, 5, 5, "5 left", "warning", true},
      {true, 6, 5, "6 in stock", "success", true},     {true, 1, 0, "1 in stock", "success", true},
      {true, 0, 5, "Out of stock", "error", true},     {true, -2, 5, "Out of stock", "error", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProductModel p = productP1();
    p.tracksStock = c.tracks;
    p.quantity = c.quantity;
    p.lowStockThreshold = c.threshold;
    // The stored row still says 10 on hand, so these texts also show that opening keeps the
    // figures of the model it is handed.
    const auto state = open(p);
    const QVariantMap page = state->page();
    EXPECT_EQ(page["statusText"], c.text);
    EXPECT_EQ(page["statusTone"], c.tone);
    EXPECT_EQ(page["tracksStock"], c.stockCards);
    EXPECT_EQ(page["primaryAction"], c.tracks ? "restock" : "");
  }
}

TEST_F(ProductDetailStateTest, MarginBandsAndBar) {
  loadStore();
  struct Case {
    std::int64_t selling;
    std::int64_t cost;
    const char* text;
    const char* tone;
    double fill;
  };
  // The margin is (selling - cost) / selling, with a selling price of 0 giving 0 instead of a
  // division by zero. The tone follows the unrounded value: 10000 against 8501 is 14.99%, which
  // prints as 15.0% yet is an error, while an exact 15% is a warning. The bar cannot go below
  // empty, so -50% fills 0.0 although the text keeps its sign.
  const Case cases[] = {
      {0, 0, "0.0%", "error", 0.0},         {1000, 700, "30.0%", "success", 0.3},
      {1000, 850, "15.0%", "warning", 0.15}, {10000, 8501, "15.0%", "error", 0.1499},
      {1000, 1500, "-50.0%", "error", 0.0},   {1000, 0, "100.0%", "success", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selling) + " / " + std::to_string(c.cost));
    ProductModel p = productP1();
    p.sellingPrice = c.selling;
    p.costPrice = c.cost;
    const QVariantMap page = open(p)->page();
    EXPECT_EQ(page["marginText"], c.text);
    EXPECT_EQ(page["marginTone"], c.tone);
    // The fill is a floating-point quotient, hence the tolerance; it is still tight enough to tell
    // 0.1499 from 0.15.
    EXPECT_NEAR(page["marginFill"].toDouble(), c.fill, 1e-9);
  }
}

TEST_F(ProductDetailStateTest, RightsDecideTheActionsAndTheMenu) {
  struct Case {
    const char* name;
    std::optional<Json> employee;  // none: the owner
    bool deleted;
    bool canManage;
    QStringList menu;
  };
  // An empty settings object means a salesperson whose flag is missing, which counts as not having
  // the right. Deletion reduces a manager's menu to restoring, but changes nothing for someone who
  // can only look at the history.
  const Case cases[] = {
      {"owner", std::nullopt, false, true, {"history", "edit", "delete"}},
      {"owner, deleted", std::nullopt, true, true, {"restore"}},
      {"salesperson without the right", Json::object(), false, false, {"history"}},
      {"salesperson without the right, deleted", Json::object(), true, false, {"history"}},
      {"salesperson with the right", Json{{"can_manage_inventory", true}}, false, true, {"history", "edit", "delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The role has to be replaced before the state is opened, because each case reuses the same
    // store bloc.
    loadStore(c.employee);
    ProductModel p = productP1();
    if (c.deleted) p.deletedAt = DateTime::now();
    const auto state = open(p);
    EXPECT_EQ(state->canManage(), c.canManage);
    EXPECT_EQ(state->page()["canManage"], c.canManage);
    EXPECT_EQ(menuValues(*state), c.menu);
  }
}

// Tries the same forbidden changes at two levels: through the taps and menu entries, and by
// calling the write methods directly.
TEST_F(ProductDetailStateTest, WithoutTheRightNothingChanges) {
  loadStore(Json::object());
  await(db().handsets().upsertUnit(
      RowMap{{"id", "u1"}, {"product_id", "p1"}, {"store_id", "s1"}, {"status", "in_stock"}}));
  auto s = services();
  int unitReads = 0;
  // Counting the lookups shows that a tap is refused before the unit is even read, not merely
  // before the question is asked.
  s.unit = [&unitReads](std::string) -> Task<std::optional<HandsetUnitSummary>> {
    ++unitReads;
    co_return std::nullopt;
  };
  const auto state = open(productP1(), std::move(s));
  QSignalSpy asked(state.get(), &ProductDetailState::unitRemovalAsked);
  QSignalSpy deleting(state.get(), &ProductDetailState::deleteAsked);
  state->tapUnit("u1");
  state->chooseMenu("delete");
  state->chooseMenu("edit");
  run(state->deleteAsync());
  // The writes refuse too, whatever reaches them.
  EXPECT_FALSE(run(state->savePricing({.costPrice = 1, .sellingPrice = 2})));
  EXPECT_FALSE(run(state->saveDetails({.customName = "Renamed"})));
  // The temporary token lives until the whole expression ends, so the sheet counts as open
  // throughout the restock and the refusal comes from the missing right.
  EXPECT_FALSE(run(state->restock({.quantity = 3}, LifeToken().watch())).has_value());
  drainEvents();
  // Joining the three columns lets one comparison cover the pricing, details and restock writes
  // together.
  EXPECT_EQ(cell("SELECT cost_price || ' ' || custom_name || ' ' || quantity FROM local_products"), "1000 Rice 5kg 10");
  EXPECT_EQ(unitReads, 0);
  EXPECT_EQ(asked.count(), 0);
  EXPECT_EQ(deleting.count(), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  // History needs no right. As this is the single recorded call, it also shows that choosing
  // "edit" above navigated nowhere.
  state->chooseMenu("history");
  ASSERT_EQ(navigator.calls().size(), 1U);
  EXPECT_EQ(navigator.calls()[0].location, "/stock-history");
}

TEST_F(ProductDetailStateTest, HandsetProductsOfferAddHandsets) {
  loadStore();
  exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) VALUES "
       "('p2', 's1', 'A14', 0, 0, 1), ('p3', 's1', 'Spark', 0, 0, 1), ('p4', 's1', 'Case', 0, 0, 1)");
  // Two separate signs mark a handset product: p2 has only the phones template, p3 only an IMEI
  // attribute. The null IMEI of p4 does not count, so it keeps the ordinary restock action.
  await(db().catalogue().saveProductAttributes(Json::object(), std::string("qiro.builtin.phones"), "p2", "s1"));
  await(db().catalogue().saveProductAttributes(Json{{"imei", "490154203237518"}}, std::nullopt, "p3", "s1"));
  await(db().catalogue().saveProductAttributes(Json{{"imei", nullptr}}, std::nullopt, "p4", "s1"));
  struct Case {
    const char* id;
    bool tracks;
    const char* action;
  };
  // Tracking is decided first: p3 offers handsets when tracked and no action when untracked,
  // although its attributes are the same.
  const Case cases[] = {{"p2", true, "addHandsets"}, {"p3", true, "addHandsets"}, {"p3", false, ""},
                        {"p4", true, "restock"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.tracks ? " tracked" : " untracked"));
    ProductModel p = productP1();
    // The attributes are looked up by product id, so changing the id is enough to pick the row;
    // the other fields stay those of p1.
    p.id = c.id;
    p.tracksStock = c.tracks;
    EXPECT_EQ(open(p)->page()["primaryAction"], c.action);
  }
}

TEST_F(ProductDetailStateTest, MarketCard) {
  struct Case {
    const char* name;
    std::optional<std::string> globalId;
    std::string currency;
    Either<ServerMap> answer;
    bool hasData;
    const char* difference;
    const char* tone;
    const char* range;
  };
  const Json stats{{"average", 1500}, {"min", 900}, {"max", 2100}, {"suggested", 1600}, {"sampleSize", 12}};
  Json lower = stats;
  lower["average"] = 1700;
  // The difference is the selling price of 1500 minus the average: 1500 - 1700 = -200, shown as a
  // success because the product is cheaper than the market. A sample size of 0 means no data even
  // though an average is present. In NGN the difference takes the symbol in front and two
  // decimals, while the range keeps plain numbers with the symbol behind.
  const Case cases[] = {
      {"no global product", std::nullopt, "XAF", ServerMap{stats}, false, "", "", ""},
      {"sample of 0", "g1", "XAF", ServerMap{Json{{"average", 1500}, {"sampleSize", 0}}}, false, "", "", ""},
      {"failure", "g1", "XAF", left("Something went wrong"), false, "", "", ""},
      {"at the average", "g1", "XAF", ServerMap{stats}, true, "Exactly at average", "info",
       "Range: 900 - 2100 FCFA (based on 12 records)"},
      {"below", "g1", "XAF", ServerMap{lower}, true, "-200 FCFA below avg", "success",
       "Range: 900 - 2100 FCFA (based on 12 records)"},
      {"another currency", "g1", "NGN", ServerMap{lower}, true, "₦-200.00 below avg", "success",
       "Range: 900 - 2100 ₦ (based on 12 records)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadStore(std::nullopt, c.currency);
    std::vector<std::pair<std::string, std::optional<std::string>>> asked;
    auto s = services();
    // The lambda refers to the case and to the list of requests, both of which outlive the state
    // opened below.
    s.marketPrices = [&](std::string id, std::optional<std::string> city) -> Task<Either<ServerMap>> {
      asked.emplace_back(id, city);
      co_return c.answer;
    };
    ProductModel p = productP1();
    p.globalProductId = c.globalId;
    const auto state = open(p, std::move(s));
    const QVariantMap page = state->page();
    // The card's presence depends on the global product id alone; an empty sample or a failed
    // request still leaves a card, just one without data.
    EXPECT_EQ(page["hasMarket"], c.globalId.has_value());
    // Without a global id no request may go out, and with one, opening the page must ask exactly
    // once.
    EXPECT_EQ(asked.size(), c.globalId ? 1U : 0U);
    if (c.globalId) {
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked[0].first, "g1");
      EXPECT_EQ(asked[0].second, std::optional<std::string>("Douala"));
    }
    const QVariantMap market = page["market"].toMap();
    // A failure has to end the loading state as well, or the card would wait forever.
    EXPECT_EQ(market["loading"], false);
    EXPECT_EQ(market["hasData"], c.hasData);
    if (!c.hasData) continue;
    EXPECT_EQ(market["differenceText"].toString().toStdString(), c.difference);
    EXPECT_EQ(market["differenceTone"], c.tone);
    EXPECT_EQ(market["rangeText"].toString().toStdString(), c.range);
  }
}

TEST_F(ProductDetailStateTest, PricingSheetSavesAndTheCopyDropsAClearedMinimum) {
  loadStore();
  ProductModel p = productP1();
  p.minPrice = 1200;
  const auto state = open(p);
  EXPECT_EQ(state->page()["hasMinPrice"], true);
  QSignalSpy messages(state.get(), &ProductDetailState::message);

  PricingSheetState sheet;
  sheet.setDetail(state.get());
  EXPECT_EQ(sheet.costText(), "1000");
  EXPECT_EQ(sheet.minText(), "1200");
  struct Gate {
    const char* cost;
    const char* selling;
    bool canSave;
  };
  // Cost and selling price must both be above zero, and an empty field blocks saving like a 0
  // does. The last pair stays typed in and feeds the loss preview that follows.
  for (const Gate& g : {Gate{"0", "1500", false}, Gate{"1000", "", false}, Gate{"1", "1", true},
                        Gate{"2000", "1500", true}}) {
    sheet.setCostText(g.cost);
    sheet.setSellingText(g.selling);
    EXPECT_EQ(sheet.canSave(), g.canSave) << g.cost << " / " << g.selling;
  }
  // A selling price below the cost is accepted and previews a loss.
  EXPECT_TRUE(sheet.profitNegative());
  // At 2000 cost and 1500 selling, the profit is 1500 - 2000 = -500, the margin -500 / 1500 =
  // -33.3%, and the total over the 10 units on hand -5,000.
  EXPECT_EQ(sheet.profitText(), "-500 FCFA");
  EXPECT_EQ(sheet.marginText(), "-33.3%");
  EXPECT_EQ(sheet.totalLabel(), "Total profit (10 units)");
  EXPECT_EQ(sheet.totalText(), "-5,000 FCFA");

  sheet.setCostText("9a00");  // digits only
  EXPECT_EQ(sheet.costText(), "900");
  sheet.setMinText("");
  QSignalSpy closing(&sheet, &PricingSheetState::closeRequested);
  run(sheet.saveAsync());
  // A successful save leaves the saving flag set while the sheet asks to be closed.
  EXPECT_TRUE(sheet.saving());
  EXPECT_EQ(closing.count(), 1);
  const QVariantMap page = state->page();
  EXPECT_EQ(page["costText"], "900 FCFA");
  EXPECT_EQ(page["hasMinPrice"], false);
  // An emptied minimum must reach the page's copy as no value; keeping the old 1200 whenever the
  // new value is absent would make the cleared price reappear.
  EXPECT_FALSE(state->product().minPrice.has_value());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Product updated");
  EXPECT_EQ(cell("SELECT IFNULL(min_price, 'NULL') FROM local_products"), "NULL");
}

TEST_F(ProductDetailStateTest, DetailsSheetRefusesAndTheCopyDropsAClearedCategory) {
  loadStore();
  // This second product exists to collide with the new name typed further down.
  exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) "
       "VALUES ('p2', 's1', 'Sugar 1kg', 0, 0, 0)");
  ProductModel p = productP1();
  p.category = "Food";
  const auto state = open(p);
  DetailsSheetState sheet;
  sheet.setDetail(state.get());
  EXPECT_EQ(sheet.categoryText(), "Food");

  sheet.setNameText("   ");
  run(sheet.saveAsync());
  EXPECT_EQ(sheet.error(), "Product name is required");
  // Typing clears the previous error at once, before another save is tried.
  sheet.setNameText("SUGAR 1KG");
  EXPECT_EQ(sheet.error(), "");
  run(sheet.saveAsync());
  // The name check ignores case, so "SUGAR 1KG" collides with the stored "Sugar 1kg"; the message
  // quotes the name as typed.
  EXPECT_EQ(sheet.error(), "A product named \"SUGAR 1KG\" already exists in this store.");
  // Unlike a successful save, a refused one must release the sheet so the name can be corrected
  // and saved again.
  EXPECT_FALSE(sheet.saving());
  EXPECT_EQ(count("sync_queue"), 0);

  // Surrounding spaces are trimmed from the name, and a category of spaces alone becomes no
  // category: an empty text on the page, no value in the model and NULL in the row.
  sheet.setNameText(" Riz 5kg ");
  sheet.setCategoryText("  ");
  run(sheet.saveAsync());
  const QVariantMap page = state->page();
  EXPECT_EQ(page["displayName"], "Riz 5kg");
  EXPECT_EQ(page["category"], "");
  EXPECT_FALSE(state->product().category.has_value());
  EXPECT_EQ(cell("SELECT custom_name || ' ' || IFNULL(category, 'NULL') FROM local_products WHERE id = 'p1'"),
            "Riz 5kg NULL");
}

TEST_F(ProductDetailStateTest, RestockSheetPreviewsAndConfirms) {
  loadStore();
  const auto state = open();
  QSignalSpy messages(state.get(), &ProductDetailState::message);
  auto sheet = std::make_unique<RestockSheetState>();
  sheet->setDetail(state.get());
  EXPECT_EQ(sheet->currentStockText(), "Current stock: 10 pcs");
  EXPECT_FALSE(sheet->canConfirm());
  sheet->setQuantityText("3");
  sheet->setBatchText("3500");
  EXPECT_FALSE(sheet->showPreview());  // the switch is off
  sheet->setPriceChanged(true);
  EXPECT_TRUE(sheet->showPreview());
  // One unit costs 3500 / 3 = 1166.67, shown as 1,167. The expected average matches using that
  // rounded cost: (10 x 1000 + 3 x 1167) / 13 = 1038.54, shown as 1,039, whereas the raw 3500
  // would give 1038.46. The profit is then 1500 - 1039 = 461.
  EXPECT_EQ(sheet->newUnitCostText(), "1,167 FCFA");
  EXPECT_EQ(sheet->averageCostText(), "1,039 FCFA");
  EXPECT_EQ(sheet->newProfitText(), "461 FCFA");

  QSignalSpy closing(sheet.get(), &RestockSheetState::closeRequested);
  run(sheet->confirmAsync());
  EXPECT_EQ(closing.count(), 1);
  EXPECT_EQ(state->page()["quantityText"], "13 pcs");
  // The confirmed cost must equal the previewed average, so the preview and the write have to
  // round alike.
  EXPECT_EQ(state->page()["costText"], "1,039 FCFA");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Restock: Saved offline");
  EXPECT_EQ(messages[0][1], "success");
}

// An open sheet follows its page: a language switch and a new stock figure
// reach what it shows without reopening it.
TEST_F(ProductDetailStateTest, AnOpenSheetFollowsThePagesLanguageAndProduct) {
  loadStore();
  LocaleCubit locale{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  ProductDetailServices withLocale = services();
  // The services keep a plain pointer, so the locale is declared before the state and the sheets
  // that react to it.
  withLocale.locale = &locale;
  const auto state = open(productP1(), withLocale);
  RestockSheetState sheet;
  sheet.setDetail(state.get());
  QSignalSpy changes(&sheet, &RestockSheetState::changed);

  ASSERT_TRUE(locale.setLocale("fr"));
  // Only growth is checked, since one switch may notify the sheet more than once.
  EXPECT_GT(changes.count(), 0);
  EXPECT_EQ(sheet.currentStockText(), "Stock actuel : 10 pcs");

  // Another sheet of the page restocks 2.
  const int before = changes.count();
  // This sheet writes through the shared page state, and the first sheet learns of the new stock
  // from that state alone: 10 + 2 = 12.
  RestockSheetState restock;
  restock.setDetail(state.get());
  restock.setQuantityText("2");
  run(restock.confirmAsync());
  EXPECT_GT(changes.count(), before);
  EXPECT_EQ(sheet.currentStockText(), "Stock actuel : 12 pcs");

  // A sheet handed another page stops following the first.
  const auto other = open();
  sheet.setDetail(other.get());
  // The count is taken after the handover, because attaching a sheet may itself notify. The second
  // page was opened without this locale, so a further change could only come from a leftover
  // connection to the first page.
  const int settled = changes.count();
  ASSERT_TRUE(locale.setLocale("en"));
  EXPECT_EQ(changes.count(), settled);
}

TEST_F(ProductDetailStateTest, RestockRefusalsAndAClosedSheet) {
  loadStore();
  struct Case {
    const char* name;
    std::optional<std::string> store;
    std::string productId;
    bool sheetOpen;
    const char* message;  // "" none
    const char* quantity;
  };
  // The store id is read from the saved value at the time of the restock, so clearing it refuses
  // the write even though store s1 is still loaded. The id p9 has no row, which makes the second
  // refusal.
  const Case cases[] = {
      {"no store", std::nullopt, "p1", true, "No store selected", "10 pcs"},
      {"no row", "s1", "p9", true, "Product not found locally", "10 pcs"},
      {"sheet closed meanwhile", "s1", "p1", false, "", "10 pcs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    savedStore = c.store;
    ProductModel p = productP1();
    p.id = c.productId;
    const auto state = open(p);
    QSignalSpy messages(state.get(), &ProductDetailState::message);
    auto sheetLife = std::make_unique<LifeToken>();
    const auto watch = sheetLife->watch();
    // Dropping the token before the restock starts makes the watch report a closed sheet from the
    // beginning.
    if (!c.sheetOpen) sheetLife.reset();
    run(state->restock({.quantity = 2, .priceChanged = false, .batchCost = 0, .note = std::nullopt}, watch));
    if (std::string(c.message).empty()) {
      EXPECT_EQ(messages.count(), 0);
    } else {
      ASSERT_EQ(messages.count(), 1);
      EXPECT_EQ(qiro::test::snackText(messages[0][0]), c.message);
      EXPECT_EQ(messages[0][1], "error");
    }
    // The figure is read straight after the restock, without draining events first; the page also
    // follows its stored row, so a later notification could change it.
    EXPECT_EQ(state->page()["quantityText"], c.quantity);
  }
  // The closed sheet's restock was written all the same.
  EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = 'p1'"), "12");
}

TEST_F(ProductDetailStateTest, DeleteAndRestoreCloseThePageWithTrue) {
  loadStore();
  struct Case {
    const char* name;
    bool deleted;
    const char* message;
    const char* operation;
  };
  const Case cases[] = {{"delete", false, "Product deleted", "delete"}, {"restore", true, "Product restored", "update"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one queue and one product row, so the queue is emptied for the check below
    // to read only this case's entry.
    exec("DELETE FROM sync_queue");
    ProductModel p = productP1();
    if (c.deleted) p.deletedAt = DateTime::now();
    const auto state = open(p);
    QSignalSpy messages(state.get(), &ProductDetailState::message);
    // The navigator keeps the calls of earlier cases, so the new pop is found relative to this
    // count.
    const std::size_t before = navigator.calls().size();
    run(c.deleted ? state->restoreAsync() : state->deleteAsync());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(qiro::test::snackText(messages[0][0]), c.message);
    ASSERT_EQ(navigator.calls().size(), before + 1);
    EXPECT_EQ(navigator.calls().back().kind, testing::RecordingNavigator::Kind::pop);
    EXPECT_EQ(navigator.calls().back().value, QVariant(true));
    // A restore is queued as an ordinary update; only the deletion has an operation of its own.
    EXPECT_EQ(cell("SELECT operation FROM sync_queue"), c.operation);
  }
}

TEST_F(ProductDetailStateTest, HistoryRoutesCarryTheProduct) {
  loadStore();
  ProductModel p = productP1();
  // The id holds characters that are reserved in a path. They must be escaped in the location, "/"
  // as %2F, "?" as %3F and "#" as %23, or the id would split the route; the id passed as a value
  // stays as it is.
  p.id = "p/1?#";
  // With no custom name the title falls back to the global names, and the English one is used
  // here, where the services set no locale.
  p.customName = std::nullopt;
  p.globalNameEn = "Rice";
  p.globalNameFr = "Riz";
  const auto state = open(p);
  state->openStockHistory();
  state->chooseMenu("history");
  ASSERT_EQ(navigator.calls().size(), 2U);
  EXPECT_EQ(navigator.calls()[0].location, "/inventory/p%2F1%3F%23/history");
  EXPECT_EQ(navigator.calls()[0].value.toMap()["productName"], "Rice");
  EXPECT_EQ(navigator.calls()[1].location, "/stock-history");
  EXPECT_EQ(navigator.calls()[1].value.toMap(),
            (QVariantMap{{"productId", "p/1?#"}, {"storeId", "s1"}, {"productName", "Rice"}}));
}

TEST_F(ProductDetailStateTest, RemovingAHandsetAsksForInStockUnitsOnly) {
  loadStore();
  // The units walk through the fallbacks for naming a device: the trimmed IMEI for u1, the variant
  // label for u3 because its IMEI is blank, and the unit id for u4, which has neither. The sold u2
  // must raise no question.
  for (const auto& [id, status, imei, label] :
       std::vector<std::tuple<std::string, std::string, SqlValue, SqlValue>>{
           {"u1", "in_stock", " 490154203237518 ", nullptr},
           {"u2", "sold", "356938035643809", nullptr},
           {"u3", "in_stock", "  ", "128 GB · Black"},
           {"u4", "in_stock", nullptr, nullptr}}) {
    await(db().handsets().upsertUnit(RowMap{{"id", id}, {"product_id", "p1"}, {"store_id", "s1"}, {"status", status},
                                            {"imei", imei}, {"variant_label", label}}));
  }
  auto s = services();
  std::vector<std::string> writtenOff;
  DevicePassportRepository passports{db()};
  ProductUnitRepository units{db(), passports, {}};
  ProductHandsetUnits handsetUnits{units};
  s.unit = [&handsetUnits](std::string id) -> Task<std::optional<HandsetUnitSummary>> {
    co_return co_await handsetUnits.unit(std::move(id));
  };
  s.writeOffUnit = [&writtenOff](std::string storeId, std::string unitId) -> Task<bool> {
    writtenOff.push_back(storeId + "/" + unitId);
    co_return true;
  };
  const auto state = open(productP1(), std::move(s));
  QSignalSpy asked(state.get(), &ProductDetailState::unitRemovalAsked);
  for (const char* id : {"u1", "u2", "u3", "u4"}) run(state->tapUnitAsync(id));
  // Three questions for four taps, so index 1 below belongs to u3, not u2.
  ASSERT_EQ(asked.count(), 3);
  const QString tail = " as no longer in stock? Use this when the device is lost, damaged, or already gone. It stops "
                       "being sellable and the stock count drops by one.";
  EXPECT_EQ(asked[0][1], "Mark 490154203237518" + tail);
  EXPECT_EQ(asked[1][1], QString::fromUtf8("Mark 128 GB · Black") + tail);
  EXPECT_EQ(asked[2][1], "Mark u4" + tail);

  QSignalSpy messages(state.get(), &ProductDetailState::message);
  run(state->removeUnitAsync("u1"));
  EXPECT_EQ(writtenOff, (std::vector<std::string>{"s1/u1"}));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Device removed from stock");
  // The empty tone sets this message apart from the "success" and "error" ones used elsewhere.
  EXPECT_EQ(messages[0][1], "");
}

// The page shows the stored product: a write-off (or a sale, a pull) made
// while it is open changes the count it shows.
TEST_F(ProductDetailStateTest, ThePageFollowsItsStoredProduct) {
  loadStore();
  await(db().handsets().upsertUnit(RowMap{{"id", "u1"}, {"product_id", "p1"}, {"store_id", "s1"},
                                          {"status", "in_stock"}, {"imei", "490154203237518"}}));
  DevicePassportRepository passports{db()};
  ProductUnitRepository units{db(), passports, {}};
  auto s = services();
  // Here the write-off runs for real, so the count changes in the database and has to find its own
  // way back to the page.
  s.writeOffUnit = [&units](std::string storeId, std::string unitId) -> Task<bool> {
    co_return co_await units.writeOffUnit(std::move(storeId), std::move(unitId));
  };
  const auto state = open(productP1(), std::move(s));
  QSignalSpy unitsChanged(state.get(), &ProductDetailState::unitsChanged);
  run(state->removeUnitAsync("u1"));
  const auto shown = [&] {
    const QVariant value = state->productValue();
    // The cast is unchecked and relies on the variant holding a ProductModel; the local variant
    // keeps the data alive while the quantity is read.
    return static_cast<const ProductModel*>(value.constData())->quantity;
  };
  // The new count arrives through a notification after the write has finished, so the test waits
  // for 10 - 1 = 9 instead of reading it at once.
  ASSERT_TRUE(spinUntil([&] { return shown() == 9; })) << shown();
  EXPECT_GE(unitsChanged.count(), 1);
}

// A product handed over as the server writes it (a map of its JSON keys) is
// read as the page's product; one whose lists nest past what the
// application parses is refused like any unreadable product.
TEST_F(ProductDetailStateTest, AProductGivenAsItsJsonKeysIsReadWithinTheNestingBound) {
  // Lists `levels` deep under the product's own level.
  const auto nested = [](int levels) {
    // The innermost empty list is already one level, so the loop adds levels - 1 more: a depth of
    // 3 gives a list in a list in a list.
    QVariant list = QVariantList{};
    for (int i = 1; i < levels; ++i) list = QVariantList{list};
    return list;
  };
  const QVariantMap plain{{"id", "p9"}, {"storeId", "s1"}, {"customName", "Rice"}, {"sellingPrice", 1500}};
  struct Case {
    const char* name;
    QVariant tags;  // an extra member, not read
    bool read;
  };
  // The product map itself takes one level, so kMaxNesting - 1 lists reach the bound exactly and
  // one more list exceeds it. The tags are not read, yet their depth decides whether the whole
  // product is accepted.
  const Case cases[] = {
      {"no extra member", QVariant(), true},
      {"lists nested up to the bound", nested(json::kMaxNesting - 1), true},
      {"lists nested one level past it", nested(json::kMaxNesting), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap product = plain;
    if (c.tags.isValid()) product.insert("tags", c.tags);
    // The state is built by hand because the helper hands over a finished model, while this test
    // needs the raw map to go through parsing.
    auto state = std::make_unique<ProductDetailState>(services(), nullptr);
    state->setProduct(product);
    drainEvents();
    // A refused product leaves the state without one, so the display name is checked only where
    // reading is expected to succeed.
    ASSERT_EQ(state->hasProduct(), c.read);
    if (c.read) EXPECT_EQ(state->page().value("displayName").toString(), "Rice");
  }
}

}  // namespace
}  // namespace qiro::test
