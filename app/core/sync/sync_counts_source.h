#pragma once
// The queue counts of the local database as a SyncCountsSource.
#include "core/sync/sync_status_cubit.h"

namespace qiro {

class AppDatabase;

// Watches AppDatabase::watchSyncCounts; the database must outlive the handle.
SyncCountsSource syncCountsSourceOf(AppDatabase& db);

}  // namespace qiro
