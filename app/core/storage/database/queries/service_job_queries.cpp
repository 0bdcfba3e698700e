#include "core/storage/database/queries/service_job_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& ServiceJobQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
