#pragma once
// Category templates, product attributes, the photo-upload queue, receipt templates, advisor conversations, store members and the store wipe.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

namespace qiro {

class AppDatabase;

class MiscQueries {
 public:

 private:
  AppDatabase& db();
};

}  // namespace qiro
