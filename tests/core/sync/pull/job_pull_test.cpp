// The repair-job pull: jobs only arrive (a local job is never touched), with
// their lines and payments; a failure keeps the jobs written before it.
#include <gtest/gtest.h>

#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

constexpr const char* kJobsPull = "/stores/store-1/jobs";

void layJob(PullHarness& h, const std::string& id, const std::string& syncStatus) {
  h.exec(
      "INSERT INTO local_service_jobs (id, store_id, label, status, sync_status, created_at, updated_at) "
      "VALUES (?, 'store-1', 'local label', 'open', ?, 1000, 1000)",
      {id, syncStatus});
  h.exec("INSERT INTO local_service_job_items (id, job_id, item_name) VALUES (?, ?, 'local item')",
         {id + "-item", id});
  h.exec("INSERT INTO local_service_job_payments (id, job_id, amount, paid_at) VALUES (?, ?, 10, 1000)",
         {id + "-payment", id});
}

TEST(JobPull, NewJobsArriveWithTheirLinesAndPaymentsAndLocalJobsAreNeverTouched) {
  PullHarness h;
  layJob(h, "J-pending", "pending_update");
  layJob(h, "J-synced", "synced");
  const std::string serverCopy =
      R"("label":"server label","status":"completed","items":[{"id":"x","itemName":"server item"}],)"
      R"("payments":[{"id":"y","amount":5}])";
  h.serve(kJobsPull, R"({"data":{"jobs":[
    {"id":"J-pending",)" + serverCopy + R"(},
    {"id":"J-synced",)" + serverCopy + R"(},
    {"id":"J1","customerName":"Awa","label":"Screen","discountAmount":"500","amountPaid":2000,
     "createdAt":"2024-05-01T10:00:00Z","completedAt":"later",
     "items":[
       {"id":"i1","storeServiceId":"svc1","unitPrice":1500,"totalPrice":1500},
       {"id":7,"itemType":"product","storeProductId":"sp1","productId":"p1","itemName":"Glass","quantity":2},
       {"id":"","itemName":"no id"},
       "not an object"
     ],
     "payments":[{"id":"pay1","amount":2000,"paidAt":"2024-05-01T11:00:00Z"},{"amount":1},{"id":"pay2","method":"momo_mtn"}]},
    {"id":"J2"},
    {"id":"J3","items":[],"payments":[]}
  ],"delta":{"cursor":"c1"}}})");
  h.run(pullServiceJobs(h.ctx()));

  for (const std::string id : {"J-pending", "J-synced"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(h.rowById("local_service_jobs", id)->readText("label"), "local label");
    EXPECT_EQ(h.count("local_service_job_items", "job_id = ?", {id}), 1);
    EXPECT_EQ(h.count("local_service_job_payments", "job_id = ?", {id}), 1);
  }

  const auto job = h.rowById("local_service_jobs", "J1");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->readText("customer_name"), "Awa");
  EXPECT_EQ(job->readText("status"), "open");
  EXPECT_EQ(job->readInt("discount_amount"), 500);
  EXPECT_EQ(job->readInt("amount_paid"), 2000);
  EXPECT_EQ(job->readText("remote_id"), "J1");
  EXPECT_EQ(job->readText("sync_status"), "synced");
  EXPECT_EQ(job->readInt("created_at"), 1'714'557'600);
  EXPECT_EQ(job->readInt("updated_at"), h.clock.nowSeconds());
  EXPECT_FALSE(job->readOptionalInt("completed_at"));

  const auto service = h.rowById("local_service_job_items", "i1");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->readText("item_type"), "service");
  EXPECT_EQ(service->readText("item_name"), "Item");
  EXPECT_EQ(service->readInt("quantity"), 1);
  EXPECT_EQ(service->readText("store_service_id"), "svc1");
  const auto product = h.rowById("local_service_job_items", "7");
  ASSERT_TRUE(product);
  EXPECT_EQ(product->readText("product_id"), "sp1");
  EXPECT_EQ(product->readInt("quantity"), 2);
  EXPECT_EQ(h.count("local_service_job_items", "job_id = 'J1'"), 2);

  const auto paid = h.rowById("local_service_job_payments", "pay1");
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->readInt("amount"), 2000);
  EXPECT_EQ(paid->readText("method"), "cash");
  EXPECT_EQ(paid->readInt("paid_at"), 1'714'561'200);
  EXPECT_EQ(h.rowById("local_service_job_payments", "pay2")->readText("method"), "momo_mtn");
  EXPECT_EQ(h.count("local_service_job_payments", "job_id = 'J1'"), 2);

  EXPECT_EQ(h.count("local_service_job_items", "job_id IN ('J2', 'J3')"), 0);
  EXPECT_EQ(h.cursor("service_jobs"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 3 service job(s)"));
  EXPECT_EQ(h.requests(kJobsPull).at(0).params.find("limit")->second, "500");
}

TEST(JobPull, APaymentIdThatExistsStopsThePullAndKeepsTheJobsBeforeIt) {
  PullHarness h;
  layJob(h, "J0", "synced");  // owns the payment "J0-payment"
  h.setCursor("service_jobs", "old");
  h.serve(kJobsPull, R"({"jobs":[
    {"id":"J1","payments":[{"id":"pay1","amount":1}]},
    {"id":"J2","payments":[{"id":"J0-payment","amount":1}]},
    {"id":"J3"}
  ],"delta":{"cursor":"new"}})");
  h.run(pullServiceJobs(h.ctx()));

  EXPECT_TRUE(h.rowById("local_service_jobs", "J1"));
  EXPECT_TRUE(h.rowById("local_service_job_payments", "pay1"));
  EXPECT_FALSE(h.rowById("local_service_jobs", "J3"));
  EXPECT_EQ(h.rowById("local_service_job_payments", "J0-payment")->readText("job_id"), "J0");
  EXPECT_EQ(h.cursor("service_jobs"), "old");
  EXPECT_TRUE(h.logs.contains("[InitialSync] service jobs failed: "));
}

// A job is written with its lines and payments or not at all: a job left
// without them would count as known and never be completed by a later pull.
TEST(JobPull, AJobThatFailsMidWayIsNotLeftHalfWrittenAndArrivesWholeLater) {
  PullHarness h;
  layJob(h, "J0", "synced");  // owns the payment "J0-payment"
  const std::string answer = R"({"jobs":[
    {"id":"J1","items":[{"id":"l1"}],"payments":[{"id":"pay1","amount":1}]},
    {"id":"J2","items":[{"id":"l2","itemName":"Screen"}],
     "payments":[{"id":"pay2","amount":5},{"id":"J0-payment","amount":1}]}
  ],"delta":{"cursor":"new"}})";
  h.serve(kJobsPull, answer);
  h.run(pullServiceJobs(h.ctx()));

  EXPECT_TRUE(h.rowById("local_service_jobs", "J1"));
  EXPECT_TRUE(h.rowById("local_service_job_items", "l1"));
  EXPECT_FALSE(h.rowById("local_service_jobs", "J2"));
  EXPECT_FALSE(h.rowById("local_service_job_items", "l2"));
  EXPECT_FALSE(h.rowById("local_service_job_payments", "pay2"));
  EXPECT_TRUE(h.logs.contains("[InitialSync] service jobs failed: "));

  // Once the clash is gone, the next pull brings the job whole.
  h.exec("DELETE FROM local_service_job_payments WHERE id = 'J0-payment'");
  h.run(pullServiceJobs(h.ctx()));
  EXPECT_TRUE(h.rowById("local_service_jobs", "J2"));
  EXPECT_EQ(h.rowById("local_service_job_items", "l2")->readText("item_name"), "Screen");
  EXPECT_EQ(h.count("local_service_job_payments", "job_id = 'J2'"), 2);
  EXPECT_EQ(h.cursor("service_jobs"), "new");
}

TEST(JobPull, AnAnswerWithoutJobsStillCommitsTheCursor) {
  PullHarness h;
  h.serve(kJobsPull, R"({"data":{"jobs":[]},"delta":{"cursor":"c1"}})");
  h.run(pullServiceJobs(h.ctx()));
  EXPECT_EQ(h.cursor("service_jobs"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 0 service job(s)"));
}

}  // namespace
}  // namespace qiro::test
