// Bulk product import and its undo: the row checks and their skip reasons,
// "skip" against "update" for products that already exist, untracked rows,
// the batch kept across a restart, and who may import.
#include <QTemporaryDir>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using ImportRoutesTest = BackendTest;

// Rows 1, 2 and 8 are valid. Row 3 repeats row 2's name in another case, and rows 4 to 7 each
// break one field. Row 1 clashes only if the store already has "Rice 5kg", since names are
// compared without outer spaces and case. Changing a row changes the counts in the tests below.
Json importRows() {
  return Json::array({
      {{"_row", 1}, {"customName", " RICE 5KG "}, {"costPrice", 10}, {"sellingPrice", 20}, {"quantity", 7}},
      {{"_row", 2}, {"customName", "Oil"}, {"costPrice", 1000}, {"sellingPrice", 1200}, {"quantity", 3},
       {"category", "Food"}, {"unit", "bottle"}, {"minPrice", 1100}, {"lowStockThreshold", 2}},
      {{"_row", 3}, {"customName", "oil"}, {"costPrice", 1}, {"sellingPrice", 2}},
      {{"_row", 4}, {"customName", nullptr}, {"costPrice", 1}, {"sellingPrice", 2}},
      {{"_row", 5}, {"customName", "A"}, {"costPrice", -1}, {"sellingPrice", 2}},
      {{"_row", 6}, {"customName", "B"}, {"costPrice", 1}, {"sellingPrice", "x"}},
      {{"_row", 7}, {"customName", "C"}, {"costPrice", 1}, {"sellingPrice", 2}, {"quantity", -2}},
      {{"_row", 8}, {"customName", "Haircut"}, {"costPrice", 0}, {"sellingPrice", 2000}},
  });
}

// The name is a Json and not a string, so that a row without a name can be reported with null. It
// is expected back as it was sent, spaces included.
Json skippedEntry(int row, Json name, const char* reason) {
  return {{"row", row}, {"name", std::move(name)}, {"reason", reason}};
}

// The store's live products by name.
std::map<std::string, Json> liveProducts(const Json& pulled) {
  std::map<std::string, Json> out;
  for (const Json& p : pulled["products"]) {
    // A product without the flag counts as live.
    if (p.value("isActive", true)) out[p["customName"].get<std::string>()] = p;
  }
  return out;
}

// Each of the eight rows ends up in exactly one group. With "skip", 2 are imported and 6 skipped;
// with "update", 2 are imported, 1 updated and 5 skipped.
TEST_F(ImportRoutesTest, SkipModeSkipsExistingNamesAndUpdateModeUpdatesThem) {
  struct Case {
    const char* mode;
    int imported;
    int updated;
    Json firstSkipped;  // the entry of row 1, or null
  };
  const Case cases[] = {
      {"skip", 2, 0, skippedEntry(1, " RICE 5KG ", "DUPLICATE")},
      {"update", 2, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each mode gets a fresh backend. Otherwise "Oil" and "Haircut" from the first round would
    // already exist in the second and change its counts.
    start();
    const Session owner = signInOwner();
    const std::string products = "/stores/" + owner.storeId + "/products";
    ASSERT_EQ(as(owner, "POST", products,
                 {{"customName", "Rice 5kg"}, {"costPrice", 3000}, {"sellingPrice", 3500}, {"quantity", 4}})
                  .status,
              201);

    const Answer a = as(owner, "POST", "/stores/" + owner.storeId + "/product-import",
                        {{"rows", importRows()}, {"mode", c.mode}});
    ASSERT_EQ(a.status, 200) << a.body.dump();
    const Json& d = a.data();
    EXPECT_FALSE(d["batchId"].get<std::string>().empty());
    EXPECT_EQ(d["imported"], c.imported);
    EXPECT_EQ(d["updated"], c.updated);
    EXPECT_EQ(d["total"], 8);
    Json skipped = Json::array();
    // In update mode row 1 is applied and not skipped, so the expected list then begins with row
    // 3.
    if (!c.firstSkipped.is_null()) skipped.push_back(c.firstSkipped);
    for (const Json& e : {skippedEntry(3, "oil", "DUPLICATE"), skippedEntry(4, nullptr, "MISSING_NAME"),
                          skippedEntry(5, "A", "INVALID_COST"), skippedEntry(6, "B", "INVALID_SELLING_PRICE"),
                          skippedEntry(7, "C", "INVALID_QUANTITY")}) {
      skipped.push_back(e);
    }
    // The whole list is compared, so the entries must come in row order and carry no further
    // fields.
    EXPECT_EQ(d["skipped"], skipped);

    const auto live = liveProducts(as(owner, "GET", products).data());
    ASSERT_TRUE(live.contains("Oil"));
    EXPECT_EQ(live.at("Oil")["quantity"], 3);
    EXPECT_EQ(live.at("Oil")["category"], "Food");
    EXPECT_EQ(live.at("Oil")["minPrice"], 1100);
    ASSERT_TRUE(live.contains("Haircut"));
    EXPECT_EQ(live.at("Haircut")["tracksStock"], false) << "a row without quantity is untracked";
    const bool updatedRice = std::string(c.mode) == "update";
    // The update keeps the stored spelling "Rice 5kg" and replaces the figures: cost 3000 becomes
    // 10 and quantity 4 becomes 7. Skipping leaves both as they were.
    EXPECT_EQ(live.at("Rice 5kg")["costPrice"], updatedRice ? 10 : 3000);
    EXPECT_EQ(live.at("Rice 5kg")["quantity"], updatedRice ? 7 : 4);
  }
}

TEST_F(ImportRoutesTest, UndoRemovesOnlyTheBatchsNewProductsAndSurvivesARestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The state goes to a folder, so that the second start below can read the batch back.
  start(Options{.dataDir = dir.path().toStdString()});
  const Session owner = signInOwner();
  const std::string products = "/stores/" + owner.storeId + "/products";
  const auto before = liveProducts(as(owner, "GET", products).data());
  const Answer a = as(owner, "POST", "/stores/" + owner.storeId + "/product-import",
                      {{"rows", importRows()}, {"mode", "skip"}});
  ASSERT_EQ(a.status, 200) << a.body.dump();
  // No "Rice 5kg" exists here, so row 1 is new as well: rows 1, 2 and 8 make 3.
  ASSERT_EQ(a.data()["imported"], 3) << "the demo store has none of these names";
  const std::string batch = a.data()["batchId"];

  // The same folder is opened again. The owner's session from before the restart is used on,
  // without a new sign-in.
  start(Options{.dataDir = dir.path().toStdString()});
  const std::string undo = "/stores/" + owner.storeId + "/product-import/" + batch;
  const Answer undone = as(owner, "DELETE", undo);
  ASSERT_EQ(undone.status, 200) << undone.body.dump();
  EXPECT_EQ(undone.data()["removed"], 3);
  const auto after = liveProducts(as(owner, "GET", products).data());
  // An equal count shows that the undo took the three new products and left the store's earlier
  // ones alone.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_FALSE(after.contains("Oil"));

  EXPECT_EQ(as(owner, "DELETE", undo).status, 404) << "a batch is undone once";
  EXPECT_EQ(as(owner, "DELETE", "/stores/" + owner.storeId + "/product-import/no-such-batch").status, 404);
}

TEST_F(ImportRoutesTest, ImportAndUndoNeedTheInventoryPermission) {
  const Session seller = signInSalesperson();
  const Answer a = as(seller, "POST", "/stores/" + seller.storeId + "/product-import",
                      {{"rows", importRows()}, {"mode", "skip"}});
  EXPECT_EQ(a.status, 403);
  // Batch "x" was never made, yet the answer is 403 and not 404: the permission is checked before
  // the batch is looked up.
  EXPECT_EQ(as(seller, "DELETE", "/stores/" + seller.storeId + "/product-import/x").status, 403);

  const Session owner = signInOwner();
  const Answer bad = as(owner, "POST", "/stores/" + owner.storeId + "/product-import",
                        {{"rows", importRows()}, {"mode", "merge"}});
  // The owner may import, so this 400 is about the unknown mode. The rows are the same ones that
  // pass with "skip".
  EXPECT_EQ(bad.status, 400);
}

}  // namespace
}  // namespace qiro::devbackend::testing
