#include "core/sync/sync_counts_source.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"

namespace qiro {

SyncCountsSource syncCountsSourceOf(AppDatabase& db) {
  return [&db](std::function<void(const SyncCounts&)> onCounts) -> std::shared_ptr<void> {
    auto watch = db.sync().watchSyncCounts([onCounts = std::move(onCounts)](const SyncQueueCounts& c) {
      onCounts(SyncCounts{c.pending, c.failed});
    });
    return std::make_shared<decltype(watch)>(std::move(watch));
  };
}

}  // namespace qiro
