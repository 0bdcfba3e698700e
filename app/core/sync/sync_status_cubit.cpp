/*
 * Maps live queue counts to one of three states and signals QML only when that state changes. The
 * source's callback stores the new state, which the getters read.
 */
#include "core/sync/sync_status_cubit.h"

namespace qiro {

SyncStatusState syncStatusFor(const SyncCounts& counts) {
  // Failures win: 5 pending, 1 failed and 2 failed pulls give SyncFailed{3}.
  if (const std::int64_t failed = counts.failed + counts.pullsFailed; failed >= 1) return SyncFailed{failed};
  if (counts.pending >= 1) return SyncPending{counts.pending};
  return SyncIdle{};
}

SyncStatusCubit::SyncStatusCubit(const SyncCountsSource& source, QObject* parent) : QObject(parent) {
  // An empty source leaves the state idle for good.
  if (source) watch_ = source([this](const SyncCounts& counts) { onCounts(counts); });
}

SyncStatusCubit::~SyncStatusCubit() { close(); }

void SyncStatusCubit::close() { watch_.reset(); }

SyncStatusCubit::Status SyncStatusCubit::status() const {
  if (std::holds_alternative<SyncFailed>(state_)) return Status::Failed;
  if (std::holds_alternative<SyncPending>(state_)) return Status::Pending;
  return Status::Idle;
}

qint64 SyncStatusCubit::count() const {
  if (const auto* failed = std::get_if<SyncFailed>(&state_)) return failed->count;
  if (const auto* pending = std::get_if<SyncPending>(&state_)) return pending->count;
  return 0;
}

void SyncStatusCubit::onCounts(const SyncCounts& counts) {
  SyncStatusState next = syncStatusFor(counts);
  // A pending count that changes while failures hide it gives an equal state, so no signal.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

}  // namespace qiro
