// The product-attribute pull: which products are asked for, under which key,
// and single failures passed over silently.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

void layProduct(PullHarness& h, const std::string& id, std::optional<std::string> remoteId,
                const std::string& syncStatus, bool active = true) {
  h.exec(
      "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, is_active, remote_id, "
      "sync_status, created_at, updated_at) VALUES (?, 'store-1', 0, 0, 0, ?, ?, ?, 0, 0)",
      {id, active, remoteId, syncStatus});
}

std::string attributesPath(const std::string& key) { return "/stores/store-1/products/" + key + "/product-attributes"; }

TEST(AttributePull, AsksForEachUploadedActiveProductAndPassesOverFailures) {
  PullHarness h;
  layProduct(h, "pA", " RA ", "synced");
  layProduct(h, "pB", std::nullopt, "pending_create");  // unknown to the server
  layProduct(h, "pC", "RC", "pending_update");
  layProduct(h, "pD", std::nullopt, "synced");
  layProduct(h, "pE", "RE", "synced", false);
  layProduct(h, "pF", "RF", "synced");
  h.serve(attributesPath("RA"),
          R"({"data":{"productAttributes":{"categoryId":5,"attributes":{"color":"red","storage":128}}}})");
  h.serve(attributesPath("RC"), R"({"data":{"productAttributes":{"attributes":{}}}})");
  h.serve(attributesPath("pD"), R"({"error":{"code":"NOT_FOUND"}})", 404);
  h.serve(attributesPath("RF"), R"({"data":{"productAttributes":{"attributes":["not","an","object"]}}})");
  h.run(pullProductAttributes(h.ctx()));

  for (const std::string key : {"RA", "RC", "pD", "RF"}) EXPECT_EQ(h.requests(attributesPath(key)).size(), 1u) << key;
  EXPECT_EQ(h.server.requests().size(), 4u);
  const auto rows = h.query("SELECT * FROM product_attributes");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].readText("product_id"), "pA");
  EXPECT_EQ(rows[0].readText("category_id"), "5");
  EXPECT_EQ(rows[0].readText("attributes_json"), R"({"color":"red","storage":128})");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 1 product record(s)"));
  EXPECT_FALSE(h.logs.contains("failed"));
}

}  // namespace
}  // namespace qiro::test
