#pragma once
// Stock history and the stock ledger.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class StockLedgerQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
