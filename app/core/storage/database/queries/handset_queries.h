#pragma once
// Handset units, device passports and swaps.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class HandsetQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
