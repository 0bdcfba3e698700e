#pragma once
// Which settings page `/settings` shows: the salesperson's when the signed-in
// user's role is exactly "salesperson", the owner hub in every other case
// (another role, or nobody signed in). Chosen again on every change of the
// authentication state.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qiro::auth {
class AuthBloc;
}

namespace qiro::settings {

class SettingsEntryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool salesperson READ salesperson NOTIFY choiceChanged)

 public:
  explicit SettingsEntryState(QObject* parent = nullptr);
  SettingsEntryState(auth::AuthBloc* auth, QObject* parent);

  bool salesperson() const;

 signals:
  void choiceChanged();

 private:
  auth::AuthBloc* auth_;
};

}  // namespace qiro::settings
