#pragma once
// Sales, sale items, refunds, the transactions ledger and expenses.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class SalesQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
