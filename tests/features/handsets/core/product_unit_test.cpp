// Units read from their rows, their JSON form, the varying keys, the variant
// key and label, and the variant groups.
#include <gtest/gtest.h>

#include <chrono>

#include "features/handsets/domain/models/product_unit.h"

namespace qiro::test {
namespace {

// Tests units as plain values, without a database: rows are turned into units, units into JSON,
// attributes into variant keys and labels, and units into priced groups. Reading is lenient about
// attributes and status words but strict about a missing product id. The row tests start from this
// complete sold unit and override single columns through extra, where a nullptr replaces the
// column's value with null. The label and key tests work on parsed attributes alone.
RowMap unitRow(RowMap extra = {}) {
  RowMap row{{"id", "u1"},          {"product_id", "p1"},         {"store_id", "s1"},
             {"imei", "356938035643809"}, {"cost_price", 100},    {"selling_price", 150},
             {"attributes_json", R"({"storage":"128"})"}, {"status", "sold"},
             {"sold_sale_id", "sale1"}, {"acquired_from", "traded_in"}, {"created_at", 1000}, {"updated_at", 2000}};
  for (auto& [k, v] : extra) row[k] = v;
  return row;
}

TEST(ProductUnitTest, ARowIsReadWhateverItsAttributesAndWordsHold) {
  const ProductUnit full = ProductUnit::fromRow(unitRow());
  EXPECT_EQ(full.id, "u1");
  EXPECT_EQ(full.imei, "356938035643809");
  EXPECT_EQ(full.attributes, Json::parse(R"({"storage":"128"})"));
  EXPECT_EQ(full.status, UnitStatus::Sold);
  EXPECT_EQ(full.acquiredFrom, UnitAcquisition::TradedIn);
  EXPECT_EQ(full.createdAt, TimePoint{std::chrono::milliseconds{1000}});
  EXPECT_EQ(full.updatedAt, TimePoint{std::chrono::milliseconds{2000}});

  struct Case {
    const char* name;
    RowMap change;
    Json attributes;
    UnitStatus status;
    UnitAcquisition acquired;
  };
  // Attributes that are null, unparsable or not an object become an empty object, and unknown or
  // null words fall back to InStock and NewStock. The word in the database is written_off with a
  // letter o, while the enumerator is spelled with a zero.
  const Case cases[] = {
      {"attributes holding an array", {{"attributes_json", "[1,2]"}}, Json::object(), UnitStatus::Sold,
       UnitAcquisition::TradedIn},
      {"attributes that are not JSON", {{"attributes_json", "{storage"}}, Json::object(), UnitStatus::Sold,
       UnitAcquisition::TradedIn},
      {"no attributes", {{"attributes_json", nullptr}}, Json::object(), UnitStatus::Sold, UnitAcquisition::TradedIn},
      {"no status, acquired new", {{"status", nullptr}, {"acquired_from", "new"}}, Json::parse(R"({"storage":"128"})"),
       UnitStatus::InStock, UnitAcquisition::NewStock},
      {"unknown words", {{"status", "lost"}, {"acquired_from", "gift"}}, Json::parse(R"({"storage":"128"})"),
       UnitStatus::InStock, UnitAcquisition::NewStock},
      {"written off with a digit zero", {{"status", "written_off"}, {"acquired_from", nullptr}},
       Json::parse(R"({"storage":"128"})"), UnitStatus::Written0ff, UnitAcquisition::NewStock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProductUnit u = ProductUnit::fromRow(unitRow(c.change));
    EXPECT_EQ(u.attributes, c.attributes);
    EXPECT_EQ(u.status, c.status);
    EXPECT_EQ(u.acquiredFrom, c.acquired);
    // The price and the sale id are checked in each case to show that one unreadable column does
    // not spoil the others.
    EXPECT_EQ(u.sellingPrice, 150);
    EXPECT_EQ(u.soldSaleId, "sale1");
  }
  // With just the three ids present, a missing price reads as 0, while a missing IMEI or time
  // stamp stays absent, so the two kinds of gap look different to a caller.
  const ProductUnit bare = ProductUnit::fromRow(RowMap{{"id", "u2"}, {"product_id", "p"}, {"store_id", "s"}});
  EXPECT_EQ(bare.costPrice, 0);
  EXPECT_EQ(bare.imei, std::nullopt);
  EXPECT_EQ(bare.createdAt, std::nullopt);
  // The product id is the column left out here. It has no fallback, so reading throws instead of
  // producing a unit that belongs to no product.
  EXPECT_THROW(ProductUnit::fromRow(RowMap{{"id", "u3"}, {"store_id", "s"}}), DatabaseError);
}

TEST(ProductUnitTest, TheJsonFormLeavesOutAbsentTextsAndCarriesTheWords) {
  ProductUnit u = ProductUnit::fromRow(unitRow({{"imei", nullptr}, {"status", "written_off"}}));
  // The comparison is on text, so it fixes the order of the keys too. The null IMEI leaves no key
  // behind, and the time stamps 1000 and 2000 are not part of this form although the unit holds
  // them.
  EXPECT_EQ(json::dump(u.toJson()),
            R"({"id":"u1","productId":"p1","storeId":"s1","costPrice":100,"sellingPrice":150,"attributes":{"storage":"128"},"status":"written_off","soldSaleId":"sale1","acquiredFrom":"traded_in"})");

  // Putting the old price back and comparing whole units proves that copyWith changed nothing
  // else, without listing each field.
  const ProductUnit cheaper = u.copyWith(90);
  EXPECT_EQ(cheaper.sellingPrice, 90);
  ProductUnit back = cheaper;
  back.sellingPrice = u.sellingPrice;
  EXPECT_EQ(back, u);  // id, status, attributes and time stamps kept
}

TEST(ProductUnitTest, VariesInKeepsTheTrimmedKeysInTheirOrder) {
  // A value that is not a list gives no keys. In the third case " color " is trimmed, the blank
  // entry and "__price" are dropped, and the number 95 becomes the text "95".
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"({"__varies":"color"})", {}},
      {R"({})", {}},
      {R"({"__varies":[" color ","","__price",95]})", {"color", "95"}},
      {R"({"__varies":["cond_screen","storage"]})", {"cond_screen", "storage"}},
  };
  for (const auto& [attributes, keys] : cases) EXPECT_EQ(ProductUnit::variesIn(Json::parse(attributes)), keys) << attributes;
}

TEST(ProductUnitTest, VariantKeysAndLabelsFlattenTheChosenValues) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* attributes;
    Keys keys;
    std::optional<std::string> key;
    std::optional<std::string> label;
  };
  // An empty key list means default keys for the variant key but no label at all. Values are
  // trimmed and numbers turned to text, so 128 and "  Black " give storage=128|color=Black, while
  // the blank size adds nothing. Lists join their non-blank entries with a plus sign.
  const Case cases[] = {
      {"default keys for the key, none for the label", R"({"storage":128,"color":"  Black ","size":""})", {},
       "storage=128|color=Black", std::nullopt},
      {"nothing to build from", R"({})", {}, std::nullopt, std::nullopt},
      {"reserved keys skipped, a list joined", R"({"imei":"1","photos":{"front":"a"},"accessories":["box"," ","cable"]})",
       {"imei", "photos", "accessories"}, "accessories=box+cable", "box+cable"},
      {"a map and a missing key give nothing", R"({"cond":{"a":1},"color":"Blue"})", {"cond", "storage", "color", "__price"},
       "color=Blue", "Blue"},
      {"several keys in the order given", R"({"storage":"128","color":"Black"})", {"color", "storage"},
       "color=Black|storage=128", "Black \u00B7 128"},
      {"null values skipped", R"({"color":null,"storage":"64"})", {"color", "storage"}, "storage=64", "64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json attributes = Json::parse(c.attributes);
    EXPECT_EQ(ProductUnit::buildVariantKey(attributes, c.keys), c.key);
    EXPECT_EQ(ProductUnit::buildVariantLabel(attributes, c.keys), c.label);
  }
  // The formatter receives the key along with the value, so it can add a unit to storage and leave
  // the colour as it is.
  const auto withUnits = [](const std::string& key, const std::string& value) {
    return key == "storage" ? value + " GB" : value;
  };
  EXPECT_EQ(ProductUnit::buildVariantLabel(Json::parse(R"({"storage":"128","color":"Black"})"), {"storage", "color"},
                                           withUnits),
            "128 GB \u00B7 Black");
}

// Sets just the fields that the grouping tests look at; the product and store ids keep their
// defaults.
ProductUnit priced(const std::string& id, std::optional<std::string> key, std::optional<std::string> label,
                   std::int64_t price) {
  ProductUnit u;
  u.id = id;
  u.variantKey = std::move(key);
  u.variantLabel = std::move(label);
  u.sellingPrice = price;
  return u;
}

TEST(ProductVariantGroupTest, UnitsGatherByKeyAndSortByLabel) {
  // Units 1, 3 and 5 share key "a". The group is called "Zed" after unit 1, although unit 3 says
  // "other" and unit 5 has no label. Unit 2 has no key and lands in the group with the empty key,
  // labelled Standard.
  const auto groups = ProductVariantGroup::group({priced("1", "a", "Zed", 170), priced("2", std::nullopt, std::nullopt, 90),
                                                  priced("3", "a", "other", 150), priced("4", "b", std::nullopt, 80),
                                                  priced("5", "a", std::nullopt, 150)});
  // Stops the test on a wrong count, since the lines below index the groups directly.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].label, "Standard");
  EXPECT_EQ(groups[0].key, "");
  EXPECT_EQ(groups[1].label, "Zed");  // upper case sorts before lower case
  EXPECT_EQ(groups[2].label, "b");    // no label: the key
  std::vector<std::string> ids;
  for (const auto& u : groups[1].units) ids.push_back(u.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "5"}));

  EXPECT_EQ(groups[1].count(), 3u);
  EXPECT_EQ(groups[1].minPrice(), 150);
  EXPECT_EQ(groups[1].maxPrice(), 170);
  EXPECT_TRUE(groups[1].hasPriceSpread());
  EXPECT_FALSE(groups[0].hasPriceSpread());
  // A group without units must answer 0 for both prices, so callers can ask without checking for
  // emptiness first.
  const ProductVariantGroup empty;
  EXPECT_EQ(empty.minPrice(), 0);
  EXPECT_EQ(empty.maxPrice(), 0);
  EXPECT_FALSE(empty.hasPriceSpread());
  EXPECT_TRUE(ProductVariantGroup::group({}).empty());
}

}  // namespace
}  // namespace qiro::test
