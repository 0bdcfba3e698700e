#pragma once
// The salesperson's settings page: the profile card (name, phone, store),
// the PIN change, theme and language, the sync row, support and sign-out.
// When the authentication state becomes AuthUnauthenticated the whole page
// stack is replaced by the welcome screen.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/settings/domain/settings_rules.h"
#include "features/settings/presentation/common/settings_page_state.h"

namespace qiro::settings {

class SalespersonSettingsState : public SettingsPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
  Q_PROPERTY(QString profilePhone READ profilePhone NOTIFY profileChanged)
  Q_PROPERTY(QString profileInitials READ profileInitials NOTIFY profileChanged)
  Q_PROPERTY(QString storeLine READ storeLine NOTIFY profileChanged)

 public:
  explicit SalespersonSettingsState(QObject* parent = nullptr);
  SalespersonSettingsState(SettingsServices services, QObject* parent);

  QString profileName() const { return QString::fromStdString(profile().name); }
  QString profilePhone() const { return QString::fromStdString(profile().phone); }
  QString profileInitials() const { return QString::fromStdString(profile().initials); }
  QString storeLine() const;

  void openChangePin() override;

 signals:
  void profileChanged();

 private:
  ProfileValues profile() const;
  void onAuthChanged();
};

}  // namespace qiro::settings
