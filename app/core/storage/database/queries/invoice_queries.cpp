#include "core/storage/database/queries/invoice_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& InvoiceQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
