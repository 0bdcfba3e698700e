#pragma once
// What the owner's and the salesperson's settings pages share: the sync
// row (from the app-wide sync status), the theme and language choices, the
// support and legal rows, and the sign-out confirmation. The pages' own
// state classes derive from it.
#include <QColor>
#include <QObject>
#include <QString>

#include <memory>

#include "core/l10n/snack_text.h"
#include "core/utils/language.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class SettingsPageState : public QObject {
  Q_OBJECT
  // The sync row: "<n> pending" (amber), "<n> failed" (red) or "All synced" (green).
  Q_PROPERTY(QString syncTitle READ syncTitle NOTIFY syncChanged)
  Q_PROPERTY(QString syncSubtitle READ syncSubtitle NOTIFY syncChanged)
  Q_PROPERTY(QColor syncColor READ syncColor NOTIFY syncChanged)
  // The state the sync details sheet opens with: 0 idle, 1 pending, 2 failed, and its count.
  Q_PROPERTY(int syncStatus READ syncStatus NOTIFY syncChanged)
  Q_PROPERTY(qint64 syncCount READ syncCount NOTIFY syncChanged)
  // "dark", "light" or "system".
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeChanged)
  // "fr" when the language is French, else "en".
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)

 public:
  SettingsPageState(SettingsServices services, QObject* parent);
  ~SettingsPageState() override;

  QString syncTitle() const;
  QString syncSubtitle() const;
  QColor syncColor() const;
  int syncStatus() const;
  qint64 syncCount() const;
  QString themeMode() const;
  QString languageCode() const;

  Q_INVOKABLE void setTheme(const QString& mode);
  Q_INVOKABLE void setLanguage(const QString& code);

  Q_INVOKABLE void openFaq();
  Q_INVOKABLE void openContactSupport();
  Q_INVOKABLE void openBugReport();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openTerms();
  // "Change PIN": each page's own PIN screen.
  Q_INVOKABLE virtual void openChangePin() = 0;

  // "Log Out" in the confirmation: signs out (AuthLogoutEvent).
  Q_INVOKABLE void confirmLogOut();

 signals:
  void syncChanged();
  void themeChanged();
  void languageChanged();
  // A snack bar: the text and its background (invalid: the neutral one).
  void message(const qiro::l10n::SnackText& text, const QColor& background);

 protected:
  Language language() const;
  const SettingsServices& services() const { return services_; }
  // Becomes false when this object is destroyed: a step that waited checks it.
  std::shared_ptr<bool> aliveFlag() const { return alive_; }

 private:
  SettingsServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
