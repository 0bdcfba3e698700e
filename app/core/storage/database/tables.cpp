/*
 * Expands the schema list into an enum of positions, each table's info() and an array of pointers.
 * All three follow the list's order, so the index stored in a TableInfo is also its place in
 * generatedTables().
 */
#include "core/storage/database/tables.h"

namespace qiro {

namespace {
#define QIRO_DB_INDEX(TableClass, ...) k##TableClass,
enum TableIndex { QIRO_GENERATED_TABLES(QIRO_DB_INDEX, QIRO_DB_INDEX) };
#undef QIRO_DB_INDEX
}  // namespace

#define QIRO_DB_INFO(TableClass, ...)                                    \
  const db::TableInfo& TableClass::info() {                              \
    static const db::TableInfo table{kName, kColumns, k##TableClass};    \
    return table;                                                        \
  }
QIRO_GENERATED_TABLES(QIRO_DB_INFO, QIRO_DB_INFO)
#undef QIRO_DB_INFO

LocalProduct copyWith(const LocalProduct& product, const LocalProductsCompanion& changes) {
  LocalProduct copy = product;
  // A present null clears a nullable field, while an absent value keeps what the product had.
  LocalProductsCompanion::visitWithRow(copy, changes, [](auto& field, const auto& change) {
    if (change.present()) field = change.value();
  });
  return copy;
}

namespace db {

const std::array<const TableInfo*, 15>& generatedTables() {
#define QIRO_DB_INFO_PTR(TableClass, ...) &TableClass::info(),
  static const std::array<const TableInfo*, 15> tables{QIRO_GENERATED_TABLES(QIRO_DB_INFO_PTR, QIRO_DB_INFO_PTR)};
#undef QIRO_DB_INFO_PTR
  return tables;
}

}  // namespace db
}  // namespace qiro
