#include "core/storage/database/queries/sync_queue_queries.h"

#include "core/storage/database/app_database.h"
#include "core/utils/clock.h"

namespace qiro {

AppDatabase& SyncQueueQueries::db() { return static_cast<AppDatabase&>(*this); }

QCoro::Task<> SyncQueueQueries::enqueueSync(SyncQueueCompanion entry) {
  co_await db().insertOnConflictUpdate(entry);
}

QCoro::Task<> SyncQueueQueries::enqueueEntity(std::string entityType, std::string localId, std::string operation,
                                              Json payload) {
  SyncQueueCompanion entry;
  entry.id = entityType + "_" + localId;
  entry.entityType = entityType;
  entry.operation = operation;
  entry.localId = localId;
  entry.payload = json::dump(payload);
  entry.status = std::string("pending");
  entry.attempts = std::int64_t{0};
  entry.createdAt = TimePoint(std::chrono::seconds(clock().nowSeconds()));
  entry.nextRetryAt = std::optional<TimePoint>();
  co_await enqueueSync(entry);
}

}  // namespace qiro
