#include "core/storage/database/queries/handset_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& HandsetQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
