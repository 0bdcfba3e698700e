#pragma once
// The edit-profile screen: the signed-in user's full name and optional
// e-mail, filled once when the screen opens, checked, then sent as PATCH
// /auth/profile {fullName, email}. The server's `data.user` goes to the
// authentication holder (AuthUserUpdatedEvent), a snack bar says so and the
// page closes with true. Refusals and failures stay on the screen as one
// red line; the server's own message is never shown. A tap while saving
// does nothing; typing in either field clears the line.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/l10n/snack_text.h"
#include "core/utils/task.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class EditProfileState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY fieldsChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  // The red line under the card; empty when none.
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)

 public:
  explicit EditProfileState(QObject* parent = nullptr);
  EditProfileState(SettingsServices services, QObject* parent);
  ~EditProfileState() override;

  QString fullName() const { return fullName_; }
  QString email() const { return email_; }
  bool saving() const { return saving_; }
  QString error() const { return error_; }
  void setFullName(const QString& text);
  void setEmail(const QString& text);

  // "Save changes".
  Q_INVOKABLE void save();
  Task<> runSave();

 signals:
  void fieldsChanged();
  void savingChanged();
  void errorChanged();
  // The snack bar of a saved change (shown as the page closes).
  void message(const qiro::l10n::SnackText& text);

 private:
  void setError(QString text);
  void setSaving(bool saving);

  SettingsServices services_;
  QString fullName_;
  QString email_;
  bool saving_ = false;
  QString error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
