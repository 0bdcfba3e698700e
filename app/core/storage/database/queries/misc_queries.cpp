#include "core/storage/database/queries/misc_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& MiscQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
