/*
 * Pins down how a product is built in code, read from JSON, written back, copied and asked for
 * derived answers. Compile-time checks come first and settle which fields code has to name; the
 * tests then go from construction through fromJson and toJson to copyWith. The last tests start
 * from aProduct(), set just the fields a getter reads and compare its answer. The expiry test also
 * swaps in a fake clock, because isExpired and isExpiringSoon measure against the current time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/models/product_model.h"
#include "core/utils/errors.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;
using test::keysOf;

// A product with every field that has no default given; each test changes
// the fields it looks at.
ProductModel aProduct() {
  // These values match what fromJson fills in for a map with only an id, except storeId, which is
  // empty there.
  return ProductModel({.id = "p1", .storeId = "s1", .costPrice = 0, .sellingPrice = 0, .quantity = 0,
                       .lowStockThreshold = 5, .tracksStock = true});
}

// Built in code, a product takes no default but bulkQuantity 1, isActive
// true and empty optional fields: leaving out any other field does not
// compile.
template <class F>
constexpr bool buildsWithoutThreshold = requires {
  F{.id = "p1", .storeId = "s1", .costPrice = 0, .sellingPrice = 0, .quantity = 0, .tracksStock = true};
};
// The requires expression sits in a template, so a field list that does not compile gives false
// instead of stopping the build.
template <class F>
constexpr bool buildsWithoutStockTracking = requires {
  F{.id = "p1", .storeId = "s1", .costPrice = 0, .sellingPrice = 0, .quantity = 0, .lowStockThreshold = 5};
};
// Counterpart to the two checks above: it has to be true, which shows that they fail for the field
// left out and not for a misspelt or misordered one.
template <class F>
constexpr bool buildsWithEveryRequiredField = requires {
  F{.id = "p1", .storeId = "s1", .costPrice = 0, .sellingPrice = 0, .quantity = 0, .lowStockThreshold = 5,
    .tracksStock = false};
};
static_assert(!buildsWithoutThreshold<ProductModel::Fields>);
static_assert(!buildsWithoutStockTracking<ProductModel::Fields>);
static_assert(buildsWithEveryRequiredField<ProductModel::Fields>);
// Without a default constructor nobody can get a product whose required fields were skipped.
static_assert(!std::is_default_constructible_v<ProductModel>);

TEST(ProductModelTest, CodeGetsOnlyTheDefinedDefaults) {
  // Threshold 2 and tracksStock false differ from the 5 and true that fromJson falls back to, so a
  // JSON default leaking into code-built products would show here.
  const ProductModel p({.id = "p1", .storeId = "s1", .costPrice = 750, .sellingPrice = 1000, .quantity = 4,
                        .lowStockThreshold = 2, .tracksStock = false});
  EXPECT_EQ(p.bulkQuantity, 1);
  EXPECT_TRUE(p.isActive);
  EXPECT_EQ(p.lowStockThreshold, 2);
  EXPECT_FALSE(p.tracksStock);
  EXPECT_EQ(p.minPrice, std::nullopt);
  EXPECT_EQ(p.syncStatus, std::nullopt);
}

TEST(ProductModelTest, AMapWithOnlyAnIdTakesTheDefaults) {
  const ProductModel p = ProductModel::fromJson(parse(R"({"id": "p1"})"));
  // The missing storeId becomes empty text and prices and quantity become 0. Compare the next
  // test: a missing id is an error, not a default.
  EXPECT_EQ(p, ProductModel({.id = "p1", .storeId = "", .costPrice = 0, .sellingPrice = 0, .quantity = 0,
                             .lowStockThreshold = 5, .tracksStock = true}));
  EXPECT_EQ(p.bulkQuantity, 1);
  EXPECT_TRUE(p.isActive);
  EXPECT_EQ(p.createdAt, std::nullopt);
}

TEST(ProductModelTest, ValuesOfTheWrongKindFail) {
  // Each body breaks one rule. 3.0 fails although it is whole, because the JSON number is a real
  // and not an integer; a numeric createdAt fails although unparseable date text does not; and an
  // absent id fails like one of the wrong kind.
  for (const char* body : {R"({"id": "p1", "quantity": 3.0})", R"({"id": "p1", "customName": 5})",
                           R"({"id": "p1", "tracksStock": "yes"})", R"({"id": "p1", "minPrice": "100"})",
                           R"({"id": "p1", "createdAt": 1700000000})", R"({"storeId": "s1"})", R"({"id": 7})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(ProductModel::fromJson(parse(body)), TypeError);
  }
}

TEST(ProductModelTest, ReadsAFullProductAndWritesItBack) {
  // Most values differ from the defaults, such as bulkQuantity 10 and isActive false, so a key
  // that is not read cannot pass unnoticed.
  const Json server = parse(R"({
    "id": "p1", "storeId": "s1", "globalProductId": "g1", "customName": "Tecno Spark",
    "globalNameEn": "Phone", "globalNameFr": "Téléphone", "costPrice": 750, "sellingPrice": 1000,
    "retailPrice": 1100, "bulkPrice": 900, "bulkQuantity": 10, "minPrice": 950, "quantity": 4,
    "lowStockThreshold": 2, "tracksStock": false, "category": "phones", "unit": "pc",
    "imageUrl": "https://img/1.png", "imagePublicId": "img1", "expiryDate": "2025-01-31",
    "isActive": false, "createdAt": "not a date", "updatedAt": "2024-05-01T10:00:00.000Z",
    "deletedAt": "2024-06-01T08:30:00.000Z"})");
  const ProductModel p = ProductModel::fromJson(server);
  EXPECT_EQ(p.createdAt, std::nullopt);  // unparseable, no failure
  // The trailing Z makes the parsed time UTC; the minutes and seconds left out here count as zero.
  EXPECT_EQ(p.updatedAt, DateTime::utc({2024, 5, 1, 10}));

  const Json written = p.toJson();
  // The order of the keys is checked as well as their names. createdAt and updatedAt are missing
  // from the list, while deletedAt is written.
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"id", "storeId", "globalProductId", "customName", "globalNameEn",
                                      "globalNameFr", "costPrice", "sellingPrice", "retailPrice", "bulkPrice",
                                      "bulkQuantity", "minPrice", "quantity", "lowStockThreshold", "tracksStock",
                                      "category", "unit", "imageUrl", "imagePublicId", "expiryDate", "isActive",
                                      "deletedAt"}));
  EXPECT_EQ(written["deletedAt"], "2024-06-01T08:30:00.000Z");
  // Prices have to stay integers in JSON, since fromJson refuses a real such as 3.0 where it
  // expects a whole number.
  EXPECT_TRUE(written["costPrice"].is_number_integer());
  ProductModel back = ProductModel::fromJson(written);
  // createdAt needs no such repair: it was already empty in p, because its text did not parse.
  back.updatedAt = p.updatedAt;  // not written
  EXPECT_EQ(back, p);

  const Json bare = ProductModel::fromJson(parse(R"({"id": "p2"})")).toJson();
  // An empty deletedAt or minPrice is still written, as null, whereas createdAt has no key at all.
  EXPECT_TRUE(bare["deletedAt"].is_null());
  EXPECT_TRUE(bare["minPrice"].is_null());
  EXPECT_FALSE(bare.contains("createdAt"));
}

TEST(ProductModelTest, CopyWithKeepsSetsOrClears) {
  const ProductModel p({.id = "p1", .storeId = "s1", .costPrice = 10, .sellingPrice = 0, .minPrice = 500,
                        .quantity = 0, .lowStockThreshold = 5, .tracksStock = true, .category = "phones",
                        .unit = "pc", .syncStatus = "pending_update"});
  // An empty change set keeps every field, the optional ones and syncStatus included.
  EXPECT_EQ(p.copyWith({}), p);

  const ProductModel priced = p.copyWith({.costPrice = 20, .minPrice = 600, .quantity = 3});
  EXPECT_EQ(priced.costPrice, 20);
  EXPECT_EQ(priced.minPrice, 600);
  EXPECT_EQ(priced.quantity, 3);
  EXPECT_EQ(priced.category, "phones");
  EXPECT_EQ(priced.syncStatus, "pending_update");

  // Leaving a field out keeps it, so emptying an optional one needs the separate marker clear.
  // costPrice is not mentioned here and stays 10.
  const ProductModel cleared = p.copyWith({.category = clear, .minPrice = clear, .unit = clear});
  EXPECT_EQ(cleared.minPrice, std::nullopt);
  EXPECT_EQ(cleared.category, std::nullopt);
  EXPECT_EQ(cleared.unit, std::nullopt);
  EXPECT_EQ(cleared.costPrice, 10);
}

TEST(ProductModelTest, DisplayNameByLocale) {
  struct Names {
    std::optional<std::string> custom;
    std::optional<std::string> english;
    std::optional<std::string> french;
  };
  struct Case {
    const char* name;
    Names names;
    const char* locale;
    const char* shown;
  };
  // The order is custom name, then French name for a French locale, then English name, then the
  // fixed text. An empty custom name is passed over, but an empty French name is shown as it is;
  // only an absent one falls back to English. "fr_CM" counts as French despite the region.
  const Case cases[] = {
      {"custom name wins", {"Mine", "Phone", "Tel"}, "fr", "Mine"},
      {"empty custom name is skipped", {"", "Phone", "Tel"}, "fr_CM", "Tel"},
      {"French name even when empty", {std::nullopt, "Phone", ""}, "fr", ""},
      {"English locale", {std::nullopt, "Phone", "Tel"}, "en", "Phone"},
      {"French locale without French name", {std::nullopt, "Phone", std::nullopt}, "fr", "Phone"},
      {"nothing known", {}, "en", "Unknown Product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductModel product = aProduct();
    product.customName = c.names.custom;
    product.globalNameEn = c.names.english;
    product.globalNameFr = c.names.french;
    EXPECT_EQ(product.displayName(c.locale), c.shown);
  }
}

TEST(ProductModelTest, MarginPercent) {
  struct Case {
    std::int64_t cost;
    std::int64_t selling;
    double margin;
  };
  // The margin is the profit as a share of the selling price: 750 and 1000 give 250 / 1000, or 25
  // percent. A selling price of 0 answers 0 instead of dividing, a cost above the price gives a
  // negative margin, and 1 and 3 show that the division is not done in integers.
  const Case cases[] = {{750, 1000, 25.0}, {750, 0, 0.0}, {1200, 1000, -20.0}, {1, 3, 200.0 / 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cost) + "/" + std::to_string(c.selling));
    ProductModel p = aProduct();
    p.costPrice = c.cost;
    p.sellingPrice = c.selling;
    EXPECT_DOUBLE_EQ(p.marginPercent(), c.margin);
  }
}

TEST(ProductModelTest, ExpiryWindows) {
  // Noon local time is the reference for the table below, whose date texts carry no zone and are
  // read as local time too.
  const DateTime now = DateTime::local({2024, 5, 10, 12});
  FakeClock fake(now.toTimePoint());
  ScopedClock scoped(fake);
  struct Case {
    const char* name;
    std::optional<std::string> expiryDate;
    bool expired;
    bool soon;
  };
  // The soon window works in whole days with the fraction cut off, from 0 to 7. Three hours ago is
  // 0 days, so that product is both expired and expiring soon; 25 hours ago is -1 day and only
  // expired. Ahead, 7 days and 23 hours still count as 7, while exactly 8 days fall outside. A
  // bare date means midnight, here 12 hours ago.
  const Case cases[] = {
      {"no date", std::nullopt, false, false},
      {"unparseable", "soon", false, false},
      {"a few hours ago", "2024-05-10T09:00:00", true, true},
      {"yesterday evening", "2024-05-09T11:00:00", true, false},
      {"seven days and 23 hours ahead", "2024-05-18T11:00:00", false, true},
      {"eight days ahead", "2024-05-18T12:00:00", false, false},
      {"date only, today", "2024-05-10", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductModel p = aProduct();
    p.expiryDate = c.expiryDate;
    EXPECT_EQ(p.isExpired(), c.expired);
    EXPECT_EQ(p.isExpiringSoon(), c.soon);
  }
  // Sync failure is read from the syncStatus text alone, so one product can be switched between
  // the two states.
  ProductModel p = aProduct();
  p.syncStatus = "sync_failed";
  EXPECT_TRUE(p.hasSyncFailed());
  p.syncStatus = "synced";
  EXPECT_FALSE(p.hasSyncFailed());
}

}  // namespace
}  // namespace qiro
