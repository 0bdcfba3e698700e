#pragma once
// Services and service jobs with their items and payments.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class ServiceJobQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
