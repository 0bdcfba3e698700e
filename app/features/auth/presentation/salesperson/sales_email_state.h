#pragma once
// The salesperson's first step: the e-mail an owner invited them with. The
// lookup shows the store and the owner it belongs to ("You work at"), after
// which "Continue to PIN" opens the PIN step. Editing the e-mail returns to
// the start. The address is trimmed before it is checked and sent; its letter
// case is kept.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qiro::auth {

class AuthBloc;

class SalesEmailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString storeName READ storeName NOTIFY changed)
  Q_PROPERTY(QString ownerName READ ownerName NOTIFY changed)
  Q_PROPERTY(bool canLookUp READ canLookUp NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack CONSTANT)

 public:
  explicit SalesEmailState(QObject* parent = nullptr);
  SalesEmailState(AuthBloc* bloc, QObject* parent);

  QString email() const { return email_; }
  bool loading() const { return loading_; }
  QString error() const { return error_; }
  bool found() const { return found_.has_value(); }
  QString storeName() const { return found_ ? found_->storeName : QString(); }
  QString ownerName() const { return found_ ? found_->ownerName : QString(); }
  bool isValid() const;
  bool canLookUp() const { return isValid() && !loading_; }
  bool canGoBack() const { return canGoBack_; }

  // Every edit clears the error and the found result.
  void setEmail(const QString& email);
  // "Continue" before a result: looks the trimmed address up.
  Q_INVOKABLE void lookUp();
  // "Continue to PIN" after a result.
  Q_INVOKABLE void continueToPin();
  Q_INVOKABLE void back();

 signals:
  void changed();

 private:
  struct Found {
    QString storeName;
    QString ownerName;
    QString email;
    bool isFirstLogin = true;
  };
  void onAuthState();

  AuthBloc* bloc_;
  QString email_;
  bool loading_ = false;
  QString error_;
  std::optional<Found> found_;
  bool canGoBack_ = false;
};

}  // namespace qiro::auth
