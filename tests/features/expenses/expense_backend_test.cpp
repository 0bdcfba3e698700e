// The expense book's changes reaching the development backend through the
// upload worker: add, edit and delete; and a delete made while the create
// is on its way.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/sync/handlers/product_backend_fixture.h"
#include "features/expenses/data/expense_repository.h"

namespace qiro::expenses::test {
namespace {

using namespace std::chrono_literals;
using qiro::test::run;

// Puts an expense book on the database whose queue the base fixture's worker uploads. A test
// changes the book, runs pass(), then compares the backend's own file with the local row.
class ExpenseBackendTest : public qiro::test::BackendSyncTest {
 protected:
  // The backend's expenses made from this local id: "live" or "deleted" each.
  std::vector<std::string> onServer(const std::string& localId) {
    // Read-only, so looking at the backend's records cannot change them.
    SQLite::Database file(backendDir_.file("backend.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(file,
                            "SELECT deleted, store_id, body FROM records WHERE collection = 'expenses' AND "
                            "client_key = ? ORDER BY created_at");
    query.bind(1, localId);
    std::vector<std::string> out;
    while (query.executeStep()) {
      const Json body = Json::parse(query.getColumn(2).getString());
      // Builds one text from state, store and amount: "live 13" for the expected store, "live
      // elsewhere 13" for another. A body without an amount reads as 0.
      out.push_back(std::string(query.getColumn(0).getInt() ? "deleted " : "live ") +
                    (query.getColumn(1).getString() == storeId ? "" : "elsewhere ") +
                    std::to_string(body.value("amount", 0)));
    }
    return out;
  }
  // "gone" means there is no local row at all; a row whose status is null gives an empty text
  // instead.
  std::string localStatus(const std::string& id) {
    const auto rows = run(db().customSelect("SELECT sync_status FROM local_expenses WHERE id = ?", {id}));
    return rows.empty() ? "gone" : rows.front().values().at(0).toText().value_or("");
  }

  std::unique_ptr<ExpenseRepository> book;
  void SetUp() override {
    // The base goes first, because the book is built on the database it provides.
    BackendSyncTest::SetUp();
    book = std::make_unique<ExpenseRepository>(db());
  }
};

TEST_F(ExpenseBackendTest, AddEditDeleteReachTheBackend) {
  const std::string id = run(book->addExpense(storeId, {.category = "transport", .amount = 13}));
  pass();
  EXPECT_EQ(onServer(id), std::vector<std::string>{"live 13"});
  EXPECT_EQ(localStatus(id), "synced");

  run(book->updateExpense(id, {.category = "transport", .amount = 20}));
  pass();
  // One element, not two: the edit changed the record made by the create and did not add another
  // under the same local id.
  EXPECT_EQ(onServer(id), std::vector<std::string>{"live 20"});

  run(book->deleteExpense(id));
  pass();
  // The backend keeps a deleted expense as a marked record with its last amount, so the list is
  // not empty here.
  EXPECT_EQ(onServer(id), std::vector<std::string>{"deleted 20"});
  EXPECT_EQ(queueSize(), 0);
}

TEST_F(ExpenseBackendTest, ADeleteDuringADelayedCreateLeavesNoExpenseOnTheBackend) {
  const std::string id = run(book->addExpense(storeId, {.category = "rent", .amount = 5000}));
  // Only the first POST is held, for 400 ms. That leaves time to delete the expense while its
  // create is unanswered; detaching the sync lets the test go on meanwhile.
  backend_->injectFault("POST", "/expenses", {.delay = 400ms, .times = 1});
  detach(worker_->triggerSync({.force = true}));
  // The create is on its way; the owner deletes the expense meanwhile.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return api_->http().requestsInFlight() > 0; }, 5s));
  run(book->deleteExpense(id));
  // The delete has taken the create's entry away and queued nothing, since no server id is known
  // yet. The create already sent must still be undone once its answer arrives.
  EXPECT_EQ(queueSize(), 0);
  settle();
  pass();
  // "deleted 5000" shows that the create did reach the backend and was then removed; an empty list
  // would mean it never arrived.
  EXPECT_EQ(onServer(id), std::vector<std::string>{"deleted 5000"});
  EXPECT_EQ(queueSize(), 0);
  EXPECT_EQ(localStatus(id), "gone");
}

}  // namespace
}  // namespace qiro::expenses::test
