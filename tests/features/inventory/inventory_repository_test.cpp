// The product calls against a fake backend on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/json.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// The generic failure text in the device language.
std::string generic() { return BootstrapStrings::forDevice().somethingWentWrong(); }

// Gives an empty string for a missing key, so it cannot tell an absent parameter from an empty
// one; hasParam() is for that.
std::string param(const SeenRequest& r, const std::string& key) {
  const auto it = r.params.find(key);
  return it == r.params.end() ? std::string() : it->second;
}
bool hasParam(const SeenRequest& r, const std::string& key) { return r.params.find(key) != r.params.end(); }

// A complete, valid product. The store argument lets a test send a product that claims another
// store than the one asked for.
std::string productJson(const std::string& id, const std::string& name = "Item", const std::string& store = "s1") {
  Json p = {{"id", id},       {"storeId", store}, {"customName", name}, {"costPrice", 100},
            {"sellingPrice", 150}, {"quantity", 3},  {"lowStockThreshold", 1}, {"tracksStock", true}};
  return p.dump();
}

// Ids run on from `first`, so pages built with steps of 500 share no product: pageOf(0, 500) ends
// at p499 and pageOf(500, 1) holds p500. A count of 0 gives a valid page with an empty list.
std::string pageOf(int first, int count) {
  std::string body = R"({"data":{"products":[)";
  for (int i = 0; i < count; ++i) {
    if (i) body += ",";
    body += productJson("p" + std::to_string(first + i));
  }
  return body + "]}}";
}

// Each test scripts answers on a loopback server, calls the repository through a real ApiClient,
// then checks both the parsed result and the requests the server saw.
class InventoryRepositoryTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the tokens enter the store once the client
  // already exists but before a test makes its first call.
  InventoryRepositoryTest() : storage(store) {
    run(store->write("access_token", "acc-1"));
    run(store->write("refresh_token", "ref-1"));
  }

  // Answers GET <path> by page number: `pages[n - 1]`, an empty page past them.
  void servePages(const std::string& path, std::vector<std::string> pages, int failingPage = 0) {
    // The handler runs after this function has returned, so it captures the pages by value.
    // std::stoi throws when `page` is missing, so a call without a page number cannot pass for
    // page 1.
    server.on("GET", "/api/v1" + path, [pages, failingPage](const httplib::Request& req, httplib::Response& res) {
      const int page = std::stoi(req.get_param_value("page"));
      // Pages are numbered from 1, so the default of 0 means that no page fails.
      if (page == failingPage) {
        res.status = 500;
        res.set_content(R"({"error":{"code":"SERVER_ERROR","message":"boom"}})", "application/json");
        return;
      }
      res.status = 200;
      res.set_content(page <= static_cast<int>(pages.size()) ? pages[page - 1] : pageOf(0, 0), "application/json");
    });
  }

  std::vector<SeenRequest> seen(const std::string& method, const std::string& path) const {
    return server.requests(method, "/api/v1" + path);
  }

  // The order of the members matters, as they are built from top to bottom: storage takes the
  // store, the client takes storage and the server's address, and the repository takes the client.
  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient api{storage, server.baseUrl()};
  InventoryRepository repo{api};
};

// A page with fewer than 500 products ends the pull. 499 needs one request; 500 fills the first
// page, so a second, empty one has to be asked for; 1001 takes pages of 500, 500 and 1.
TEST_F(InventoryRepositoryTest, ProductPagesEndOnAShortOrEmptyPage) {
  struct Case {
    int products;
    std::size_t requests;
  };
  for (const Case c : {Case{499, 1}, Case{500, 2}, Case{0, 1}, Case{1001, 3}}) {
    SCOPED_TRACE(c.products);
    // A new server for each case starts the request count at zero; with a shared one the counts
    // would add up over the cases.
    FakeHttpServer fresh;
    ApiClient client{storage, fresh.baseUrl()};
    InventoryRepository r{client};
    std::vector<std::string> pages;
    // For 1001 products `first` takes 0, 500 and 1000, giving counts of 500, 500 and 1. For 0 the
    // loop adds nothing and the handler's empty list answers page 1.
    for (int first = 0; first < c.products; first += 500) pages.push_back(pageOf(first, std::min(500, c.products - first)));
    fresh.on("GET", "/api/v1/stores/s1/products", [pages](const httplib::Request& req, httplib::Response& res) {
      const int page = std::stoi(req.get_param_value("page"));
      res.set_content(page <= static_cast<int>(pages.size()) ? pages[page - 1] : std::string(R"({"data":{"products":[]}})"),
                      "application/json");
    });
    const auto result = run(r.getProducts("s1"));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->size(), static_cast<std::size_t>(c.products));
    const auto requests = fresh.requests("GET", "/api/v1/stores/s1/products");
    ASSERT_EQ(requests.size(), c.requests);
    for (std::size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(param(requests[i], "page"), std::to_string(i + 1));
      EXPECT_EQ(param(requests[i], "limit"), "500");
    }
  }
}

// The first page holds exactly 500 products, "dup" and a1 to a499, because a shorter one would end
// the pull before the repeat arrives. The result has 500 entries, not 501, with "dup" still in
// front under its new name.
TEST_F(InventoryRepositoryTest, ARepeatedProductKeepsItsFirstPlaceWithItsLastValues) {
  std::string first = R"({"data":{"products":[)";
  for (int i = 0; i < 500; ++i) first += (i ? "," : "") + productJson(i == 0 ? "dup" : "a" + std::to_string(i), "old");
  first += "]}}";
  const std::string second = R"({"data":{"products":[)" + productJson("dup", "new", "elsewhere") + "]}}";
  servePages("/stores/s1/products", {first, second});

  const auto result = run(repo.getProducts("s1"));
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_EQ(result->size(), 500u);
  EXPECT_EQ(result->front().id, "dup");
  EXPECT_EQ(result->front().customName, "new");
  // The last copy says "elsewhere", yet the product keeps the store that was asked for.
  EXPECT_EQ(result->front().storeId, "s1");
}

// A list that is absent or null reads as no products. A value of the wrong type fails the whole
// answer, be it the list, one of its entries, the envelope or a single field such as a quantity
// sent as text.
TEST_F(InventoryRepositoryTest, ProductAnswersWithoutAListReadAsEmptyOrFail) {
  struct Case {
    const char* body;
    bool ok;
  };
  for (const Case c : {Case{R"({})", true}, Case{R"({"data":{}})", true}, Case{R"({"data":{"products":null}})", true},
                       Case{R"({"data":{"products":{}}})", false}, Case{R"({"data":{"products":[1]}})", false},
                       Case{R"({"data":[]})", false},
                       Case{R"({"data":{"products":[{"id":"p1","quantity":"many"}]}})", false}}) {
    SCOPED_TRACE(c.body);
    server.answer("GET", "/api/v1/stores/s1/products", 200, c.body);
    const auto result = run(repo.getProducts("s1"));
    EXPECT_EQ(result.has_value(), c.ok);
    if (c.ok) {
      EXPECT_TRUE(result->empty());
    } else {
      // The caller gets the generic text, not the details of the parsing error.
      EXPECT_EQ(result.error(), generic());
    }
  }
}

// The first page is full so that the second is asked for. Its 500 products must not come back as
// if they were the whole stock, and exactly two requests mean the failed page is not tried again.
TEST_F(InventoryRepositoryTest, AFailedLaterPageFailsTheWholePull) {
  servePages("/stores/s1/products", {pageOf(0, 500)}, /*failingPage=*/2);
  const auto result = run(repo.getProducts("s1"));
  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(result.error().empty());
  EXPECT_EQ(seen("GET", "/stores/s1/products").size(), 2u);
}

// The ids hold characters with a meaning in a URL. Sent raw, the ? would end the path after
// "/stores/a/b" and the # would cut off "/history"; the server records the path decoded, so the
// ids appear there as given.
TEST_F(InventoryRepositoryTest, IdsInPathsStayOneSegment) {
  server.answer("GET", "/api/v1/stores/a/b?c/products/p#1/history", 200, R"({"history":[{"delta":2}]})");
  const auto history = run(repo.getStockHistory("a/b?c", "p#1"));
  ASSERT_TRUE(history.has_value()) << history.error();
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ((*history)[0]["delta"], 2);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/api/v1/stores/a/b?c/products/p#1/history");
}

// An empty city or slot leaves the parameter out altogether, which only hasParam() can prove.
TEST_F(InventoryRepositoryTest, OptionalQueryValuesAreSentOnlyWhenGiven) {
  server.answer("GET", "/api/v1/market/prices", 200, R"({"data":{"average":10}})");
  server.answer("GET", "/api/v1/stores/s1/products/p1/image", 200, R"({"data":{"uploadUrl":"u"}})");
  ASSERT_TRUE(run(repo.getMarketPrices("p1", "")).has_value());
  ASSERT_TRUE(run(repo.getMarketPrices("p 1&x=y", "Douala")).has_value());
  ASSERT_TRUE(run(repo.getImageUploadParams("s1", "p1", "")).has_value());
  ASSERT_TRUE(run(repo.getImageUploadParams("s1", "p1", "back")).has_value());

  const auto prices = seen("GET", "/market/prices");
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(param(prices[0], "productId"), "p1");
  EXPECT_FALSE(hasParam(prices[0], "city"));
  // A raw & would have started a second parameter named x; the whole text must arrive as one
  // value.
  EXPECT_EQ(param(prices[1], "productId"), "p 1&x=y");
  EXPECT_EQ(param(prices[1], "city"), "Douala");
  const auto images = seen("GET", "/stores/s1/products/p1/image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FALSE(hasParam(images[0], "slot"));
  EXPECT_EQ(param(images[1], "slot"), "back");
}

// The outer spaces are kept, so the query is not trimmed. The plus sign has to be encoded, since a
// raw + in a query string is read as a space.
TEST_F(InventoryRepositoryTest, GlobalSearchSendsTheQueryAsTyped) {
  server.answer("GET", "/api/v1/global-products", 200, R"({"data":[{"id":"g1","nameEn":"Rice"}]})");
  const auto found = run(repo.searchGlobalProducts(" riz+5kg "));
  ASSERT_TRUE(found.has_value()) << found.error();
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0]["nameEn"], "Rice");
  EXPECT_EQ(param(seen("GET", "/global-products")[0], "search"), " riz+5kg ");

  // One object in place of the list is a failure, not a single result.
  server.answer("GET", "/api/v1/global-products", 200, R"({"data":{"id":"g1"}})");
  EXPECT_EQ(run(repo.searchGlobalProducts("x")).error(), generic());
}

// A numeric batch id becomes text, 3.9 is cut to 3, and the skipped entry "x" is dropped because
// it is not an object. `total` has no place in the result, yet a total sent as text still fails
// the answer. Missing fields keep their defaults.
TEST_F(InventoryRepositoryTest, ImportSendsRowsAndModeAndReadsTheOutcome) {
  struct Case {
    const char* data;
    bool ok;
    ImportResult expected;
  };
  const std::vector<Case> cases = {
      {R"({"batchId":42,"imported":3.9,"updated":1,"total":4,"skipped":[{"row":2},"x"]})", true,
       ImportResult{"42", 3, 1, {Json{{"row", 2}}}}},
      {R"({"batchId":"b-1"})", true, ImportResult{"b-1", 0, 0, {}}},
      {R"({})", true, ImportResult{}},
      {R"({"imported":"3"})", false, {}},
      {R"({"total":"4"})", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    server.answer("POST", "/api/v1/stores/s1/product-import", 200, std::string(R"({"data":)") + c.data + "}");
    const auto result = run(repo.importProducts("s1", Json::array({Json{{"name", "Rice"}}}), "skip"));
    ASSERT_EQ(result.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*result, c.expected);
    }
  }
  // Every case sends the same body, so the last request stands for all. The whole object is
  // compared, so an extra field would fail too.
  const Json sent = Json::parse(seen("POST", "/stores/s1/product-import").back().body);
  EXPECT_EQ(sent, (Json{{"rows", Json::array({Json{{"name", "Rice"}}})}, {"mode", "skip"}}));
}

// A missing count reads as 0, while a count sent as text is a failure and not 0. The space in the
// batch id must be encoded for the request to reach its route.
TEST_F(InventoryRepositoryTest, UndoReadsTheRemovedCount) {
  struct Case {
    const char* body;
    std::optional<std::int64_t> removed;  // nullopt: a failure
  };
  for (const Case c : {Case{R"({})", 0}, Case{R"({"data":{}})", 0}, Case{R"({"data":{"removed":7}})", 7},
                       Case{R"({"data":{"removed":"7"}})", std::nullopt}}) {
    SCOPED_TRACE(c.body);
    server.answer("DELETE", "/api/v1/stores/s1/product-import/b 1", 200, c.body);
    const auto result = run(repo.undoImport("s1", "b 1"));
    ASSERT_EQ(result.has_value(), c.removed.has_value());
    if (c.removed) {
      EXPECT_EQ(*result, *c.removed);
    }
  }
}

// Three outcomes are told apart: parameters, a refusal, or neither. Statuses 400, 403 and 499 are
// refusals; a 500, or a 200 whose data is a list, leaves both empty, so the caller can tell that
// the server did not say no.
TEST_F(InventoryRepositoryTest, SignedPhotoParamsTellARefusalFromAPassingFailure) {
  struct Case {
    int status;
    const char* body;
    bool params;
    bool refusal;
  };
  for (const Case c : {Case{200, R"({"data":{"uploadUrl":"u"}})", true, false},
                       Case{403, R"({"error":{"code":"FORBIDDEN","message":"No"}})", false, true},
                       Case{400, R"({})", false, true}, Case{499, R"({})", false, true},
                       Case{500, R"({})", false, false}, Case{200, R"({"data":[1]})", false, false}}) {
    SCOPED_TRACE(c.status);
    server.answer("GET", "/api/v1/stores/s1/products/p1/image", c.status, c.body);
    const SignedPhotoParams got = run(repo.signedPhotoParams("s1", "p1", "front"));
    EXPECT_EQ(got.params.has_value(), c.params);
    EXPECT_EQ(got.refusal.has_value(), c.refusal);
    // The 400 and 499 answers carry no message, so this also requires a fallback text.
    if (got.refusal) {
      EXPECT_FALSE(got.refusal->empty());
    }
  }

  // Nothing is expected to listen on port 1, so the connection itself fails. That must count as
  // neither parameters nor a refusal.
  ApiClient unreachable{storage, "http://127.0.0.1:1/api/v1"};
  // The temporary repository lives until the end of the full expression, and run() has finished by
  // then.
  const SignedPhotoParams none = run(InventoryRepository(unreachable).signedPhotoParams("s1", "p1", ""));
  EXPECT_FALSE(none.params.has_value());
  EXPECT_FALSE(none.refusal.has_value());
}

}  // namespace
}  // namespace qiro::test
