// The service catalogue cache and the queries of service jobs, their lines
// and payments.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/storage/database/database_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// The fixed price gives the upsert test a value to find again after an update that does not carry
// it.
LocalServicesCompanion service(std::string id, std::string storeId, std::string name, bool active = true) {
  return LocalServicesCompanion{.id = std::move(id), .storeId = std::move(storeId), .name = std::move(name),
                                .price = 1500, .isActive = active};
}

LocalServiceJobItemsCompanion item(std::string id, std::string jobId, std::string name) {
  return LocalServiceJobItemsCompanion{.id = std::move(id), .jobId = std::move(jobId), .itemName = std::move(name)};
}

LocalServiceJobPaymentsCompanion payment(std::string id, std::string jobId, std::int64_t amount) {
  return LocalServiceJobPaymentsCompanion{.id = std::move(id), .jobId = std::move(jobId), .amount = amount};
}

// Keeps the order of the rows, so it suits checks where the order itself is under test, as in the
// watch tests.
template <class Row>
std::vector<std::string> idsOf(const std::vector<Row>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}
// For queries whose order is not part of the check: sorting keeps the comparison from depending on
// how the rows happen to come back.
template <class Row>
std::vector<std::string> sortedIdsOf(const std::vector<Row>& rows) {
  auto ids = idsOf(rows);
  std::sort(ids.begin(), ids.end());
  return ids;
}

using Ids = std::vector<std::string>;

class ServiceJobQueriesTest : public DatabaseTest {
 public:
  Ids servicesOf(const std::string& storeId) { return sortedIdsOf(await(db().serviceJobs().getServicesForStore(storeId))); }
  // Reads the table directly, with no filter on store or active flag, so it also shows rows that
  // servicesOf leaves out.
  Ids allServices() { return sortedIdsOf(await(db().select(db().localServices))); }
  Ids itemsOf(const std::string& jobId) { return sortedIdsOf(await(db().serviceJobs().getJobItems(jobId))); }
  LocalServiceJob job(const std::string& id) {
    auto row = await(db().serviceJobs().getJob(id));
    if (!row) throw std::runtime_error("no job " + id);
    return *row;
  }
};

// ---- services ----------------------------------------------------------------------

TEST_F(ServiceJobQueriesTest, ServicesOfAStoreAreItsActiveOnes) {
  // Each of the two services left out fails just one condition: old is inactive, theirs belongs to
  // another store.
  await(db().serviceJobs().upsertServices({service("screen", "st", "Screen"), service("old", "st", "Old", false),
                             service("theirs", "other", "Theirs")}));
  EXPECT_EQ(servicesOf("st"), Ids{"screen"});
  EXPECT_EQ(servicesOf("nowhere"), Ids{});
}

TEST_F(ServiceJobQueriesTest, UpsertWritesOnlyTheCarriedColumnsOfAnExistingService) {
  await(db().serviceJobs().upsertServices({service("screen", "st", "Screen"), service("battery", "st", "Battery")}));
  // Built by hand because service() would also set the price and the active flag. The batch below
  // then updates one existing row and inserts a new one in the same call.
  const LocalServicesCompanion renamed{.id = "screen", .storeId = "st", .name = "Screen swap"};
  await(db().serviceJobs().upsertServices({renamed, service("case", "st", "Case")}));

  const auto rows = await(db().serviceJobs().getServicesForStore("st"));
  ASSERT_EQ(sortedIdsOf(rows), (Ids{"battery", "case", "screen"}));
  const auto screen = *std::find_if(rows.begin(), rows.end(), [](const auto& s) { return s.id == "screen"; });
  EXPECT_EQ(screen.name, "Screen swap");
  EXPECT_EQ(screen.price, 1500);  // not carried, kept

  bool notified = false;
  auto listener = db().tableUpdates({.tables = {"local_services"}}, [&](const auto&) { notified = true; });
  // An empty list must not even announce a change to the table.
  await(db().serviceJobs().upsertServices({}));
  EXPECT_FALSE(notified);
}

TEST_F(ServiceJobQueriesTest, ReplacingAStoresServicesSparesOtherStores) {
  await(db().serviceJobs().upsertServices({service("a1", "st", "A1"), service("a2", "st", "A2"), service("b1", "other", "B1")}));

  // The new a4 is inactive, so the result is checked with allServices; servicesOf would hide it.
  await(db().serviceJobs().replaceServicesForStore("st", {service("a3", "st", "A3"), service("a4", "st", "A4", false)}));
  EXPECT_EQ(allServices(), (Ids{"a3", "a4", "b1"}));

  // An empty list is a valid replacement and clears the store.
  await(db().serviceJobs().replaceServicesForStore("st", {}));
  EXPECT_EQ(allServices(), Ids{"b1"});

  // Deletion goes by id alone, whichever store holds the service, and an id that is not there is
  // no error.
  await(db().serviceJobs().deleteServiceLocally("b1"));
  await(db().serviceJobs().deleteServiceLocally("missing"));
  EXPECT_EQ(allServices(), Ids{});
}

// A failing insert undoes the whole replacement: the old lines stay.
TEST_F(ServiceJobQueriesTest, AFailingInsertKeepsTheOldList) {
  // Each case holds functions rather than a ready task, so the replacement starts only when its
  // turn comes in the loop. The before list is both the state seeded below and the state expected
  // after the failure.
  struct Case {
    const char* name;
    std::function<Task<>(AppDatabase&)> replace;
    std::function<Ids(ServiceJobQueriesTest&)> read;
    Ids before;
  };
  // With an id twice in the list, the first of the pair is valid and the second one collides, so a
  // replacement without a rollback would leave a half-written list. The b1 case collides with a
  // row of the other store, which replacing the services of st does not remove.
  const std::vector<Case> cases{
      {"services: id twice in the list",
       [](AppDatabase& d) { return d.serviceJobs().replaceServicesForStore("st", {service("n", "st", "N"), service("n", "st", "N")}); },
       [](ServiceJobQueriesTest& t) { return t.allServices(); }, Ids{"a1", "b1"}},
      {"services: id held by another store",
       [](AppDatabase& d) { return d.serviceJobs().replaceServicesForStore("st", {service("b1", "st", "B1")}); },
       [](ServiceJobQueriesTest& t) { return t.allServices(); }, Ids{"a1", "b1"}},
      {"items: id twice in the list",
       [](AppDatabase& d) { return d.serviceJobs().replaceJobItems("j", {item("x", "j", "Screen"), item("x", "j", "Screen")}); },
       [](ServiceJobQueriesTest& t) { return t.itemsOf("j"); }, Ids{"i1"}},
      {"items: a line without a name",
       [](AppDatabase& d) {
         // The first line is valid and the second lacks its name, so the failure comes from a
         // missing value rather than a repeated id.
         return d.serviceJobs().replaceJobItems("j", {item("x", "j", "Screen"), LocalServiceJobItemsCompanion{.id = "y", .jobId = "j"}});
       },
       [](ServiceJobQueriesTest& t) { return t.itemsOf("j"); }, Ids{"i1"}},
  };
  // Seeded once for all the cases: a case that changed the rows would also upset the ones after
  // it.
  await(db().serviceJobs().upsertServices({service("a1", "st", "A1"), service("b1", "other", "B1")}));
  await(db().serviceJobs().replaceJobItems("j", {item("i1", "j", "Battery")}));
  for (const auto& c : cases) {
    // failureOf gives an empty string when the task succeeds, so a non-empty one means the
    // replacement was refused.
    EXPECT_NE(failureOf(c.replace(db())), "") << c.name;
    EXPECT_EQ(c.read(*this), c.before) << c.name;
  }
}

// ---- jobs ----------------------------------------------------------------------------

TEST_F(ServiceJobQueriesTest, UpsertJobInsertsThenWritesOnlyTheCarriedColumns) {
  EXPECT_EQ(await(db().serviceJobs().getJob("j")), std::nullopt);
  await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = "j", .storeId = "st", .customerName = "Awa",
                                                 .label = "Cracked screen", .discountAmount = 500}));
  // Carries only the status besides the id and the store; the label, name and discount from the
  // first call must survive.
  await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = "j", .storeId = "st", .status = "ready"}));
  const auto row = job("j");
  EXPECT_EQ(row.status, "ready");
  EXPECT_EQ(row.label, "Cracked screen");
  EXPECT_EQ(row.customerName, "Awa");
  EXPECT_EQ(row.discountAmount, 500);
  // Neither call sets the sync state, so this is the value the insert gave, and the update left it
  // alone.
  EXPECT_EQ(row.syncStatus, "pending_create");
}

TEST_F(ServiceJobQueriesTest, ReplacingAJobsLinesSparesOtherJobs) {
  await(db().serviceJobs().replaceJobItems("j", {item("i1", "j", "Screen"), item("i2", "j", "Battery")}));
  // A second job with a line of its own, to show that the replacements for j, the empty one
  // included, touch no other job.
  await(db().serviceJobs().replaceJobItems("k", {item("k1", "k", "Case")}));

  await(db().serviceJobs().replaceJobItems("j", {item("i3", "j", "Glass")}));
  EXPECT_EQ(itemsOf("j"), Ids{"i3"});
  await(db().serviceJobs().replaceJobItems("j", {}));
  EXPECT_EQ(itemsOf("j"), Ids{});
  EXPECT_EQ(itemsOf("k"), Ids{"k1"});
}

TEST_F(ServiceJobQueriesTest, RecomputingSumsThePaymentsWithoutMarkingTheJobChanged) {
  const TimePoint created{1'700'000'000s};
  await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = "j", .storeId = "st", .syncStatus = "synced",
                                                 .createdAt = created, .updatedAt = created}));
  // This payment belongs to k, which has no job row. It must stay out of the sums for j, and at
  // the end it serves as the sum of a job that does not exist.
  await(db().serviceJobs().insertJobPayment(payment("other-job", "k", 10'000)));

  EXPECT_EQ(await(db().serviceJobs().recomputeJobAmountPaid("j")), 0);  // no payment yet
  EXPECT_GT(await(db().serviceJobs().insertJobPayment(payment("p1", "j", 300))), 0);
  EXPECT_EQ(await(db().serviceJobs().recomputeJobAmountPaid("j")), 300);
  await(db().serviceJobs().insertJobPayment(payment("p2", "j", 200)));
  // The total is taken afresh from the payments, 300 + 200 = 500. Adding that sum to the 300
  // already stored would give 800.
  EXPECT_EQ(await(db().serviceJobs().recomputeJobAmountPaid("j")), 500);

  const auto row = job("j");
  EXPECT_EQ(row.amountPaid, 500);
  // The recompute changes amountPaid but neither the stamp nor the sync state, so a synced job is
  // not queued for upload by it.
  EXPECT_EQ(row.updatedAt, created);
  EXPECT_EQ(row.syncStatus, "synced");
  EXPECT_EQ(sortedIdsOf(await(db().serviceJobs().getJobPayments("j"))), (Ids{"p1", "p2"}));

  // A job that is not there: the sum is still given, nothing is written.
  EXPECT_EQ(await(db().serviceJobs().recomputeJobAmountPaid("k")), 10'000);
  EXPECT_EQ(await(db().serviceJobs().getJob("k")), std::nullopt);
}

TEST_F(ServiceJobQueriesTest, RefusedPaymentsReachTheCaller) {
  await(db().serviceJobs().insertJobPayment(payment("p1", "j", 300)));
  // The two refusals differ: a repeated id breaks the key in the database, while a missing amount
  // is reported with the name of the column. Neither may leave a row, so p1 alone remains.
  EXPECT_NE(failureOf(db().serviceJobs().insertJobPayment(payment("p1", "j", 100))).find("UNIQUE constraint"), std::string::npos);
  EXPECT_NE(failureOf(db().serviceJobs().insertJobPayment(LocalServiceJobPaymentsCompanion{.id = "p2", .jobId = "j"}))
                .find("amount: This value was required"),
            std::string::npos);
  EXPECT_EQ(sortedIdsOf(await(db().serviceJobs().getJobPayments("j"))), Ids{"p1"});
}

TEST_F(ServiceJobQueriesTest, MarkJobSyncedSetsSyncedWhateverItWas) {
  for (const char* status : {"pending_create", "pending_update", "synced"}) {
    const TimePoint t{1'700'000'000s};
    // The id is the same on every pass, so after the first one this updates the existing job and
    // puts its sync state back to the one under test.
    await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = "j", .storeId = "st", .syncStatus = std::string(status),
                                                   .updatedAt = t}));
    // The result counts the rows matched, so it is 1 even for a job that was synced before, and 0
    // for an unknown id.
    EXPECT_EQ(await(db().serviceJobs().markJobSynced("j")), 1) << status;
    EXPECT_EQ(job("j").syncStatus, "synced") << status;
    EXPECT_EQ(job("j").updatedAt, t) << status;
  }
  EXPECT_EQ(await(db().serviceJobs().markJobSynced("missing")), 0);
}

// Rows of one job are found by job_id alone: no key ties them to the job.
TEST_F(ServiceJobQueriesTest, DeletingAJobLeavesItsLinesAndPayments) {
  await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = "j", .storeId = "st"}));
  await(db().serviceJobs().replaceJobItems("j", {item("i1", "j", "Screen")}));
  await(db().serviceJobs().insertJobPayment(payment("p1", "j", 300)));
  // Deletes the row with a plain statement on the jobs table. Whoever removes a job and wants its
  // lines and payments gone must delete those as well.
  await(db().deleteWhere(db().localServiceJobs, db().localServiceJobs.id.equals("j")));
  EXPECT_EQ(itemsOf("j"), Ids{"i1"});
  EXPECT_EQ(sortedIdsOf(await(db().serviceJobs().getJobPayments("j"))), Ids{"p1"});
}

// ---- the active-jobs watch -------------------------------------------------------------

class ActiveJobsWatchTest : public ServiceJobQueriesTest {
 protected:
  // The creation second is a required argument because the watch sorts by it.
  void addJob(const std::string& id, std::int64_t createdSecond, const std::string& status = "open",
              const std::string& storeId = "st", const std::string& syncStatus = "pending_create") {
    const TimePoint created{std::chrono::seconds{createdSecond}};
    await(db().serviceJobs().upsertJob(LocalServiceJobsCompanion{.id = id, .storeId = storeId, .status = status,
                                                   .syncStatus = syncStatus, .createdAt = created,
                                                   .updatedAt = created}));
  }
  // The change carries the status alone, so createdAt, and with it the place of the job in the
  // list, stays the same.
  void setStatus(const std::string& id, const std::string& status) {
    const LocalServiceJobsCompanion change{.status = status};
    await(db().update(change, db().localServiceJobs.id.equals(id)));
  }
  void startWatching() {
    // Only the ids are kept, in the order delivered; a test that needs other columns reads them
    // from watch.latest().
    watch = db().serviceJobs().watchActiveJobsForStore("st", [this](const std::vector<LocalServiceJob>& jobs) {
      emissions.push_back(idsOf(jobs));
    });
  }
  // Waits for one more emission and returns it.
  Ids next() {
    // Only emissions after this point count, so call it straight after the write whose result is
    // wanted.
    const auto seen = emissions.size();
    // When the wait runs out, a made-up id is returned, so the comparison in the test fails with a
    // readable text instead of hanging.
    if (!spinUntil([&] { return emissions.size() > seen; })) return {"<no emission>"};
    return emissions.back();
  }
  void expectNoEmission() {
    const auto seen = emissions.size();
    // Events still pending are handled before the second count; without this a late emission would
    // go unnoticed.
    drainEvents();
    EXPECT_EQ(emissions.size(), seen);
  }

  Watch<std::vector<LocalServiceJob>> watch;
  std::vector<Ids> emissions;
};

TEST_F(ActiveJobsWatchTest, ListsTheStoresOpenJobsNewestFirst) {
  // The jobs are not added in the expected order: new (300) comes before ready (200) and old (0).
  // The four left out, by status, pending delete or store, all have the latest time, so any that
  // slipped through would head the list.
  addJob("old", 1'700'000'000);
  addJob("new", 1'700'000'300, "in_progress");
  addJob("ready", 1'700'000'200, "ready");
  addJob("done", 1'700'000'400, "completed");
  addJob("dropped", 1'700'000'400, "cancelled");
  addJob("deleting", 1'700'000'400, "open", "st", "pending_delete");
  addJob("theirs", 1'700'000'400, "open", "other");

  startWatching();
  ASSERT_EQ(emissions.size(), 1u);  // at once
  EXPECT_EQ(emissions[0], (Ids{"new", "ready", "old"}));
}

TEST_F(ActiveJobsWatchTest, ClosedJobsLeaveAtTheNextEmissionAndLineWritesDoNotReEmit) {
  addJob("a", 1'700'000'000);
  addJob("b", 1'700'000'100);
  startWatching();
  EXPECT_EQ(emissions.back(), (Ids{"b", "a"}));

  // A ready job is still active, so the same ids come again: a write to the jobs table emits even
  // when the list of ids does not change.
  setStatus("a", "ready");
  EXPECT_EQ(next(), (Ids{"b", "a"}));
  setStatus("b", "completed");
  EXPECT_EQ(next(), Ids{"a"});
  addJob("c", 1'700'000'200);
  EXPECT_EQ(next(), (Ids{"c", "a"}));
  setStatus("c", "cancelled");
  EXPECT_EQ(next(), Ids{"a"});

  // Lines and payments live in tables the watch does not follow, so at this point the amount in
  // the watched job is still the old one.
  await(db().serviceJobs().replaceJobItems("a", {item("i1", "a", "Screen")}));
  await(db().serviceJobs().insertJobPayment(payment("p1", "a", 300)));
  expectNoEmission();
  // The recompute writes the job row, so the list comes again.
  await(db().serviceJobs().recomputeJobAmountPaid("a"));
  EXPECT_EQ(next(), Ids{"a"});
  // The ids alone cannot show the new sum, so it is read from the rows of the last emission.
  EXPECT_EQ(watch.latest()->front().amountPaid, 300);
}

}  // namespace
}  // namespace qiro::test
