// The product units panel's state over a real database: when the panel
// shows, its tiles, prices and conditions, and how it follows unit writes.
#include <gtest/gtest.h>

#include "features/handsets/presentation/handsets/product_units_state.h"
#include "handsets_fixture.h"

namespace qiro::inventory {
namespace {

// Drives a ProductUnitsState over the fixture's real repositories: a test writes unit and category
// rows, opens the state, then reads its visibility, tiles, price text and rights. Rows go in
// before open(), which returns only once the first load has ended, so assertions straight after it
// see loaded data. Later changes come from repository writes, a reloaded store state or
// sheetClosed(), and the test then spins or drains events before it looks again. Tests that need a
// counting or failing template read alter the services first and pass them to open().
class ProductUnitsTest : public test::HandsetsTest {
 protected:
  // Both ids are set before start(), so the first load already has its product and store. The load
  // ends on the event loop, hence the spin. EXPECT_TRUE is used because the ASSERT macros return
  // void and cannot stand in a function that returns a value.
  std::unique_ptr<ProductUnitsState> open(ProductUnitsServices services) {
    auto state = std::make_unique<ProductUnitsState>(std::move(services), nullptr);
    state->setProductId("p1");
    state->setStoreId("s1");
    state->start();
    EXPECT_TRUE(test::spinUntil([&] { return state->loaded(); }));
    return state;
  }
  std::unique_ptr<ProductUnitsState> open() { return open(services()); }

  // Returned by value, so a test can replace one member without touching the others. It is built
  // from pointers to fixture members, so a state made from it must not outlive the fixture; the
  // states here are locals of the test body, which end first.
  ProductUnitsServices services() {
    return ProductUnitsServices::over(&units, &attributes, &templates, &stores, &locale);
  }

  // A unit in stock with a variant and a screen grade.
  void handset(const std::string& id, const std::string& label, std::int64_t price, const std::string& screen,
               const std::string& status = "in_stock") {
    // The grade is stored as JSON text in attributes_json. The label serves as variant_key too, so
    // units with one label share a tile and isOpen("128 GB") can use the label as key. The id
    // doubles as the IMEI, which keeps it distinct per unit.
    const Json values{{"cond_screen", screen}};
    unitRow(id, status, price,
            {{"variant_key", label}, {"variant_label", label}, {"attributes_json", values.dump()}, {"imei", id}});
  }

  // Keeps the order of the model's rows, so comparing the result checks the order of the tiles as
  // well as their names.
  static std::vector<std::string> labels(const ProductUnitsState& state) {
    std::vector<std::string> out;
    for (const ProductVariantGroup& g : state.groupModel().rows()) out.push_back(g.label);
    return out;
  }
};

// Either condition is enough to show the panel: phones show it with no unit at all, and
// accessories show it as soon as one unit is in stock, while tracksUnits() stays false for them.
TEST_F(ProductUnitsTest, ShowsWhenUnitsAreInStockOrTheCategoryTracksThem) {
  struct Case {
    const char* name;
    std::optional<std::string> category;
    bool withUnit;
    bool shown;
    bool tracks;
  };
  const std::vector<Case> cases{
      {"phones without units", "qiro.builtin.phones", false, true, true},
      {"no category, no units", std::nullopt, false, false, false},
      {"accessories, no units", "qiro.builtin.accessories", false, false, false},
      {"accessories with a unit in stock", "qiro.builtin.accessories", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are emptied because the cases share one database: a unit left behind would show
    // the panel in the next case, and a category left behind would count for the case that has
    // none.
    exec("DELETE FROM product_units");
    exec("DELETE FROM product_attributes");
    if (c.category) productValues(*c.category, Json::object());
    if (c.withUnit) handset("u1", "128 GB", 150'000, "perfect");
    auto state = open();
    EXPECT_EQ(state->shown(), c.shown);
    EXPECT_EQ(state->tracksUnits(), c.tracks);
    if (!c.withUnit) {
      EXPECT_EQ(state->total(), 0);
      EXPECT_EQ(state->priceText(), "0");
    }
  }
}

// The second case has two screen grades inside one variant, the third has one grade in each of two
// variants; both count as several conditions. The third also expects 128 GB ahead of 64 GB, though
// 64 GB was written first and is cheaper.
TEST_F(ProductUnitsTest, TilesPricesAndConditions) {
  productValues("qiro.builtin.phones", Json::object());
  struct Case {
    const char* name;
    std::vector<std::tuple<std::string, std::string, std::int64_t, std::string>> units;  // id, label, price, screen
    std::vector<std::string> labels;
    QString price;
    bool several;
  };
  const std::vector<Case> cases{
      {"one variant, one price", {{"a", "128 GB", 250'000, "perfect"}, {"b", "128 GB", 250'000, "perfect"}},
       {"128 GB"}, "250,000", false},
      {"one variant, two conditions", {{"a", "128 GB", 230'000, "scratched"}, {"b", "128 GB", 250'000, "perfect"}},
       {"128 GB"}, "230,000 – 250,000", true},
      {"two variants, one condition each",
       {{"a", "64 GB", 180'000, "perfect"}, {"b", "128 GB", 1'250'000, "cracked_corner"}},
       {"128 GB", "64 GB"}, "180,000 – 1,250,000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM product_units");
    for (const auto& [id, label, price, screen] : c.units) handset(id, label, price, screen);
    // If counted, this unit would raise the total by one, and in the first case it would turn
    // "250,000" into a range up to 999,000.
    handset("gone", "128 GB", 999'000, "perfect", "sold");  // never listed
    auto state = open();
    EXPECT_EQ(labels(*state), c.labels);
    EXPECT_EQ(state->priceText(), c.price);
    EXPECT_EQ(state->multipleConditions(), c.several);
    // The total counts units, not tiles: the first case has one tile and a total of 2.
    EXPECT_EQ(state->total(), static_cast<int>(c.units.size()));
    // A single variant opens by itself.
    EXPECT_EQ(state->isOpen("128 GB"), c.labels.size() == 1);
  }
}

// Reads one tile through the model's roles. The two units differ in price and grade, so the tile
// must show a range while each unit row keeps its own price and condition.
TEST_F(ProductUnitsTest, ATileShowsItsRangeAndItsUnitsConditions) {
  productValues("qiro.builtin.phones", Json::object());
  handset("a", "128 GB", 230'000, "scratched");
  handset("b", "128 GB", 250'000, "cracked_spider");
  auto state = open();
  const UnitGroupListModel& tiles = state->groupModel();
  ASSERT_EQ(tiles.rowCount(), 1);
  const QHash<int, QByteArray> roles = tiles.roleNames();
  // Finds the role number from its name. QHash::key gives 0 for a name that is not there, so a
  // misspelt role reads role 0 instead of stopping the test.
  const auto role = [&](const char* name) { return roles.key(name); };
  EXPECT_EQ(tiles.data(tiles.index(0), role("priceText")).toString(), "230,000 – 250,000");
  EXPECT_EQ(tiles.data(tiles.index(0), role("count")).toInt(), 2);
  EXPECT_EQ(tiles.data(tiles.index(0), role("summary")).toString(), "2 in stock  ·  230,000 – 250,000");
  EXPECT_EQ(state->countText(), "2 in stock");
  // The language switch must reach tiles that are already built, without a new load. Only the
  // words change; the amounts keep their comma grouping in French.
  state->setFrench(true);
  EXPECT_EQ(tiles.data(tiles.index(0), role("summary")).toString(), "2 en stock  ·  230,000 – 250,000");
  EXPECT_EQ(state->countText(), "2 en stock");
  state->setFrench(false);
  const QVariantList rows = tiles.data(tiles.index(0), role("units")).toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap()["condition"], "Scratched");
  EXPECT_EQ(rows[0].toMap()["severity"], 1);
  EXPECT_EQ(rows[0].toMap()["priceText"], "230,000");
  EXPECT_EQ(rows[1].toMap()["condition"].toString(), "Cracked, spider, tested working");
  EXPECT_EQ(rows[1].toMap()["severity"], 3);

  // As the only variant, the tile was opened by the load, so the first toggle closes it.
  state->toggle("128 GB");
  EXPECT_FALSE(tiles.data(tiles.index(0), role("open")).toBool());
}

// A unit is in stock in every case, so the panel shows throughout and only canAdd() varies. The
// third case fails on the flag alone, the fourth on the category alone.
TEST_F(ProductUnitsTest, AddHandsetsNeedsATrackingCategoryAndTheRightToManageStock) {
  struct Case {
    const char* name;
    std::string category;
    std::optional<Json> employeeSettings;  // none: the owner
    bool canAdd;
  };
  const std::vector<Case> cases{
      {"owner, phones", "qiro.builtin.phones", std::nullopt, true},
      {"salesperson with the right, phones", "qiro.builtin.phones", Json{{"can_manage_inventory", true}}, true},
      {"salesperson without the right, phones", "qiro.builtin.phones", Json{{"can_manage_inventory", false}}, false},
      {"owner, accessories", "qiro.builtin.accessories", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM product_attributes");
    productValues(c.category, Json::object());
    handset("u1", "128 GB", 150'000, "perfect");
    loadStore(c.employeeSettings);
    auto state = open();
    EXPECT_TRUE(state->shown());
    EXPECT_EQ(state->canAdd(), c.canAdd);
  }
}

// One open state is asked again after each change, so a right remembered from start() would fail
// here. loadStore() drains the events itself, which is why no spin is needed before the checks.
TEST_F(ProductUnitsTest, TheRightIsFollowedAndReadForThePanelsStore) {
  productValues("qiro.builtin.phones", Json::object());
  auto state = open();
  ASSERT_TRUE(state->canAdd());
  // Taken away while the panel shows.
  loadStore(Json{{"can_manage_inventory", false}});
  EXPECT_FALSE(state->canAdd());
  loadStore();
  EXPECT_TRUE(state->canAdd());
  // A store the member does not hold.
  state->setStoreId("s2");
  // The loaded store state holds only s1, so the owner's right there must not carry over to s2.
  EXPECT_FALSE(state->canAdd());
  // No store state at all.
  ProductUnitsServices without = services();
  // A null store state must still let the panel load, since open() expects that, but it gives no
  // right to add.
  without.stores = nullptr;
  EXPECT_FALSE(open(std::move(without))->canAdd());
}

// Nothing is called on the state after it opens: the total must move from 1 to 2 and back to 1
// because of the repository's writes alone. The reload comes later on the event loop, so each step
// spins.
TEST_F(ProductUnitsTest, FollowsUnitWritesMadeOnTheDevice) {
  productValues("qiro.builtin.phones", Json::object());
  handset("a", "128 GB", 230'000, "perfect");
  auto state = open();
  ASSERT_EQ(state->total(), 1);

  UnitIntake in;
  in.productId = "p1";
  in.storeId = "s1";
  in.imei = "356938035643809";
  in.sellingPrice = 240'000;
  ASSERT_TRUE(test::await(units.intake(std::move(in))));
  EXPECT_TRUE(test::spinUntil([&] { return state->total() == 2; }));

  EXPECT_TRUE(test::await(units.writeOffUnit("s1", "a")));
  EXPECT_TRUE(test::spinUntil([&] { return state->total() == 1; }));
}

TEST_F(ProductUnitsTest, TheTemplateIsReadAgainOnlyAfterHandsetsWereAdded) {
  productValues("qiro.builtin.phones", Json::object());
  int reads = 0;
  ProductUnitsServices counted = services();
  // The init capture copies the original function before the assignment replaces it, so inner does
  // not call this wrapper. The counter is captured by reference and must outlive the state.
  counted.templateFor = [&reads, inner = counted.templateFor](std::string p, std::string s) {
    ++reads;
    return inner(std::move(p), std::move(s));
  };
  auto state = open(std::move(counted));
  ASSERT_EQ(reads, 1);
  // The argument is the number of handsets added. Events are drained before the count is checked,
  // so that a read wrongly started by 0 would have had time to show.
  state->sheetClosed(0);
  test::drainEvents();
  EXPECT_EQ(reads, 1);
  state->sheetClosed(2);
  test::drainEvents();
  EXPECT_EQ(reads, 2);
}

TEST_F(ProductUnitsTest, AFailingTemplateReadKeepsThePreviousTemplate) {
  productValues("qiro.builtin.phones", Json::object());
  bool failNext = false;
  ProductUnitsServices flaky = services();
  // The co_await makes this lambda a coroutine, so the throw travels inside the task and surfaces
  // where it is awaited, as a real database failure would. Captures live in the lambda and not in
  // the coroutine frame, so the lambda must outlive each running read.
  flaky.templateFor = [&failNext, inner = flaky.templateFor](std::string p,
                                                             std::string s) -> Task<std::optional<CategoryTemplate>> {
    if (failNext) throw std::runtime_error("database locked");
    co_return co_await inner(std::move(p), std::move(s));
  };
  auto state = open(std::move(flaky));
  ASSERT_TRUE(state->tracksUnits());
  failNext = true;
  state->sheetClosed(1);
  test::drainEvents();
  // No unit is in stock, so the panel can stay shown only because the template from the first read
  // is still held.
  EXPECT_TRUE(state->tracksUnits());
  EXPECT_TRUE(state->shown());
}

TEST_F(ProductUnitsTest, TheSheetNamesTheHandsetsAfterTheProduct) {
  productValues("qiro.builtin.phones", Json::object());
  handset("a", "128 GB · Black", 230'000, "perfect");
  auto state = open();
  EXPECT_EQ(state->sheetModel(), "128 GB · Black");  // without the host's name
  // The variant's label stands in only while no product name is set; once given, the name wins.
  state->setProductName("Samsung Galaxy A14");
  EXPECT_EQ(state->sheetModel(), "Samsung Galaxy A14");
}

}  // namespace
}  // namespace qiro::inventory
