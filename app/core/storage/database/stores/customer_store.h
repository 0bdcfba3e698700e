#pragma once
// Customers, credits, credit payments, relinking and reversal, change IOUs.
//
// The customer book, the credits, their payments and the change IOUs are
// written and read through the typed tables (customersTable,
// creditTransactionsTable, creditPaymentsTable, changeIousTable); the bulk
// repairs of credit rows live here.
#include "core/utils/task.h"

#include <string>

namespace qiro {

class AppDatabase;

class CustomerStore {
 public:
  explicit CustomerStore(AppDatabase& db);

  // Points the store's credits that still carry a customer's server id at
  // that customer's local row: for every customer of the store whose trimmed
  // remote id is set and differs from its id, the credits of the store whose
  // customer_id is exactly that server id get the local id. Only customer_id
  // is written. One transaction; returns the number of credits changed (0,
  // without a transaction, when no customer has such a server id).
  Task<int> relinkCreditsToLocalCustomers(std::string storeId);

  // Settles every credit of the sale that is not settled yet: nothing
  // remaining, status "settled", settled_at kept or set to now, updated_at
  // now, "synced" rows become "pending_update". The customers who owed those
  // balances have their total_debt lowered by them (never below 0) in the
  // same transaction. Credits without a sale id are never touched.
  // Returns the number of credits settled.
  Task<int> reverseCreditsForSale(std::string saleId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
