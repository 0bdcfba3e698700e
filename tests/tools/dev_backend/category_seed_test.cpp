// The category demo data: on its own flag, also into a state seeded before
// it, and never twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

namespace fs = std::filesystem;

// Picks a random path under the system's temporary folder without creating it, and removes
// whatever is there at the end.
class CategorySeedDir {
 public:
  CategorySeedDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qiro-category-seed-" + std::to_string(rd()) + std::to_string(rd()));
  }
  ~CategorySeedDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

using CategorySeedTest = BackendTest;

TEST_F(CategorySeedTest, TheCategoryDemoComesOnItsOwnFlagAlsoIntoAnEarlierState) {
  CategorySeedDir dir;
  // The first start has no demo flag, which makes the earlier state that the later runs open
  // again.
  start(Options{.dataDir = dir.str()});
  const Session owner = signInOwner();
  const std::string categories = "/stores/" + owner.storeId + "/categories";
  const std::string products = "/stores/" + owner.storeId + "/products";
  EXPECT_TRUE(as(owner, "GET", categories).data()["categories"].empty());
  const std::size_t before = as(owner, "GET", products).data()["products"].size();

  // Both runs open the same folder with the flag set: run 0 must add the category, run 1 must find
  // it and add nothing. The owner's token from the first start is used throughout, so sessions
  // have to outlive a restart too.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "gained by a state seeded before" : "not seeded twice");
    start(Options{.dataDir = dir.str(), .demoData = {DemoData::categories}});
    const Json listed = as(owner, "GET", categories).data()["categories"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["nameEn"], "Spare parts");
    EXPECT_EQ(listed[0]["template"]["id"], listed[0]["id"]);
    const Json all = as(owner, "GET", products).data()["products"];
    // The seed attaches attributes to a product that already exists, so the number of products
    // must not change.
    ASSERT_EQ(all.size(), before);
    // Without this flag the test would pass even if no product had the expected name, since the
    // checks in the loop would never run.
    bool phoneSeen = false;
    for (const Json& p : all) {
      if (p.value("customName", "") != "Tecno Spark 10") continue;
      phoneSeen = true;
      const Json attributes =
          as(owner, "GET", products + "/" + p["id"].get<std::string>() + "/product-attributes").data();
      EXPECT_EQ(attributes["productAttributes"]["categoryId"], "qiro.builtin.phones") << attributes.dump();
      EXPECT_EQ(attributes["productAttributes"]["attributes"]["imei"], "490154203237518");
      // Attribute values are compared as strings, even the numeric ones.
      EXPECT_EQ(attributes["productAttributes"]["attributes"]["battery_health"], "87");
    }
    EXPECT_TRUE(phoneSeen);
  }
}

}  // namespace
}  // namespace qiro::devbackend::testing
