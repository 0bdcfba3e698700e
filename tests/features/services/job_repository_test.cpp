/*
 * Drives the job repository against the fixture's database, from creating a job through its lines,
 * payments and status changes to the checkout that books a sale. Tests act through jobs() and then
 * compare the reread model or the raw rows. Where a call must fail, they take a text snapshot of
 * the tables before it and compare it afterwards, so a partial write shows up. Checkout needs at
 * least one line and nothing left to pay, which is the state paidJob builds.
 */
#include <gtest/gtest.h>

#include "core/utils/task.h"
#include "services_fixture.h"

namespace qiro::services {
namespace {

using qiro::test::await;

class JobRepositoryTest : public test::ServicesTest {
 protected:
  JobModel newJob(std::optional<std::string> label = "Phone") {
    return await(jobs().createJob(std::nullopt, std::nullopt, std::move(label), "st1"));
  }
  // Dereferences the result unchecked, so the id must belong to a stored job. The unknown-id test
  // calls getJob directly for that reason.
  JobModel reread(const std::string& id) { return *await(jobs().getJob(id)); }
  // The caller picks the line id, which lets the checkout test predict the ids of the sale lines
  // made from it. The job id stays unset here, and paidJob fills it in.
  static JobItemModel service(const std::string& id, const std::string& serviceId, std::int64_t qty,
                              std::int64_t price, std::optional<std::string> by = std::nullopt) {
    return JobItemModel{.id = id, .itemType = "service", .storeServiceId = serviceId, .itemName = "Screen repair",
                        .quantity = qty, .unitPrice = price, .totalPrice = qty * price, .performedBy = by};
  }
  // Every product line is named "Charger", whatever product it points at, so a test can tell the
  // line's name from the product's own.
  static JobItemModel product(const std::string& id, const std::string& productId, std::int64_t qty,
                              std::int64_t price) {
    return JobItemModel{.id = id, .itemType = "product", .productId = productId, .itemName = "Charger",
                        .quantity = qty, .unitPrice = price, .totalPrice = qty * price};
  }
  // A job with these lines, paid in full.
  JobModel paidJob(std::vector<JobItemModel> items) {
    const JobModel job = newJob();
    // The lines are this function's own copy, so stamping the job id on them leaves the caller's
    // untouched.
    for (auto& i : items) i.jobId = job.id;
    await(jobs().saveItems(job.id, "st1", items));
    // Lines go in before the payment because a payment may not exceed the balance, which is 0 on a
    // job without lines. A job whose lines cost nothing skips the payment, since an amount of 0 is
    // refused.
    const std::int64_t due = reread(job.id).balance();
    if (due > 0) await(jobs().addPayment(job.id, "st1", due));
    return reread(job.id);
  }
  // The column name is pasted into the SQL and must be a plain identifier from the test, while the
  // id is bound as a parameter.
  std::string jobColumn(const std::string& id, const std::string& column) {
    return cell("SELECT " + column + " FROM local_service_jobs WHERE id = ?", {id});
  }
  // Dumps eight tables as text, one row per line with "|" after each value. NULL is spelled out,
  // so a change from NULL to an empty string shows too. The queue is included, so a refused call
  // that still queues a sync entry is caught.
  std::string everything() {
    std::string out;
    for (const char* t : {"local_service_jobs", "local_service_job_items", "local_service_job_payments", "local_sales",
                          "local_sale_items", "stock_movements", "sync_queue", "local_products"}) {
      for (const auto& r : await(db().customSelect(std::string("SELECT * FROM ") + t))) {
        for (const auto& v : r.values()) out += v.toText().value_or("NULL") + "|";
        out += "\n";
      }
    }
    return out;
  }
};

TEST_F(JobRepositoryTest, CreateStoresTrimmedFieldsAndQueuesTheJob) {
  // The phone of three spaces is stored as no value, not as an empty string.
  const JobModel job = await(jobs().createJob(" Awa ", "   ", std::string(" Corolla - brakes "), "st1"));
  EXPECT_EQ(job.customerName, "Awa");
  EXPECT_EQ(job.customerPhone, std::nullopt);
  EXPECT_EQ(job.label, "Corolla - brakes");
  EXPECT_EQ(job.status, "open");
  EXPECT_EQ(jobColumn(job.id, "sync_status"), "pending_create");
  // The queue id is built from the job id, which gives later changes to the same job one known row
  // to land on.
  EXPECT_EQ(cell("SELECT entity_type || ' ' || operation || ' ' || local_id || ' ' || payload FROM sync_queue "
                 "WHERE id = ?",
                 {"syncjob_" + job.id}),
            "job upsert " + job.id + " {\"storeId\":\"st1\"}");
  EXPECT_EQ(syncKicks, 1);
}

TEST_F(JobRepositoryTest, ChangesShareOneEntryThatKeepsItsAttemptsAndGoesBackToPending) {
  const JobModel job = newJob();
  // Puts the entry in the state of one that has failed three times, so the test can see which
  // columns the later changes reset and which they keep.
  exec("UPDATE sync_queue SET attempts = 3, status = 'failed'");
  const std::string created = cell("SELECT created_at FROM sync_queue");
  fake.advance(std::chrono::seconds(30));
  await(jobs().setStatus(job.id, "st1", "in_progress"));
  await(jobs().saveItems(job.id, "st1", {service("l1", "s1", 1, 5000)}));
  await(jobs().addPayment(job.id, "st1", 2000));
  // One creation and three changes still make a single row. It returns to pending for another try,
  // but the 3 attempts and the creation time survive.
  EXPECT_EQ(count("sync_queue"), 1);
  EXPECT_EQ(cell("SELECT status || ' ' || attempts FROM sync_queue"), "pending 3");
  EXPECT_EQ(cell("SELECT created_at FROM sync_queue"), created);
  EXPECT_EQ(jobColumn(job.id, "sync_status"), "pending_update");
  // The column holds seconds while kNow is divided by 1000 first, and the 30 is the clock advance
  // above.
  EXPECT_EQ(jobColumn(job.id, "updated_at"), std::to_string(kNow / 1000 + 30));
}

TEST_F(JobRepositoryTest, StatusTakesTheFourSettableValuesOnly) {
  const JobModel job = newJob();
  // The walk goes from cancelled back to open, so a cancellation can be undone through setStatus.
  for (const char* status : {"in_progress", "ready", "cancelled", "open", "ready"}) {
    await(jobs().setStatus(job.id, "st1", status));
    EXPECT_EQ(reread(job.id).status, status);
  }
  // "completed" is a real status but is refused here, because it is reached through completeJob,
  // which books the sale along with it.
  for (const char* status : {"completed", "done", ""}) {
    EXPECT_THROW(await(jobs().setStatus(job.id, "st1", status)), JobRefused) << status;
  }
  await(jobs().cancelJob(job.id, "st1"));
  EXPECT_EQ(reread(job.id).status, "cancelled");

  const JobModel done = paidJob({service("l1", "s1", 1, 1000)});
  ASSERT_TRUE(await(jobs().completeJob(done.id, "emp1")).has_value());
  // Once completed, a job can be neither reopened nor cancelled.
  const std::string before = everything();
  EXPECT_THROW(await(jobs().setStatus(done.id, "st1", "open")), JobRefused);
  EXPECT_THROW(await(jobs().cancelJob(done.id, "st1")), JobRefused);
  EXPECT_EQ(everything(), before);
}

TEST_F(JobRepositoryTest, AnUnknownJobFailsEveryChangeAndWritesNothing) {
  const std::string before = everything();
  EXPECT_THROW(await(jobs().setStatus("nope", "st1", "ready")), JobRefused);
  EXPECT_THROW(await(jobs().updateMeta("nope", "st1", 100)), JobRefused);
  EXPECT_THROW(await(jobs().addPayment("nope", "st1", 100)), JobRefused);
  EXPECT_THROW(await(jobs().saveItems("nope", "st1", {service("l1", "s1", 1, 100)})), JobRefused);
  // Checkout reports an unknown job with an empty result, unlike the four changes above, which
  // throw.
  EXPECT_EQ(await(jobs().completeJob("nope", "emp1")), std::nullopt);
  EXPECT_EQ(await(jobs().getJob("nope")), std::nullopt);
  EXPECT_EQ(everything(), before);
}

TEST_F(JobRepositoryTest, PaymentsLieBetweenOneAndTheBalance) {
  const JobModel job = newJob();
  await(jobs().saveItems(job.id, "st1", {service("l1", "s1", 1, 6000)}));
  await(jobs().addPayment(job.id, "st1", 2000));
  await(jobs().addPayment(job.id, "st1", 3000));
  JobModel paid = reread(job.id);
  EXPECT_EQ(paid.amountPaid, 5000);
  ASSERT_EQ(paid.payments.size(), 2u);
  EXPECT_EQ(paid.payments[0].method, "cash");
  EXPECT_EQ(paid.payments[1].amount, 3000);
  const std::string before = everything();
  // 6000 less 2000 and 3000 leaves 1000, so 1001 is one too many. The exact 1000 is accepted
  // further down and closes the balance.
  for (const std::int64_t amount : {0, -10, 1001}) {
    EXPECT_THROW(await(jobs().addPayment(job.id, "st1", amount)), JobRefused) << amount;
  }
  EXPECT_EQ(everything(), before);
  await(jobs().addPayment(job.id, "st1", 1000));
  EXPECT_EQ(reread(job.id).balance(), 0);
}

TEST_F(JobRepositoryTest, LinesNeedAQuantityAndAPriceNotBelowZero) {
  const JobModel job = newJob();
  // A price of 0 is allowed on a line, but a quantity of 0 is not.
  await(jobs().saveItems(job.id, "st1", {service("l1", "s1", 1, 0), service("l2", "s1", 2, 500)}));
  EXPECT_EQ(reread(job.id).items.size(), 2u);
  const std::string before = everything();
  // The third set pairs a good line with a bad one. Saving l1 alone would drop l2, so the
  // unchanged snapshot shows that the whole set is refused before the stored lines are touched.
  const std::vector<JobItemModel> refused[] = {{service("l3", "s1", 0, 500)}, {service("l3", "s1", 1, -500)},
                                               {service("l1", "s1", 1, 0), product("l4", "p1", -1, 100)}};
  for (const auto& items : refused) EXPECT_THROW(await(jobs().saveItems(job.id, "st1", items)), JobRefused);
  EXPECT_EQ(everything(), before);
  // Saving replaces the full set of lines: l1 is not in this call, so it is gone afterwards.
  await(jobs().saveItems(job.id, "st1", {service("l2", "s1", 2, 500)}));
  EXPECT_EQ(reread(job.id).items.size(), 1u);
}

// A 2×10^11 service × 6 once made a job total of 1.2×10^12 that checkout
// booked as a sale the server refused: no line, and no job total, passes the
// money bound.
TEST_F(JobRepositoryTest, LinesAndTheJobTotalStayWithinTheMoneyBound) {
  const JobModel job = newJob();
  const std::string before = everything();
  // The first set breaks the bound on one line, 6 × 2×10^11. In the second each line fits alone,
  // but together they make 10^12 + 1, so the sum has to be checked as well.
  const std::vector<JobItemModel> refused[] = {
      {service("l1", "s1", 6, 200'000'000'000)},
      {service("l1", "s1", 1, 1'000'000'000'000), service("l2", "s1", 1, 1)},
  };
  for (const auto& items : refused) {
    EXPECT_THROW(await(jobs().saveItems(job.id, "st1", items)), money::AmountOutOfBounds);
  }
  EXPECT_EQ(everything(), before);
  // 5 × 2×10^11 is exactly 10^12, which shows that the bound itself is still allowed.
  await(jobs().saveItems(job.id, "st1", {service("l1", "s1", 5, 200'000'000'000)}));
  EXPECT_EQ(reread(job.id).itemsTotal(), 1'000'000'000'000);

  // Lines another device wrote may add up past the bound: the job shows it,
  // and checkout refuses it before a sale is booked.
  await(db().customStatement("INSERT INTO local_service_job_items (id, job_id, item_name, quantity, unit_price, "
                             "total_price) VALUES ('l9', '" + job.id + "', 'Extra', 1, 1, 1)"));
  await(db().customStatement("UPDATE local_service_jobs SET amount_paid = 1000000000000"));
  const JobModel past = reread(job.id);
  // The shown total stops at 10^12 and its flag is true to mark the cut. The balance is 0, so an
  // unpaid amount cannot be what stops the checkout below; the money bound has to.
  EXPECT_EQ(past.shownTotal(), (money::Total{1'000'000'000'000, true}));
  EXPECT_EQ(past.balance(), 0);
  const std::string paid = everything();
  EXPECT_THROW(await(jobs().completeJob(job.id, "emp1")), money::AmountOutOfBounds);
  EXPECT_EQ(everything(), paid);
}

TEST_F(JobRepositoryTest, TheDiscountStaysBetweenZeroAndTheItemsTotal) {
  const JobModel job = newJob();
  await(jobs().saveItems(job.id, "st1", {service("l1", "s1", 1, 6500)}));
  // The rows run in order on one job. The missing value keeps the 1000 stored by the row before
  // it, 9000 is cut to the items total of 6500, and -300 becomes 0.
  const std::pair<std::optional<std::int64_t>, std::int64_t> cases[] = {
      {1000, 1000}, {std::nullopt, 1000}, {9000, 6500}, {-300, 0}, {0, 0}};
  for (const auto& [given, stored] : cases) {
    await(jobs().updateMeta(job.id, "st1", given));
    const JobModel m = reread(job.id);
    EXPECT_EQ(m.discountAmount, stored);
    EXPECT_EQ(m.discountType, "fixed");
  }
}

TEST_F(JobRepositoryTest, CatalogOffersActiveServicesThenActiveProducts) {
  EXPECT_TRUE(await(jobs().catalogOptions("st1")).empty());
  addService("s1", "Screen repair", 0);
  addService("s2", "Old", 100, false);
  addService("s3", "Elsewhere", 100, true, "st2");
  addProduct("p1", "Charger", 3000, 4);
  // An empty name falls back to the global name set below, and p4, which has neither, is listed as
  // "Product". A stock of 0 does not take p2 off the list.
  addProduct("p2", "", 1000, 0);
  addProduct("p3", "Hidden", 1000, 2, 0, false);
  exec("UPDATE local_products SET global_name_en = 'Cable' WHERE id = 'p2'");
  addProduct("p4", "", 500, 1);
  const auto options = await(jobs().catalogOptions("st1"));
  // Of seven rows, the inactive s2 and p3 and the other store's s3 drop out.
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0], (JobCatalogOption{.kind = "service", .id = "s1", .name = "Screen repair", .price = 0}));
  EXPECT_EQ(options[1], (JobCatalogOption{.kind = "product", .id = "p1", .name = "Charger", .price = 3000, .stock = 4}));
  EXPECT_EQ(options[2].name, "Cable");
  EXPECT_EQ(options[3].name, "Product");
}

TEST_F(JobRepositoryTest, CheckoutRecordsOneSaleWithALinePerJobLineAndOneMovementPerProduct) {
  addProduct("p1", "Charger", 3000, 10, 1800);
  // The lines add up to 5000 + 5000 + 6000 + 3000 + 100 = 19100. Lines c and d share a product,
  // and "ghost" has no product row at all.
  const JobModel job = paidJob({service("a", "s1", 1, 5000, "me"), service("b", "s1", 1, 5000), product("c", "p1", 2, 3000),
                                product("d", "p1", 1, 3000), product("e", "ghost", 1, 100)});
  await(jobs().updateMeta(job.id, "st1", 0));
  const auto done = await(jobs().completeJob(job.id, "emp1"));
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->status, "completed");
  const std::string saleId = jobColumn(job.id, "sale_id");
  EXPECT_EQ(count("local_sales"), 1);
  EXPECT_EQ(cell("SELECT salesperson_id || ' ' || subtotal || ' ' || grand_total || ' ' || payment_method || ' ' || "
                 "sync_status FROM local_sales"),
            "emp1 19100 19100 cash pending_create");
  // A sale line's id is the sale id, an underscore and the job line's id. Services carry an empty
  // product id, hence the two spaces. The cost comes from the product row, so services and "ghost"
  // get 0.
  EXPECT_EQ(column("SELECT id || ' ' || product_id || ' ' || cost_price || ' ' || item_type || ' ' || "
                   "IFNULL(performed_by, '-') FROM local_sale_items ORDER BY rowid"),
            (std::vector<std::string>{saleId + "_a  0 service me", saleId + "_b  0 service -",
                                      saleId + "_c p1 1800 product -", saleId + "_d p1 1800 product -",
                                      saleId + "_e ghost 0 product -"}));
  // Lines c and d merge into one movement of 2 + 1 = 3, which takes the stock from 10 to 7. The
  // missing product still gets a movement.
  EXPECT_EQ(column("SELECT product_id || ' ' || delta FROM stock_movements WHERE reason = 'sale' ORDER BY rowid"),
            (std::vector<std::string>{"p1 -3", "ghost -1"}));
  EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = 'p1'"), "7");
  // Both sides are parsed, so the order of the keys does not matter.
  EXPECT_EQ(Json::parse(cell("SELECT payload FROM sync_queue WHERE id = ?", {"sync_" + saleId})),
            Json::parse(R"({"storeId":"st1","salespersonId":"emp1","discountAmount":0,"discountType":"fixed"})"));
  EXPECT_EQ(jobColumn(job.id, "sync_status"), "pending_update");
  EXPECT_NE(jobColumn(job.id, "completed_at"), "NULL");
  // The job keeps its single queue entry beside the one for the sale.
  EXPECT_EQ(count("sync_queue", "id = 'syncjob_" + job.id + "'"), 1);

  // A second checkout is refused and writes nothing.
  const std::string before = everything();
  EXPECT_THROW(await(jobs().completeJob(job.id, "emp1")), JobRefused);
  EXPECT_EQ(everything(), before);
}

TEST_F(JobRepositoryTest, CheckoutRefusesJobsNotReadyForIt) {
  // Three separate reasons to refuse: no lines, 1 still owed out of 5000, and cancelled although
  // paid in full.
  const JobModel empty = newJob();
  JobModel owing = newJob();
  await(jobs().saveItems(owing.id, "st1", {service("l1", "s1", 1, 5000)}));
  await(jobs().addPayment(owing.id, "st1", 4999));
  JobModel cancelled = paidJob({service("l2", "s1", 1, 100)});
  await(jobs().cancelJob(cancelled.id, "st1"));
  const std::string before = everything();
  for (const std::string& id : {empty.id, owing.id, cancelled.id}) {
    EXPECT_THROW(await(jobs().completeJob(id, "emp1")), JobRefused);
  }
  EXPECT_EQ(everything(), before);
  // A total of 0 checks out as a sale of 0.
  const JobModel free = paidJob({service("l3", "s1", 1, 0)});
  ASSERT_TRUE(await(jobs().completeJob(free.id, "unknown")).has_value());
  EXPECT_EQ(cell("SELECT grand_total FROM local_sales"), "0");
}

TEST_F(JobRepositoryTest, CheckoutRefusesWhatIsNotInStock) {
  addProduct("p1", "Phone case", 2500, 2, 1000);
  // Three on one job's two lines, with two in stock: refused, nothing written.
  const JobModel greedy = paidJob({product("a", "p1", 2, 2500), product("b", "p1", 1, 2500)});
  std::string before = everything();
  try {
    await(jobs().completeJob(greedy.id, "emp1"));
    ADD_FAILURE() << "an oversold checkout went through";
  } catch (const JobOutOfStock& e) {
    // The name comes from the product row, since the job's own lines say "Charger".
    EXPECT_EQ(e.productName, "Phone case");
    EXPECT_EQ(e.left, 2);
  }
  EXPECT_EQ(everything(), before);

  // Two open jobs for the last units: the first sells them, the second is refused.
  const JobModel first = paidJob({product("c", "p1", 2, 2500)});
  // Both jobs are filled and paid while the 2 units are still there. Stock is checked at checkout,
  // not when lines are saved or paid for, so whichever job checks out first gets the units.
  const JobModel second = paidJob({product("d", "p1", 1, 2500)});
  ASSERT_TRUE(await(jobs().completeJob(first.id, "emp1")).has_value());
  EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = 'p1'"), "0");
  before = everything();
  EXPECT_THROW(await(jobs().completeJob(second.id, "emp1")), JobOutOfStock);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(cell("SELECT SUM(delta) FROM stock_movements WHERE product_id = 'p1' AND reason = 'sale'"), "-2");

  // A product that keeps no count sells whatever its number.
  exec("UPDATE local_products SET tracks_stock = 0 WHERE id = 'p1'");
  // This is the job refused just above. The refusal left it unchanged, so it can be tried again,
  // and it now passes with a stock of 0.
  EXPECT_TRUE(await(jobs().completeJob(second.id, "emp1")).has_value());
}

TEST_F(JobRepositoryTest, AFaultAtAnyStepOfACheckoutWritesNothing) {
  addProduct("p1", "Charger", 3000, 10, 1800);
  // Each trigger aborts a different write of the checkout, from the sale row to the queue entry.
  // The later ones matter most, as earlier writes must then be rolled back.
  const char* faults[] = {"BEFORE INSERT ON local_sales", "BEFORE INSERT ON local_sale_items",
                          "BEFORE INSERT ON stock_movements", "BEFORE UPDATE OF status ON local_service_jobs",
                          "BEFORE UPDATE OF payload ON sync_queue"};
  int round = 0;
  for (const char* fault : faults) {
    // Jobs of earlier rounds stay in the database, so the round number keeps the line ids
    // distinct.
    const std::string n = std::to_string(++round);
    const JobModel job = paidJob({service("a" + n, "s1", 1, 5000), product("c" + n, "p1", 2, 3000)});
    // The trigger goes in after the job is paid, so that completeJob is the call that meets it. It
    // is dropped at the end of the round because the next one reuses its name.
    exec(std::string("CREATE TRIGGER fault ") + fault + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    const std::string before = everything();
    EXPECT_ANY_THROW(await(jobs().completeJob(job.id, "emp1"))) << fault;
    EXPECT_EQ(everything(), before) << fault;
    exec("DROP TRIGGER fault");
  }
  // The same for a payment: no row without its total and its entry.
  const JobModel job = newJob();
  await(jobs().saveItems(job.id, "st1", {service("a", "s1", 1, 5000)}));
  // The fault hits the update of the job's paid amount, so a payment row written in the same call
  // must not remain.
  exec("CREATE TRIGGER fault BEFORE UPDATE OF amount_paid ON local_service_jobs BEGIN SELECT RAISE(ABORT, 'x'); END");
  const std::string before = everything();
  EXPECT_ANY_THROW(await(jobs().addPayment(job.id, "st1", 1000)));
  EXPECT_EQ(everything(), before);
}

TEST_F(JobRepositoryTest, TheActiveListFollowsEveryChange) {
  const JobModel first = newJob("First");
  // Gives the two jobs different times, so that their order in the list is settled.
  fake.advance(std::chrono::seconds(5));
  const JobModel second = newJob("Second");
  // An open job of another store, which the list for st1 must leave out.
  exec("INSERT INTO local_service_jobs (id, store_id, status) VALUES ('other', 'st2', 'open')");
  auto watch = jobs().watchActiveJobs("st1");
  auto titles = [&] {
    // Pending events have to run first, or the watch could still hold the list from before the
    // last change.
    qiro::test::drainEvents();
    std::vector<std::string> out;
    for (const JobModel& j : *watch.latest()) out.push_back(j.displayTitle() + ":" + std::to_string(j.amountPaid));
    return out;
  };
  // Has to hold before titles() is first called, because that dereferences the latest list
  // unchecked.
  ASSERT_TRUE(watch.latest().has_value());
  EXPECT_EQ(titles(), (std::vector<std::string>{"Second:0", "First:0"}));
  await(jobs().saveItems(first.id, "st1", {service("l1", "s1", 1, 5000)}));
  await(jobs().addPayment(first.id, "st1", 1500));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Second:0", "First:1500"}));
  // Index 1 is "First". The watched jobs carry their lines too, not just the job row.
  EXPECT_EQ(watch.latest()->at(1).items.size(), 1u);
  await(jobs().cancelJob(second.id, "st1"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"First:1500"}));
}

}  // namespace
}  // namespace qiro::services
