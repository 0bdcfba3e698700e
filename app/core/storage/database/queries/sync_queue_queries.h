#pragma once
// The sync queue, its dead letters, the change cursors and the sync health.
// Members of AppDatabase (it derives from this class).
#include <QCoroTask>

#include <string>

#include "core/storage/database/tables.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class SyncQueueQueries {
 public:
  // Inserts the entry; when its id is already queued, overwrites exactly the
  // companion's present columns and keeps the rest (rowid, place, attempts
  // when absent). Checks integrity first. Notifies sync_queue.
  QCoro::Task<> enqueueSync(SyncQueueCompanion entry);
  // The generic enqueue: id = entityType + "_" + localId, a fresh due entry
  // (status 'pending', attempts 0, created now, no retry time) carrying
  // `payload` as JSON text.
  QCoro::Task<> enqueueEntity(std::string entityType, std::string localId, std::string operation,
                              Json payload);

 private:
  AppDatabase& db();
};

}  // namespace qiro
