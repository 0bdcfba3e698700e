#include <gtest/gtest.h>

#include "core/models/product_model.h"
#include "core/utils/errors.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;
using test::keysOf;

TEST(ProductModelTest, AMapWithOnlyAnIdTakesTheDefaults) {
  const ProductModel p = ProductModel::fromJson(parse(R"({"id": "p1"})"));
  EXPECT_EQ(p, (ProductModel{.id = "p1", .lowStockThreshold = 5, .tracksStock = true}));
  EXPECT_EQ(p.bulkQuantity, 1);
  EXPECT_TRUE(p.isActive);
  EXPECT_EQ(p.createdAt, std::nullopt);
}

TEST(ProductModelTest, ValuesOfTheWrongKindFail) {
  for (const char* body : {R"({"id": "p1", "quantity": 3.0})", R"({"id": "p1", "customName": 5})",
                           R"({"id": "p1", "tracksStock": "yes"})", R"({"id": "p1", "minPrice": "100"})",
                           R"({"id": "p1", "createdAt": 1700000000})", R"({"storeId": "s1"})", R"({"id": 7})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(ProductModel::fromJson(parse(body)), TypeError);
  }
}

TEST(ProductModelTest, ReadsAFullProductAndWritesItBack) {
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
  EXPECT_EQ(p.updatedAt, DateTime::utc({2024, 5, 1, 10}));

  const Json written = p.toJson();
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"id", "storeId", "globalProductId", "customName", "globalNameEn",
                                      "globalNameFr", "costPrice", "sellingPrice", "retailPrice", "bulkPrice",
                                      "bulkQuantity", "minPrice", "quantity", "lowStockThreshold", "tracksStock",
                                      "category", "unit", "imageUrl", "imagePublicId", "expiryDate", "isActive",
                                      "deletedAt"}));
  EXPECT_EQ(written["deletedAt"], "2024-06-01T08:30:00.000Z");
  EXPECT_TRUE(written["costPrice"].is_number_integer());
  ProductModel back = ProductModel::fromJson(written);
  back.updatedAt = p.updatedAt;  // not written
  EXPECT_EQ(back, p);

  const Json bare = ProductModel::fromJson(parse(R"({"id": "p2"})")).toJson();
  EXPECT_TRUE(bare["deletedAt"].is_null());
  EXPECT_TRUE(bare["minPrice"].is_null());
  EXPECT_FALSE(bare.contains("createdAt"));
}

TEST(ProductModelTest, CopyWithKeepsSetsOrClears) {
  const ProductModel p{.id = "p1", .costPrice = 10, .minPrice = 500, .category = "phones", .unit = "pc",
                       .syncStatus = "pending_update"};
  EXPECT_EQ(p.copyWith({}), p);

  const ProductModel priced = p.copyWith({.costPrice = 20, .minPrice = 600, .quantity = 3});
  EXPECT_EQ(priced.costPrice, 20);
  EXPECT_EQ(priced.minPrice, 600);
  EXPECT_EQ(priced.quantity, 3);
  EXPECT_EQ(priced.category, "phones");
  EXPECT_EQ(priced.syncStatus, "pending_update");

  const ProductModel cleared = p.copyWith({.category = clear, .minPrice = clear, .unit = clear});
  EXPECT_EQ(cleared.minPrice, std::nullopt);
  EXPECT_EQ(cleared.category, std::nullopt);
  EXPECT_EQ(cleared.unit, std::nullopt);
  EXPECT_EQ(cleared.costPrice, 10);
}

TEST(ProductModelTest, DisplayNameByLocale) {
  struct Case {
    const char* name;
    ProductModel product;
    const char* locale;
    const char* shown;
  };
  const Case cases[] = {
      {"custom name wins", {.customName = "Mine", .globalNameEn = "Phone", .globalNameFr = "Tel"}, "fr", "Mine"},
      {"empty custom name is skipped", {.customName = "", .globalNameEn = "Phone", .globalNameFr = "Tel"}, "fr_CM",
       "Tel"},
      {"French name even when empty", {.globalNameEn = "Phone", .globalNameFr = ""}, "fr", ""},
      {"English locale", {.globalNameEn = "Phone", .globalNameFr = "Tel"}, "en", "Phone"},
      {"French locale without French name", {.globalNameEn = "Phone"}, "fr", "Phone"},
      {"nothing known", {}, "en", "Unknown Product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.product.displayName(c.locale), c.shown);
  }
}

TEST(ProductModelTest, MarginPercent) {
  EXPECT_DOUBLE_EQ((ProductModel{.costPrice = 750, .sellingPrice = 1000}).marginPercent(), 25.0);
  EXPECT_DOUBLE_EQ((ProductModel{.costPrice = 750, .sellingPrice = 0}).marginPercent(), 0.0);
  EXPECT_DOUBLE_EQ((ProductModel{.costPrice = 1200, .sellingPrice = 1000}).marginPercent(), -20.0);
  EXPECT_DOUBLE_EQ((ProductModel{.costPrice = 1, .sellingPrice = 3}).marginPercent(), 200.0 / 3.0);
}

TEST(ProductModelTest, ExpiryWindows) {
  const DateTime now = DateTime::local({2024, 5, 10, 12});
  FakeClock fake(now.toTimePoint());
  ScopedClock scoped(fake);
  struct Case {
    const char* name;
    std::optional<std::string> expiryDate;
    bool expired;
    bool soon;
  };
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
    const ProductModel p{.expiryDate = c.expiryDate};
    EXPECT_EQ(p.isExpired(), c.expired);
    EXPECT_EQ(p.isExpiringSoon(), c.soon);
  }
  EXPECT_TRUE((ProductModel{.syncStatus = "sync_failed"}).hasSyncFailed());
  EXPECT_FALSE((ProductModel{.syncStatus = "synced"}).hasSyncFailed());
}

}  // namespace
}  // namespace qiro
