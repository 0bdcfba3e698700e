#include "core/storage/database/queries/product_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& ProductQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
