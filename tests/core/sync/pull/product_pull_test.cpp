// The product and service pulls: matching server products with local rows,
// protecting unsent changes, paging, field reading, and the service
// catalogue's replace-or-upsert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/pull/product_pull.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

constexpr const char* kProductsPull = "/stores/store-1/products";
constexpr const char* kServicesPath = "/stores/store-1/services";

struct LocalProductRow {
  std::string id;
  std::optional<std::string> remoteId;
  std::string syncStatus = "synced";
  std::int64_t updatedAt = 1'600'000'000;
  std::string name = "Local name";
};

struct ProductWorld {
  void lay(const LocalProductRow& p) {
    h.exec(
        "INSERT INTO local_products (id, store_id, global_product_id, custom_name, cost_price, selling_price, "
        "quantity, expiry_date, remote_id, sync_status, updated_at) "
        "VALUES (?, 'store-1', 'gp-1', ?, 600, 1000, 7, '2030-01-01', ?, ?, ?)",
        {p.id, p.name, SqlValue(p.remoteId), p.syncStatus, SqlValue(p.updatedAt)});
  }
  void queueUpload(const std::string& localId) {
    h.exec(
        "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) "
        "VALUES (?, 'product', 'update', ?, '{}')",
        {"product_" + localId, localId});
  }
  void serveProducts(const std::string& records, const std::string& delta = "") {
    h.serve(kProductsPull, R"({"data":{"products":)" + records + "}" + delta + "}");
  }
  void pull() { h.run(pullProducts(h.ctx())); }
  std::optional<QueryRow> product(const std::string& id) { return h.rowById("local_products", id); }

  PullHarness h;
};

TEST(ProductPull, LocalDuplicatesOfOneServerProductCollapseIntoTheMappedRow) {
  ProductWorld w;
  w.lay({.id = "local-1", .remoteId = "R"});
  w.lay({.id = "R", .remoteId = "R", .updatedAt = 1'700'000'000});  // an earlier pulled copy, newer
  w.queueUpload("R");
  w.queueUpload("local-1");
  w.serveProducts(R"([{"id":"R","customName":"Server name","sellingPrice":1500,"quantity":3}])");
  w.pull();

  const auto kept = w.product("local-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->readText("custom_name"), "Server name");
  EXPECT_EQ(kept->readInt("selling_price"), 1500);
  EXPECT_EQ(kept->readInt("quantity"), 3);
  EXPECT_EQ(kept->readText("remote_id"), "R");
  EXPECT_FALSE(w.product("R"));
  EXPECT_EQ(w.h.count("sync_queue", "local_id = 'R'"), 0);
  EXPECT_EQ(w.h.count("sync_queue", "local_id = 'local-1'"), 1);
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 1 products"));
}

TEST(ProductPull, CanonicalChoiceRanksMappedThenPendingThenNewer) {
  const auto row = [](std::string id, std::optional<std::string> remote, std::string status, std::int64_t at) {
    LocalProduct p;
    p.id = std::move(id);
    p.remoteId = std::move(remote);
    p.syncStatus = std::move(status);
    p.updatedAt = TimePoint{std::chrono::seconds{at}};
    return p;
  };
  struct Case {
    const char* name;
    LocalProduct a, b;
    bool aPreferred;
  } const cases[] = {
      {"mapped beats an older pulled copy", row("L", " R ", "synced", 1), row("R", "R", "synced", 9), true},
      {"a copy under the server id is not mapped", row("R", "R", "synced", 9), row("L", "R", "synced", 1), false},
      {"pending beats synced", row("A", std::nullopt, "pending_update", 1), row("B", std::nullopt, "synced", 9),
       true},
      {"then the newer one", row("A", std::nullopt, "synced", 2), row("B", std::nullopt, "synced", 1), true},
      {"a tie is not preferred", row("A", std::nullopt, "synced", 2), row("B", std::nullopt, "synced", 2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preferCanonicalProduct(c.a, c.b, "R"), c.aPreferred);
  }
  // On a tie the earlier candidate stays.
  const LocalProduct first = row("A", std::nullopt, "synced", 5), second = row("B", std::nullopt, "synced", 5);
  EXPECT_EQ(pickCanonicalProduct({&first, &second}, "R"), &first);
  EXPECT_EQ(pickCanonicalProduct({}, "R"), nullptr);
}

// A count from the server has not seen the movements still queued here: the
// device keeps them on top of it, whatever their kind, until they are sent.
TEST(ProductPull, TheServersCountGetsTheMovementsNotUploadedYet) {
  struct Movement {
    const char* id;
    const char* reason;
    std::int64_t delta;
    const char* status;
  };
  struct Case {
    const char* name;
    std::vector<Movement> movements;
    std::int64_t server;
    std::int64_t expected;
  } const cases[] = {
      {"a sale", {{"m1", "sale", -3, "pending_create"}}, 10, 7},
      {"a refund", {{"m1", "refund", 2, "pending_create"}}, 10, 12},
      {"a restock", {{"m1", "restock", 5, "pending_create"}}, 10, 15},
      {"a write-off", {{"m1", "write_off", -1, "pending_create"}}, 10, 9},
      {"every kind at once",
       {{"m1", "sale", -3, "pending_create"}, {"m2", "refund", 2, "pending_create"},
        {"m3", "restock", 5, "pending_create"}, {"m4", "write_off", -1, "pending_create"}},
       10,
       13},
      {"uploaded ones are in the server's count already",
       {{"m1", "sale", -3, "synced"}, {"m2", "sale", -1, "pending_create"}, {"m3", "opening", 40, "synced"}},
       6,
       5},
      {"never below zero", {{"m1", "sale", -4, "pending_create"}}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductWorld w;
    w.lay({.id = "local-1", .remoteId = "R"});
    for (const Movement& m : c.movements) {
      w.h.exec("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at, sync_status) "
               "VALUES (?, 'store-1', 'local-1', ?, ?, 1, ?)",
               {m.id, SqlValue(m.delta), m.reason, m.status});
    }
    // Another store's movement of a product with the same id counts nothing.
    w.h.exec("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at, sync_status) "
             "VALUES ('other', 'store-2', 'local-1', 100, 'sale', 1, 'pending_create')");
    w.serveProducts(R"([{"id":"R","customName":"Server name","quantity":)" + std::to_string(c.server) + "}]");
    w.pull();
    const auto row = w.product("local-1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readInt("quantity"), c.expected);
  }
}

TEST(ProductPull, APendingRowKeepsItsValuesAndTakesOnlyThreeColumns) {
  ProductWorld w;
  w.lay({.id = "local-1", .remoteId = "R", .syncStatus = "pending_update"});
  w.serveProducts(
      R"([{"id":"R","customName":"Server name","costPrice":1,"sellingPrice":2,"quantity":99,)"
      R"("isActive":false,"updatedAt":"2024-05-01T10:00:00Z"}])");
  w.pull();

  const auto row = w.product("local-1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->readText("custom_name"), "Local name");
  EXPECT_EQ(row->readInt("cost_price"), 600);
  EXPECT_EQ(row->readInt("selling_price"), 1000);
  EXPECT_EQ(row->readInt("quantity"), 7);
  EXPECT_EQ(row->readText("sync_status"), "pending_update");
  EXPECT_EQ(row->readInt("is_active"), 0);
  EXPECT_EQ(row->readText("remote_id"), "R");
  EXPECT_EQ(row->readInt("updated_at"), 1'714'557'600);
}

TEST(ProductPull, AnUnsentProductWithoutRemoteIdIsNeverACandidate) {
  ProductWorld w;
  w.lay({.id = "R", .syncStatus = "pending_create"});
  w.lay({.id = "local-2", .syncStatus = "pending_create"});
  w.serveProducts(R"([{"id":"S","customName":"Server"}])");
  w.pull();
  EXPECT_EQ(w.product("local-2")->readText("custom_name"), "Local name");
  EXPECT_EQ(w.product("local-2")->readText("sync_status"), "pending_create");
  EXPECT_EQ(w.product("S")->readText("custom_name"), "Server");
}

TEST(ProductPull, ColumnsTheRecordDoesNotCarryKeepTheirLocalValues) {
  ProductWorld w;
  w.lay({.id = "local-1", .remoteId = "R"});
  w.serveProducts(R"([{"id":"R","customName":"Server"}])");
  w.pull();
  const auto row = w.product("local-1");
  EXPECT_EQ(row->readOptionalText("global_product_id"), "gp-1");
  EXPECT_EQ(row->readOptionalText("expiry_date"), "2030-01-01");
}

TEST(ProductPull, ReadsEachFieldOfARecord) {
  struct Case {
    const char* name;
    const char* fields;  // added to {"id":"P"...}
    const char* column;
    std::optional<std::int64_t> expected;
  } const cases[] = {
      {"minPrice", R"("minPrice":800)", "min_price", 800},
      {"no minPrice", "", "min_price", std::nullopt},
      {"minPrice real", R"("minPrice":800.9)", "min_price", 800},
      {"no lowStockThreshold", "", "low_stock_threshold", 5},
      {"no tracksStock", "", "tracks_stock", 1},
      {"tracksStock false", R"("tracksStock":false)", "tracks_stock", 0},
      {"costPrice as text", R"("costPrice":"1500")", "cost_price", 1500},
      {"costPrice real", R"("costPrice":12.9)", "cost_price", 12},
      {"costPrice real text", R"("costPrice":"12.9")", "cost_price", 0},
      {"no quantity", "", "quantity", 0},
      {"no isActive", "", "is_active", 1},
      {"deletedAt unreadable", R"("deletedAt":"soon")", "deleted_at", std::nullopt},
      {"deletedAt", R"("deletedAt":"2024-05-01T10:00:00Z")", "deleted_at", 1'714'557'600},
      {"no createdAt", "", "created_at", 1'700'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProductWorld w;
    const std::string sep = *c.fields ? "," : "";
    w.serveProducts(std::string(R"([{"id":"P")") + sep + c.fields + "}]");
    w.pull();
    const auto row = w.product("P");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readOptionalInt(c.column), c.expected);
    EXPECT_EQ(row->readText("sync_status"), "synced");
    EXPECT_EQ(row->readText("remote_id"), "P");
  }
}

TEST(ProductPull, AWrongKindFailsTheWholePullAndKeepsTheCursor) {
  ProductWorld w;
  w.h.setCursor("products", "old");
  w.serveProducts(R"([{"id":"A","customName":"fine"},{"id":"B","category":7}])",
                  R"(,"delta":{"applied":true,"cursor":"new"})");
  w.pull();
  EXPECT_EQ(w.h.count("local_products"), 0);
  EXPECT_EQ(w.h.cursor("products"), "old");
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] products failed: "));
  EXPECT_FALSE(w.h.logs.contains("Pulled"));
}

TEST(ProductPull, NoRecordsCommitsTheCursorWithoutWritingOrLogging) {
  ProductWorld w;
  w.serveProducts(R"([{"noId":true},"text",{"id":"  "}])", R"(,"delta":{"applied":true,"cursor":"c1"})");
  w.pull();
  EXPECT_EQ(w.h.count("local_products"), 0);
  EXPECT_EQ(w.h.cursor("products"), "c1");
  EXPECT_FALSE(w.h.logs.contains("Pulled"));
}

TEST(ProductPull, PagesUntilAShortPageWithTheCursorOfTheFirst) {
  ProductWorld w;
  w.h.setCursor("products", "since");
  w.h.servePages(kProductsPull, [](int page) {
    const int n = page == 1 ? 500 : page == 2 ? 500 : 3;
    const std::string records =
        jsonList((page - 1) * 500, n, [](int i) { return R"({"id":"p)" + std::to_string(i) + R"("})"; });
    return R"({"data":{"products":)" + records + R"(,"delta":{"applied":true,"cursor":"page)" +
           std::to_string(page) + R"("}}})";
  });
  pageBufferStats() = {};
  w.pull();

  const auto seen = w.h.requests(kProductsPull);
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].params.find("page")->second, std::to_string(i + 1));
    EXPECT_EQ(seen[i].params.find("limit")->second, "500");
    EXPECT_EQ(seen[i].params.find("updatedSince")->second, "since");
  }
  EXPECT_EQ(w.h.count("local_products"), 1003);
  EXPECT_EQ(w.h.cursor("products"), "page1");
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 1003 products"));
  // Records become rows page by page: one decoded page at a time.
  EXPECT_EQ(pageBufferStats().peak, 1);
  EXPECT_EQ(pageBufferStats().live, 0);
}

TEST(ProductPull, AFullPageFollowedByAnEmptyOneStopsThere) {
  ProductWorld w;
  w.h.servePages(kProductsPull, [](int page) {
    const std::string records =
        page == 1 ? jsonList(0, 500, [](int i) { return R"({"id":"p)" + std::to_string(i) + R"("})"; }) : "[]";
    return R"({"data":{"products":)" + records + "},\"delta\":{\"cursor\":\"p" + std::to_string(page) + "\"}}";
  });
  w.pull();
  EXPECT_EQ(w.h.requests(kProductsPull).size(), 2u);
  EXPECT_EQ(w.h.cursor("products"), "p1");
}

TEST(ProductPull, AStoresFirstPullWritesEachPageAsItArrives) {
  struct Case {
    const char* name;
    bool hadProducts;       // a local product before the run
    bool secondPageBad;     // a record of the second page has a field of the wrong kind
    std::int64_t rows;      // the store's products afterwards (at most, for a failed first pull)
    std::optional<std::string> cursor;
  };
  const std::vector<Case> cases{
      {"first pull", false, false, 501, "c1"},
      // What the first page's slices wrote by then stays (they are sized by
      // time: a slow machine may have written less of it); the next run asks
      // for everything again.
      {"first pull failing on page 2", false, true, 500, std::nullopt},
      // With local rows to merge, all or nothing as before.
      {"later pull failing on page 2", true, true, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductWorld w;
    if (c.hadProducts) w.lay({.id = "mine"});
    w.h.servePages(kProductsPull, [&c](int page) {
      std::string records =
          page == 1 ? jsonList(0, 500, [](int i) { return R"({"id":"p)" + std::to_string(i) + R"("})"; })
                    : c.secondPageBad ? R"([{"id":"bad","category":7}])" : R"([{"id":"p0","customName":"again"},{"id":"p500"}])";
      return R"({"data":{"products":)" + records + R"(,"delta":{"applied":false,"cursor":"c)" +
             std::to_string(page) + R"("}}})";
    });
    std::vector<std::size_t> told;
    PullContext& ctx = w.h.ctx();
    ctx.onFirstProductsWritten = [&told](std::size_t written) { told.push_back(written); };
    w.h.run(pullProducts(ctx));

    const std::int64_t rows = w.h.count("local_products");
    if (c.hadProducts || c.cursor) {
      EXPECT_EQ(rows, c.rows);
    } else {
      EXPECT_GE(rows, 1);
      EXPECT_LE(rows, c.rows);
    }
    // Followers hear the growing count after each slice, the last one the
    // products written; nothing when there were products to merge with.
    if (c.hadProducts) {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_FALSE(told.empty());
      EXPECT_TRUE(std::adjacent_find(told.begin(), told.end(), std::greater_equal<>()) == told.end());
      EXPECT_EQ(told.back(), static_cast<std::size_t>(rows));
    }
    EXPECT_EQ(w.h.cursor("products"), c.cursor);
    if (!c.secondPageBad) {
      // A later page's record of a product already written replaces it.
      EXPECT_EQ(w.product("p0")->readText("custom_name"), "again");
      EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 501 products"));
    }
  }
}

TEST(PullPages, StopsAfterTwoHundredPagesHoldingOnePageAtATime) {
  PullHarness h;
  h.servePages("/stores/store-1/things",
               [](int page) { return R"({"things":[{"id":"t)" + std::to_string(page) + R"("}]})"; });
  pageBufferStats() = {};
  int pages = 0;
  const Json part = h.run(fetchPages(h.ctx(), "/stores/store-1/things", {}, "things", PagePlan{.limit = 1},
                                     [&](const Json& records, int) -> Task<> {
                                       ++pages;
                                       EXPECT_EQ(pageBufferStats().live, 1);
                                       EXPECT_EQ(records.size(), 1u);
                                       co_return;
                                     }));
  EXPECT_EQ(pages, 200);
  EXPECT_EQ(h.requests("/stores/store-1/things").size(), 200u);
  EXPECT_EQ(pageBufferStats().peak, 1);
  EXPECT_TRUE(part.is_null());
}

TEST(ProductPull, AServerFailureLogsAndChangesNothing) {
  ProductWorld w;
  w.lay({.id = "local-1", .remoteId = "R"});
  w.h.setCursor("products", "old");
  w.h.serve(kProductsPull, R"({"error":{"message":"down"}})", 500);
  w.pull();
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] products failed: "));
  EXPECT_EQ(w.h.cursor("products"), "old");
  EXPECT_EQ(w.product("local-1")->readText("custom_name"), "Local name");
}

// ---- services ----

struct ServiceWorld {
  ServiceWorld() {
    lay("s-old", "store-1");
    lay("s-keep", "store-1");
    lay("s-other", "store-2");
  }
  void lay(const std::string& id, const std::string& store) {
    h.exec("INSERT INTO local_services (id, store_id, name, price) VALUES (?, ?, 'Local', 100)", {id, store});
  }
  PullHarness h;
};

TEST(ServicePull, AFullAnswerReplacesTheStoresCatalogue) {
  ServiceWorld w;
  w.h.serve(kServicesPath, R"({"data":{"services":[]}})");
  w.h.run(pullServices(w.h.ctx()));
  EXPECT_EQ(w.h.count("local_services", "store_id = 'store-1'"), 0);
  EXPECT_EQ(w.h.count("local_services", "store_id = 'store-2'"), 1);
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 0 services"));
  const auto seen = w.h.requests(kServicesPath);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].params.find("limit")->second, "500");
}

TEST(ServicePull, AnIncrementalAnswerUpserts) {
  ServiceWorld w;
  w.h.setCursor("services", "c0");
  w.h.serve(kServicesPath,
            R"({"data":{"services":[{"id":"s-old","name":"Repair","price":"2500","durationMinutes":30.5},)"
            R"({"id":"s-new","name":"Unlock","isActive":false}],"delta":{"applied":true,"cursor":"c1"}}})");
  w.h.run(pullServices(w.h.ctx()));
  EXPECT_EQ(w.h.requests(kServicesPath)[0].params.find("updatedSince")->second, "c0");
  const auto updated = w.h.rowById("local_services", "s-old");
  EXPECT_EQ(updated->readText("name"), "Repair");
  EXPECT_EQ(updated->readInt("price"), 2500);
  EXPECT_EQ(updated->readOptionalInt("duration_minutes"), 30);
  EXPECT_EQ(updated->readInt("is_active"), 1);
  EXPECT_EQ(w.h.rowById("local_services", "s-new")->readInt("is_active"), 0);
  EXPECT_TRUE(w.h.rowById("local_services", "s-keep"));
  EXPECT_EQ(w.h.cursor("services"), "c1");
}

TEST(ServicePull, AServiceListedAsDeletedIsNotKeptInEitherAnswer) {
  struct Case {
    const char* name;
    bool incremental;
  };
  for (const Case& c : {Case{"full", false}, Case{"incremental", true}}) {
    SCOPED_TRACE(c.name);
    ServiceWorld w;
    if (c.incremental) w.h.setCursor("services", "c0");
    w.h.serve(kServicesPath,
              std::string(R"({"data":{"services":[{"id":"s-old","name":"Repair","isActive":false,)"
                          R"("deletedAt":"2026-12-01T10:00:00Z"},{"id":"s-keep","name":"Unlock","isActive":false}],)"
                          R"("delta":{"applied":)") +
                  (c.incremental ? "true" : "false") + R"(,"cursor":"c1"}}})");
    w.h.run(pullServices(w.h.ctx()));
    EXPECT_FALSE(w.h.rowById("local_services", "s-old"));
    ASSERT_TRUE(w.h.rowById("local_services", "s-keep"));
    EXPECT_EQ(w.h.rowById("local_services", "s-keep")->readInt("is_active"), 0);  // inactive, still kept
  }
}

TEST(ServicePull, AnIncrementalEmptyAnswerChangesNothing) {
  ServiceWorld w;
  w.h.serve(kServicesPath, R"({"data":{"services":[],"delta":{"applied":true}}})");
  w.h.run(pullServices(w.h.ctx()));
  EXPECT_EQ(w.h.count("local_services", "store_id = 'store-1'"), 2);
}

TEST(ServicePull, ABadRecordKeepsTheCatalogueAndTheCursor) {
  ServiceWorld w;
  w.h.setCursor("services", "c0");
  w.h.serve(kServicesPath, R"({"data":{"services":[{"id":"a","name":5}],"delta":{"cursor":"c1"}}})");
  w.h.run(pullServices(w.h.ctx()));
  EXPECT_EQ(w.h.count("local_services", "store_id = 'store-1'"), 2);
  EXPECT_EQ(w.h.cursor("services"), "c0");
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] services failed: "));
}

// Answers a pull cannot read as a list of services: each must fail the pull
// and leave the catalogue and the cursor as they were, never pass for an
// empty catalogue.
TEST(ServicePull, AnAnswerThatIsNoListOfServicesFailsAndDeletesNothing) {
  const std::string deep = std::string(5'000, '[') + std::string(5'000, ']');
  const struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"the services key missing", R"({"data":{"items":[]}})"},
      {"an empty object", "{}"},
      {"services true", R"({"data":{"services":true}})"},
      {"services a text", R"({"data":{"services":"x"}})"},
      {"services an object", R"({"data":{"services":{"id":"a"}}})"},
      {"entries that are no objects", R"({"data":{"services":[1,"x",null]}})"},
      {"a service beside a non-object", R"({"data":{"services":[{"id":"a","name":"A"},7]}})"},
      {"a blank id", R"({"data":{"services":[{"id":"  ","name":"A"}]}})"},
      {"no id", R"({"data":{"services":[{"name":"A"}]}})"},
      {"deep nesting", R"({"data":{"services":)" + deep + "}}"},
      {"a deep service", R"({"data":{"services":[{"id":"a","name":"A","x":)" + deep + "}]}}"},
      {"a body cut short", R"({"data":{"services":[{"id":"a","name":"Rep)"},
      {"a bare list", R"([{"id":"a","name":"A"}])"},
      {"not JSON", "<html>busy</html>"},
      {"null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceWorld w;
    w.h.setCursor("services", "c0");
    w.h.serve(kServicesPath, c.body);
    w.h.run(pullServices(w.h.ctx()));
    EXPECT_EQ(w.h.count("local_services", "store_id = 'store-1'"), 2);
    EXPECT_EQ(w.h.cursor("services"), "c0");
    EXPECT_TRUE(w.h.logs.contains("[InitialSync] services failed: "));
  }
}

TEST(ServicePull, AFullAnswerIsReadPageByPageBeforeItReplacesTheCatalogue) {
  const auto service = [](int i) { return R"({"id":"s)" + std::to_string(i) + R"(","name":"S"})"; };
  struct Case {
    const char* name;
    std::string secondPage;
    std::int64_t storeServices;  // after the pull
    const char* cursor;
  };
  const Case cases[] = {
      {"a short second page ends it", R"({"data":{"services":[{"id":"s-keep","name":"Kept"}]}})", 501, "c1"},
      {"a second page cut short fails it", R"({"data":{"services":[{"id":"s-keep")", 2, "c0"},
      {"a second page without services fails it", R"({"data":{}})", 2, "c0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceWorld w;
    w.h.setCursor("services", "c0");
    const std::string second = c.secondPage;
    w.h.servePages(kServicesPath, [&](int page) -> std::string {
      if (page == 1) return R"({"data":{"services":)" + jsonList(0, 500, service) + R"(,"delta":{"cursor":"c1"}}})";
      if (page == 2) return second;
      return R"({"data":{"services":[]}})";
    });
    w.h.run(pullServices(w.h.ctx()));
    EXPECT_EQ(w.h.count("local_services", "store_id = 'store-1'"), c.storeServices);
    EXPECT_EQ(w.h.cursor("services"), c.cursor);
    if (c.storeServices == 501) {
      EXPECT_FALSE(w.h.rowById("local_services", "s-old"));
      EXPECT_EQ(w.h.rowById("local_services", "s-keep")->readText("name"), "Kept");
      EXPECT_TRUE(w.h.rowById("local_services", "s-other"));
      EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 501 services"));
    }
  }
}

}  // namespace
}  // namespace qiro::test
