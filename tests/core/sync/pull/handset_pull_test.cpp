// The unit, passport and swap pulls: pages written as they arrive, rows with
// unsent changes kept and not counted, the cursor of the first page.
#include <gtest/gtest.h>

#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// Each test serves answers under a store's path, runs one pull and checks the rows, the cursor and
// the logged count. Units arrive in pages that are written one by one, while the cursor from the
// first page is held back until the last page has succeeded. Passports and swaps also store their
// cursor when the list is empty, unlike a pull that needs a usable record first.
constexpr const char* kUnits = "/stores/store-1/units";
constexpr const char* kPassports = "/stores/store-1/passports";
constexpr const char* kSwapsPull = "/stores/store-1/swaps";

// The index goes into both id and imei, so units from different pages never collide.
std::string unit(int i) {
  return R"({"id":"u)" + std::to_string(i) + R"(","productId":"p1","imei":"35000000000)" + std::to_string(i) +
         R"(","sellingPrice":90000})";
}

TEST(UnitPull, WritesEachPageAndStopsAfterAShortOne) {
  PullHarness h;
  // u510 falls on the second page, which holds u500 to u519, so the pending row is met after a
  // full page has been written.
  h.exec(
      "INSERT INTO product_units (id, product_id, store_id, imei, selling_price, sync_status, created_at, updated_at) "
      "VALUES ('u510', 'p1', 'store-1', 'local', 1, 'pending_update', 0, 0)");
  h.setCursor("units", "old");
  h.servePages(kUnits, [](int page) {
    // A full page of 500 makes the pull ask again; the 20 of page 2 end it, so the empty page 3 is
    // never requested.
    const int n = page == 1 ? 500 : page == 2 ? 20 : 0;
    const std::string delta = page == 1 ? R"(,"delta":{"applied":true,"cursor":"c1"})" : "";
    return R"({"data":{"units":)" + jsonList((page - 1) * 500, n, unit) + delta + "}}";
  });
  // These counters live outside the harness, so they are reset for the peak to describe this run
  // alone.
  pageBufferStats() = {};
  h.run(pullUnits(h.ctx()));

  EXPECT_EQ(pageBufferStats().peak, 1);  // each page is written before the next is fetched
  const auto sent = h.requests(kUnits);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].params.find("page")->second, "2");
  // Page 2 still asks with the old cursor although page 1 already brought c1; changing it midway
  // would make the pages belong to different queries.
  EXPECT_EQ(sent[1].params.find("updatedSince")->second, "old");
  // 500 and 20 records give 520 rows, with u510 counted once. It stays pending, which leaves 519
  // synced rows and 519 in the log line.
  EXPECT_EQ(h.count("product_units"), 520);
  EXPECT_EQ(h.count("product_units", "sync_status = 'synced'"), 519);
  EXPECT_EQ(h.rowById("product_units", "u510")->readText("imei"), "local");
  EXPECT_EQ(h.cursor("units"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 519 unit(s)"));
}

TEST(UnitPull, AFailedPageKeepsTheEarlierPagesAndTheCursor) {
  PullHarness h;
  h.setCursor("units", "old");
  // The handler is set on the server itself so the status can differ by page; the path therefore
  // carries the prefix that kUnits lacks.
  h.server.on("GET", std::string("/api/v1") + kUnits, [](const httplib::Request& req, httplib::Response& res) {
    const bool second = req.get_param_value("page") == "2";
    res.status = second ? 500 : 200;
    res.set_content(second ? R"({"error":{"message":"boom"}})"
                           : R"({"data":{"units":)" + jsonList(0, 500, unit) + R"(,"delta":{"cursor":"c1"}}})",
                    "application/json");
  });
  h.run(pullUnits(h.ctx()));
  EXPECT_EQ(h.count("product_units"), 500);
  // Page 1 brought c1, but storing it would let the next pull start from there and miss the units
  // of the page that failed.
  EXPECT_EQ(h.cursor("units"), "old");
  EXPECT_TRUE(h.logs.contains("[InitialSync] units failed: "));
}

TEST(PassportPull, WritesPassportsAndCommitsEvenAnEmptyFirstPage) {
  PullHarness h;
  h.serve(kPassports, R"({"data":{"passports":[
    {"imei":"351","model":"A15","warrantyMonths":12},{"imei":"352"},"junk"
  ],"delta":{"cursor":"c1"}}})");
  h.run(pullPassports(h.ctx()));
  // An imei alone is enough for a passport. The text "junk" is skipped without failing the pull or
  // holding back its cursor.
  EXPECT_EQ(h.count("device_passports"), 2);
  EXPECT_EQ(h.cursor("passports"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 passport(s)"));

  PullHarness empty;
  empty.serve(kPassports, R"({"data":{"passports":[],"delta":{"cursor":"c2"}}})");
  empty.run(pullPassports(empty.ctx()));
  EXPECT_EQ(empty.requests(kPassports).size(), 1u);
  EXPECT_EQ(empty.cursor("passports"), "c2");
  EXPECT_TRUE(empty.logs.contains("[InitialSync] Pulled 0 passport(s)"));
}

TEST(SwapPull, OneRequestOfAtMost500) {
  struct Case {
    const char* name;
    const char* records;
    std::int64_t rows;
    const char* line;
  } const cases[] = {
      {"records", R"([{"id":"w1","swapType":"trade_in","incomingValue":50000},{"id":"w2"}])", 2,
       "[InitialSync] Pulled 2 swap(s)"},
      {"no records", "[]", 0, "[InitialSync] Pulled 0 swap(s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.serve(kSwapsPull, std::string(R"({"data":{"swaps":)") + c.records + R"(,"delta":{"cursor":"c1"}}})");
    h.run(pullSwaps(h.ctx()));
    EXPECT_EQ(h.count("swap_transactions"), c.rows);
    EXPECT_EQ(h.cursor("swaps"), "c1");
    EXPECT_TRUE(h.logs.contains(c.line));
    EXPECT_EQ(h.requests(kSwapsPull).at(0).params.find("limit")->second, "500");
  }
}

// A swap made on another device comes with the shop's IMEI check, which
// its attestation prints; an identity card the answer names is not taken.
TEST(SwapPull, TheImeiCheckComesWithTheSwapAndNeverTheIdentityCard) {
  PullHarness h;
  h.serve(kSwapsPull, R"({"data":{"swaps":[{"id":"w1","customerCni":"CNI-123","customerCniName":"AWA NGO",)"
                      R"("imeiCheckNote":"Checked by the shop on *8044#: no problem reported."}]}})");
  h.run(pullSwaps(h.ctx()));
  const auto row = h.rowById("swap_transactions", "w1");
  ASSERT_TRUE(row);
  // The answer names both identity fields, so the empty columns show they were dropped on purpose,
  // while the check note below is kept word for word.
  EXPECT_EQ(row->readOptionalText("customer_cni"), std::nullopt);
  EXPECT_EQ(row->readOptionalText("customer_cni_name"), std::nullopt);
  EXPECT_EQ(row->readText("imei_check_note"), "Checked by the shop on *8044#: no problem reported.");
}

}  // namespace
}  // namespace qiro::test
