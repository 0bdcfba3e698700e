#pragma once
// Removing everything this device holds of a store whose access was revoked.
#include "core/utils/task.h"

#include <string>

namespace qiro {

class AppDatabase;

class StoreWipe {
 public:
  explicit StoreWipe(AppDatabase& db);

  // Removes everything this device holds of the store, in one transaction:
  // its rows in every table, the stock history of its products, and its
  // queued and parked uploads. An upload belongs to the store its payload
  // names ("storeId"); one whose payload names none (a refund, a change-IOU
  // settlement) belongs to the store of the local row it names: the refund
  // (or the refund's sale), the IOU; a parked one also by its own store
  // column. Uploads whose store cannot be found stay, and so do other
  // stores' rows and uploads. Each delete announces its table.
  Task<> wipeStoreData(std::string storeId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
