#pragma once
// The queue counts of the local database, with the store pull's failures, as
// a SyncCountsSource.
#include "core/sync/sync_status_cubit.h"

namespace qiro {

class AppDatabase;
class PullHealth;

// Watches AppDatabase::watchSyncCounts and, when given, the failures held by
// `pulls`; each change of either delivers both. The database and `pulls`
// must outlive the handle.
SyncCountsSource syncCountsSourceOf(AppDatabase& db, PullHealth* pulls = nullptr);

}  // namespace qiro
