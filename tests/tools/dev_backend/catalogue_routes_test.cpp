// The shared catalogue: searching global products in either language and
// the market prices of one, by city or everywhere.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using CatalogueRoutesTest = BackendTest;

// Takes the first match and returns an empty string when there is none; an entry without nameEn is
// passed over.
std::string idOf(const Json& list, const std::string& nameEn) {
  for (const Json& p : list) {
    if (p.value("nameEn", "") == nameEn) return p["id"].get<std::string>();
  }
  return {};
}

TEST_F(CatalogueRoutesTest, TheSearchMatchesEitherNameInAnyLetterCase) {
  const Session owner = signInOwner();
  // The search text goes into the URL unchanged, so spaces are already written as %20. RIZ and
  // huile match the other language, while the results are compared by their English names.
  const struct {
    const char* search;
    std::vector<std::string> names;
  } cases[] = {
      {"RIZ", {"Rice 5kg"}},
      {"huile", {"Vegetable oil 1L"}},
      {"galaxy%20a14", {"Samsung Galaxy A14"}},
      {"nothing%20like%20it", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    const Answer found = as(owner, "GET", std::string("/global-products?search=") + c.search);
    ASSERT_EQ(found.status, 200);
    std::vector<std::string> names;
    for (const Json& p : found.data()) names.push_back(p["nameEn"].get<std::string>());
    EXPECT_EQ(names, c.names);
  }
  // Copied into a value because the Answer behind data() ends with this statement; at(0) throws if
  // nothing was found.
  const Json one = as(owner, "GET", "/global-products?search=rice").data().at(0);
  EXPECT_EQ(one["category"], "Groceries");
  EXPECT_EQ(one["unit"], "bag");
  // The same search without a token is refused, so the shared catalogue still needs a signed-in
  // user.
  EXPECT_EQ(api->call("GET", "/global-products?search=rice").status, 401);
}

TEST_F(CatalogueRoutesTest, MarketPricesAreTheReportedPricesOfTheCityOrOfEverywhere) {
  const Session owner = signInOwner();
  const Json all = as(owner, "GET", "/global-products").data();
  const std::string rice = idOf(all, "Rice 5kg");
  ASSERT_FALSE(rice.empty());

  const Json douala = as(owner, "GET", "/market/prices?productId=" + rice + "&city=Douala").data();
  // The average (4600) and the suggested price (4500) differ, so mixing up the two fields would
  // fail here.
  EXPECT_EQ(douala["sampleSize"], 5);
  EXPECT_EQ(douala["min"], 4200);
  EXPECT_EQ(douala["max"], 5000);
  EXPECT_EQ(douala["average"], 4600);
  EXPECT_EQ(douala["suggested"], 4500);
  const Json everywhere = as(owner, "GET", "/market/prices?productId=" + rice).data();
  // Leaving out the city adds three prices to Douala's five, none of them above 5000.
  EXPECT_EQ(everywhere["sampleSize"], 8);
  EXPECT_EQ(everywhere["max"], 5000);

  // A listed product without reported prices and an unknown id answer alike: status 200 with a
  // sample size of 0, not a 404.
  const Json none = as(owner, "GET", "/market/prices?productId=" + idOf(all, "Tecno Spark 20")).data();
  EXPECT_EQ(none["sampleSize"], 0);
  const Answer unknown = as(owner, "GET", "/market/prices?productId=nope");
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.data()["sampleSize"], 0);
}

}  // namespace
}  // namespace qiro::devbackend::testing
