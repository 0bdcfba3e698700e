/*
 * Reaches the derived AppDatabase from this base by an unchecked downcast.
 */
#include "core/storage/database/queries/customer_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& CustomerQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
