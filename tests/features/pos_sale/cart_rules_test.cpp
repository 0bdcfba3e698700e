// The cart's totals and discount floor, and the catalogue's pure rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/money_bound.h"
#include "features/pos/domain/cart.h"
#include "features/pos/domain/catalogue.h"

namespace qiro::pos {
namespace {

// Checks the arithmetic and ordering rules behind the point of sale, mostly as tables of cases run
// against pure functions. Small builders make cart lines, products and handsets, so a case states
// just the values its rule depends on. The first part covers the cart: rounding, totals, money
// bounds, quantities and the discount allowed above minimum prices. The second covers the
// catalogue: payment order, handset labels, price limits, tiles, stock and search. No test shares
// state with another.
CartLine productLine(std::int64_t price, std::int64_t quantity, std::optional<std::int64_t> minPrice = std::nullopt) {
  CartLine l;
  l.productId = "p" + std::to_string(price);
  l.unitPrice = price;
  l.quantity = quantity;
  l.maxQuantity = 10;
  l.minPrice = minPrice;
  return l;
}

// A service has no minimum price and no stock limit. Its whole price counts as discount room,
// unlike a product without a minimum, which gives none.
CartLine serviceLine(std::int64_t price) {
  CartLine l;
  l.storeServiceId = "svc";
  l.itemType = CartItemType::Service;
  l.unitPrice = price;
  l.maxQuantity = kUnlimitedQuantity;
  return l;
}

// 10% of 1005 is 100.5 and gives 101; with -10 it gives -101, so the sign does not change the
// size. In the last case the product is 2 x 10^20, past the 64-bit limit of about 9.2 x 10^18,
// although the result fits. Multiplying in 64 bits before dividing by 100 would overflow.
TEST(CartRules, PercentRoundsHalvesAwayFromZero) {
  struct Case {
    std::int64_t percent, amount, expected;
  };
  for (const Case c : {Case{10, 1005, 101}, Case{10, 1004, 100}, Case{10, 1015, 102}, Case{50, 1, 1},
                       Case{33, 100, 33}, Case{0, 5000, 0}, Case{100, 5000, 5000}, Case{-10, 1005, -101},
                       // A nine-digit percentage of a bounded amount: beyond 64 bits on the way.
                       Case{200'000'000, 1'000'000'000'000, 2'000'000'000'000'000'000}}) {
    EXPECT_EQ(percentOf(c.percent, c.amount), c.expected) << c.percent << "% of " << c.amount;
  }
}

TEST(CartRules, TotalsFollowTheDiscount) {
  Cart cart;
  cart.lines = {productLine(1000, 2), serviceLine(500)};
  EXPECT_EQ(cart.subtotal(), 2500);
  // No type has been set yet, so a new cart reads the value as a percentage: 10% of 2500 is 250.
  cart.discountValue = 10;
  EXPECT_EQ(cart.discountAmount(), 250);
  EXPECT_EQ(cart.grandTotal(), 2250);
  cart.discountType = DiscountType::Fixed;
  cart.discountValue = 4000;  // larger than the subtotal: the total stops at 0
  // The discount amount is not capped at the subtotal of 2500; only the grand total is.
  EXPECT_EQ(cart.discountAmount(), 4000);
  EXPECT_EQ(cart.grandTotal(), 0);
}

TEST(CartRules, AmountsBeyondTheMoneyBoundAreNotSold) {
  struct Case {
    const char* name;
    std::vector<CartLine> lines;
    DiscountType discountType;
    std::int64_t discount;
    bool inBounds;
  };
  // The bound is inclusive: a line exactly at it passes, and one more unit on a second line fails.
  // The check covers line totals, their sum and the discount, so testing unit prices alone would
  // not be enough.
  const Case cases[] = {
      {"ordinary", {productLine(2500, 2)}, DiscountType::Fixed, 500, true},
      {"a line at the bound", {productLine(money::kMaxAmount, 1)}, DiscountType::Percent, 0, true},
      {"a line total beyond the bound", {productLine(400'000'000'000, 3)}, DiscountType::Percent, 0, false},
      {"lines that sum beyond it", {productLine(money::kMaxAmount, 1), productLine(1, 1)}, DiscountType::Percent, 0,
       false},
      {"a price that overflows 64 bits with its quantity", {productLine(INT64_MAX / 2, 3)}, DiscountType::Percent, 0,
       false},
      {"a fixed discount beyond it", {productLine(100, 1)}, DiscountType::Fixed, money::kMaxAmount + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart;
    cart.lines = c.lines;
    cart.discountType = c.discountType;
    cart.discountValue = c.discount;
    EXPECT_EQ(cart.amountsInBounds(), c.inBounds);
    // The subtotal stays within 0 and the bound even for a refused cart, so an overflowing product
    // must saturate instead of wrapping to a negative number.
    EXPECT_GE(cart.subtotal(), 0);
    EXPECT_LE(cart.subtotal(), money::kMaxAmount);
  }
}

// Untracked stock is unlimited whatever the counts say. Tracked stock is quantity minus held,
// never below 0, so 3 with 7 held gives 0. A negative held count is treated as 0: 3 with -1 held
// gives 3, not 4, and -2 with -5 held gives 0, not 3.
TEST(CartRules, SellableQuantityNeverInvertsItsRange) {
  struct Case {
    bool tracks;
    std::int64_t quantity, held, expected;
  };
  for (const Case c : {Case{false, 0, 0, kUnlimitedQuantity}, Case{false, 5, 9, kUnlimitedQuantity},
                       Case{true, 3, 1, 2}, Case{true, 3, 0, 3}, Case{true, 3, 3, 0}, Case{true, 3, 7, 0},
                       Case{true, -2, 0, 0}, Case{true, -2, -5, 0}, Case{true, 3, -1, 3}}) {
    EXPECT_EQ(sellableQuantity(c.tracks, c.quantity, c.held), c.expected)
        << c.tracks << " " << c.quantity << " held " << c.held;
  }
}

TEST(CartRules, UpdatingAQuantityClampsOrRemoves) {
  Cart cart;
  cart.showCart = true;
  cart.collapsed = true;
  cart.lines = {productLine(100, 2), productLine(200, 1)};
  cart.lines[0].maxQuantity = 3;
  cart.updateQuantity(0, 9);
  EXPECT_EQ(cart.lines[0].quantity, 3);
  cart.updateQuantity(7, 1);  // no such line
  EXPECT_EQ(cart.lines.size(), 2u);
  cart.lines[1].maxQuantity = 0;  // all stock held when it was added: no valid range
  // A range from 1 to 0 is inverted, and std::clamp is undefined on such a range. The line keeps a
  // quantity of 1 instead.
  cart.updateQuantity(1, 2);
  EXPECT_EQ(cart.lines[1].quantity, 1);
  // Zero or less removes the line. The later index goes first, because removing index 0 would
  // shift the other line down and leave index 1 pointing at nothing.
  cart.updateQuantity(1, 0);
  cart.updateQuantity(0, -1);
  EXPECT_TRUE(cart.lines.empty());
  // Removing the last line also closes the cart and resets its collapsed flag, so the next sale
  // does not start from the old view.
  EXPECT_FALSE(cart.showCart);
  EXPECT_FALSE(cart.collapsed);
}

TEST(CartRules, DiscountDecisionsAgainstTheFloor) {
  using O = DiscountDecision::Outcome;
  struct Case {
    const char* name;
    std::vector<CartLine> lines;
    DiscountType type;
    std::int64_t value;
    bool belowMin;
    O outcome;
    std::int64_t room;
    std::int64_t excess;
  };
  // Room is how far the price may fall: 5000 with a minimum of 3000 leaves 2000. A discount equal
  // to the room applies; 2500 exceeds it by 500 and is refused. If selling below the minimum is
  // allowed, 3000 asks for confirmation of the 1000 excess. In the percentage case, 10% of 1005
  // rounds to 101, exactly the room above 904.
  const std::vector<Case> cases = {
      {"within the room", {productLine(5000, 1, 3000)}, DiscountType::Fixed, 2000, false, O::Apply, 2000, 0},
      {"too large, some room", {productLine(5000, 1, 3000)}, DiscountType::Fixed, 2500, false, O::TooLarge, 2000, 500},
      {"no minimum price: no room", {productLine(5000, 1)}, DiscountType::Fixed, 1, false, O::NoRoom, 0, 1},
      {"a minimum below 1 counts as none", {productLine(5000, 1, 0)}, DiscountType::Fixed, 1, false, O::NoRoom, 0, 1},
      {"beyond the room, allowed: confirm", {productLine(5000, 1, 3000)}, DiscountType::Fixed, 3000, true,
       O::ConfirmExcess, 2000, 1000},
      {"services are all room", {serviceLine(800)}, DiscountType::Fixed, 800, false, O::Apply, 800, 0},
      {"percent rounds before the check", {productLine(1005, 1, 904)}, DiscountType::Percent, 10, false, O::Apply,
       101, 0},
      {"zero passes anywhere", {productLine(5000, 1)}, DiscountType::Percent, 0, false, O::Apply, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cart cart;
    cart.lines = c.lines;
    // The proposed type and value are passed separately, so the decision is made before anything
    // is written to the cart's own discount fields.
    const DiscountDecision d = decideDiscount(cart, c.type, c.value, c.belowMin);
    EXPECT_EQ(d.outcome, c.outcome);
    EXPECT_EQ(d.room, c.room);
    // Excess is compared only when the discount does not simply apply; its value is left open
    // otherwise.
    if (c.outcome != O::Apply) {
      EXPECT_EQ(d.excess, c.excess);
    }
  }
}

// A percentage must be plain digits once trimmed. A sign, a decimal point or an overlong number
// gives 0, so "-10" never turns into a 10% discount and "1.5" never into 15%. A fixed amount
// accepts a grouping space: "1 500" is 1500.
TEST(CartRules, DiscountInputReadsDigitsOnlyForPercent) {
  struct Case {
    DiscountType type;
    const char* text;
    std::int64_t expected;
  };
  for (const Case c : {Case{DiscountType::Percent, "10", 10}, Case{DiscountType::Percent, " 15 ", 15},
                       Case{DiscountType::Percent, "-10", 0}, Case{DiscountType::Percent, "+5", 0},
                       Case{DiscountType::Percent, "1.5", 0}, Case{DiscountType::Percent, "", 0},
                       Case{DiscountType::Percent, "abc", 0}, Case{DiscountType::Percent, "99999999999999", 0},
                       Case{DiscountType::Fixed, "1 500", 1500}, Case{DiscountType::Fixed, "x", 0}}) {
    EXPECT_EQ(readDiscountInput(c.type, c.text), c.expected) << c.text;
  }
}

// Eleven names with an empty search show the cap of eight. Searches are trimmed and ignore case,
// and the names stop at "Client 9", so "client 1" has a single match.
TEST(CartRules, CustomerSuggestionsAreTheFirstEightThatMatch) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("Client " + std::to_string(i));
  names.push_back("Amélie");
  EXPECT_EQ(customerSuggestions(names, "").size(), 8u);
  EXPECT_EQ(customerSuggestions(names, " CLIENT 1 "), std::vector<std::string>{"Client 1"});
  EXPECT_EQ(customerSuggestions(names, "amé"), std::vector<std::string>{"Amélie"});
}

// The remembered method moves to the front and the rest keep their order: "bank" goes from fourth
// to first. Remembering "other" changes nothing, as it must stay last.
TEST(CatalogueRules, PaymentOrderPutsTheRememberedMethodFirstAndOtherLast) {
  using P = PaymentMethod;
  const std::vector<P> base{P::cash, P::momoMtn, P::momoOrange, P::bank, P::other};
  struct Case {
    std::optional<std::string_view> remembered;
    std::vector<P> expected;
  };
  for (const Case& c : {Case{std::nullopt, base}, Case{"bank", {P::bank, P::cash, P::momoMtn, P::momoOrange, P::other}},
                        Case{"momo_orange", {P::momoOrange, P::cash, P::momoMtn, P::bank, P::other}},
                        Case{"other", base}, Case{"CASH", base}, Case{"", base}}) {
    EXPECT_EQ(orderedPaymentMethods(c.remembered), c.expected) << c.remembered.value_or("(none)");
  }
}

// The label falls back in order: the last six characters of the trimmed IMEI, then the trimmed
// variant label, then the first six of the id. So 356938035643809 gives 643809, a shorter value is
// kept whole, and a blank field counts as missing.
TEST(CatalogueRules, HandsetLabels) {
  struct Case {
    std::optional<std::string> imei;
    std::optional<std::string> label;
    std::string id;
    std::string expected;
  };
  for (const Case& c : {Case{"356938035643809", "128GB", "unit-123456789", "643809"},
                        Case{" 12345 ", std::nullopt, "u", "12345"}, Case{"  ", " 128GB ", "u", "128GB"},
                        Case{std::nullopt, std::nullopt, "abcdefgh", "abcdef"}, Case{std::nullopt, "", "abc", "abc"}}) {
    ProductUnit u;
    u.id = c.id;
    u.imei = c.imei;
    u.variantLabel = c.label;
    EXPECT_EQ(unitLabelOf(u), c.expected);
  }
}

// Quantity equals the low-stock threshold on purpose, to test that edge. The word "phone" is in
// the name but not the category, which lets the search test tell the two kinds of match apart.
ProductModel product(std::int64_t selling, std::optional<std::int64_t> minPrice = std::nullopt) {
  ProductModel p({.id = "p1", .storeId = "s1", .costPrice = 100, .sellingPrice = selling, .minPrice = minPrice,
                  .quantity = 5, .lowStockThreshold = 5, .tracksStock = true});
  p.customName = "Phone case";
  p.category = "accessories";
  return p;
}

// A positive starting price wins over the selling price, as with 7000 over 5000; 0 is ignored. A
// minimum of 0 counts as none, which leaves no minimum option and a floor of 1. An unpriced
// product starts at 0, below that floor.
TEST(CatalogueRules, PriceSheetAmounts) {
  struct Case {
    std::int64_t selling;
    std::optional<std::int64_t> minPrice;
    std::optional<std::int64_t> starting;
    std::int64_t start;
    std::optional<std::int64_t> minimum;
    std::int64_t floor;
  };
  for (const Case& c : {Case{5000, 4500, std::nullopt, 5000, 4500, 4500}, Case{5000, std::nullopt, 7000, 7000, std::nullopt, 1},
                        Case{90000, 0, 0, 90000, std::nullopt, 1}, Case{0, std::nullopt, std::nullopt, 0, std::nullopt, 1}}) {
    const PriceChoice got = priceChoiceFor(product(c.selling, c.minPrice), c.starting);
    EXPECT_EQ(got.startPrice, c.start);
    EXPECT_EQ(got.minimumOption, c.minimum);
    EXPECT_EQ(got.floor, c.floor);
  }
}

// The product id must match the one product() sets and the map key used in the tile test. The key
// and label are optional because a handset may have no variant.
ProductUnit handset(std::string id, std::optional<std::string> key, std::optional<std::string> label,
                    std::int64_t price) {
  ProductUnit u;
  u.id = std::move(id);
  u.productId = "p1";
  u.variantKey = std::move(key);
  u.variantLabel = std::move(label);
  u.sellingPrice = price;
  return u;
}

TEST(CatalogueRules, HandsetsSplitIntoVariantTilesOnlyAcrossTwoGroups) {
  const ProductModel phone = product(100000);
  struct Case {
    const char* name;
    std::vector<ProductUnit> units;
    std::vector<std::string> labels;  // "" for a product tile
    std::vector<std::int64_t> prices;
  };
  // With fewer than two groups there is one product tile at the product's own price, so a lone
  // 90000 handset still shows 100000. With two, each tile takes its group's lowest price: 80000
  // and 75000 give 75000. Handsets without a variant form the "Standard" group, placed last here,
  // and its price of 0 falls back to 100000.
  const std::vector<Case> cases = {
      {"no handsets", {}, {""}, {100000}},
      {"one handset", {handset("a", "s=256", "256GB", 90000)}, {""}, {100000}},
      {"one variant", {handset("a", "s=128", "128GB", 1), handset("b", "s=128", "128GB", 2)}, {""}, {100000}},
      {"two variants, 128GB first, lowest price",
       {handset("a", "s=256", "256GB", 95000), handset("b", "s=128", "128GB", 80000),
        handset("c", "s=128", "128GB", 75000)},
       {"128GB", "256GB"},
       {75000, 95000}},
      {"a group priced 0 shows the product's price",
       {handset("a", std::nullopt, std::nullopt, 0), handset("b", "s=64", "64GB", 60000)},
       {"64GB", "Standard"},
       {60000, 100000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::vector<ProductUnit>> units;
    // A product without handsets has no map entry at all, so buildTiles has to cope with a missing
    // key.
    if (!c.units.empty()) units["p1"] = c.units;
    const auto tiles = buildTiles({phone}, units);
    // This must stop the test on a mismatch, since the loop indexes the expected lists by tile and
    // would read past their end.
    ASSERT_EQ(tiles.size(), c.labels.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ(tiles[i].group ? tiles[i].group->label : "", c.labels[i]);
      EXPECT_EQ(tiles[i].price(), c.prices[i]);
    }
  }
}

TEST(CatalogueRules, StockLineAndSearch) {
  ProductModel tracked = product(5000);  // quantity 5, threshold 5
  // The second argument is the quantity already taken: 5 minus 2 leaves 3.
  EXPECT_EQ(tileStockLeft(PosTile{tracked, std::nullopt}, 2), 3);
  // Stock exactly at the threshold already counts as low.
  EXPECT_TRUE(tileStockLow(PosTile{tracked, std::nullopt}));
  ProductModel untracked = product(5000);
  untracked.tracksStock = false;
  untracked.quantity = 0;
  EXPECT_TRUE(isSellable(untracked));
  // Untracked stock reports 0 left yet stays sellable, so a 0 here does not mean sold out;
  // isSellable() decides that.
  EXPECT_EQ(tileStockLeft(PosTile{untracked, std::nullopt}, 0), 0);
  EXPECT_FALSE(tileStockLow(PosTile{untracked, std::nullopt}));
  ProductModel empty = product(5000);
  empty.quantity = 0;
  EXPECT_FALSE(isSellable(empty));

  ProductModel phones = product(1);
  phones.id = "p2";
  phones.customName = "Galaxy A14";
  phones.category = "phones";
  ProductModel rice = product(1);
  rice.id = "p3";
  rice.customName = "Rice";
  rice.category = std::nullopt;
  // The first product matches by name and the second by its category, in input order. Rice has no
  // category, so the search must also handle a missing one.
  const auto found = filterProducts({tracked, phones, rice}, " PHONE ", Language::english);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "p1");
  EXPECT_EQ(found[1].id, "p2");
  EXPECT_TRUE(filterProducts({rice}, "zzz", Language::english).empty());
  // The empty-state check answers as the filter does, without the copies.
  struct Case {
    std::vector<ProductModel> products;
    const char* search;
  };
  for (const Case& c : {Case{{tracked, phones, rice}, " PHONE "}, Case{{rice}, "zzz"}, Case{{rice}, "  "},
                        Case{{}, ""}, Case{{phones, rice}, "RICE"}}) {
    // The expected value comes from the filter itself, so a change to one matching rule without
    // the other fails here.
    EXPECT_EQ(anyProductMatches(c.products, c.search, Language::english),
              !filterProducts(c.products, c.search, Language::english).empty())
        << c.search;
  }
}

}  // namespace
}  // namespace qiro::pos
