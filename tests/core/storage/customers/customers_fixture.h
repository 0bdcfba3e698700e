/*
 * Writes customer and credit rows through the typed inserts and reads them back as typed rows,
 * waiting for each asynchronous call so that tests read as plain sequential code. The rows are
 * stamped kCreated, long before the time the fake clock starts at, so a test can tell a rewritten
 * row from an untouched one by its updatedAt. Notifications are gathered only once listen has been
 * called, so tests put their rows in place first and listen afterwards.
 */
#pragma once
// Shared set-up of the customer and credit suites: a fresh database, a fake
// clock, and short ways to put customers and credits in place and read them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/database_fixture.h"
#include "core/utils/clock.h"

namespace qiro::test {

class CustomersTest : public DatabaseTest {
 protected:
  static constexpr TimePoint kCreated{std::chrono::seconds{1'600'000'000}};

  void addCustomer(const std::string& id, const std::string& storeId, std::optional<std::string> remoteId = {},
                   std::int64_t totalDebt = 0, const std::string& syncStatus = "pending_create") {
    await(db().insert(CustomersTableCompanion{.id = id, .storeId = storeId, .name = "Awa " + id, .phone = "",
                                              .totalDebt = totalDebt, .remoteId = std::move(remoteId),
                                              .syncStatus = syncStatus, .createdAt = kCreated,
                                              .updatedAt = kCreated}));
  }

  // The defaults describe an unpaid credit of 5000 with no sale. Tests fill it with designated
  // initialisers, which must follow the declaration order, so moving a field breaks the callers.
  struct Credit {
    std::string id;
    std::string storeId = "st";
    std::string customerId = "cust";
    std::int64_t originalAmount = 5000;
    std::int64_t amountPaid = 0;
    std::string status = "outstanding";
    std::string syncStatus = "pending_create";
    std::optional<TimePoint> settledAt;
    std::optional<std::string> saleId;  // written by SQL, as the credit-giving insert does
  };
  // The balance is derived from the two amounts, but the status is not: a partly paid or settled
  // credit needs its status, and settledAt if wanted, given by the caller.
  void addCredit(const Credit& c) {
    await(db().insert(CreditTransactionsTableCompanion{
        .id = c.id, .storeId = c.storeId, .customerId = c.customerId, .originalAmount = c.originalAmount,
        .amountPaid = c.amountPaid, .remainingBalance = c.originalAmount - c.amountPaid, .status = c.status,
        .syncStatus = c.syncStatus, .creditDate = kCreated, .settledAt = c.settledAt, .updatedAt = kCreated}));
    if (c.saleId) {
      await(db().customStatement("UPDATE credit_transactions_table SET sale_id = ? WHERE id = ?",
                                 SqlArgs{*c.saleId, c.id}));
    }
  }

  CreditTransactionsTableData credit(const std::string& id) {
    const auto& credits = db().creditTransactionsTable;
    auto row = await(db().selectSingle(credits, credits.id.equals(id)));
    // A missing row ends the test with the id in the message instead of dereferencing an empty
    // optional.
    if (!row) throw std::runtime_error("no credit " + id);
    return *row;
  }
  CustomersTableData customer(const std::string& id) {
    const auto& customers = db().customersTable;
    auto row = await(db().selectSingle(customers, customers.id.equals(id)));
    if (!row) throw std::runtime_error("no customer " + id);
    return *row;
  }

  // Records every notification naming one of `tables`.
  void listen(TableSet tables) {
    subscription = db().tableUpdates({.tables = std::move(tables)}, [this](const std::vector<TableUpdate>& u) {
      notifications.push_back(u);
    });
  }

  FakeClock fakeClock{TimePoint{std::chrono::seconds{1'700'000'000}}};
  // Has to stay below fakeClock: members are initialised in declaration order, and this one is
  // handed that object.
  ScopedClock scopedClock{fakeClock};
  Subscription subscription;
  std::vector<std::vector<TableUpdate>> notifications;
};

}  // namespace qiro::test
