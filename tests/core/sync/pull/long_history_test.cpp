// Histories longer than one run reads. A server's cursor of a full page
// stands for the changes up to that page's last record, so a run that stops
// at its page bound keeps the cursor of the last page it applied and the
// next run goes on from there; a store's first sale pull cut short keeps the
// cursor of the pages it wrote, and the next run asks for the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// A server that pages a collection of `total` records in change order, the
// record of stamp i being r<i> (i from 1): `updatedSince` t<k> asks for the
// records after stamp k; a full page's cursor is its last record's stamp,
// another page's the present one (t<total>).
struct ChangeLog {
  int total = 0;
  std::string listKey;
  std::function<std::string(int stamp)> record;
  // Pages asked for by this number fail (the run is cut there); 0 for none.
  std::atomic<int> failFromRequest{0};
  std::atomic<int> requests{0};

  std::string answer(const httplib::Request& req, int& status) {
    const int seen = ++requests;
    if (failFromRequest != 0 && seen >= failFromRequest) {
      status = 500;
      return R"({"error":{"message":"cut short"}})";
    }
    int since = 0;
    if (req.has_param("updatedSince")) since = std::stoi(req.get_param_value("updatedSince").substr(1));
    const int page = req.has_param("page") ? std::stoi(req.get_param_value("page")) : 1;
    const int limit = req.has_param("limit") ? std::stoi(req.get_param_value("limit")) : 500;
    const int first = since + (page - 1) * limit + 1;
    const int last = std::min(total, first + limit - 1);
    std::string records = "[";
    for (int i = first; i <= last; ++i) records += (i > first ? "," : "") + record(i);
    records += "]";
    const bool full = last - first + 1 == limit;
    const int cursor = full ? last : total;
    status = 200;
    return R"({"data":{")" + listKey + R"(":)" + records + R"(,"delta":{"cursor":"t)" + std::to_string(cursor) +
           R"(","applied":)" + (since > 0 ? "true" : "false") + "}}}";
  }

  void serveOn(PullHarness& h, const std::string& path) {
    h.server.on("GET", "/api/v1" + path, [this](const httplib::Request& req, httplib::Response& res) {
      int status = 200;
      const std::string body = answer(req, status);
      res.status = status;
      res.set_content(body, "application/json");
    });
  }
};

struct Collection {
  const char* name;
  const char* path;
  const char* cursorKey;
  const char* listKey;
  const char* table;
  std::function<Task<>(PullContext&)> pull;
};

TEST(LongHistory, AnIncrementalPullPastItsPageBoundGoesOnWithTheNextRun) {
  constexpr int kPages = 3;  // the bound of a run, lowered from its 100 pages
  const Collection collections[] = {
      {"invoices", "/stores/store-1/invoices", "invoices", "invoices", "invoices",
       [](PullContext& ctx) { return pullInvoices(ctx); }},
      {"jobs", "/stores/store-1/jobs", "service_jobs", "jobs", "local_service_jobs",
       [](PullContext& ctx) { return pullServiceJobs(ctx); }},
      {"swaps", "/stores/store-1/swaps", "swaps", "swaps", "swap_transactions",
       [](PullContext& ctx) { return pullSwaps(ctx); }},
  };
  for (const Collection& collection : collections) {
    SCOPED_TRACE(collection.name);
    PullHarness h;
    // 7 pages and a bit of changes since the last run's cursor t100.
    ChangeLog server{.total = 100 + 7 * 500 + 20, .listKey = collection.listKey};
    server.record = [](int i) { return R"({"id":"r)" + std::to_string(i) + R"(","number":"N-)" + std::to_string(i) + R"("})"; };
    server.serveOn(h, collection.path);
    h.setCursor(collection.cursorKey, "t100");

    PullContext& ctx = h.ctx();
    ctx.changePagesPerRun = kPages;
    h.run(logFailure(ctx, collection.name, collection.pull(ctx)));
    EXPECT_EQ(h.count(collection.table), kPages * 500);
    // The cursor of the last page applied, not the one sent again.
    EXPECT_EQ(h.cursor(collection.cursorKey), "t" + std::to_string(100 + kPages * 500));
    EXPECT_TRUE(h.logs.contains("stopped after 3 full pages of " + std::string(collection.listKey)));
    EXPECT_FALSE(h.logs.contains("failed"));
    EXPECT_EQ(h.health.failingCount(), 0u);

    // Each next run goes on after the last page the one before applied.
    for (int run = 2; run <= 3; ++run) {
      PullContext& next = h.ctx();
      next.changePagesPerRun = kPages;
      h.run(logFailure(next, collection.name, collection.pull(next)));
    }
    EXPECT_EQ(h.count(collection.table), 7 * 500 + 20);
    // A run that ended by itself keeps its first page's cursor, as ever.
    EXPECT_EQ(h.cursor(collection.cursorKey), "t" + std::to_string(100 + 7 * 500));
    EXPECT_EQ(h.count(collection.table, "id = 'r101'"), 1);
    EXPECT_EQ(h.count(collection.table, "id = ?", {"r" + std::to_string(server.total)}), 1);
  }
}

TEST(LongHistory, AStoresFirstSalePullCutShortGoesOnWhereItStoppedWithTheNextRun) {
  struct Case {
    const char* name;
    int failFromRequest;  // the request the pull is cut at
  };
  const Case cases[] = {
      {"cut on page 4", 4},
      {"cut on page 2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    ChangeLog server{.total = 9 * 500 + 7, .listKey = "sales"};
    server.record = [](int i) { return R"({"id":"s)" + std::to_string(i) + R"(","grandTotal":100})"; };
    server.failFromRequest = c.failFromRequest;
    server.serveOn(h, "/sales");

    h.run(pullSales(h.ctx(true)));
    EXPECT_TRUE(h.logs.contains("[InitialSync] sales failed: "));
    // The pages read whole are written, with the cursor of the last of
    // them: nothing written is asked for again, nothing unwritten skipped.
    const int readWhole = 500 * (c.failFromRequest - 1);
    EXPECT_EQ(h.count("local_sales"), readWhole);
    const std::optional<std::string> kept = h.cursor("sales");
    ASSERT_EQ(kept, "t" + std::to_string(readWhole));

    // The same start, the next run: the device has sales now.
    server.failFromRequest = 0;
    const int requestsBefore = server.requests;
    h.run(pullSales(h.ctx(false)));
    EXPECT_EQ(h.count("local_sales"), server.total);
    const auto sent = h.requests("/sales");
    ASSERT_GT(sent.size(), static_cast<std::size_t>(requestsBefore));
    EXPECT_EQ(sent[static_cast<std::size_t>(requestsBefore)].params.find("updatedSince")->second, *kept);
  }
}

TEST(LongHistory, ADeviceWithSalesButNoCursorReadsTheWholeHistory) {
  // Sales made here before the store's first pull ever ended (or a cursor
  // the server refused): the next pull is whole, not its first page.
  PullHarness h;
  h.exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) "
         "VALUES ('here-1', 'store-1', 100, 100, 'pending_create', 1600000000)");
  ChangeLog server{.total = 2 * 500 + 30, .listKey = "sales"};
  server.record = [](int i) { return R"({"id":"s)" + std::to_string(i) + R"(","grandTotal":100})"; };
  server.serveOn(h, "/sales");

  h.run(pullSales(h.ctx(false)));
  EXPECT_EQ(h.count("local_sales"), server.total + 1);
  EXPECT_TRUE(h.cursor("sales").has_value());
}

}  // namespace
}  // namespace qiro::test
