// A pull that fails is held against its collection in the sync status until
// a later pull of it ends well, whatever the failure: a session the server
// no longer accepts (401, refresh refused), a server fault, an answer the
// pull cannot read. A store that cannot be pulled never reads as synced.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/sync/sync_counts_source.h"
#include "core/sync/sync_status_cubit.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

// Every collection a run of the store pull asks for (the store has no
// product, so no attribute is asked for).
const std::vector<std::string>& runPaths() {
  static const std::vector<std::string> paths = {
      "/stores/store-1/products",  "/stores/store-1/services",  "/stores/store-1/jobs",
      "/sales",                    "/expenses",                 "/stores/store-1/customers",
      "/stores/store-1/credits",   "/stores/store-1/change-ious", "/stores/store-1/units",
      "/stores/store-1/passports", "/stores/store-1/swaps",     "/stores/store-1/invoices",
      "/stores/store-1/employees", "/stores/store-1/categories",
  };
  return paths;
}

std::set<std::string> heldCollections(const PullHealth& health) {
  std::set<std::string> out;
  for (const PullFailure& failure : health.failures()) out.insert(failure.collection);
  return out;
}

TEST(PullHealth, ARefusedSessionFailsEveryPullAndTheStatusSaysSoUntilTheServerAnswersAgain) {
  PullHarness h;
  // The server was reset: it knows neither the access token nor the refresh token.
  run(h.storage.write("refresh_token", "refresh-1"));
  h.server.answer("POST", "/api/v1/auth/refresh", 401, R"({"error":{"code":"UNAUTHORIZED","message":"Unknown device"}})");
  for (const std::string& path : runPaths()) {
    h.serve(path, R"({"error":{"code":"UNAUTHORIZED","message":"Unknown device"}})", 401);
  }
  SyncStatusCubit status(syncCountsSourceOf(h.db(), &h.health));
  drainEvents();
  ASSERT_EQ(status.state(), SyncStatusState(SyncIdle{}));  // an empty queue

  h.run(h.service().runIfNeeded(PullHarness::kStore, true));
  drainEvents();

  const std::set<std::string> held = heldCollections(h.health);
  for (const char* collection : {"products", "services", "service jobs", "sales", "expenses", "customers", "credits",
                                 "units", "passports", "swaps", "invoices", "members", "categories"}) {
    EXPECT_TRUE(held.contains(collection)) << collection;
  }
  for (const PullFailure& failure : h.health.failures()) {
    SCOPED_TRACE(failure.collection);
    EXPECT_EQ(failure.storeId, PullHarness::kStore);
    EXPECT_EQ(failure.statusCode, 401);
    EXPECT_NE(failure.error.find("HTTP 401"), std::string::npos) << failure.error;
  }
  EXPECT_TRUE(h.logs.contains("[InitialSync] sales failed: "));
  EXPECT_EQ(status.state(), SyncStatusState(SyncFailed{static_cast<std::int64_t>(h.health.failingCount())}));

  // Still refused on the next run: the same failures, once more in a row.
  h.run(h.service().runIfNeeded(PullHarness::kStore, true));
  drainEvents();
  EXPECT_EQ(heldCollections(h.health), held);
  for (const PullFailure& failure : h.health.failures()) EXPECT_EQ(failure.timesInARow, 2) << failure.collection;

  // Signed in again against a server that answers: every pull ends well.
  for (const std::string& path : runPaths()) h.serve(path, R"({"data":[]})");
  // The roster and the templates come in their one shape only.
  h.serve("/stores/store-1/employees", R"({"data":{"employees":[]}})");
  h.serve("/stores/store-1/categories", R"({"data":{"categories":[]}})");
  h.run(h.service().runIfNeeded(PullHarness::kStore, true));
  drainEvents();
  EXPECT_EQ(h.health.failingCount(), 0u) << h.health.failures().front().collection;
  EXPECT_EQ(status.state(), SyncStatusState(SyncIdle{}));
}

TEST(PullHealth, EveryKindOfFailureIsHeldUntilTheCollectionPullsWell) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::optional<int> heldStatus;
    const char* errorFragment;
  };
  const Case cases[] = {
      {"a server fault", 503, R"({"error":{"message":"Down for a moment"}})", 503, "HTTP 503: Down for a moment"},
      {"a refused session", 401, R"({"error":{"message":"Unknown device"}})", 401, "HTTP 401"},
      {"an answer the pull cannot read", 200, R"({"data":{"services":"not a list"}})", std::nullopt,
       "no list of services"},
      {"an unreadable record", 200, R"({"data":{"services":[{"id":"s1","name":42}]}})", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.server.answer("POST", "/api/v1/auth/refresh", 401, "{}");
    h.serve("/stores/store-1/services", c.body, c.status);
    PullContext& ctx = h.ctx();
    h.run(logFailure(ctx, "services", pullServices(ctx)));

    const std::vector<PullFailure> held = h.health.failures();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].collection, "services");
    EXPECT_EQ(held[0].statusCode, c.heldStatus);
    EXPECT_NE(held[0].error.find(c.errorFragment), std::string::npos) << held[0].error;
    EXPECT_TRUE(h.logs.contains("[InitialSync] services failed: "));

    // Another store's good pull leaves this one's failure alone.
    PullContext other = h.makeContext("store-2");
    h.serve("/stores/store-2/services", R"({"data":{"services":[]}})");
    h.run(logFailure(other, "services", pullServices(other)));
    EXPECT_EQ(h.health.failingCount(), 1u);

    h.serve("/stores/store-1/services", R"({"data":{"services":[{"id":"s1","name":"Repair"}]}})");
    PullContext& again = h.ctx();
    h.run(logFailure(again, "services", pullServices(again)));
    EXPECT_EQ(h.health.failingCount(), 0u);
  }
}

TEST(PullHealth, FailingPullsCountWithFailedRowsAndHidePendingOnes) {
  struct Case {
    SyncCounts counts;
    SyncStatusState state;
  };
  const Case cases[] = {
      {{0, 0, 0}, SyncIdle{}},
      {{0, 0, 2}, SyncFailed{2}},
      {{4, 0, 1}, SyncFailed{1}},
      {{4, 3, 2}, SyncFailed{5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counts.pending) + "/" + std::to_string(c.counts.failed) + "/" +
                 std::to_string(c.counts.pullsFailed));
    EXPECT_EQ(syncStatusFor(c.counts), c.state);
  }
}

}  // namespace
}  // namespace qiro::test
