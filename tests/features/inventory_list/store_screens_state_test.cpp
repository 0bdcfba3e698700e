// The market prices and store worth states against the fake backend on
// loopback: what they read of an answer, how a failure shows, and the
// currency of the store.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include <memory>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/inventory/presentation/list/market_prices_state.h"
#include "features/inventory/presentation/list/store_valuation_state.h"
#include "inventory_list_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using inventory::MarketPricesServices;
using inventory::MarketPricesState;
using inventory::StoreValuationServices;
using inventory::StoreValuationState;

// Fixture that gives both states an API client over a fake server, with the tokens already stored.
// The service structs capture `this` and point at members, so no state may outlive the fixture;
// the tests build their states as locals for that reason.
class StoreScreensTest : public InventoryListTest {
 protected:
  // Members are built in declaration order whatever this list says, so `secure` already holds its
  // store when `storage` takes it.
  StoreScreensTest() : storage(secure) {
    // The tokens go in here, before a test body runs, because a state starts its load as soon as
    // it is constructed.
    run(secure->write("access_token", "acc-1"));
    run(secure->write("refresh_token", "ref-1"));
  }

  // The language is passed as a function that reads the member at call time, so a test can set
  // `language` without building the services again.
  MarketPricesServices marketServices() { return {.api = &api, .stores = &stores, .language = [this] { return language; }}; }
  StoreValuationServices worthServices() { return {.api = &api, .stores = &stores, .language = [this] { return language; }}; }

  // Waits for the load that runs to end.
  template <class State>
  static void settled(State& state) {
    // A failed ASSERT returns from this helper but not from the test that called it. That is why
    // several tests check `loading()` again right after. When nothing is loading, the condition
    // holds at once.
    ASSERT_TRUE(spinUntil([&] { return !state.loading(); }));
    drainEvents();
  }

  // Collects the names as the state lists them, after its filter and in its order, so comparing
  // the result checks the order too.
  static QStringList names(const MarketPricesState& state) {
    QStringList out;
    for (const QVariant& item : state.items()) out << item.toMap()["name"].toString();
    return out;
  }

  // The server comes before `api`, which needs its address when it is built. Destruction runs the
  // other way round, so the client is gone before the server.
  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient api{storage, server.baseUrl()};
  Language language = Language::english;
};

// Five entries that leave four references: the plain string is skipped, while the object without a
// name stays. "Phone case" has no sampleSize, to show what a missing count becomes.
constexpr const char* kReferences = R"({"data":{"items":[
  {"name":"Rice 25 kg","category":"Groceries","average":17500,"min":16000,"max":19500,"sampleSize":120},
  {"name":"Cooking oil","category":"Groceries","average":1400,"min":1200,"max":1600,"sampleSize":96},
  {"name":"Phone case","category":"Accessories","average":3000,"min":2000,"max":4500},
  {"category":"Accessories","average":10},
  "not an object"
]}})";

// ---- market prices ----

TEST_F(StoreScreensTest, MarketPricesFilterOnNameOrCategory) {
  loadStores();
  // The answer has to be registered before the state exists, since construction sends the request.
  server.answer("GET", "/api/v1/market-prices", 200, kReferences);
  MarketPricesState state(marketServices(), nullptr);
  // Nothing has spun the event loop yet, so this proves that `loading()` is set during
  // construction rather than when the answer comes.
  EXPECT_TRUE(state.loading());
  settled(state);
  ASSERT_FALSE(state.loading());

  struct Case {
    const char* filter;
    QStringList found;
  };
  // An empty filter lets the four references through, the nameless one under the text "Product
  // name". The filter "oil" matches inside "Cooking oil", so part of a name is enough.
  const std::vector<Case> cases = {
      {"", {"Rice 25 kg", "Cooking oil", "Phone case", "Product name"}},
      {"  GROCERIES ", {"Rice 25 kg", "Cooking oil"}},  // a category alone, trimmed, any case
      {"oil", {"Cooking oil"}},
      {"nothing at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    state.setSearch(c.filter);
    EXPECT_EQ(names(state), c.found);
  }

  // The last case left an empty list, and `at(0)` on that would be out of range, so the filter is
  // cleared first.
  state.setSearch("");
  const QVariantMap rice = state.items().at(0).toMap();
  // Amounts arrive as whole numbers and leave as text: 17500 becomes "17,500 FCFA", with the
  // currency after the figure.
  EXPECT_EQ(rice["average"], "17,500 FCFA");
  EXPECT_EQ(rice["min"], "16,000 FCFA");
  EXPECT_EQ(rice["records"], "120 records");
  // The entries keep the order of the answer, so the nameless one, fourth in the JSON, is at index
  // 3.
  const QVariantMap unnamed = state.items().at(3).toMap();
  EXPECT_EQ(unnamed["category"], "Accessories");
  // "Phone case" came without a sampleSize, which counts as zero and does not drop the entry.
  EXPECT_EQ(state.items().at(2).toMap()["records"], "0 records");
}

TEST_F(StoreScreensTest, MarketPricesWithoutItemsShowNothingAndNoError) {
  loadStores();
  // A `data` object without `items` is a valid empty answer. Compare the tests below, where `data`
  // is an array or is absent and the load fails.
  server.answer("GET", "/api/v1/market-prices", 200, R"({"data":{}})");
  MarketPricesState state(marketServices(), nullptr);
  QSignalSpy failed(&state, &MarketPricesState::failed);
  settled(state);
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(state.items().isEmpty());
  EXPECT_EQ(failed.count(), 0);
}

TEST_F(StoreScreensTest, AFailedMarketLoadKeepsTheListAndSaysSo) {
  loadStores();
  server.answer("GET", "/api/v1/market-prices", 200, kReferences);
  MarketPricesState state(marketServices(), nullptr);
  settled(state);
  // The filter is set before the failures start, so the checks in the loop show that both the
  // references and the filter survive them. Two of the four references are groceries.
  state.setSearch("groceries");
  ASSERT_EQ(names(state).size(), 2);

  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // The last case shows how strict the figures are: an average of 1.5 fails the whole answer,
  // whereas an entry that is not an object is just skipped.
  const std::vector<Case> cases = {
      {"server error", 500, R"({"error":{"code":"SERVER_ERROR","message":"boom"}})"},
      {"data not an object", 200, R"({"data":[1,2]})"},
      {"a figure with a fraction", 200, R"({"data":{"items":[{"name":"x","average":1.5}]}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("GET", "/api/v1/market-prices", c.status, c.body);
    // A new spy for each round starts from zero, so a count of 1 means one signal for this load
    // and not a running total.
    QSignalSpy failed(&state, &MarketPricesState::failed);
    // The same state is loaded again instead of a new one being built, because the point is what
    // it keeps from the earlier good answer.
    state.refresh();
    EXPECT_TRUE(state.loading());
    settled(state);
    EXPECT_FALSE(state.loading());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(qiro::test::snackText(failed.at(0).at(0)).isEmpty());
    // The filter still applies to the references kept.
    EXPECT_EQ(names(state), (QStringList{"Rice 25 kg", "Cooking oil"}));
  }
}

TEST_F(StoreScreensTest, AMalformedMarketAnswerGetsTheFallbackText) {
  loadStores();
  language = Language::french;
  // The body is valid JSON with status 200 but has no `data` and no error message to show, so the
  // text has to come from the app, in the language set above.
  server.answer("GET", "/api/v1/market-prices", 200, R"({"nodata":true})");
  MarketPricesState state(marketServices(), nullptr);
  // The spy is attached after the load has begun and still catches the failure, because the signal
  // comes once events run in `settled`.
  QSignalSpy failed(&state, &MarketPricesState::failed);
  settled(state);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(failed.at(0).at(0), Language::french), "Impossible de charger les prix du marché");
}

// ---- store worth ----

constexpr const char* kWorth = R"({"data":{
  "summary":{"totalSellingValue":200000,"totalCostValue":150000,"potentialProfit":50000,
             "totalProducts":10,"lowStock":2,"outOfStock":3},
  "topProducts":[{"name":"samsung A14","quantity":1200,"sellingPrice":99000,"sellingValue":118800000,
                  "category":"Phones"},
                 {"quantity":1,"sellingPrice":5,"sellingValue":5},
                 7],
  "recentRestocks":[{"productName":"Phone case","quantity":3,"note":"From the wholesaler","date":"2025-06-14T09:00:00.000Z"},
                    {"quantity":2,"date":"yesterday"}]
}})";

TEST_F(StoreScreensTest, StoreWorthShowsTheFiguresAndLists) {
  loadStores();
  // The path carries the id of the current store, so `loadStores()` must run before the state is
  // built.
  server.answer("GET", "/api/v1/stores/s1/valuation", 200, kWorth);
  StoreValuationState state(worthServices(), nullptr);
  EXPECT_TRUE(state.loading());
  settled(state);
  ASSERT_TRUE(state.loaded()) << state.error().toStdString();
  EXPECT_EQ(state.revenueText(), "200,000");
  EXPECT_EQ(state.capitalText(), "150,000");
  // The percentage is profit over selling value: 50,000 / 200,000 = 25.0%.
  EXPECT_EQ(state.profitText(), "50,000 (25.0%)");
  // This figure is not in the answer but derived from it: 10 products less 3 out of stock gives 7.
  // The 2 low ones still count as in stock.
  EXPECT_EQ(state.inStockText(), "7");
  EXPECT_EQ(state.lowStockText(), "2");
  EXPECT_EQ(state.outOfStockText(), "3");

  // The JSON lists three entries; the bare 7 is dropped and the product without a name is kept.
  ASSERT_EQ(state.topProducts().size(), 2);
  const QVariantMap first = state.topProducts().at(0).toMap();
  // The initial is the first letter in upper case, so "samsung A14" gives "S".
  EXPECT_EQ(first["initial"], "S");
  // Here the currency stands before the price, unlike in the market list, and the quantity is
  // grouped in thousands as well.
  EXPECT_EQ(first["line"], "1,200 units · FCFA 99,000/unit");
  EXPECT_EQ(first["value"], "118,800,000");
  const QVariantMap unnamed = state.topProducts().at(1).toMap();
  // Without a name there is no letter to take, so the initial falls back to "?" and the name to
  // "Unknown".
  EXPECT_EQ(unnamed["initial"], "?");
  EXPECT_EQ(unnamed["name"], "Unknown");

  ASSERT_EQ(state.restocks().size(), 2);
  EXPECT_EQ(state.restocks().at(0).toMap()["quantity"], "+3 units");
  EXPECT_EQ(state.restocks().at(0).toMap()["date"], "14 Jun 2025");
  EXPECT_EQ(state.restocks().at(1).toMap()["name"], "Unknown");
  // "yesterday" cannot be read as a date. The row stays in the list with an empty date instead of
  // failing the load.
  EXPECT_EQ(state.restocks().at(1).toMap()["date"], "");
}

TEST_F(StoreScreensTest, StoreWorthMarginAndCurrencyCases) {
  struct Case {
    const char* name;
    const char* currency;
    const char* summary;
    const char* profit;
    const char* line;
  };
  // The margin cases cover a zero selling value, which must give 0.0% and not a division by zero,
  // a loss (-125 / 1000 = -12.5%), and rounding to one decimal (1 / 3 = 33.3%).
  const std::vector<Case> cases = {
      {"nothing to sell", "XAF", R"({"totalSellingValue":0,"potentialProfit":0})", "0 (0.0%)", "2 units · FCFA 10/unit"},
      {"a quarter", "XAF", R"({"totalSellingValue":200000,"potentialProfit":50000})", "50,000 (25.0%)",
       "2 units · FCFA 10/unit"},
      {"a loss", "XAF", R"({"totalSellingValue":1000,"potentialProfit":-125})", "-125 (-12.5%)",
       "2 units · FCFA 10/unit"},
      {"another currency", "EUR", R"({"totalSellingValue":3,"potentialProfit":1})", "1 (33.3%)",
       "2 units · € 10/unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The currency belongs to the store, not to the valuation answer, so the store is loaded again
    // in each round before the state is built.
    loadStores({"s1"}, c.currency);
    server.answer("GET", "/api/v1/stores/s1/valuation", 200,
                  std::string(R"({"data":{"summary":)") + c.summary +
                      R"(,"topProducts":[{"name":"a","quantity":2,"sellingPrice":10,"sellingValue":20}]}})");
    StoreValuationState state(worthServices(), nullptr);
    settled(state);
    ASSERT_TRUE(state.loaded()) << state.error().toStdString();
    EXPECT_EQ(state.profitText(), c.profit);
    EXPECT_EQ(state.topProducts().at(0).toMap()["line"], c.line);
    // The answer has no `recentRestocks` at all, which gives an empty list and no error.
    EXPECT_TRUE(state.restocks().isEmpty());
  }
}

TEST_F(StoreScreensTest, StoreWorthErrorsTakeThePlaceOfTheContent) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* error;
  };
  // Two kinds of failure are told apart: an error status, 403 included, shows the offline text and
  // not the server's own message, while a 200 that cannot be read shows the load text.
  const std::vector<Case> cases = {
      {"server error", 500, R"({"error":{"code":"SERVER_ERROR","message":"boom"}})",
       "You're offline. Pull down to retry when connected."},
      {"forbidden", 403, R"({"error":{"code":"FORBIDDEN","message":"no"}})",
       "You're offline. Pull down to retry when connected."},
      {"no summary", 200, R"({"data":{}})", "Could not load store worth. Pull down to retry."},
      {"a fraction", 200, R"({"data":{"summary":{"totalProducts":1.5}}})",
       "Could not load store worth. Pull down to retry."},
  };
  loadStores();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("GET", "/api/v1/stores/s1/valuation", c.status, c.body);
    // A new state for each case has no earlier content, so `loaded()` being false speaks for this
    // answer alone.
    StoreValuationState state(worthServices(), nullptr);
    settled(state);
    EXPECT_FALSE(state.loading());
    EXPECT_FALSE(state.loaded());
    EXPECT_EQ(state.error(), c.error);
  }

  // A retry that succeeds clears the error.
  server.answer("GET", "/api/v1/stores/s1/valuation", 500, "{}");
  StoreValuationState state(worthServices(), nullptr);
  settled(state);
  ASSERT_FALSE(state.error().isEmpty());
  server.answer("GET", "/api/v1/stores/s1/valuation", 200, kWorth);
  // The error goes as soon as the reload starts, before any answer: the two checks that follow run
  // before `settled`.
  state.reload();
  EXPECT_TRUE(state.loading());
  EXPECT_TRUE(state.error().isEmpty());
  settled(state);
  EXPECT_TRUE(state.loaded());
}

// `loadStores()` is left out on purpose, so there is no current store. The state must end with a
// message and without sending a request.
TEST_F(StoreScreensTest, StoreWorthWithoutAStoreAsksForNothing) {
  language = Language::french;
  StoreValuationState state(worthServices(), nullptr);
  settled(state);
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(state.error(), "Aucune boutique sélectionnée");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(StoreScreensTest, StoreIdsInTheWorthPathStayOneSegment) {
  loadStores({"s/1?#"});
  // The fake server is given the id as plain text, but the client has to escape it on the way out:
  // a raw "?" would start the query and a raw "#" the fragment, and the path seen here would be
  // cut short.
  server.answer("GET", "/api/v1/stores/s/1?#/valuation", 200, kWorth);
  StoreValuationState state(worthServices(), nullptr);
  settled(state);
  EXPECT_TRUE(state.loaded()) << state.error().toStdString();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/api/v1/stores/s/1?#/valuation");
}

}  // namespace
}  // namespace qiro::test
