#pragma once
// The owner's name and e-mail steps of sign-up. Neither calls the server:
// both values travel on as route extras, with the setup token, to the store
// steps.
//
//   NameState   "Next" when the trimmed name has at least 2 characters;
//               pushes /signup/email {setupToken, name: trimmed}.
//   EmailState  the e-mail is optional: blank reads "Skip for now" and sends
//               `email` null; otherwise it must look like an address and is
//               sent trimmed. Pushes /signup/store-type {setupToken, name,
//               email}.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro::auth {

class NameState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(bool valid READ isValid NOTIFY changed)

 public:
  using QObject::QObject;

  QString name() const { return name_; }
  void setName(const QString& name);
  bool isValid() const;

  Q_INVOKABLE void next();
  Q_INVOKABLE void back();

 signals:
  void changed();

 private:
  QString setupToken_;
  QString name_;
};

class EmailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)
  Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
  Q_PROPERTY(bool valid READ isValid NOTIFY changed)

 public:
  using QObject::QObject;

  QString email() const { return email_; }
  void setEmail(const QString& email);
  bool hasText() const { return !email_.trimmed().isEmpty(); }
  bool isValid() const;

  // Medium haptic, then on to the store type (nothing when the address is
  // not valid).
  Q_INVOKABLE void proceed();
  Q_INVOKABLE void back();

 signals:
  void changed();

 private:
  QString setupToken_;
  QString name_;
  QString email_;
};

}  // namespace qiro::auth
