#pragma once
// Qt face of the change notifications: a QObject that emits `tablesChanged`
// after every notification matching its query, for state classes and QML.
#include <QObject>
#include <QStringList>

#include "core/storage/database/app_database.h"

namespace qiro {

class TableChangeSignal : public QObject {
  Q_OBJECT
 public:
  TableChangeSignal(AppDatabase& db, TableUpdateQuery query, QObject* parent = nullptr);

 signals:
  // The names of the changed tables that match the query.
  void tablesChanged(const QStringList& tables);

 private:
  Subscription subscription_;
};

}  // namespace qiro
