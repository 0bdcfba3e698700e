/*
 * Checks product photos from both ends: the store's API hands out signed form parameters, the form
 * goes to the image host, and the host's answer gives the address from which the file is read
 * back. The fixture's helpers chain in that order, with paramsFor feeding upload and the
 * secure_url in upload's answer feeding fetch. Requests to the host carry no session token, so the
 * form's signature has to vouch for them. The refusal test alters or ages a signed form, and the
 * last test reads pictures that came with the demo data.
 */
#include <gtest/gtest.h>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

// Signed upload parameters and the image host that checks them.
class PhotoRoutesTest : public BackendTest {
 protected:
  // An empty slot leaves the query off altogether. A status other than 200 is recorded with
  // EXPECT, because ASSERT needs a void function, so the caller still gets whatever data the
  // answer holds.
  Json paramsFor(const Session& s, const std::string& product, const std::string& slot = "") {
    const Answer a = as(s, "GET", "/stores/" + s.storeId + "/products/" + product + "/image" +
                                      (slot.empty() ? "" : "?slot=" + slot));
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.data();
  }

  // Posts the form as the image host expects it, `file` last.
  httplib::Result upload(const Json& params, const std::string& bytes = "JPEGBYTES") {
    httplib::MultipartFormDataItems items;
    for (const auto& [name, value] : params["params"].items()) {
      items.push_back({name, value.get<std::string>(), "", ""});
    }
    // Empty bytes send the form without its file part, which is how the refusal test builds its
    // "no file" case.
    if (!bytes.empty()) items.push_back({"file", bytes, "shot.jpg", "image/jpeg"});
    const std::string url = params["uploadUrl"].get<std::string>();
    // Splits the address where the API path begins: host:8080/api/v1/image-host/upload gives the
    // client host:8080 and the path /api/v1/image-host/upload. Without /api/v1/ in it, the second
    // substr throws.
    const auto pathStart = url.find("/api/v1/");
    httplib::Client client(url.substr(0, pathStart));
    return client.Post(url.substr(pathStart), items);
  }

  httplib::Result fetch(const std::string& url) {
    const auto pathStart = url.find("/api/v1/");
    httplib::Client client(url.substr(0, pathStart));
    return client.Get(url.substr(pathStart));
  }
};

TEST_F(PhotoRoutesTest, ParametersNameTheSlotOnlyWhenOneIsAsked) {
  const Session owner = signInOwner();
  const Json plain = paramsFor(owner, "p-1");
  const Json slotted = paramsFor(owner, "p-1", "uabc_front");

  EXPECT_EQ(plain["uploadUrl"], "http://127.0.0.1:" + std::to_string(backend->port()) + "/api/v1/image-host/upload");
  std::vector<std::string> keys;
  for (const auto& [key, value] : plain["params"].items()) {
    keys.push_back(key);
    EXPECT_TRUE(value.is_string()) << key;
  }
  // The expected order is not alphabetical, so Json has to keep keys in the order they were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "folder", "public_id", "api_key", "signature"}));
  EXPECT_EQ(plain["params"]["public_id"], "product_p-1");
  EXPECT_EQ(slotted["params"]["public_id"], "product_p-1_uabc_front");
  EXPECT_EQ(plain["params"]["folder"], "qiro/" + owner.storeId);
}

TEST_F(PhotoRoutesTest, ParametersNeedASignedInMemberOfTheStore) {
  const Session owner = signInOwner();
  EXPECT_EQ(api->call("GET", "/stores/" + owner.storeId + "/products/p-1/image").status, 401);
  // A valid token from another shop: the caller is known but not a member, hence 403 and not 401.
  const Session other = signUpOwner("+237670000099", "4321", "Other shop");
  EXPECT_EQ(api->call("GET", "/stores/" + owner.storeId + "/products/p-1/image", nullptr, other.access).status, 403);
}

TEST_F(PhotoRoutesTest, TheHostKeepsASignedFileAndServesItBack) {
  const Session owner = signInOwner();
  const auto answer = upload(paramsFor(owner, "p-1", "front"), "\xFF\xD8\xFF picture bytes");

  // A result without a response is false, and must be ruled out before -> is used on it.
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  const Json body = Json::parse(answer->body);
  EXPECT_EQ(body["public_id"], "qiro/" + owner.storeId + "/product_p-1_front");
  const std::string url = body["secure_url"].get<std::string>();
  const auto served = fetch(url);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, "\xFF\xD8\xFF picture bytes");
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
}

// The host's refusals travel in the envelope of the rest of the API.
void expectEnvelope(const std::string& body, const std::string& name) {
  // With exceptions off, a body that is not JSON parses to a discarded value, which fails
  // is_object with the case's name instead of throwing.
  const Json parsed = Json::parse(body, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << name << ": " << body;
  const Json error = parsed.value("error", Json());
  EXPECT_TRUE(error.is_object() && error.value("code", Json()).is_string() && error.value("message", Json()).is_string())
      << name << ": " << body;
}

TEST_F(PhotoRoutesTest, TheHostRefusesFormsItDidNotSign) {
  struct Case {
    const char* name;
    const char* field;  // changed before posting ("" = none)
    const char* value;
    bool withFile;
    std::int64_t agedSeconds;
    int status;
  };
  const std::vector<Case> cases{
      {"signature changed", "signature", "0000", true, 0, 401},
      {"another product's name", "public_id", "product_other", true, 0, 401},
      {"another store's folder", "folder", "qiro/elsewhere", true, 0, 401},
      {"no file", "", "", false, 0, 400},
      {"older than an hour", "", "", true, 3601, 401},
  };
  const Session owner = signInOwner();
  for (const Case& c : cases) {
    // Signed afresh for each case, so a field changed for one does not carry over to the next.
    Json params = paramsFor(owner, "p-1");
    if (*c.field) params["params"][c.field] = c.value;
    // The clock moves after signing, which is what ages the form: 3601 seconds is one past the
    // hour. That row is last, so no other row runs on the moved clock.
    clock->advance(std::chrono::seconds(c.agedSeconds));
    const auto answer = upload(params, c.withFile ? "bytes" : "");
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, c.status) << c.name;
    expectEnvelope(answer->body, c.name);
  }
  const auto missing = fetch("http://127.0.0.1:" + std::to_string(backend->port()) + "/api/v1/image-host/files/none");
  EXPECT_EQ(missing->status, 404);
  expectEnvelope(missing->body, "a file it does not hold");
}

TEST_F(PhotoRoutesTest, DemoPicturesAreSeededOnceTheAddressIsKnown) {
  Options options;
  options.demoData = {DemoData::handsets};
  start(options);
  const Session owner = signInOwner();
  const Answer products = as(owner, "GET", "/stores/" + owner.storeId + "/products");
  ASSERT_EQ(products.status, 200);
  Json charger;
  Json phone;
  for (const auto& p : products.data()["products"]) {
    if (p["customName"] == "USB-C charger 20 W") charger = p;
    if (p["customName"] == "Samsung Galaxy A14") phone = p;
  }
  // A product that was not found leaves charger null, and its imageUrl is then null too, so this
  // fails cleanly.
  ASSERT_TRUE(charger["imageUrl"].is_string());
  const auto picture = fetch(charger["imageUrl"].get<std::string>());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  // A BMP file opens with these two letters.
  EXPECT_EQ(picture->body.substr(0, 2), "BM");
  const Json photos = phone["attributes"]["photos"];
  ASSERT_TRUE(photos.is_object());
  EXPECT_EQ(photos.size(), 3u);
  EXPECT_EQ(fetch(photos["front"].get<std::string>())->status, 200);
}

}  // namespace
}  // namespace qiro::devbackend::testing
