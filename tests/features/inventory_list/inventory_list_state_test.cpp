// The inventory list's state: which tab shows a product and how its card
// reads, the search, the header counts, the refresh from the server through
// the shared merge, the device menu and the navigation out of the list.
#include <gtest/gtest.h>

#include <QVariantMap>

#include <set>

#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/presentation/list/inventory_list_state.h"
#include "inventory_list_fixture.h"

namespace qiro::test {
namespace {

using inventory::InventoryCard;
using inventory::InventoryListServices;
using inventory::InventoryListState;
using inventory::InventoryTab;
using testing::RecordingNavigator;

// The tests also use a tab's numeric value as an index into tabSizes(), tabModels() and their own
// expected lists, which works because the values run from 0 to 4 in this order.
constexpr InventoryTab kTabs[] = {InventoryTab::all, InventoryTab::low, InventoryTab::out, InventoryTab::healthy,
                                  InventoryTab::deleted};

// A server product as the pull hands it over.
ProductModel serverProduct(const std::string& id, std::int64_t quantity, std::optional<std::string> name = {}) {
  // Without a name the product is called by its id. With the threshold fixed at 5, the quantity
  // alone decides the stock state: 4 is low, 9 is not.
  return ProductModel({.id = id,
                       .storeId = "s1",
                       .customName = name ? name : std::optional<std::string>(id),
                       .costPrice = 500,
                       .sellingPrice = 900,
                       .quantity = quantity,
                       .lowStockThreshold = 5,
                       .tracksStock = true});
}

// Each test sets these fields, builds a state from services() and drains events so that the rows
// and the first pull arrive. The state is a local of the test, so the fixture its functions point
// to outlives it.
class InventoryListStateTest : public InventoryListTest {
 protected:
  // The real database and merge; the pull answers `pulled` (or waits at a gate while `gated`).
  InventoryListServices services() {
    // Each function captures the fixture, not a field's value, so a test can change `pulled`,
    // `deviceStock` or `language` after the state is built and the next call sees it.
    InventoryListServices s;
    s.stores = &stores;
    s.watchProducts = [this](std::string id) { return db().products().watchSharedProductsForStore(std::move(id)); };
    s.mergeProducts = [this](std::string id, std::vector<LocalProduct> rows) {
      return db().products().mergePulledProducts(std::move(id), std::move(rows));
    };
    s.pullProducts = [this](std::string id) -> Task<Either<std::vector<ProductModel>>> {
      // Recorded before the gate, so a pull that is still waiting already counts in `pulls`.
      pulls.push_back(id);
      // Copies: the state (and this function with it) may be gone when its gate opens.
      Either<std::vector<ProductModel>> answer = pulled;
      if (gated) {
        Completion<int> waitFor;
        // The stored copy and the local one share one completion: setting the copy in openGates()
        // resumes the wait on the local. The local lives in the coroutine's own frame, and nothing
        // after the wait touches the fixture or the function object.
        gates.push_back(waitFor);
        co_await waitFor;
      }
      co_return answer;
    };
    s.sellsPhones = [this](std::string) -> Task<bool> { co_return sellsPhones; };
    s.hasDeviceStock = [this](std::string) -> Task<bool> { co_return deviceStock; };
    s.onUnitsChanged = [this](std::function<void()> changed) {
      // Only the last callback is kept. The subscription's end clears it, so a test cannot call
      // into a state that has let go of it.
      unitsChanged = std::move(changed);
      return Subscription([this] { unitsChanged = nullptr; });
    };
    s.language = [this] { return language; };
    return s;
  }

  // The ids a tab shows, in order.
  static std::vector<std::string> ids(InventoryListState& state, InventoryTab tab) {
    // The order is the model's own, so a test that cares only about membership has to sort the
    // result itself.
    std::vector<std::string> out;
    for (const InventoryCard& c : state.tabModel(tab).rows()) out.push_back(c.id);
    return out;
  }
  // Asks each tab's model in turn. An empty set means that no tab shows the product, which is how
  // long-deleted rows are checked.
  static std::set<InventoryTab> tabsOf(InventoryListState& state, const std::string& id) {
    std::set<InventoryTab> out;
    for (InventoryTab t : kTabs) {
      for (const InventoryCard& c : state.tabModel(t).rows()) {
        if (c.id == id) out.insert(t);
      }
    }
    return out;
  }
  // The pointer leads into a model's rows, so it must be looked up again after anything that
  // changes the list. The result is null when neither All nor Deleted holds the id under the
  // current search.
  static const InventoryCard* cardOf(InventoryListState& state, const std::string& id) {
    for (const InventoryCard& c : state.tabModel(InventoryTab::all).rows()) {
      if (c.id == id) return &c;
    }
    for (const InventoryCard& c : state.tabModel(InventoryTab::deleted).rows()) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  // The services with the store's rows fed by the test through `fed` (the
  // current store's feed), not read from the database.
  InventoryListServices fedServices() {
    // Each watch replaces `fed`, so a test must drain events after building the state, to let the
    // watch start, before it delivers. After a change of store, `fed` is the new store's feed and
    // has delivered nothing yet.
    InventoryListServices s = services();
    s.watchProducts = [this](std::string) {
      fed = std::make_shared<Watch<inventory::SharedProducts>::State>();
      return Watch<inventory::SharedProducts>(fed);
    };
    return s;
  }
  // Reads only the "value" key of each menu entry, in menu order, so the checks do not depend on
  // the entries' wording.
  static QStringList entryValues(const InventoryListState& state) {
    QStringList out;
    for (const QVariant& e : state.deviceEntries()) out << e.toMap()["value"].toString();
    return out;
  }

  // The store id of each pull, in the order the pulls started.
  std::vector<std::string> pulls;
  // By default a pull succeeds with no products. A test that wants other rows or a failure sets
  // this before it builds the state, because the state pulls by itself once it has a store.
  Either<std::vector<ProductModel>> pulled = std::vector<ProductModel>{};
  // While set, each pull waits until the test opens the gates.
  bool gated = false;
  std::vector<Completion<int>> gates;
  void openGates() {
    // Cleared first, so a pull that starts while the gates open, or later in the test, does not
    // wait at a new gate that nobody opens.
    gated = false;
    // The loop walks a list of its own, so whatever runs when a gate opens cannot change the
    // vector under it. The value 1 is only a signal, and the waiting pull ignores it.
    const std::vector<Completion<int>> waiting = std::move(gates);
    gates.clear();
    for (const Completion<int>& g : waiting) g.set(1);
  }
  // Null until a state built from fedServices() has started its watch.
  std::shared_ptr<Watch<inventory::SharedProducts>::State> fed;
  bool sellsPhones = false;
  bool deviceStock = false;
  std::function<void()> unitsChanged;
  // A change here shows in cards already made only after relabel(), so the tests call that right
  // after setting it.
  Language language = Language::english;
};

// All the cases are rows of one store under one state, so the header counts at the end cover the
// whole table together.
TEST_F(InventoryListStateTest, EachProductLandsInItsTabWithItsStockLabel) {
  struct Case {
    const char* id;
    bool tracks;
    std::int64_t quantity;
    std::int64_t threshold;
    // No value means the product is not deleted.
    std::optional<std::int64_t> deletedDaysAgo;
    std::set<InventoryTab> tabs;
    // Null marks a row that no tab shows, which therefore has no card to check.
    const char* label;
    int stock;  // 0 healthy, 1 low, 2 out
  };
  using T = InventoryTab;
  // The rows sit on the limits: with a threshold of 5, a quantity of 5 is still low and 6 is
  // healthy. Zero and below are out, unless the stock is not tracked. A deletion 10 days old shows
  // in All and Deleted but not in Low, and one exactly 30 days old is already hidden.
  const std::vector<Case> cases = {
      {"low-3-of-5", true, 3, 5, {}, {T::all, T::low}, "3 left", 1},
      {"at-threshold", true, 5, 5, {}, {T::all, T::low}, "5 left", 1},
      {"above-6", true, 6, 5, {}, {T::all, T::healthy}, "6 in stock", 0},
      {"zero", true, 0, 5, {}, {T::all, T::out}, "Out of stock", 2},
      {"negative", true, -2, 5, {}, {T::all, T::out}, "Out of stock", 2},
      {"untracked-0", false, 0, 5, {}, {T::all, T::healthy}, "Not tracked", 0},
      {"one-threshold-0", true, 1, 0, {}, {T::all, T::healthy}, "1 in stock", 0},
      {"deleted-10d-low", true, 2, 5, 10, {T::all, T::deleted}, "2 left", 1},
      {"deleted-31d", true, 10, 5, 31, {}, nullptr, 0},
      {"deleted-30d-exactly", true, 10, 5, 30, {}, nullptr, 0},
  };
  for (const Case& c : cases) {
    RowMap extra{{"tracks_stock", c.tracks}, {"quantity", c.quantity}, {"low_stock_threshold", c.threshold}};
    if (c.deletedDaysAgo) extra["deleted_at"] = daysAgo(*c.deletedDaysAgo);
    productRow(c.id, std::move(extra));
  }
  loadStores();
  InventoryListState state(services(), nullptr);
  // The rows come through the watch, so the state has none to show until the events have run.
  drainEvents();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(tabsOf(state, c.id), c.tabs);
    // The tabs are checked before this, so a hidden row is still proved to be in none of them.
    if (!c.label) continue;
    const InventoryCard* card = cardOf(state, c.id);
    // An assertion, not an expectation, because it ends the test before the lines below would read
    // through a null pointer.
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->stockLabel, c.label);
    EXPECT_EQ(card->stock, c.stock);
    EXPECT_EQ(card->deleted, c.deletedDaysAgo.has_value());
  }
  // Every row counts in the header, deleted ones of any age too.
  EXPECT_EQ(state.countText(), "10 products");
  // The badge counts more than the Low tab shows: the tab holds two rows, and the recently deleted
  // low one makes three here.
  EXPECT_EQ(state.lowBadge(), "3 low");  // low-3-of-5, at-threshold, deleted-10d-low
  // "zero" and "negative" count. "untracked-0" does not, although its quantity is 0 too.
  EXPECT_EQ(state.outBadge(), "2 out");
}

TEST_F(InventoryListStateTest, AllPutsRecentlyDeletedProductsLast) {
  // The deleted row has the newest update, so an order by update time alone would put it first.
  // Its last place in All can only come from its deletion.
  productRow("newest-deleted", {{"deleted_at", daysAgo(1)}, {"updated_at", kNow / 1000}});
  productRow("middle", {{"updated_at", kNow / 1000 - 10}});
  productRow("oldest", {{"updated_at", kNow / 1000 - 20}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();

  EXPECT_EQ(ids(state, InventoryTab::all), (std::vector<std::string>{"middle", "oldest", "newest-deleted"}));
  EXPECT_EQ(ids(state, InventoryTab::deleted), (std::vector<std::string>{"newest-deleted"}));
}

// The rows differ in where the word stands: in the name, in the category, in the unit, which is
// not searched, or in a global name.
TEST_F(InventoryListStateTest, SearchMatchesNameOrCategoryTrimmedInAnyCase) {
  productRow("p-name", {{"custom_name", "Rice 5kg"}});
  productRow("p-category", {{"custom_name", "Grain sack"}, {"category", "rice"}});
  productRow("p-unit", {{"custom_name", "Bag"}, {"unit", "rice"}});
  // With no custom name, the card takes the global name of the current language, and the search
  // looks at that name only.
  productRow("p-global-fr", {{"custom_name", nullptr}, {"global_name_en", "Soap"}, {"global_name_fr", "Savon"}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();

  struct Case {
    const char* typed;
    Language language;
    std::vector<std::string> found;
  };
  // "  RICE " finds its two rows only once it is trimmed and compared without case. "soap" finds
  // the global product in English but not in French, where the same row reads "Savon".
  const std::vector<Case> cases = {
      {"  RICE ", Language::english, {"p-name", "p-category"}},
      {"", Language::english, {"p-name", "p-category", "p-unit", "p-global-fr"}},
      {"soap", Language::english, {"p-global-fr"}},
      {"soap", Language::french, {}},
      {"SAVON", Language::french, {"p-global-fr"}},
      {"nothing", Language::english, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    language = c.language;
    // Needed before the search, since the names that the search compares depend on the language.
    state.relabel();
    state.setSearch(QString::fromUtf8(c.typed));
    std::vector<std::string> shown = ids(state, InventoryTab::all);
    // Only membership matters in this test, so both sides are sorted before they are compared.
    std::ranges::sort(shown);
    std::vector<std::string> expected = c.found;
    std::ranges::sort(expected);
    EXPECT_EQ(shown, expected);
    // Index 0 is the All tab.
    EXPECT_EQ(state.tabSizes()[0].toInt(), static_cast<int>(expected.size()));
  }
  // The header counts every row whatever the search.
  EXPECT_EQ(state.countText(), "4 products");
}

// Each tab of each search: its rows in list order (newest update first, All
// with the recently deleted last) and its size, over every stock state.
TEST_F(InventoryListStateTest, EveryTabShowsTheSearchsRowsInListOrder) {
  // Each row below is one step older than the one before, so list order is the order of these
  // calls, except that this deleted row, the newest of them, goes to the end of All.
  productRow("rice-deleted", {{"custom_name", "Rice 50kg"}, {"quantity", 2}, {"deleted_at", daysAgo(3)},
                              {"updated_at", kNow / 1000}});
  productRow("rice-low", {{"custom_name", "Rice 5kg"}, {"quantity", 2}, {"updated_at", kNow / 1000 - 1}});
  productRow("soap", {{"custom_name", "Soap"}, {"category", "Hygiene"}, {"quantity", 40}, {"updated_at", kNow / 1000 - 2}});
  productRow("rice-out", {{"custom_name", "Rice 1kg"}, {"quantity", 0}, {"updated_at", kNow / 1000 - 3}});
  // Untracked, so its quantity of 0 leaves it in Healthy. It is found by "rice" through its
  // category, not its name.
  productRow("grain", {{"custom_name", "Grain"}, {"category", "Rice"}, {"tracks_stock", 0}, {"quantity", 0},
                       {"updated_at", kNow / 1000 - 4}});
  // Deleted 40 days ago, so no tab shows it under any search. It is the only "2kg" row, and that
  // search therefore finds nothing.
  productRow("rice-long-deleted", {{"custom_name", "Rice 2kg"}, {"deleted_at", daysAgo(40)}, {"updated_at", kNow / 1000 - 5}});
  productRow("oil-low", {{"custom_name", "Oil 1kg"}, {"quantity", 1}, {"updated_at", kNow / 1000 - 6}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();

  using Ids = std::vector<std::string>;
  struct Case {
    const char* typed;
    Ids all, low, out, healthy, deleted;
  };
  // For "kg" the names Rice 5kg, Rice 1kg, Oil 1kg and Rice 50kg match: two low, one out, one
  // deleted and none healthy. The empty search comes back at the end to check that the lists grow
  // again after they were narrowed.
  const std::vector<Case> cases = {
      {"", {"rice-low", "soap", "rice-out", "grain", "oil-low", "rice-deleted"}, {"rice-low", "oil-low"}, {"rice-out"},
       {"soap", "grain"}, {"rice-deleted"}},
      {"rice", {"rice-low", "rice-out", "grain", "rice-deleted"}, {"rice-low"}, {"rice-out"}, {"grain"}, {"rice-deleted"}},
      {"kg", {"rice-low", "rice-out", "oil-low", "rice-deleted"}, {"rice-low", "oil-low"}, {"rice-out"}, {}, {"rice-deleted"}},
      {"1kg", {"rice-out", "oil-low"}, {"oil-low"}, {"rice-out"}, {}, {}},
      {"HYGIENE", {"soap"}, {}, {}, {"soap"}, {}},
      {"2kg", {}, {}, {}, {}, {}},
      {"", {"rice-low", "soap", "rice-out", "grain", "oil-low", "rice-deleted"}, {"rice-low", "oil-low"}, {"rice-out"},
       {"soap", "grain"}, {"rice-deleted"}},
  };
  // The search goes round the cases twice, once over each shown tab, so
  // each tab's list is both filled at once and brought up to date later.
  for (int shown : {0, 2}) {
    state.setTab(shown);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("typed \"") + c.typed + "\", tab " + std::to_string(shown));
      state.setSearch(QString::fromUtf8(c.typed));
      // Taken before any tab's rows are read, so the sizes have to be right without a tab's list
      // having been asked for.
      const QVariantList sizes = state.tabSizes();
      // Must stay in the numeric order of InventoryTab, because the loop below picks from it by
      // the tab's value.
      const Ids* expected[] = {&c.all, &c.low, &c.out, &c.healthy, &c.deleted};
      for (InventoryTab tab : kTabs) {
        const auto at = static_cast<std::size_t>(tab);
        EXPECT_EQ(sizes[static_cast<int>(at)].toInt(), static_cast<int>(expected[at]->size())) << "tab " << at;
        EXPECT_EQ(ids(state, tab), *expected[at]) << "tab " << at;
      }
    }
  }
}

// A list that already holds a search's rows takes the cards made anew for
// the same rows (another language, a changed row) all the same.
TEST_F(InventoryListStateTest, TheSameRowsShowTheirNewCards) {
  productRow("p-soap", {{"custom_name", nullptr}, {"global_name_en", "Soap"}, {"global_name_fr", "Savon"}});
  productRow("p-rice", {{"custom_name", "Rice sack"}, {"quantity", 3}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  state.setSearch("s");  // both rows, here and below
  // Joins name and stock label, so a card left over from before the change shows up in either
  // part. Sorting keeps the check free of list order.
  auto names = [&state] {
    std::vector<QString> out;
    for (const InventoryCard& c : state.tabModel(InventoryTab::all).rows()) out.push_back(c.name + " " + c.stockLabel);
    std::ranges::sort(out);
    return out;
  };
  ASSERT_EQ(names(), (std::vector<QString>{"Rice sack 3 left", "Soap 10 in stock"}));
  language = Language::french;
  state.relabel();
  // The same search in another case finds the same two rows, so the set of ids gives the list no
  // reason to change. Only the cards' text differs: "Soap 10 in stock" has to become "Savon 10 en
  // stock".
  state.setSearch("S");
  EXPECT_EQ(names(), (std::vector<QString>{"Rice sack 3 left", "Savon 10 en stock"}));
  // The row stays in the search's result and only its label moves, from 3 left to 4 left.
  setQuantity("p-rice", 4);
  drainEvents();
  EXPECT_EQ(names(), (std::vector<QString>{"Rice sack 4 left", "Savon 10 en stock"}));
}

TEST_F(InventoryListStateTest, TheListsTheViewShowsFollowTheSearchAndTheChosenTab) {
  productRow("rice-low", {{"custom_name", "Rice 5kg"}, {"quantity", 2}});
  productRow("rice-plenty", {{"custom_name", "Rice 25kg"}, {"quantity", 40}});
  productRow("soap-low", {{"custom_name", "Soap"}, {"quantity", 1}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();

  // What the view binds to: the model list, read without the tab accessor.
  auto shownIds = [&state](InventoryTab tab) {
    // Goes through the QVariant that QML would receive, so the check covers a model nobody has
    // asked for through tabModel().
    auto* model = qobject_cast<inventory::InventoryCardModel*>(
        state.tabModels()[static_cast<int>(tab)].value<QObject*>());
    std::vector<std::string> out;
    for (const InventoryCard& c : model->rows()) out.push_back(c.id);
    std::ranges::sort(out);
    return out;
  };
  state.setSearch("rice");
  EXPECT_EQ(shownIds(InventoryTab::all), (std::vector<std::string>{"rice-low", "rice-plenty"}));
  // Index 1 is Low, which is not the shown tab here, and its one match is "rice-low".
  EXPECT_EQ(state.tabSizes()[1].toInt(), 1);  // every tab's size follows the search
  state.setTab(static_cast<int>(InventoryTab::low));
  EXPECT_EQ(shownIds(InventoryTab::low), (std::vector<std::string>{"rice-low"}));
  state.setSearch("");
  EXPECT_EQ(shownIds(InventoryTab::low), (std::vector<std::string>{"rice-low", "soap-low"}));
  setQuantity("rice-plenty", 3);  // a change of the rows reaches the shown tab
  // The new quantity reaches the state through the database watch, so the test waits for it. From
  // 40 down to 3, "rice-plenty" joins the two rows that were low already.
  ASSERT_TRUE(spinUntil([&] { return shownIds(InventoryTab::low).size() == 3; }));
  state.setTab(static_cast<int>(InventoryTab::healthy));
  // Nothing is left in stock above its threshold, so the newly chosen tab must come up empty and
  // not with rows from before the change.
  EXPECT_TRUE(shownIds(InventoryTab::healthy).empty());
}

TEST_F(InventoryListStateTest, PriceAndProfitReadInTheStoreCurrency) {
  struct Case {
    const char* currency;
    std::int64_t cost;
    const char* price;
    const char* profit;
    bool negative;
  };
  // Profit is price less cost: 400 - 500 gives -100. A profit of exactly 0 reads "+0" and is not
  // marked negative. The currency shapes the price, "400 F" against "$400.00", while the profit
  // carries no currency sign.
  const std::vector<Case> cases = {
      {"XAF", 500, "400 F", "-100 profit", true},
      {"XAF", 300, "400 F", "+100 profit", false},
      {"XAF", 400, "400 F", "+0 profit", false},
      {"USD", 300, "$400.00", "+100 profit", false},
  };
  productRow("p1", {{"selling_price", 400}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " cost " + std::to_string(c.cost));
    // Written before this round's state exists, so the new cost is simply part of the first rows
    // it reads.
    exec("UPDATE local_products SET cost_price = ? WHERE id = 'p1'", {c.cost});
    loadStores({"s1"}, c.currency);
    InventoryListState state(services(), nullptr);
    drainEvents();
    const InventoryCard* card = cardOf(state, "p1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->priceText, c.price);
    EXPECT_EQ(card->profitText, c.profit);
    EXPECT_EQ(card->profitNegative, c.negative);
  }
}

TEST_F(InventoryListStateTest, CardFlagsSyncFailureExpiryAndTheOneProductCount) {
  productRow("p1", {{"sync_status", "sync_failed"}, {"expiry_date", "2025-06-18T00:00:00.000Z"}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  const InventoryCard* card = cardOf(state, "p1");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->syncFailed);
  EXPECT_FALSE(card->expired);
  EXPECT_TRUE(card->expiringSoon);  // three days after the fake now
  // A count of one takes the singular.
  EXPECT_EQ(state.countText(), "1 product");
  // A badge with nothing to count is empty text, not "0 low".
  EXPECT_EQ(state.lowBadge(), "");
  EXPECT_EQ(state.outBadge(), "");

  language = Language::french;
  state.relabel();
  // Comes after the relabel, so the card made for the changed row must be in French as well.
  setQuantity("p1", 0);
  drainEvents();
  EXPECT_EQ(state.countText(), "1 produit");
  EXPECT_EQ(state.outBadge(), "1 épuisés");
  EXPECT_EQ(cardOf(state, "p1")->stockLabel, "Rupture de stock");

  // The expiry here is a plain date, while p1's is a full timestamp, so both forms are covered. It
  // lies before the fake now, and an expired product is not also flagged as expiring soon.
  await(db().products().insertProduct(LocalProductsCompanion{.id = "p2", .storeId = "s1", .customName = "p2",
                                                            .costPrice = 500, .sellingPrice = 800, .quantity = 10,
                                                            .expiryDate = std::optional<std::string>("2025-06-10")}));
  drainEvents();
  EXPECT_EQ(state.countText(), "2 produits");
  EXPECT_TRUE(cardOf(state, "p2")->expired);
  EXPECT_FALSE(cardOf(state, "p2")->expiringSoon);
  EXPECT_FALSE(cardOf(state, "p2")->syncFailed);
}

TEST_F(InventoryListStateTest, ALocalChangeRedrawsTheList) {
  productRow("p1", {{"quantity", 10}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  // Checks first that 10 is not low, so that the row's later place in the tab can only come from
  // the change to 2.
  ASSERT_EQ(ids(state, InventoryTab::low), std::vector<std::string>{});
  setQuantity("p1", 2);
  drainEvents();
  EXPECT_EQ(ids(state, InventoryTab::low), std::vector<std::string>{"p1"});
  EXPECT_EQ(cardOf(state, "p1")->stockLabel, "2 left");
}

// loadStores() is not called, so there is no current store. Neither a relabel nor a forced refresh
// may end the skeleton or start a pull with an empty id.
TEST_F(InventoryListStateTest, WithoutAStoreTheSkeletonStaysAndNothingIsPulled) {
  InventoryListState state(services(), nullptr);
  drainEvents();
  state.relabel();  // a change of language
  EXPECT_TRUE(state.waiting());
  EXPECT_EQ(state.storeId(), "");
  state.refresh();
  drainEvents();
  EXPECT_TRUE(pulls.empty());
}

// ---- long lists ----

// Long enough for its cards to be made off the UI thread.
constexpr int kLongList = 1200;

// `count` products of s1, "<prefix>0" on; every third one low.
inventory::SharedProducts longList(const std::string& prefix, int count) {
  // Filled completely before it is handed out, because a long list's cards are made from it on
  // another thread. The name repeats the id, so the prefix tells two deliveries apart.
  auto rows = std::make_shared<std::vector<LocalProduct>>(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    LocalProduct& row = (*rows)[static_cast<std::size_t>(i)];
    row.id = prefix + std::to_string(i);
    row.storeId = "s1";
    row.customName = row.id;
    row.quantity = i % 3 == 0 ? 2 : 10;
    row.lowStockThreshold = 5;
    row.tracksStock = true;
  }
  return rows;
}

// The skeleton stays until the cards of a long list are made; a search, a
// tab and a language chosen meanwhile apply to them, and a later change
// reaches them as it does a short list's.
TEST_F(InventoryListStateTest, ALongListShowsItsCardsOnceMadeWithWhatWasChosenMeanwhile) {
  // The bound value is the last index, 1199, so i runs from 0 to 1199 and gives 1200 rows. Every i
  // divisible by 3 gets a quantity of 2, which makes the 400 low products expected below.
  exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
       "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
       "low_stock_threshold, tracks_stock, sync_status, updated_at) "
       "SELECT 'p' || i, 's1', 'Item ' || i, 500, 800, CASE WHEN i % 3 = 0 THEN 2 ELSE 10 END, 5, 1, 'synced', 1 "
       "FROM n",
       {kLongList - 1});
  // The only two names with "tea" in them. 7 is not divisible by 3, so p7 has 10 and is healthy. 9
  // is, so p9 has 2 and is low.
  exec("UPDATE local_products SET custom_name = 'Green tea' WHERE id = 'p7'");
  exec("UPDATE local_products SET custom_name = 'Black tea' WHERE id = 'p9'");
  loadStores();
  InventoryListState state(services(), nullptr);
  // No events are drained between building the state and these calls, so the search, the tab and
  // the language are all set before a card exists.
  state.setSearch("tea");
  state.setTab(static_cast<int>(InventoryTab::healthy));
  language = Language::french;
  state.relabel();
  EXPECT_TRUE(state.waiting());
  EXPECT_FALSE(state.hasProducts());

  drainEvents();
  EXPECT_FALSE(state.waiting());
  EXPECT_EQ(state.countText(), "1200 produits");
  EXPECT_EQ(state.lowBadge(), "400 bas");
  // The search narrows the tabs to two rows, while the header above still counts all 1200.
  EXPECT_EQ(state.tabSizes()[static_cast<int>(InventoryTab::all)].toInt(), 2);
  EXPECT_EQ(ids(state, InventoryTab::healthy), std::vector<std::string>{"p7"});
  EXPECT_EQ(ids(state, InventoryTab::low), std::vector<std::string>{"p9"});
  ASSERT_NE(cardOf(state, "p7"), nullptr);
  EXPECT_EQ(cardOf(state, "p7")->stockLabel, "10 en stock");

  // p7 goes from healthy to out, so the new cards have to change its tab and label as well as the
  // badge.
  setQuantity("p7", 0);
  EXPECT_FALSE(state.waiting());  // the last cards stay while the new ones are made
  drainEvents();
  EXPECT_EQ(state.outBadge(), "1 épuisés");
  EXPECT_EQ(ids(state, InventoryTab::out), std::vector<std::string>{"p7"});
  EXPECT_EQ(cardOf(state, "p7")->stockLabel, "Rupture de stock");
}

// Only the newest delivery's cards show: the cards of an older one still
// being made are dropped, whether the newer list is long or short.
TEST_F(InventoryListStateTest, TheNewestDeliveryWinsOverCardsStillBeingMade) {
  struct Case {
    const char* name;
    int newer;  // rows of the newer delivery
  };
  // 1201 rows against the old 1200, so the count text alone tells the two deliveries apart. The
  // short list covers newer cards that may be ready before the older, longer work has ended.
  for (const Case& c : {Case{"newer long", kLongList + 1}, Case{"newer short", 3}}) {
    SCOPED_TRACE(c.name);
    loadStores();
    InventoryListState state(fedServices(), nullptr);
    drainEvents();
    QStringList counted;
    // Records the header at each change and not only at the end, so old cards that showed for a
    // moment would be caught even if the new ones replaced them.
    QObject::connect(&state, &InventoryListState::changed, [&] {
      if (!state.waiting()) counted << state.countText();
    });
    // Both are delivered before any events run, so the first list's cards have had no chance to
    // show.
    fed->deliver(longList("old", kLongList));
    fed->deliver(longList("new", c.newer));
    drainEvents();  // the thread pool's work too

    const QString newest = QString::number(c.newer) + " products";
    // Without this, the comparison below would hold for an empty list too.
    EXPECT_FALSE(counted.isEmpty());
    EXPECT_EQ(counted, QStringList(counted.size(), newest));
    EXPECT_EQ(state.countText(), newest);
    EXPECT_EQ(ids(state, InventoryTab::all).front(), "new0");
  }
}

// A change of store while the last store's cards are being made drops them.
TEST_F(InventoryListStateTest, CardsBeingMadeForTheLastStoreAreDroppedOnAStoreChange) {
  loadStores({"s1", "s2"});
  std::string current = "s1";
  InventoryListServices s = fedServices();
  // Replaces the fixture's way of naming the store, so that the test can switch it while the cards
  // are being made. The variable is declared before the state and outlives it.
  s.currentStoreId = [&current] { return current; };
  InventoryListState state(std::move(s), nullptr);
  drainEvents();
  fed->deliver(longList("p", kLongList));
  current = "s2";
  // Makes the state ask for the current store again, before the cards of the first one have been
  // taken in.
  emit stores.stateChanged();
  drainEvents();

  EXPECT_EQ(state.storeId(), "s2");
  EXPECT_TRUE(state.waiting());  // s2's rows have not come
  EXPECT_FALSE(state.hasProducts());
  EXPECT_TRUE(ids(state, InventoryTab::all).empty());
}

// Cards made for a state that has ended meanwhile are let go untouched.
TEST_F(InventoryListStateTest, TheStateMayEndWhileItsCardsAreBeingMade) {
  loadStores();
  {
    InventoryListState state(fedServices(), nullptr);
    drainEvents();
    // The scope ends right after the delivery, with no events drained, so the state is destroyed
    // before it can take in the cards.
    fed->deliver(longList("p", kLongList));
  }
  drainEvents();  // the making's end finds the state gone
}

// ---- refresh ----

TEST_F(InventoryListStateTest, RefreshKeepsUnsentEditsAndLocalValuesAndDoesNotDouble) {
  // An edit not yet sent, a row with an expiry date the server does not
  // know, and a product made here that the server already knows by its id.
  productRow("edited", {{"custom_name", "Edited here"}, {"sync_status", "pending_update"}, {"quantity", 7}});
  productRow("dated", {{"expiry_date", "2026-01-31"}, {"global_product_id", "g-9"}});
  productRow("local-uuid", {{"custom_name", "Made here"}, {"remote_id", "srv-1"}});
  // "edited" must keep its unsent values, "dated" takes only the quantity, and "srv-1" must find
  // "local-uuid" through its remote id. Only "new" is added.
  pulled = std::vector<ProductModel>{serverProduct("edited", 3, "Server name"), serverProduct("dated", 4),
                                     serverProduct("srv-1", 6, "Made here"), serverProduct("new", 9)};
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();

  ASSERT_EQ(pulls, std::vector<std::string>{"s1"});
  EXPECT_EQ(cell("SELECT custom_name || '|' || quantity || '|' || sync_status FROM local_products WHERE id = 'edited'"),
            "Edited here|7|pending_update");
  // In SQL a null in any part makes the whole joined text null, so this also proves that the
  // expiry date and the global id were not cleared by the merge.
  EXPECT_EQ(cell("SELECT expiry_date || '|' || global_product_id || '|' || quantity FROM local_products "
                 "WHERE id = 'dated'"),
            "2026-01-31|g-9|4");
  EXPECT_EQ(count("local_products", "custom_name = 'Made here'"), 1);
  EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = 'local-uuid'"), "6");
  EXPECT_EQ(cell("SELECT remote_id || '|' || sync_status FROM local_products WHERE id = 'new'"), "new|synced");
  // Three local rows and the one new one. A doubled "srv-1" would make it five.
  EXPECT_EQ(state.counts().products, 4);
}

TEST_F(InventoryListStateTest, RefreshRunsOncePerStoreAndSkipsWhileOneRuns) {
  // Holds the first pull open, so that the store can change while it runs.
  gated = true;
  loadStores({"s1", "s2"});
  InventoryListState state(services(), nullptr);
  drainEvents();
  ASSERT_EQ(pulls, std::vector<std::string>{"s1"});
  EXPECT_TRUE(state.refreshing());

  // The store changes while the first refresh runs: the automatic one is skipped, not retried.
  run(stores.handle(SwitchStore{"s2"}));
  drainEvents();
  EXPECT_EQ(state.storeId(), "s2");
  // This also ends the gating, so the pulls below answer at once.
  openGates();
  drainEvents();
  EXPECT_FALSE(state.refreshing());
  EXPECT_EQ(pulls, std::vector<std::string>{"s1"});

  // The button forces one. Only the last store is remembered: going back to
  // s1 refreshes it again, a state change that keeps the store does not.
  state.refresh();
  drainEvents();
  EXPECT_EQ(pulls, (std::vector<std::string>{"s1", "s2"}));
  run(stores.handle(SwitchStore{"s1"}));
  drainEvents();
  EXPECT_EQ(pulls, (std::vector<std::string>{"s1", "s2", "s1"}));
  run(stores.handle(SwitchStore{"s1"}));
  drainEvents();
  EXPECT_EQ(pulls, (std::vector<std::string>{"s1", "s2", "s1"}));
}

TEST_F(InventoryListStateTest, AForcedRefreshRunsBesideARunningOne) {
  gated = true;
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  // Asked for while the first pull waits at its gate, so two pulls are open together. `refreshing`
  // must be false once both have ended.
  state.refresh();
  drainEvents();
  EXPECT_EQ(pulls, (std::vector<std::string>{"s1", "s1"}));
  openGates();
  drainEvents();
  EXPECT_FALSE(state.refreshing());
}

TEST_F(InventoryListStateTest, AFailedRefreshIsSilentAndKeepsTheList) {
  productRow("p1");
  // A left value is the failure side of the answer.
  pulled = left(std::string("offline"));
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  EXPECT_EQ(pulls.size(), 1u);
  EXPECT_FALSE(state.refreshing());
  EXPECT_EQ(ids(state, InventoryTab::all), std::vector<std::string>{"p1"});
}

TEST_F(InventoryListStateTest, ARefreshGoesOnWritingAfterTheScreenCloses) {
  gated = true;
  pulled = std::vector<ProductModel>{serverProduct("late", 2)};
  loadStores();
  {
    InventoryListState state(services(), nullptr);
    // Runs the automatic pull as far as its gate, so the state ends in the middle of a refresh.
    drainEvents();
  }
  // The pull goes on with no state left, and its answer must still be merged. The database belongs
  // to the fixture, so it is still there to write to.
  openGates();
  drainEvents();
  EXPECT_EQ(count("local_products", "id = 'late'"), 1);
}

// ---- device menu ----

TEST_F(InventoryListStateTest, DeviceMenuFollowsUnitsPhonesAndRights) {
  struct Case {
    const char* name;
    bool units;
    bool phones;
    // No value and an empty object differ: the first is the owner, who has every right, the second
    // a salesperson who has been given none.
    std::optional<Json> rights;  // none: the owner
    QStringList entries;         // empty: no menu
  };
  // "tradein" and "swap" each need the phones category and, for a salesperson, the matching right.
  // The other three entries need only units in stock.
  const QStringList all{"lookup", "tradein", "swap", "advisory", "stale"};
  const QStringList basic{"lookup", "advisory", "stale"};
  const std::vector<Case> cases = {
      {"no units", false, true, std::nullopt, {}},
      {"owner of a phone shop", true, true, std::nullopt, all},
      {"units but no phones category", true, false, std::nullopt, basic},
      {"salesperson with both rights", true, true, Json{{"can_trade_in", true}, {"can_swap", true}}, all},
      {"salesperson with trade-in only", true, true, Json{{"can_trade_in", true}},
       {"lookup", "tradein", "advisory", "stale"}},
      {"salesperson without rights", true, true, Json::object(), basic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the state is built, since it reads both while its first events run.
    deviceStock = c.units;
    sellsPhones = c.phones;
    loadStores({"s1"}, "XAF", c.rights);
    InventoryListState state(services(), nullptr);
    drainEvents();
    EXPECT_EQ(state.showDeviceMenu(), !c.entries.isEmpty());
    // The entries are compared only where a menu is expected. Without units, only its absence is
    // checked.
    if (!c.entries.isEmpty()) {
      EXPECT_EQ(entryValues(state), c.entries);
    }
  }
}

TEST_F(InventoryListStateTest, DeviceMenuIsReadAgainWhenUnitsChange) {
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  EXPECT_FALSE(state.showDeviceMenu());
  deviceStock = true;
  // Proves that the state has subscribed, and keeps the next line from calling an empty function.
  ASSERT_TRUE(unitsChanged);
  unitsChanged();
  drainEvents();
  EXPECT_TRUE(state.showDeviceMenu());
}

TEST_F(InventoryListStateTest, DeviceMenuReadsTheStoresInStockUnits) {
  // The real repositories take the place of the fixture's flag. They are declared before the state
  // because its functions hold references to them.
  DevicePassportRepository passports{db()};
  ProductUnitRepository units{db(), passports, [] {}};
  productRow("p1");
  loadStores();
  InventoryListServices s = services();
  s.hasDeviceStock = [&units](std::string storeId) -> Task<bool> {
    const std::vector<ProductUnit> available = co_await units.availableForStore(std::move(storeId));
    co_return !available.empty();
  };
  // Any write to the product_units table calls the state back, as the fixture's `unitsChanged`
  // does by hand in the other tests.
  s.onUnitsChanged = [this](std::function<void()> changed) {
    return db().tableUpdates(TableUpdateQuery{{"product_units"}, std::nullopt},
                             [changed = std::move(changed)](const std::vector<TableUpdate>&) { changed(); });
  };
  InventoryListState state(std::move(s), nullptr);
  drainEvents();
  EXPECT_FALSE(state.showDeviceMenu());

  await(db().handsets().upsertUnit(RowMap{{"id", "u1"},
                                          {"product_id", "p1"},
                                          {"store_id", "s1"},
                                          {"selling_price", 1000},
                                          {"cost_price", 800},
                                          {"status", "in_stock"},
                                          {"created_at", kNow}}));
  drainEvents();
  EXPECT_TRUE(state.showDeviceMenu());  // unit writes wake the store's watches
  state.setSearch("p");                 // a keystroke reads the units again: still shown
  drainEvents();
  EXPECT_TRUE(state.showDeviceMenu());
  // The only unit leaves stock, so the store has none available and the menu must go.
  await(db().handsets().setUnitStatus("u1", "sold", std::string("sale-1")));
  setQuantity("p1", 9);  // the sale's count change redraws the list
  drainEvents();
  EXPECT_FALSE(state.showDeviceMenu());
  await(db().handsets().setUnitStatus("u1", "in_stock", std::nullopt));
  // Index 1 is the Low tab.
  state.setTab(1);  // a tab change reads them again too
  drainEvents();
  EXPECT_TRUE(state.showDeviceMenu());
}

// ---- navigation ----

TEST_F(InventoryListStateTest, ImportRefreshesOnlyWhenItAnswersDone) {
  RecordingNavigator nav;
  // Makes the recording navigator the one the state finds. Both are declared before the state, so
  // they are still there when it ends.
  ScopedService<Navigator> scopedNav(nav);
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  // The automatic pull at the start, which the counts below build on.
  ASSERT_EQ(pulls.size(), 1u);

  state.openImport();
  drainEvents();
  EXPECT_EQ(nav.lastLocation(), "/import-products");
  nav.popWith();  // the back button
  drainEvents();
  EXPECT_EQ(pulls.size(), 1u);

  state.openImport();
  // The import page has to be open and awaited before the pop, or there would be nothing to give
  // the answer to.
  drainEvents();
  nav.popWith(QVariant(true));  // "Done"
  drainEvents();
  EXPECT_EQ(pulls.size(), 2u);
}

TEST_F(InventoryListStateTest, TappingAProductOpensItsDetailWithTheRowsValues) {
  RecordingNavigator nav;
  ScopedService<Navigator> scopedNav(nav);
  // The id holds characters with a meaning in a URL. The location checked below is the bare path,
  // so the product travels as the extra value and its id needs no escaping.
  productRow("p/1?#", {{"custom_name", "Rice"}, {"expiry_date", "2026-01-31"}, {"sync_status", "pending_update"},
                       {"deleted_at", daysAgo(2)}});
  loadStores();
  InventoryListState state(services(), nullptr);
  drainEvents();
  state.openProduct("p/1?#");
  drainEvents();
  ASSERT_EQ(nav.lastLocation(), "/product-detail");
  // Kept as a local, because `product` below refers to the value stored inside it.
  const QVariant extra = nav.calls().back().value;
  // Checked before the cast, since constData() gives an untyped pointer and casting it to the
  // wrong type would be undefined behaviour.
  ASSERT_EQ(std::string(extra.metaType().name()), "qiro::ProductModel");
  const ProductModel& product = *static_cast<const ProductModel*>(extra.constData());
  EXPECT_EQ(product.id, "p/1?#");
  EXPECT_EQ(product.customName, "Rice");
  EXPECT_EQ(product.expiryDate, "2026-01-31");
  EXPECT_EQ(product.syncStatus, "pending_update");
  EXPECT_TRUE(product.deletedAt.has_value());
  EXPECT_EQ(product.bulkQuantity, 1);
}

}  // namespace
}  // namespace qiro::test
