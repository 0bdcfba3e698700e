#pragma once
// The bug report form: the severity (the key is kept, "major" at first),
// the four texts, the checks and the request. The report goes to the server
// as a ticket of type "bug" whose message is the report text composed in
// the language of the moment it is sent (support_rules.h); nothing is kept
// on the device. On success the screen asks for the confirmation snack bar
// and closes with the result true; on a failure the form stays filled and
// shows one of the two failure texts.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/l10n/snack_text.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/settings/presentation/support/support_rules.h"
#include "features/settings/presentation/support/support_services.h"

namespace qiro::settings {

class BugReportState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The stored key: "minor", "major" or "critical".
  Q_PROPERTY(QString severity READ severity WRITE setSeverity NOTIFY changed)
  // [{key, label}] in the order offered, labels in the current language.
  Q_PROPERTY(QVariantList severities READ severities NOTIFY languageChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit BugReportState(QObject* parent = nullptr);
  BugReportState(SupportServices services, QObject* parent);
  ~BugReportState() override;

  QString severity() const { return QString::fromStdString(severity_); }
  // Choosing a severity stores its key and clears the error; another text changes nothing.
  void setSeverity(const QString& key);
  QVariantList severities() const;
  bool submitting() const { return submitting_; }
  QString error() const { return error_; }

  // "Submit bug report": nothing while one is being sent.
  Q_INVOKABLE void submit(const QString& summary, const QString& steps, const QString& expected,
                          const QString& actual);
  // Typing in any field.
  Q_INVOKABLE void clearError();

  Task<> runSubmit(BugReportFields fields);

 signals:
  void changed();
  void languageChanged();
  // The confirmation snack bar's text (on green), just before the screen closes.
  void submitted(const qiro::l10n::SnackText& text);

 private:
  SupportServices services_;
  std::string severity_{kDefaultBugSeverity};
  bool submitting_ = false;
  QString error_;
  LifeToken life_;
};

}  // namespace qiro::settings
