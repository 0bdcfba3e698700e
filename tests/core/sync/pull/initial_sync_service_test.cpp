// A run of the store pull: the 300 s throttle per store, the result flag,
// the concurrent group and the sequential tail, the repairs between and
// after them, and what a failure does to the run.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "pull_harness.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProducts = "/stores/store-1/products";

void layPricedProduct(PullHarness& h, const std::string& id, std::int64_t cost = 600) {
  h.exec(
      "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, sync_status) "
      "VALUES (?, 'store-1', ?, 1000, 5, 'pending_create')",
      {id, SqlValue(cost)});
}
void laySale(PullHarness& h, const std::string& id) {
  h.exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total) VALUES (?, 'store-1', 0, 0)", {id});
}
void layOneExpense(PullHarness& h) {
  h.exec("INSERT INTO local_expenses (id, store_id, category, amount) VALUES ('e1', 'store-1', 'rent', 5)");
}
bool runStore(PullHarness& h, const std::string& store, bool force = false) {
  return h.run(h.service().runIfNeeded(store, force));
}

TEST(InitialSync, UnforcedRunsOfAStoreAreThrottledForThreeHundredSeconds) {
  struct Case {
    const char* name;
    std::chrono::seconds later;
    bool force;
    bool runs;
  } const cases[] = {
      {"10 s later", 10s, false, false},
      {"299 s later", 299s, false, false},
      {"300 s later", 300s, false, true},
      {"forced 10 s later", 10s, true, true},
      {"clock set back", -100s, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    runStore(h, "store-1");
    const std::size_t before = h.server.requests().size();
    ASSERT_EQ(h.requests(kProducts).size(), 1u);
    h.clock.setNow(h.clock.now() + c.later);
    const bool result = runStore(h, "store-1", c.force);
    EXPECT_EQ(h.requests(kProducts).size(), c.runs ? 2u : 1u);
    if (!c.runs) {
      EXPECT_FALSE(result);
      EXPECT_EQ(h.server.requests().size(), before);
    }
  }
}

TEST(InitialSync, AForcedRunMovesTheStampAndStoresAreThrottledApart) {
  PullHarness h;
  runStore(h, "store-1");
  h.clock.setNow(h.clock.now() + 200s);
  runStore(h, "store-1", true);
  h.clock.setNow(h.clock.now() + 200s);  // 400 s after the first run, 200 s after the forced one
  runStore(h, "store-1");
  EXPECT_EQ(h.requests(kProducts).size(), 2u);
  runStore(h, "store-2");
  EXPECT_EQ(h.requests("/stores/store-2/products").size(), 1u);
}

TEST(InitialSync, ResolvesToWhetherTheStoreLackedProductsSalesOrExpenses) {
  struct Case {
    const char* name;
    bool product, sale, expense;
    bool expected;
  } const cases[] = {
      {"nothing", false, false, false, true},
      {"no expense", true, true, false, true},
      {"no sale", true, false, true, true},
      {"no product", false, true, true, true},
      {"all three", true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    if (c.product) layPricedProduct(h, "p1");
    if (c.sale) laySale(h, "s1");
    if (c.expense) layOneExpense(h);
    EXPECT_EQ(runStore(h, "store-1"), c.expected);
  }
}

TEST(InitialSync, WithTheServerDownEveryPullFailsAndTheRunStillEnds) {
  PullHarness h;
  ApiClient down(h.storage, "http://127.0.0.1:1/api/v1");
  InitialSyncService service(down, h.db());
  const char* collections[] = {"products", "services", "service_jobs", "sales",    "expenses", "customers",
                               "credits",  "change_ious", "units",     "passports", "swaps",    "invoices"};
  for (const char* c : collections) h.setCursor(c, "old");
  layPricedProduct(h, "p1");
  laySale(h, "s1");
  layOneExpense(h);

  EXPECT_FALSE(h.run(service.runIfNeeded("store-1")));
  EXPECT_TRUE(h.logs.contains("[InitialSync] products failed: "));
  EXPECT_TRUE(h.logs.contains("[InitialSync] services failed: "));
  EXPECT_TRUE(h.logs.contains("[InitialSync] invoices failed: "));
  ASSERT_FALSE(h.logs.lines().empty());
  EXPECT_EQ(h.logs.lines().back(), "[InitialSync] Done.");
  for (const char* c : collections) EXPECT_EQ(h.cursor(c), "old") << c;
  // No relink or requeue happened, so neither is logged.
  EXPECT_FALSE(h.logs.contains("Re-linked"));
  EXPECT_FALSE(h.logs.contains("Re-queued"));
}

TEST(InitialSync, ARunOutlivedByItsServiceStopsAtTheNextAnswerAndTouchesNothingMore) {
  PullHarness h;
  std::atomic<bool> release{false};
  h.server.on("GET", "/api/v1/stores/store-1/products", [&](const httplib::Request&, httplib::Response& res) {
    while (!release) std::this_thread::sleep_for(5ms);  // held until the service is gone
    res.status = 200;
    res.set_content(R"({"data":{"products":[{"id":"p-late","customName":"Late"}]}})", "application/json");
  });
  auto service = std::make_unique<InitialSyncService>(h.api(), h.db());
  std::optional<bool> result;
  auto watch = [](InitialSyncService& s, std::optional<bool>& out) -> Task<> {
    out = co_await s.runIfNeeded("store-1");
  };
  Task<> running = watch(*service, result);
  ASSERT_TRUE(spinUntil([&] { return h.server.count("GET", "/api/v1/stores/store-1/products") > 0; }));

  service.reset();  // the application closes mid-pull
  release = true;
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  h.run(std::move(running));
  EXPECT_FALSE(*result);
  // The late answer is not written and the tail never starts.
  EXPECT_EQ(h.count("local_products", "id = 'p-late'"), 0);
  EXPECT_EQ(h.server.count("GET", "/api/v1/stores/store-1/units"), 0u);
  EXPECT_FALSE(h.logs.contains("[InitialSync] Done."));
}

TEST(InitialSync, TheGroupRunsTogetherAndTheTailAfterIt) {
  PullHarness h;
  std::atomic<bool> servicesAskedMeanwhile{false};
  h.server.on("GET", "/api/v1/stores/store-1/products", [&](const httplib::Request&, httplib::Response& res) {
    // Answered only once the service request has arrived too.
    h.server.waitForCount("GET", "/api/v1/stores/store-1/services", 1);
    servicesAskedMeanwhile = h.server.count("GET", "/api/v1/stores/store-1/services") > 0;
    res.status = 200;
    res.set_content(R"({"data":{"products":[]}})", "application/json");
  });
  runStore(h, "store-1");
  EXPECT_TRUE(servicesAskedMeanwhile);

  const auto seen = h.server.requests();
  const auto position = [&](const std::string& path) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].path == "/api/v1" + path) return static_cast<int>(i);
    }
    return -1;
  };
  const int units = position("/stores/store-1/units");
  ASSERT_GE(units, 0);
  for (const char* group : {"/stores/store-1/products", "/stores/store-1/services", "/stores/store-1/jobs"}) {
    EXPECT_LT(position(group), units) << group;
  }
  EXPECT_LT(units, position("/stores/store-1/passports"));
  EXPECT_LT(position("/stores/store-1/passports"), position("/stores/store-1/swaps"));
  EXPECT_LT(position("/stores/store-1/swaps"), position("/stores/store-1/invoices"));
  EXPECT_LT(position("/stores/store-1/invoices"), position("/stores/store-1/employees"));
  EXPECT_LT(position("/stores/store-1/employees"), position("/stores/store-1/categories"));
  EXPECT_TRUE(h.logs.contains("[InitialSync] Refreshing cache for store store-1\u2026"));
}

TEST(InitialSync, RelinksCreditsRequeuesStrandedInvoicesAndRepairsCosts) {
  PullHarness h;
  h.exec(
      "INSERT INTO customers_table (id, store_id, name, phone, remote_id, sync_status, created_at, updated_at) "
      "VALUES ('c-local', 'store-1', 'Awa', '600', 'c-remote', 'synced', 1, 1)");
  h.exec(
      "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
      "sync_status, credit_date, updated_at) VALUES ('cr1', 'store-1', 'c-remote', 500, 500, 'pending_create', 1, 1)");
  h.exec(
      "INSERT INTO invoices (id, store_id, number, sync_status, issued_at, updated_at) "
      "VALUES ('inv-1', 'store-1', 'INV-1', 'pending_create', 1000, 1000)");
  layPricedProduct(h, "p1", 900);
  laySale(h, "s1");
  h.exec(
      "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
      "total_price) VALUES ('l1', 's1', 'p1', 'Cable', 1, 1000, 0, 1000)");

  runStore(h, "store-1");
  EXPECT_EQ(h.rowById("credit_transactions_table", "cr1")->readText("customer_id"), "c-local");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Re-linked 1 credits to local customers"));
  EXPECT_EQ(h.count("sync_queue", "entity_type = 'invoice' AND local_id = 'inv-1'"), 1);
  EXPECT_TRUE(h.logs.contains("[InitialSync] Re-queued 1 stranded invoice(s)"));
  EXPECT_EQ(h.rowById("local_sale_items", "l1")->readInt("cost_price"), 900);
  EXPECT_EQ(h.logs.lines().back(), "[InitialSync] Done.");
}

TEST(InitialSync, FollowersHearOfEachRunThatEndsWhileTheyFollow) {
  PullHarness h;
  std::vector<std::string> heard;
  const auto follow = [&] {
    return h.service().onRunDone([&](const std::string& storeId) { heard.push_back(storeId); });
  };
  std::optional<Subscription> following = follow();
  runStore(h, "store-1");
  runStore(h, "store-1");  // throttled: no run, nothing to hear
  runStore(h, "store-2");
  EXPECT_EQ(heard, (std::vector<std::string>{"store-1", "store-2"}));

  following.reset();
  runStore(h, "store-1", true);
  EXPECT_EQ(heard.size(), 2u);

  // A run that fails before its end is not done.
  following = follow();
  h.exec("DROP TABLE invoices");
  EXPECT_ANY_THROW(runStore(h, "store-3"));
  EXPECT_EQ(heard.size(), 2u);

  // A subscription that outlives its service ends quietly.
  auto service = std::make_unique<InitialSyncService>(h.api(), h.db());
  Subscription outliving = service->onRunDone([](const std::string&) {});
  service.reset();
  outliving.cancel();
}

TEST(InitialSync, FollowersHearHowManyProductsAStoresFirstPullWrote) {
  PullHarness h;
  h.servePages(kProducts, [](int page) {
    const std::string records =
        page == 1 ? jsonList(0, 500, [](int i) { return R"({"id":"p)" + std::to_string(i) + R"("})"; })
                  : page == 2 ? R"([{"id":"p500"}])" : "[]";
    return R"({"data":{"products":)" + records + "}}";
  });
  std::vector<std::string> heard;
  const Subscription following =
      h.service().onFirstProductPull([&](const std::string& storeId, std::optional<std::size_t> written) {
        heard.push_back(storeId + ":" + (written ? std::to_string(*written) : "end"));
      });
  runStore(h, "store-1");
  // Slices are sized by time: a slow machine hears more counts between the
  // first and the last, each larger than the one before.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), "store-1:0");
  EXPECT_EQ(heard[heard.size() - 2], "store-1:501");
  EXPECT_EQ(heard.back(), "store-1:end");
  for (std::size_t i = 1; i + 1 < heard.size(); ++i) {
    EXPECT_LT(std::stoi(heard[i - 1].substr(8)), std::stoi(heard[i].substr(8))) << heard[i];
  }
  EXPECT_EQ(h.count("local_products"), 501);

  // A store that has products merges them as before, and tells nothing.
  heard.clear();
  runStore(h, "store-1", true);
  EXPECT_TRUE(heard.empty());
}

TEST(InitialSync, AFailedRepairStepFailsTheRunAndKeepsTheStamp) {
  PullHarness h;
  h.exec("DROP TABLE invoices");
  EXPECT_ANY_THROW(runStore(h, "store-1"));
  EXPECT_FALSE(h.logs.contains("[InitialSync] Done."));
  EXPECT_EQ(h.requests("/stores/store-1/units").size(), 0u);
  h.clock.setNow(h.clock.now() + 10s);
  const std::size_t before = h.server.requests().size();
  EXPECT_FALSE(runStore(h, "store-1"));
  EXPECT_EQ(h.server.requests().size(), before);
}

TEST(InitialSync, FollowersHearWhenAStoresRecordsArePulledWhateverTheOutcome) {
  PullHarness h;
  std::vector<std::string> heard;
  const Subscription following = h.service().onPullUnderWay([&](const std::string& storeId, bool underWay) {
    heard.push_back(storeId + (underWay ? ":pulling" : ":done"));
  });
  runStore(h, "store-1");
  EXPECT_EQ(heard, (std::vector<std::string>{"store-1:pulling", "store-1:done"}));

  heard.clear();
  runStore(h, "store-1");  // throttled: no run
  EXPECT_TRUE(heard.empty());

  // A run that fails while it reads what the store holds ends the pull too.
  h.exec("DROP TABLE local_expenses");
  EXPECT_ANY_THROW(runStore(h, "store-2"));
  EXPECT_EQ(heard, (std::vector<std::string>{"store-2:pulling", "store-2:done"}));
}

}  // namespace
}  // namespace qiro::test
