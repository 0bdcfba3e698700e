/*
 * Keeps a store's receipt template as one row keyed by store_id. Saving goes through a row-write
 * description of the table, its key and its columns, while loading and deleting address the row by
 * store_id directly, so the three must agree on that key. The methods here pass the template on as
 * text and do not parse it.
 */
#include "core/storage/database/stores/receipt_template_store.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/table_names.h"

namespace qiro {

namespace {

using namespace db::column_terms;

// One JSON document per store.
constexpr ColumnSource kReceiptTemplateColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"template_json", "", S::Json, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
constexpr db::RowWrite kSaveReceiptTemplate{table::kReceiptTemplates, "store_id", kReceiptTemplateColumns,
                                            db::Writer::Local};

constexpr auto kTemplateOfStore =
    QIRO_SQL("SELECT template_json FROM ", table::kReceiptTemplates, " WHERE store_id = ?");

}  // namespace

ReceiptTemplateStore::ReceiptTemplateStore(AppDatabase& db) : db_(db) {}

Task<std::optional<std::string>> ReceiptTemplateStore::loadReceiptTemplate(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row = co_await db::selectFirst(db_, kTemplateOfStore.str(), args);
  if (!row) co_return std::nullopt;
  // A row whose template_json is null gives nullopt as well, so a caller cannot tell it from a
  // store without a row.
  co_return row->readOptionalText("template_json");
}

Task<> ReceiptTemplateStore::saveReceiptTemplate(std::string storeId, std::string templateJson) {
  // updated_at is not given here: the column list marks its source as S::Now.
  const RowMap row{{"store_id", storeId}, {"template_json", templateJson}};
  co_await db::writeLocal(db_, kSaveReceiptTemplate, row);
}

Task<> ReceiptTemplateStore::deleteReceiptTemplate(std::string storeId) {
  co_await db::deleteByKey(db_, table::kReceiptTemplates, "store_id", std::move(storeId));
}

}  // namespace qiro
