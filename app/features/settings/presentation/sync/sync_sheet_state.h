#pragma once
// The sync details sheet: its heading from the sync status at the moment it
// was opened (it does not follow later changes), the queue rows read anew at
// each build (at most 50, oldest first; a failed read is an empty list), and
// the two actions of the sync worker: try every queued row again, and copy
// the queued rows to the server's recovery endpoint. When pulls of the store
// failed, a sentence says so, with the latest failure (and, for a session
// the server refused, what to do). An action's result
// closes the sheet with a message only while the sheet is still shown.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

#include "core/l10n/snack_text.h"
#include "features/settings/domain/settings_rules.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class SyncSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY headingChanged)
  Q_PROPERTY(QString message READ message NOTIFY headingChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY rowsChanged)
  // [{title, detail, error}] in query order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(bool hasRows READ hasRows NOTIFY rowsChanged)
  // Empty while no pull failure is held; else the sentence and, below it,
  // the latest failure's text.
  Q_PROPERTY(QString pullFailure READ pullFailure NOTIFY rowsChanged)
  Q_PROPERTY(QString pullFailureDetail READ pullFailureDetail NOTIFY rowsChanged)

 public:
  explicit SyncSheetState(QObject* parent = nullptr);
  SyncSheetState(SettingsServices services, QObject* parent);
  ~SyncSheetState() override;

  QString title() const;
  QString message() const;
  bool loading() const { return loading_; }
  QVariantList rows() const;
  bool hasRows() const { return !loading_ && !rows_.empty(); }
  const std::vector<QueueRowLines>& rowLines() const { return rows_; }
  QString pullFailure() const;
  QString pullFailureDetail() const;

  // The sync status of the tap (0 idle, 1 pending, 2 failed) and its count.
  Q_INVOKABLE void open(int status, qint64 count);
  // The sheet's content is built (again): the queue rows are read.
  Q_INVOKABLE void load();
  Q_INVOKABLE void retryAll();
  Q_INVOKABLE void copyToServer();
  // The sheet was closed: results that arrive later are dropped.
  Q_INVOKABLE void dismiss() { shown_ = false; }

  Task<> loadRows();
  Task<> runRetryAll();
  Task<> runCopyToServer();

 signals:
  void headingChanged();
  void rowsChanged();
  // The action ended while the sheet was shown: close it and show `text`
  // (invalid background: the neutral one).
  void finished(const qiro::l10n::SnackText& text, const QColor& background);

 private:
  Language language() const;

  SettingsServices services_;
  int status_ = 0;
  std::int64_t count_ = 0;
  bool loading_ = false;
  bool shown_ = true;
  std::uint64_t reads_ = 0;
  std::vector<QueueRowLines> rows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
