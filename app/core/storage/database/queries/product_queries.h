#pragma once
// Products, services and the product queries.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class ProductQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
