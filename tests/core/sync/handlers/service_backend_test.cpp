// A service, a repair job and the store's settings made on the device reach
// the development backend in one pass and read back from it.
#include <gtest/gtest.h>

#include "core/storage/database/stores/service_job_store.h"
#include "core/sync/handlers/product_backend_fixture.h"

namespace qiro::test {
namespace {

// Searches any JSON list of objects by their id, so the test uses it for services, jobs and stores
// alike. The result points into the list passed in, so that list must outlive it; a value that is
// not a list, or holds no match, gives nullptr.
const Json* findServiceById(const Json& list, const std::string& id) {
  if (!list.is_array()) return nullptr;
  for (const Json& item : list) {
    if (item.is_object() && item.value("id", std::string()) == id) return &item;
  }
  return nullptr;
}

// Three kinds of entry are queued and sent by a single pass. The service and the settings travel
// in their queue payloads, while the job is read from its local tables, so its row, line and
// payment must be stored before the pass.
TEST_F(BackendSyncTest, AServiceAJobAndTheStoresCurrencyReachTheBackend) {
  const std::string serviceId = "6a1f0b2c-3d4e-4f5a-8b6c-7d8e9f0a1b2c";
  const std::string jobId = "1e2d3c4b-5a69-4877-8695-a4b3c2d1e0f9";
  Json service = Json::object();
  service["storeId"] = storeId;
  service["id"] = serviceId;
  service["name"] = "Screen fix";
  service["description"] = nullptr;
  service["price"] = 5000;
  service["durationMinutes"] = 45;
  service["category"] = "repair";
  service["isActive"] = true;
  enqueue(sync::EntityType::Service, sync::Operation::Create, serviceId, service, "service_" + serviceId);

  LocalServiceJobsCompanion job;
  job.id = jobId;
  job.storeId = storeId;
  job.customerName = std::optional<std::string>("Awa");
  job.label = std::optional<std::string>("iPhone screen");
  job.status = std::string("open");
  run(db().serviceJobs().upsertJob(std::move(job)));
  LocalServiceJobItemsCompanion line;
  line.id = jobId + "_l1";
  line.jobId = jobId;
  line.itemType = std::string("service");
  // The line names the service by the id it was given on the device. The same id is expected back
  // from the backend, so no translation takes place between the two.
  line.storeServiceId = std::optional<std::string>(serviceId);
  line.itemName = std::string("Screen fix");
  line.quantity = std::int64_t{1};
  line.unitPrice = std::int64_t{5000};
  line.totalPrice = std::int64_t{5000};
  std::vector<LocalServiceJobItemsCompanion> lines{std::move(line)};
  run(db().serviceJobs().replaceJobItems(jobId, std::move(lines)));
  LocalServiceJobPaymentsCompanion payment;
  payment.id = jobId + "_p1";
  payment.jobId = jobId;
  // A part payment of 2000 against a line of 5000, so the amount paid cannot be mistaken for the
  // job's total.
  payment.amount = std::int64_t{2000};
  payment.method = std::string("cash");
  run(db().serviceJobs().insertJobPayment(std::move(payment)));
  // The job's entry carries nothing but the store; the rest of the job comes from the rows stored
  // above.
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;
  enqueue(sync::EntityType::Job, sync::Operation::Upsert, jobId, onlyStore, "syncjob_" + jobId);

  Json settings = Json::object();
  settings["storeId"] = storeId;
  settings["currency"] = "EUR";
  enqueue(sync::EntityType::StoreSettings, sync::Operation::Update, storeId, settings);

  pass();

  // An entry that failed or had to wait would still be queued, so this check covers all three
  // uploads before the backend is read.
  EXPECT_EQ(queueSize(), 0);
  // The list is kept in a local of its own because the pointer found in it is used on the lines
  // below.
  const Json services = get("/stores/" + storeId + "/services")["services"];
  const Json* onServer = findServiceById(services, serviceId);
  ASSERT_NE(onServer, nullptr);
  EXPECT_EQ((*onServer)["price"], 5000);
  const Json jobs = get("/stores/" + storeId + "/jobs")["jobs"];
  const Json* jobOnServer = findServiceById(jobs, jobId);
  ASSERT_NE(jobOnServer, nullptr);
  // The local job row was never given an amount paid, so the 2000 can only come from the payment
  // sent along with the job.
  EXPECT_EQ((*jobOnServer)["amountPaid"], 2000);
  ASSERT_EQ((*jobOnServer)["items"].size(), 1u);
  EXPECT_EQ((*jobOnServer)["items"][0]["storeServiceId"], serviceId);
  // The backend holding the job is not enough: the local row must also have left its pending
  // state.
  EXPECT_EQ(run(db().serviceJobs().getJob(jobId))->syncStatus, "synced");
  const Json stores = get("/stores/mine");
  // This answer is searched as a list directly, without a key to unwrap as for services and jobs.
  const Json* store = findServiceById(stores, storeId);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ((*store)["currency"], "EUR");
}

}  // namespace
}  // namespace qiro::test
