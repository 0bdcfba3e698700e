#pragma once
// Customers, credits, credit payments, relinking and reversal, change IOUs.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class CustomerQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
