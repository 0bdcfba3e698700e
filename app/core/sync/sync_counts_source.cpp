/*
 * Merges two change feeds into one SyncCounts per subscriber. Each call of the returned source
 * makes one shared record holding the callback, the latest counts and both watches, and hands it
 * back as the handle.
 */
#include "core/sync/sync_counts_source.h"

#include <optional>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/pull_health.h"

namespace qiro {

SyncCountsSource syncCountsSourceOf(AppDatabase& db, PullHealth* pulls) {
  return [&db, pulls](std::function<void(const SyncCounts&)> onCounts) -> std::shared_ptr<void> {
    // The latest of both, delivered whole whichever changed.
    struct Both {
      SyncCounts latest;
      std::function<void(const SyncCounts&)> deliver;
      Subscription pullWatch;
      std::optional<Watch<SyncQueueCounts>> queueWatch;
    };
    auto watch = std::make_shared<Both>();
    watch->deliver = std::move(onCounts);
    // A raw pointer, because callbacks owning the record that stores them would form a cycle and
    // keep it alive for ever.
    Both* self = watch.get();
    if (pulls) {
      // Read up front so that a queue change arriving first already carries the current failure
      // count.
      watch->latest.pullsFailed = static_cast<std::int64_t>(pulls->failingCount());
      watch->pullWatch = pulls->watch([self, pulls] {
        self->latest.pullsFailed = static_cast<std::int64_t>(pulls->failingCount());
        self->deliver(self->latest);
      });
    }
    watch->queueWatch.emplace(db.sync().watchSyncCounts([self](const SyncQueueCounts& c) {
      self->latest.pending = c.pending;
      self->latest.failed = c.failed;
      self->deliver(self->latest);
    }));
    return watch;
  };
}

}  // namespace qiro
