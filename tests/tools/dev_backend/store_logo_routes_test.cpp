/*
 * Takes a store logo through its whole round: the backend hands out an upload URL with form
 * fields, the picture is posted there, and the address and public id that come back are recorded
 * on the store. Each step needs the answer of the one before, so their order is fixed. The result
 * is read through the API, as a client would see it, and also from the backend's stored records. A
 * second test checks that refused requests leave the store without a logo.
 */
#include <gtest/gtest.h>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

// The store's receipt logo: the signed form for the image host, the
// recorded address that /stores/mine returns, and its removal; owners only.
class StoreLogoRoutesTest : public BackendTest {
 protected:
  // Gives the address, null when the store has no logoUrl, or a plain string when the store is not
  // listed. Because of that string, a check for null cannot pass just because the store was
  // missing.
  Json logoOf(const Session& s) {
    const Answer mine = as(s, "GET", "/stores/mine");
    EXPECT_EQ(mine.status, 200) << mine.body.dump();
    for (const Json& store : mine.data()) {
      if (store.value("id", std::string()) == s.storeId) return store.value("logoUrl", Json());
    }
    return Json("no such store");
  }
};

TEST_F(StoreLogoRoutesTest, TheOwnerUploadsRecordsAndRemovesTheLogo) {
  const Session owner = signInOwner();
  const Answer form = as(owner, "GET", "/stores/" + owner.storeId + "/logo");
  ASSERT_EQ(form.status, 200) << form.body.dump();
  const Json data = form.data();
  EXPECT_TRUE(data["uploadUrl"].get<std::string>().ends_with("/api/v1/image-host/upload"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : data["params"].items()) {
    keys.push_back(key);
    EXPECT_TRUE(value.is_string()) << key;
  }
  // The expected order is not alphabetical, so this also relies on Json keeping keys in the order
  // they were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "folder", "public_id", "api_key", "signature"}));

  // The image host accepts the signed form.
  httplib::MultipartFormDataItems items;
  // An empty file name and content type make these plain form fields; only the picture below is
  // sent as a file.
  for (const auto& [name, value] : data["params"].items()) items.push_back({name, value.get<std::string>(), "", ""});
  items.push_back({"file", "\xFF\xD8\xFF logo", "logo.jpg", "image/jpeg"});
  const std::string url = data["uploadUrl"].get<std::string>();
  // The client takes the scheme, host and port, and Post takes the path, so the URL is cut where
  // "/api/v1/" begins.
  const auto pathStart = url.find("/api/v1/");
  httplib::Client host(url.substr(0, pathStart));
  const auto hosted = host.Post(url.substr(pathStart), items);
  // The result is empty when no response came at all, so this must pass before the status is read
  // through it.
  ASSERT_TRUE(hosted);
  ASSERT_EQ(hosted->status, 200) << hosted->body;
  const Json answer = Json::parse(hosted->body);

  const Answer recorded = as(owner, "POST", "/stores/" + owner.storeId + "/logo",
                             Json{{"logoUrl", answer["secure_url"]}, {"logoPublicId", answer["public_id"]}});
  EXPECT_EQ(recorded.status, 200) << recorded.body.dump();
  EXPECT_EQ(logoOf(owner), answer["secure_url"]);
  const auto kept = backend->storedRecords("store_logos", owner.storeId);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["logoPublicId"], answer["public_id"]);

  EXPECT_EQ(as(owner, "DELETE", "/stores/" + owner.storeId + "/logo").status, 200);
  EXPECT_TRUE(logoOf(owner).is_null());
  EXPECT_TRUE(backend->storedRecords("store_logos", owner.storeId).empty());
}

TEST_F(StoreLogoRoutesTest, OnlyTheOwnerMayTouchTheLogo) {
  const Session owner = signInOwner();
  const Session seller = signInSalesperson();
  // With both users in the same store, the 403 answers come from the role and not from a foreign
  // store.
  ASSERT_EQ(seller.storeId, owner.storeId);
  const std::string path = "/stores/" + owner.storeId + "/logo";
  EXPECT_EQ(as(seller, "GET", path).status, 403);
  EXPECT_EQ(as(seller, "POST", path, Json{{"logoUrl", "https://cdn.test/x.jpg"}}).status, 403);
  EXPECT_EQ(as(seller, "DELETE", path).status, 403);
  EXPECT_EQ(as(owner, "POST", path, Json{{"logoUrl", ""}}).status, 400);
  // The address is the same as in the salesperson's request, so the number given as logoPublicId
  // is what earns the 400.
  EXPECT_EQ(as(owner, "POST", path, Json{{"logoUrl", "https://cdn.test/x.jpg"}, {"logoPublicId", 5}}).status, 400);
  EXPECT_TRUE(logoOf(owner).is_null());
}

}  // namespace
}  // namespace qiro::devbackend::testing
