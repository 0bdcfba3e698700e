#include "core/storage/database/queries/stock_ledger_queries.h"

#include "core/storage/database/app_database.h"

namespace qiro {

AppDatabase& StockLedgerQueries::db() { return static_cast<AppDatabase&>(*this); }

}  // namespace qiro
