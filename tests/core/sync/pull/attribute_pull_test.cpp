// The product-attribute pull: which products are asked for, under which key,
// and single failures passed over silently.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// Runs pullProductAttributes against local products and canned answers, then checks the requests
// sent, the product_attributes rows and the log. Products are laid first, then the answers are
// set, and only then is the pull run. The first test mixes remote ids, statuses and the active
// flag to pin which products are asked for. The second holds back one answer to pin how requests
// overlap and in what order rows are written.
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
  // With no remote id but a status other than pending_create, the product is still asked for,
  // under its local id pD.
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
  // Four in all, so neither pB (pending_create) nor pE (inactive) was asked for under any key.
  EXPECT_EQ(h.server.requests().size(), 4u);
  const auto rows = h.query("SELECT * FROM product_attributes");
  // Only pA leaves a row: an empty attributes object, a 404 and a list in place of an object each
  // write nothing.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].readText("product_id"), "pA");
  EXPECT_EQ(rows[0].readText("category_id"), "5");
  EXPECT_EQ(rows[0].readText("attributes_json"), R"({"color":"red","storage":128})");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 1 product record(s)"));
  EXPECT_FALSE(h.logs.contains("failed"));
}

TEST(AttributePull, AsksAFewAtATimeAndWritesInProductOrder) {
  PullHarness h;
  // Newest update first: p1 .. p7.
  for (int i = 1; i <= 7; ++i) {
    const std::string id = "p" + std::to_string(i);
    // updated_at is 100 - i, so 99 for p1 down to 93 for p7. The handler for R1 relies on this
    // order, since it waits for R2 to R4 to be asked for while R1 is still open.
    h.exec(
        "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, is_active, remote_id, "
        "sync_status, created_at, updated_at) VALUES (?, 'store-1', 0, 0, 0, 1, ?, 'synced', 0, ?)",
        {id, "R" + std::to_string(i), static_cast<std::int64_t>(100 - i)});
  }
  const auto values = [](int i) {
    return R"({"data":{"productAttributes":{"attributes":{"n":)" + std::to_string(i) + "}}}}";
  };
  // The first answer waits until the next three requests have come: the
  // requests overlap, and the first answer is the last of them to arrive.
  std::size_t seenWhenFirstAnswered = 0;
  h.server.on("GET", "/api/v1" + attributesPath("R1"), [&](const httplib::Request&, httplib::Response& res) {
    for (const char* key : {"R2", "R3", "R4"}) h.server.waitForCount("GET", "/api/v1" + attributesPath(key), 1);
    seenWhenFirstAnswered = h.server.requests().size();
    res.set_content(values(1), "application/json");
  });
  for (int i = 2; i <= 7; ++i) {
    if (i == 3) continue;  // fails: the others still follow
    h.serve(attributesPath("R" + std::to_string(i)), values(i));
  }
  h.serve(attributesPath("R3"), R"({"error":{"code":"NOT_FOUND"}})", 404);
  h.run(pullProductAttributes(h.ctx()));

  // R1 itself plus R2, R3 and R4; a fifth request sent before the first answer would raise the
  // count.
  EXPECT_EQ(seenWhenFirstAnswered, 4u);  // a few at a time, not all at once
  EXPECT_EQ(h.server.requests().size(), 7u);
  std::vector<std::string> written;
  // rowid gives the order of insertion, so p1 standing first shows that rows are not written as
  // their answers arrive.
  for (const auto& row : h.query("SELECT product_id FROM product_attributes ORDER BY rowid")) {
    written.push_back(row.readText("product_id"));
  }
  EXPECT_EQ(written, (std::vector<std::string>{"p1", "p2", "p4", "p5", "p6", "p7"}));
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 6 product record(s)"));
}

}  // namespace
}  // namespace qiro::test
