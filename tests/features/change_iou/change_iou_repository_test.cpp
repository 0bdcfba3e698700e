// The change-IOU book: what an issue writes (row, queue entry, code), the
// lookups, a settlement and its entry, the pending list, and the faults it
// must not have (a draw that never ends, a row without its upload, a second
// settlement).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/storage/handsets/store_data_fixture.h"
#include "features/change_iou/data/change_iou_repository.h"

namespace qiro::test {
namespace {

using change_iou::ChangeIouRepository;
using change_iou::IssueRequest;

// The fake clock's instant (2025-06-15 15:06:40 UTC) in whole seconds.
constexpr std::int64_t kNowSeconds = 1'750'000'000;

// Payload times are written in local time, so the expected texts only hold in a known zone. The
// fixture fixes it at UTC+1 for each test and puts the former one back, because TZ belongs to the
// whole process and would leak into other tests.
class ChangeIouRepositoryTest : public StoreDataTest {
 protected:
  // The old value is copied into a string before setenv, which may invalidate the pointer getenv
  // returned. The zone is in place before SetUp runs, as gtest constructs the fixture first.
  ChangeIouRepositoryTest() {
    if (const char* old = std::getenv("TZ")) oldZone_ = old;
    ::setenv("TZ", "Africa/Douala", 1);  // UTC+1, no summer time
    ::tzset();
  }
  // A variable that was not set before is removed again, since an empty TZ is not the same as
  // none. tzset makes the C library read the restored value.
  ~ChangeIouRepositoryTest() override {
    if (oldZone_) {
      ::setenv("TZ", oldZone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // Each call replaces the repository, so a reference from an earlier call is dead afterwards;
  // tests that need it twice keep one reference. With no argument the random source is empty and
  // the repository uses its own. The sync counter runs on across all of them.
  ChangeIouRepository& book(CodeGenerator::RandomBelow random = {}) {
    repository_ = std::make_unique<ChangeIouRepository>(db(), [this] { ++syncRequests; }, std::move(random));
    return *repository_;
  }

  static IssueRequest request(std::string store, std::int64_t amount = 500, std::string name = "Awa") {
    IssueRequest r;
    r.amount = amount;
    r.customerName = std::move(name);
    r.storeId = std::move(store);
    return r;
  }

  // Writes straight to the table, past the repository, so it adds no queue entry, asks for no sync
  // and can place two IOUs with the same code in one store.
  void addIou(const std::string& id, const std::string& store, const std::string& code,
              const std::string& status = "pending", std::int64_t issuedAt = 1'700'000'000, std::int64_t amount = 100) {
    exec("INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, sync_status, issued_at) "
         "VALUES (?, ?, 'Ngono', ?, ?, ?, 'synced', ?)",
         SqlArgs{id, store, code, amount, status, issuedAt});
  }

  // The order of the columns matters to callers that pick one by position: 6 is the settler, 10
  // the sync status and 12 the settlement time. NULL becomes the text "NULL", and an unknown id
  // gives an empty list.
  std::vector<std::string> rowOf(const std::string& id) {
    std::vector<std::string> out;
    const auto rows = await(db().customSelect(
        "SELECT store_id, customer_id, customer_name, code, amount, issued_by_employee_id, settled_by_employee_id, "
        "status, sale_id, remote_id, sync_status, issued_at, settled_at FROM change_ious_table WHERE id = ?",
        SqlArgs{id}));
    if (rows.empty()) return out;
    for (const auto& v : rows.front().values()) out.push_back(v.toText().value_or("NULL"));
    return out;
  }

  int syncRequests = 0;

 private:
  std::optional<std::string> oldZone_;
  std::unique_ptr<ChangeIouRepository> repository_;
};

// ---- issue ---------------------------------------------------------------------------

TEST_F(ChangeIouRepositoryTest, AnIssueWritesThePendingRowAndItsCreateEntryInOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> employee;
    std::optional<std::string> sale;
    std::optional<std::string> customer;
    std::string rowEmployee, rowSale, rowCustomer;
    std::string payloadTail;  // issuedByEmployeeId, saleId
  };
  const std::vector<Case> cases{
      {"without employee or sale: NULL and JSON null", std::nullopt, std::nullopt, std::nullopt, "NULL", "NULL", "NULL",
       R"("issuedByEmployeeId":null,"saleId":null)"},
      {"from a sale by a member", "e1", "sale-9", std::nullopt, "e1", "sale-9", "NULL",
       R"("issuedByEmployeeId":"e1","saleId":"sale-9")"},
      {"from a profile: the row keeps the customer, the payload does not", std::nullopt, std::nullopt, "c-7", "NULL",
       "NULL", "c-7", R"("issuedByEmployeeId":null,"saleId":null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are emptied so that the single-row reads below see this case's row and entry
    // only.
    exec("DELETE FROM change_ious_table");
    exec("DELETE FROM sync_queue");
    IssueRequest r = request("s1", 750, "Awa Ngono");
    r.issuedByEmployeeId = c.employee;
    r.saleId = c.sale;
    r.customerId = c.customer;
    const ChangeIouModel iou = await(book().issueChangeIou(r));

    EXPECT_EQ(iou.storeId, "s1");
    EXPECT_EQ(iou.amount, 750);
    EXPECT_EQ(iou.status, "pending");
    // The model handed back leaves these three empty even when the request had them. They are in
    // the row, so a caller that needs them has to read it again.
    EXPECT_FALSE(iou.saleId || iou.issuedByEmployeeId || iou.customerId);
    EXPECT_EQ(iou.issuedAt.toTimePoint(), TimePoint{std::chrono::seconds{kNowSeconds}});
    EXPECT_EQ(rowOf(iou.id),
              (std::vector<std::string>{"s1", c.rowCustomer, "Awa Ngono", iou.code, "750", c.rowEmployee, "NULL",
                                        "pending", c.rowSale, "NULL", "pending_create", std::to_string(kNowSeconds),
                                        "NULL"}));
    // The entry starts with no attempts out of five and no retry time, and carries the IOU's id as
    // its local id, which ties it to the row.
    EXPECT_EQ(column("SELECT entity_type || '|' || operation || '|' || local_id || '|' || status || '|' || "
                     "created_at || '|' || attempts || '|' || max_attempts || '|' || IFNULL(next_retry_at, 'none') "
                     "FROM sync_queue"),
              (std::vector<std::string>{"change_iou|create|" + iou.id + "|pending|" + std::to_string(kNowSeconds) +
                                        "|0|5|none"}));
    // Compared as exact text, so the order of the keys counts too. The customer id is null even
    // for "c-7", and the time is local with no zone mark: 15:06:40 UTC is written as 16:06:40.
    EXPECT_EQ(cell("SELECT payload FROM sync_queue"),
              R"({"storeId":"s1","customerName":"Awa Ngono","customerId":null,"amount":750,"code":")" + iou.code +
                  R"(",)" + c.payloadTail + R"(,"issuedAt":"2025-06-15T16:06:40.000"})");
    EXPECT_NE(cell("SELECT id FROM sync_queue"), iou.id);
  }
  // One sync request for each of the three issues.
  EXPECT_EQ(syncRequests, 3);
}

TEST_F(ChangeIouRepositoryTest, CodesAreFourDigitsAndEveryIssueQueuesItsOwnEntry) {
  std::set<std::string> ids;
  // A new repository is made on every round, so codes can only stay distinct because the database
  // is asked, not because one object remembers them. With 9000 possible codes, fifty unchecked
  // draws would collide in about one run out of eight.
  for (int i = 0; i < 50; ++i) {
    const ChangeIouModel iou = await(book().issueChangeIou(request("s1")));
    ASSERT_EQ(iou.code.size(), 4u);
    const int value = std::stoi(iou.code);
    EXPECT_GE(value, 1000);
    EXPECT_LE(value, 9999);
    ids.insert(iou.id);
  }
  EXPECT_EQ(ids.size(), 50u);
  EXPECT_EQ(count("sync_queue", "operation = 'create'"), 50);
  EXPECT_EQ(std::stoll(cell("SELECT COUNT(DISTINCT id) FROM sync_queue")), 50);
  // Fifty pending IOUs of one store never share a code.
  EXPECT_EQ(std::stoll(cell("SELECT COUNT(DISTINCT code) FROM change_ious_table")), 50);
}

TEST_F(ChangeIouRepositoryTest, APendingCodeOfAStoreIsNeverDrawnAgainThereButMayBeElsewhere) {
  addIou("held", "A", "4242");
  addIou("old", "A", "1001", "settled");
  // The source answers 4242 first, then 1001 (a settled IOU's code: free again).
  const auto scripted = [] {
    // A draw is an offset from 1000, so 3242 stands for code 4242 and 1 for code 1001. The counter
    // lives in the closure, and each scripted() call starts again at the first answer.
    return [next = 0](std::uint32_t) mutable -> std::uint32_t { return next++ == 0 ? 4242 - 1000 : 1; };
  };
  // Store A refuses 4242 because it is pending there and takes the second draw. Store B has no
  // such IOU and accepts the first.
  EXPECT_EQ(await(book(scripted()).issueChangeIou(request("A"))).code, "1001");
  EXPECT_EQ(await(book(scripted()).issueChangeIou(request("B"))).code, "4242");
}

TEST_F(ChangeIouRepositoryTest, WithAllCodesOfTheStoreHeldTheIssueFailsAndWritesNothing) {
  // Fills every code from 1000 to 9999, which makes 9000 rows, in one statement and not through
  // 9000 issues.
  exec("WITH RECURSIVE n(c) AS (SELECT 1000 UNION ALL SELECT c + 1 FROM n WHERE c < 9999) "
       "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, issued_at) "
       "SELECT 'i' || c, 'A', 'Ngono', CAST(c AS TEXT), 100, 1 FROM n");
  int draws = 0;
  auto& repository = book([&draws](std::uint32_t bound) {
    ++draws;
    return bound - 1;
  });
  // Zero draws shows that the full store is noticed before drawing starts. Drawing until a free
  // code turns up would never end here, as this source keeps giving the same answer.
  EXPECT_THROW(await(repository.issueChangeIou(request("A"))), ChangeCodesExhausted);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(count("change_ious_table"), 9000);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(syncRequests, 0);
  // Another store still issues.
  EXPECT_EQ(await(repository.issueChangeIou(request("B"))).code, "9999");
}

// The row and its queue entry stand or fall together. The trigger refuses the second insert, so
// the first must be rolled back, or the IOU would exist on this device and never be uploaded. No
// sync is requested for work that was undone.
TEST_F(ChangeIouRepositoryTest, AFailedQueueInsertLeavesNoRow) {
  exec("CREATE TRIGGER refuse_queue BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_NE(failureOf(book().issueChangeIou(request("s1"))), "");
  EXPECT_EQ(count("change_ious_table"), 0);
  EXPECT_EQ(syncRequests, 0);
}

// ---- lookup --------------------------------------------------------------------------

TEST_F(ChangeIouRepositoryTest, ALookupFindsOnlyTheStoresPendingIousWithExactlyThatCode) {
  addIou("p", "s1", "1234");
  addIou("done", "s1", "5678", "settled");
  addIou("other", "s2", "9012");
  // Two devices drew the same code: both IOUs are found, newest first.
  addIou("older", "s1", "3581", "pending", 1'700'000'000);
  // Issued 100 seconds after the other one and inserted after it, so the expected order, newest
  // first, is not the order of insertion.
  addIou("newer", "s1", "3581", "pending", 1'700'000'100);
  struct Case {
    std::string code;
    std::string store;
    std::vector<std::string> found;
  };
  // The code is compared as it stands: a space before or after it finds nothing, so trimming typed
  // input is up to the caller. Settled IOUs and those of another store do not show up either.
  const std::vector<Case> cases{
      {"1234", "s1", {"p"}},  {"5678", "s1", {}},  {"9012", "s1", {}},
      {" 1234", "s1", {}},    {"1234 ", "s1", {}}, {"1234", "s2", {}},
      {"3581", "s1", {"newer", "older"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.code + "' in " + c.store);
    std::vector<std::string> ids;
    for (const auto& iou : await(book().lookupByCode(c.code, c.store))) ids.push_back(iou.id);
    EXPECT_EQ(ids, c.found);
  }
}

// ---- settle and the pending list -------------------------------------------------------

TEST_F(ChangeIouRepositoryTest, ASettlementWritesItsFieldsAndQueuesTheUpdateWithTheIousStore) {
  // This IOU is already marked as synced, so the settlement has to move it to "pending_update" and
  // queue an update, not a create.
  addIou("i1", "s1", "1234");
  const bool settled = await(book().settleChangeIou("i1", "e2"));
  EXPECT_TRUE(settled);
  EXPECT_EQ(rowOf("i1"), (std::vector<std::string>{"s1", "NULL", "Ngono", "1234", "100", "NULL", "e2", "settled",
                                                   "NULL", "NULL", "pending_update", "1700000000",
                                                   std::to_string(kNowSeconds)}));
  EXPECT_EQ(column("SELECT entity_type || '|' || operation || '|' || local_id || '|' || status FROM sync_queue"),
            (std::vector<std::string>{"change_iou|update|i1|pending"}));
  // The update carries only what changed, plus the store, which the caller never passes and which
  // is therefore taken from the row.
  EXPECT_EQ(cell("SELECT payload FROM sync_queue"),
            R"({"settledByEmployeeId":"e2","settledAt":"2025-06-15T16:06:40.000","storeId":"s1"})");
  EXPECT_EQ(syncRequests, 1);

  // Without a member the settler is null.
  addIou("i2", "s1", "2345");
  EXPECT_TRUE(await(book().settleChangeIou("i2", std::nullopt)));
  EXPECT_EQ(rowOf("i2").at(6), "NULL");
  EXPECT_EQ(cell("SELECT payload FROM sync_queue WHERE local_id = 'i2'"),
            R"({"settledByEmployeeId":null,"settledAt":"2025-06-15T16:06:40.000","storeId":"s1"})");
}

// A refused settlement answers false and does not throw, whether the IOU was settled here, arrived
// settled or is unknown. It leaves no trace: no second entry, no new settler and no sync request.
TEST_F(ChangeIouRepositoryTest, OnlyAPendingIouIsSettledAndOnlyOnce) {
  addIou("i1", "s1", "1234");
  addIou("pulled", "s1", "2345", "settled");
  auto& repository = book();
  EXPECT_TRUE(await(repository.settleChangeIou("i1", "e1")));
  // Moving the clock makes a second write visible: it would store a time 300 seconds later than
  // the first settlement's.
  fake.advance(std::chrono::minutes(5));
  for (const char* id : {"i1", "pulled", "unknown"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(await(repository.settleChangeIou(id, "e9")));
  }
  EXPECT_EQ(count("sync_queue"), 1);
  EXPECT_EQ(rowOf("i1").at(6), "e1");
  EXPECT_EQ(rowOf("i1").at(12), std::to_string(kNowSeconds));
  EXPECT_EQ(rowOf("pulled").at(10), "synced");
  EXPECT_EQ(syncRequests, 1);
}

// The rows go in as old, new, mid, so the expected new, mid, old can only come from sorting by
// issue time. The settled IOU and the one of the other store are the two newest, and would head
// the list if they were not filtered out.
TEST_F(ChangeIouRepositoryTest, ThePendingListIsTheStoresOpenIousNewestFirstAndFollowsSettlements) {
  addIou("old", "s1", "1111", "pending", 100, 300);
  addIou("new", "s1", "2222", "pending", 300, 100);
  addIou("mid", "s1", "3333", "pending", 200, 200);
  addIou("gone", "s1", "4444", "settled", 400);
  addIou("elsewhere", "s2", "5555", "pending", 500);
  auto& repository = book();
  std::vector<std::vector<std::string>> deliveries;
  auto watch = repository.watchPendingChangeIous("s1");
  const auto ids = [](const std::vector<ChangeIouModel>& list) {
    std::vector<std::string> out;
    for (const auto& iou : list) out.push_back(iou.id);
    return out;
  };
  // The first list is already there when the watch is returned and is taken from latest(). The
  // callback is attached after that and receives only later changes, so exactly two deliveries are
  // expected.
  ASSERT_TRUE(watch.latest());
  deliveries.push_back(ids(*watch.latest()));
  watch.setOnData([&](const std::vector<ChangeIouModel>& list) { deliveries.push_back(ids(list)); });

  EXPECT_TRUE(await(repository.settleChangeIou("mid", std::nullopt)));
  // The new list reaches the callback through the event loop, so pending events must run before
  // the deliveries are compared.
  drainEvents();
  EXPECT_EQ(deliveries, (std::vector<std::vector<std::string>>{{"new", "mid", "old"}, {"new", "old"}}));
}

}  // namespace
}  // namespace qiro::test
