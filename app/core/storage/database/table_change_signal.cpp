/*
 * Turns each matching batch of database changes into one Qt signal, listing a table once even when
 * the batch updates it several times.
 */
#include "core/storage/database/table_change_signal.h"

namespace qiro {

TableChangeSignal::TableChangeSignal(AppDatabase& db, TableUpdateQuery query, QObject* parent) : QObject(parent) {
  subscription_ = db.tableUpdates(std::move(query), [this](const std::vector<TableUpdate>& updates) {
    QStringList names;
    for (const auto& u : updates) {
      const auto name = QString::fromStdString(u.table);
      if (!names.contains(name)) names.push_back(name);
    }
    emit tablesChanged(names);
  });
}

}  // namespace qiro
