#include "core/storage/database/queries/sales_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& SalesQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
