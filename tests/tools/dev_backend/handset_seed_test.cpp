// The handset demo data: "Samsung Galaxy A14" sits in the built-in phones
// category, also in a state that kept it under the short id "phones".
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

namespace fs = std::filesystem;

class HandsetSeedTest : public BackendTest {
 protected:
  void TearDown() override {
    BackendTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string dir() {
    if (dir_.empty()) {
      std::random_device rd;
      dir_ = fs::temp_directory_path() / ("qiro-handset-seed-" + std::to_string(rd()) + std::to_string(rd()));
    }
    return dir_.string();
  }

  // The path of the owner's "Samsung Galaxy A14" below /api/v1.
  std::string phonePath(const Session& owner) {
    const std::string products = "/stores/" + owner.storeId + "/products";
    const Answer listed = as(owner, "GET", products);
    for (const Json& p : listed.data()["products"]) {
      if (p.value("customName", "") == "Samsung Galaxy A14") return products + "/" + p["id"].get<std::string>();
    }
    return {};
  }

 private:
  fs::path dir_;
};

TEST_F(HandsetSeedTest, ThePhoneIsInTheBuiltInPhonesCategory) {
  struct Case {
    const char* name;
    bool earlierShortId;  // a state that stored the category as "phones"
  };
  for (const Case c : {Case{"a new state", false}, Case{"a state with the short id", true}}) {
    SCOPED_TRACE(c.name);
    start(Options{.dataDir = dir() + (c.earlierShortId ? "-short" : "-new"), .demoData = {}});
    Session owner = signInOwner();
    std::string phone = phonePath(owner);
    ASSERT_FALSE(phone.empty());
    if (c.earlierShortId) {
      ASSERT_EQ(as(owner, "PUT", phone + "/product-attributes",
                   Json{{"categoryId", "phones"}, {"attributes", {{"photos", Json::object()}}}})
                    .status,
                200);
    }
    start(Options{.dataDir = dir() + (c.earlierShortId ? "-short" : "-new"), .demoData = {DemoData::handsets}});
    owner = signInOwner();
    phone = phonePath(owner);
    const Json stored = as(owner, "GET", phone + "/product-attributes").data()["productAttributes"];
    EXPECT_EQ(stored["categoryId"], "qiro.builtin.phones") << stored.dump();
    EXPECT_EQ(stored["attributes"]["model"], "Samsung Galaxy A14") << stored.dump();
    EXPECT_TRUE(stored["attributes"]["photos"].is_object()) << stored.dump();
  }
}

}  // namespace
}  // namespace qiro::devbackend::testing
