#pragma once
// Small pieces the store implementations share; not for use outside them.
#include "core/utils/task.h"

#include <string>
#include <string_view>

#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/table_names.h"
#include "core/utils/json.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::db {

// The names a store's column descriptions use:
//   using namespace db::column_terms;
namespace column_terms {
namespace table = db::table;
using db::ColumnSource;
using S = db::Source;
inline constexpr Fallback kNone{};
}  // namespace column_terms

// Decodes stored JSON text; text that is not JSON fails with FormatError
// ("The stored <what> are not JSON").
Json decodeStored(const std::string& text, std::string_view what);

// Deletes the rows of `table` whose `column` equals `key`. Notifies nothing.
Task<> deleteByKey(AppDatabase& db, std::string_view table, std::string_view column, std::string key);

}  // namespace qiro::db
