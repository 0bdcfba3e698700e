#pragma once
// Invoices, their lines and numbering.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class InvoiceQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
